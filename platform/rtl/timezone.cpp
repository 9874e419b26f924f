// The zones of the system's time-zone database, read from their compiled
// files (RFC 8536, "TZif"): the transitions of the 64-bit block, and the
// POSIX rule of the footer for the instants after the last one. Each zone
// is read once and kept for the life of the process.
#include "platform/rtl/timezone.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/rtl/clock.h"
#include "platform/rtl/exception.h"

namespace rtl {

namespace {

// A POSIX TZ rule's date: Mm.w.d (kind 'M'), Jn (no 29 February, 'J') or
// n (zero-based, 'N'), and its time of day in seconds.
struct DataRegraFuso {
    char kind = 'M';
    int month = 0, week = 0, day = 0;
    int64_t seconds = 7200;
};

struct RegraFuso {
    bool valid = false;
    int64_t stdOffset = 0, dstOffset = 0;  // seconds east of UTC
    bool hasDst = false;
    DataRegraFuso start, end;
};

struct ZonaFuso {
    std::vector<int64_t> transitions;
    std::vector<uint8_t> typeOf;     // the local time type after each transition
    std::vector<int64_t> offsets;    // of each local time type
    RegraFuso footer;
};

// Days since 1970-01-01 of a civil date, and the year of such a day.
int64_t DiasCivisFuso(int64_t y, int m, int d) {
    return DateTimeToUnix(EncodeDate(static_cast<int>(y), m, d)) / 86400;
}

int64_t AnoDosDiasFuso(int64_t z) { return YearOf(UnixToDateTime(z * 86400)); }

int64_t DivPisoFuso(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The local seconds since 1970 at which the rule's date and time fall in the year.
int64_t MomentoRegraFuso(const DataRegraFuso& r, int64_t year) {
    int64_t dias;
    if (r.kind == 'J') {
        // 1..365, 29 February never counted.
        dias = DiasCivisFuso(year, 1, 1) + r.day - 1;
        const bool bissexto = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        if (bissexto && r.day >= 60) ++dias;
    } else if (r.kind == 'N') {
        dias = DiasCivisFuso(year, 1, 1) + r.day;
    } else {
        const int64_t primeiro = DiasCivisFuso(year, r.month, 1);
        const int semanaPrimeiro = static_cast<int>(((primeiro % 7) + 11) % 7);  // 1970-01-01 was a Thursday (4)
        int dia = 1 + (r.day - semanaPrimeiro + 7) % 7 + (r.week - 1) * 7;
        const int ultimo = static_cast<int>(DiasCivisFuso(r.month == 12 ? year + 1 : year, r.month == 12 ? 1 : r.month + 1, 1) - primeiro);
        while (dia > ultimo) dia -= 7;
        dias = primeiro + dia - 1;
    }
    return dias * 86400 + r.seconds;
}

// ---- the footer's POSIX rule

bool LeNomeFuso(const std::string& s, size_t& i) {
    if (i < s.size() && s[i] == '<') {
        const size_t fim = s.find('>', i);
        if (fim == std::string::npos) return false;
        i = fim + 1;
        return true;
    }
    const size_t ini = i;
    while (i < s.size() && ((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z'))) ++i;
    return i - ini >= 3;
}

bool LeNumeroFuso(const std::string& s, size_t& i, int& out) {
    const size_t ini = i;
    out = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') out = out * 10 + (s[i++] - '0');
    return i > ini;
}

// [+-]hh[:mm[:ss]] in seconds.
bool LeHoraFuso(const std::string& s, size_t& i, int64_t& out) {
    int sinal = 1;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) sinal = s[i++] == '-' ? -1 : 1;
    int h = 0, m = 0, sec = 0;
    if (!LeNumeroFuso(s, i, h)) return false;
    if (i < s.size() && s[i] == ':') {
        ++i;
        if (!LeNumeroFuso(s, i, m)) return false;
        if (i < s.size() && s[i] == ':') {
            ++i;
            if (!LeNumeroFuso(s, i, sec)) return false;
        }
    }
    out = sinal * (h * 3600 + m * 60 + sec);
    return true;
}

bool LeDataRegraFuso(const std::string& s, size_t& i, DataRegraFuso& r) {
    if (i < s.size() && s[i] == 'M') {
        ++i;
        r.kind = 'M';
        if (!LeNumeroFuso(s, i, r.month) || i >= s.size() || s[i++] != '.' || !LeNumeroFuso(s, i, r.week) ||
            i >= s.size() || s[i++] != '.' || !LeNumeroFuso(s, i, r.day))
            return false;
        if (r.month < 1 || r.month > 12 || r.week < 1 || r.week > 5 || r.day > 6) return false;
    } else {
        r.kind = 'N';
        if (i < s.size() && s[i] == 'J') {
            r.kind = 'J';
            ++i;
        }
        if (!LeNumeroFuso(s, i, r.day)) return false;
    }
    r.seconds = 7200;
    if (i < s.size() && s[i] == '/') {
        ++i;
        if (!LeHoraFuso(s, i, r.seconds)) return false;
    }
    return true;
}

RegraFuso LeRegraFuso(const std::string& s) {
    RegraFuso r;
    size_t i = 0;
    int64_t posix = 0;
    if (!LeNomeFuso(s, i) || !LeHoraFuso(s, i, posix)) return r;
    // POSIX counts west of UTC as positive.
    r.stdOffset = -posix;
    if (i < s.size()) {
        if (!LeNomeFuso(s, i)) return r;
        r.hasDst = true;
        r.dstOffset = r.stdOffset + 3600;
        if (i < s.size() && s[i] != ',') {
            if (!LeHoraFuso(s, i, posix)) return r;
            r.dstOffset = -posix;
        }
        if (i >= s.size() || s[i++] != ',' || !LeDataRegraFuso(s, i, r.start) || i >= s.size() || s[i++] != ',' ||
            !LeDataRegraFuso(s, i, r.end))
            return r;
    }
    r.valid = i == s.size();
    return r;
}

int64_t DeslocamentoRegraFuso(const RegraFuso& r, int64_t t) {
    if (!r.hasDst) return r.stdOffset;
    const int64_t ano = AnoDosDiasFuso(DivPisoFuso(t + r.stdOffset, 86400));
    // The start is written in standard time, the end in daylight time.
    const int64_t inicio = MomentoRegraFuso(r.start, ano) - r.stdOffset;
    const int64_t fim = MomentoRegraFuso(r.end, ano) - r.dstOffset;
    const bool verao = inicio < fim ? (t >= inicio && t < fim) : !(t >= fim && t < inicio);
    return verao ? r.dstOffset : r.stdOffset;
}

// ---- the file

int64_t BigEndianFuso(const std::string& d, size_t at, int bytes) {
    uint64_t v = 0;
    for (int k = 0; k < bytes; ++k) v = (v << 8) | static_cast<unsigned char>(d[at + k]);
    if (bytes == 4) return static_cast<int32_t>(static_cast<uint32_t>(v));
    return static_cast<int64_t>(v);
}

// A zone's compiled file; null when it does not read as one.
std::unique_ptr<ZonaFuso> LeArquivoFuso(const std::string& d) {
    auto cabecalho = [&](size_t at, int64_t c[6]) {
        if (d.size() < at + 44 || d.compare(at, 4, "TZif") != 0) return false;
        for (int k = 0; k < 6; ++k) c[k] = BigEndianFuso(d, at + 20 + 4 * k, 4);
        for (int k = 0; k < 6; ++k)
            if (c[k] < 0) return false;
        return true;
    };
    int64_t c[6];  // isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt
    if (!cabecalho(0, c)) return nullptr;
    const char versao = d[4];
    int tamanho = 4;
    size_t at = 44;
    auto bloco = [&](int tam) { return c[3] * tam + c[3] + c[4] * 6 + c[5] + c[2] * (tam + 4) + c[1] + c[0]; };
    if (versao >= '2') {
        // The 32-bit block is skipped for the 64-bit one after it.
        at += static_cast<size_t>(bloco(4));
        if (!cabecalho(at, c)) return nullptr;
        at += 44;
        tamanho = 8;
    }
    if (c[4] < 1 || d.size() < at + static_cast<size_t>(bloco(tamanho))) return nullptr;
    auto z = std::make_unique<ZonaFuso>();
    for (int64_t k = 0; k < c[3]; ++k) z->transitions.push_back(BigEndianFuso(d, at + k * tamanho, tamanho));
    at += c[3] * tamanho;
    for (int64_t k = 0; k < c[3]; ++k) {
        const uint8_t tipo = static_cast<uint8_t>(d[at + k]);
        if (tipo >= c[4]) return nullptr;
        z->typeOf.push_back(tipo);
    }
    at += c[3];
    for (int64_t k = 0; k < c[4]; ++k) z->offsets.push_back(BigEndianFuso(d, at + k * 6, 4));
    at += static_cast<size_t>(bloco(tamanho) - c[3] * tamanho - c[3]);
    if (tamanho == 8 && at < d.size() && d[at] == '\n') {
        const size_t fim = d.find('\n', at + 1);
        if (fim != std::string::npos) z->footer = LeRegraFuso(d.substr(at + 1, fim - at - 1));
    }
    return z;
}

int64_t DeslocamentoZonaFuso(const ZonaFuso& z, int64_t t) {
    if (z.transitions.empty() || t < z.transitions.front())
        return z.transitions.empty() && z.footer.valid ? DeslocamentoRegraFuso(z.footer, t) : z.offsets.front();
    if (t >= z.transitions.back() && z.footer.valid) return DeslocamentoRegraFuso(z.footer, t);
    size_t lo = 0, hi = z.transitions.size();
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        (z.transitions[mid] <= t ? lo : hi) = mid;
    }
    return z.offsets[z.typeOf[lo]];
}

// A name of the database only: letters, digits, "_", "-", "+" and "/"
// between parts, never a path out of it.
bool NomeZonaValido(const std::string& zone) {
    if (zone.empty() || zone.size() > 64 || zone.front() == '/' || zone.back() == '/') return false;
    size_t parte = 0;
    for (size_t i = 0; i <= zone.size(); ++i) {
        if (i == zone.size() || zone[i] == '/') {
            if (i == parte || zone[parte] == '.' || zone[parte] == '-') return false;
            parte = i + 1;
            continue;
        }
        const char ch = zone[i];
        const bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                        ch == '_' || ch == '-' || ch == '+';
        if (!ok) return false;
    }
    return true;
}

const ZonaFuso* ZonaPorNome(const std::string& zone) {
    static std::mutex m;
    static std::map<std::string, std::unique_ptr<ZonaFuso>> lidas;
    if (!NomeZonaValido(zone)) return nullptr;
    std::lock_guard<std::mutex> trava(m);
    auto it = lidas.find(zone);
    if (it == lidas.end()) {
        const char* dir = std::getenv("TZDIR");
        const std::string pasta = dir && *dir ? dir : "/usr/share/zoneinfo";
        std::ifstream in(pasta + "/" + zone, std::ios::binary);
        std::unique_ptr<ZonaFuso> z;
        if (in) z = LeArquivoFuso(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        it = lidas.emplace(zone, std::move(z)).first;
    }
    return it->second.get();
}

}  // namespace

TDateTime LocalToUTC(TDateTime localWall) { return IncMinute(localWall, -LocalUtcOffsetMinutes(localWall)); }

TDateTime UTCToLocal(TDateTime utc) {
    const time_t t = static_cast<time_t>(DateTimeToUnix(utc));
    tm local{};
    if (!localtime_r(&t, &local)) return utc;
    return IncSecond(utc, local.tm_gmtoff);
}

TDateTime NowUTC() { return LocalToUTC(GetClock().Now()); }

bool TryISO8601ToLocal(const std::string& text, TDateTime& out) {
    int offset = 0;
    bool hasOffset = false;
    if (!TryISO8601ToDate(text, out, &offset, &hasOffset)) return false;
    if (hasOffset) out = UTCToLocal(IncMinute(out, -offset));
    return true;
}

bool TryUTCToZone(TDateTime utc, const std::string& zone, ZonedTime& out) {
    const ZonaFuso* z = ZonaPorNome(zone);
    if (!z) return false;
    const int64_t deslocamento = DeslocamentoZonaFuso(*z, DateTimeToUnix(utc));
    out.wall = IncSecond(utc, deslocamento);
    out.offsetMinutes = static_cast<int>(DivPisoFuso(deslocamento, 60));
    return true;
}

ZonedTime UTCToZone(TDateTime utc, const std::string& zone) {
    ZonedTime z;
    if (!TryUTCToZone(utc, zone, z)) throw EConvertError("Fuso horário desconhecido: '" + zone + "'");
    return z;
}

std::string ISO8601InZone(TDateTime utc, const std::string& zone) {
    const ZonedTime z = UTCToZone(utc, zone);
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(z.wall, y, mo, d, h, mi, s, ms);
    return DateToISO8601(EncodeDateTime(y, mo, d, h, mi, s, 0), z.offsetMinutes);
}

std::string LocalToISO8601InZone(TDateTime localWall, const std::string& zone) {
    return ISO8601InZone(LocalToUTC(localWall), zone);
}

std::string NowISO8601InZone(const std::string& zone) { return ISO8601InZone(NowUTC(), zone); }

}  // namespace rtl
