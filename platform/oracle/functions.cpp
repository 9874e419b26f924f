// Oracle's built-in functions as SQLite functions (ora_*), with Oracle's
// rules: the empty string is NULL, positions count characters, dates are
// REAL date-times, numbers convert with the session's NLS characters.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/oracle/engine.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/strings.h"

namespace ora {

namespace {

Conn* C(sqlite3_context* ctx) { return static_cast<Conn*>(sqlite3_user_data(ctx)); }

bool IsNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

std::string Text(sqlite3_context* ctx, sqlite3_value* v) {
    int t = sqlite3_value_type(v);
    if (t == SQLITE_INTEGER) return std::to_string(sqlite3_value_int64(v));
    if (t == SQLITE_FLOAT) return NumberText(sqlite3_value_double(v), false, 0, *C(ctx));
    const unsigned char* s = sqlite3_value_text(v);
    return s ? std::string(reinterpret_cast<const char*>(s), sqlite3_value_bytes(v)) : std::string();
}

double Number(sqlite3_context* ctx, sqlite3_value* v) {
    int t = sqlite3_value_type(v);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return sqlite3_value_double(v);
    std::string s = Text(ctx, v);
    double d;
    if (!ParseNumber(s, "", *C(ctx), d)) throw db::EDatabaseError("ORA-01722: invalid number", 1722);
    return d;
}

double DateArg(sqlite3_context* ctx, sqlite3_value* v) {
    int t = sqlite3_value_type(v);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return sqlite3_value_double(v);
    std::string s = Text(ctx, v);
    double d;
    std::string err;
    if (ParseDate(s, "", *C(ctx), d, &err)) return d;
    if (rtl::TryISO8601ToDate(s, d)) return d;
    throw db::EDatabaseError(err.empty() ? "ORA-01858: a non-numeric character was found where a numeric was expected" : err,
                             1858);
}

void ResultText(sqlite3_context* ctx, const std::string& s) {
    if (s.empty()) sqlite3_result_null(ctx);
    else sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void ResultNumber(sqlite3_context* ctx, double d) {
    if (std::fabs(d) < 9e15 && d == std::floor(d)) sqlite3_result_int64(ctx, static_cast<int64_t>(d));
    else sqlite3_result_double(ctx, d);
}

// UTF-8 code points.
std::vector<uint32_t> Decode(const std::string& s) {
    const std::u32string cps = rtl::Utf8DecodeLatin1(s);
    return std::vector<uint32_t>(cps.begin(), cps.end());
}

std::string Encode(const std::vector<uint32_t>& cps, size_t from = 0, size_t to = std::string::npos) {
    std::string r;
    if (to > cps.size()) to = cps.size();
    for (size_t i = from; i < to; ++i) rtl::AppendUtf8(r, cps[i]);
    return r;
}

// Oracle's UPPER, LOWER and INITCAP by the rtl's case tables.
uint32_t ToUpper(uint32_t c) { return rtl::UpperChar(c); }
uint32_t ToLower(uint32_t c) { return rtl::LowerChar(c); }
bool IsAlnum(uint32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);

// Every function runs inside this guard: no C++ exception crosses SQLite.
template <typename F>
void Guard(sqlite3_context* ctx, F&& f) {
    try {
        f();
    } catch (const rtl::Exception& e) {
        sqlite3_result_error(ctx, e.Message.c_str(), -1);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

bool AnyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i])) return true;
    return false;
}

#define ORA_FN(name) void name(sqlite3_context* ctx, int argc, sqlite3_value** argv)

ORA_FN(f_concat) {
    Guard(ctx, [&] {
        std::string r;
        for (int i = 0; i < argc; ++i)
            if (!IsNull(argv[i])) r += Text(ctx, argv[i]);
        ResultText(ctx, r);
    });
}

ORA_FN(f_div) {
    (void)argc;
    Guard(ctx, [&] {
        if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(ctx);
        double b = Number(ctx, argv[1]);
        if (b == 0) throw db::EDatabaseError("ORA-01476: divisor is equal to zero", 1476);
        ResultNumber(ctx, Number(ctx, argv[0]) / b);
    });
}

ORA_FN(f_mod) {
    (void)argc;
    Guard(ctx, [&] {
        if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(ctx);
        double a = Number(ctx, argv[0]), b = Number(ctx, argv[1]);
        if (b == 0) return ResultNumber(ctx, a);
        ResultNumber(ctx, a - b * std::trunc(a / b));
    });
}

ORA_FN(f_remainder) {
    (void)argc;
    Guard(ctx, [&] {
        if (AnyNull(2, argv)) return sqlite3_result_null(ctx);
        ResultNumber(ctx, std::remainder(Number(ctx, argv[0]), Number(ctx, argv[1])));
    });
}

double RoundHalfUp(double v, int places) {
    double f = std::pow(10.0, places);
    double x = std::fabs(v) * f;
    double r = std::floor(x + 0.5 + 1e-9 * std::max(1.0, x)) / f;
    return v < 0 ? -r : r;
}

ORA_FN(f_round) {
    Guard(ctx, [&] {
        if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
        int places = argc > 1 ? static_cast<int>(Number(ctx, argv[1])) : 0;
        ResultNumber(ctx, RoundHalfUp(Number(ctx, argv[0]), places));
    });
}

ORA_FN(f_trunc) {
    Guard(ctx, [&] {
        if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
        int places = argc > 1 ? static_cast<int>(Number(ctx, argv[1])) : 0;
        double f = std::pow(10.0, places);
        double v = Number(ctx, argv[0]);
        ResultNumber(ctx, std::trunc(v * f + (v >= 0 ? 1e-9 : -1e-9)) / f);
    });
}

double TruncDate(double d, const std::string& fmtIn) {
    std::string f = rtl::AsciiUpperCase(fmtIn);
    int y, m, dd, h, mi, s, ms;
    rtl::DecodeDateTime(d + 1e-9, y, m, dd, h, mi, s, ms);
    if (f.empty() || f == "DD" || f == "DDD" || f == "J") return std::floor(d + 1e-9);
    if (f == "MM" || f == "MON" || f == "MONTH" || f == "RM") return rtl::EncodeDate(y, m, 1);
    if (f == "YYYY" || f == "YEAR" || f == "YY" || f == "Y" || f == "RRRR" || f == "RR" || f == "SYYYY")
        return rtl::EncodeDate(y, 1, 1);
    if (f == "Q") return rtl::EncodeDate(y, (m - 1) / 3 * 3 + 1, 1);
    if (f == "HH" || f == "HH24" || f == "HH12") return std::floor(d + 1e-9) + h / 24.0;
    if (f == "MI") return std::floor(d + 1e-9) + (h * 60 + mi) / 1440.0;
    if (f == "D" || f == "DY" || f == "DAY") return std::floor(d + 1e-9) - (rtl::DayOfWeek(d) - 1);
    if (f == "IW") return std::floor(d + 1e-9) - ((rtl::DayOfWeek(d) + 5) % 7);
    throw db::EDatabaseError("ORA-01898: too many precision specifiers", 1898);
}

ORA_FN(f_trunc_date) {
    Guard(ctx, [&] {
        if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
        sqlite3_result_double(ctx, TruncDate(DateArg(ctx, argv[0]), argc > 1 ? Text(ctx, argv[1]) : ""));
    });
}

ORA_FN(f_round_date) {
    Guard(ctx, [&] {
        if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
        double d = DateArg(ctx, argv[0]);
        std::string f = argc > 1 ? rtl::AsciiUpperCase(Text(ctx, argv[1])) : "DD";
        int y, m, dd, h, mi, s, ms;
        rtl::DecodeDateTime(d + 1e-9, y, m, dd, h, mi, s, ms);
        double r;
        if (f == "DD" || f == "DDD" || f == "J") r = std::floor(d + 0.5);
        else if (f == "MM" || f == "MON" || f == "MONTH") r = dd >= 16 ? rtl::IncMonth(rtl::EncodeDate(y, m, 1), 1) : rtl::EncodeDate(y, m, 1);
        else if (f == "YYYY" || f == "YEAR" || f == "YY" || f == "RRRR") r = m >= 7 ? rtl::EncodeDate(y + 1, 1, 1) : rtl::EncodeDate(y, 1, 1);
        else if (f == "HH" || f == "HH24") r = std::floor(d * 24 + 0.5) / 24;
        else if (f == "MI") r = std::floor(d * 1440 + 0.5) / 1440;
        else r = TruncDate(d, f);
        sqlite3_result_double(ctx, r);
    });
}

ORA_FN(f_sysdate) {
    (void)argc;
    (void)argv;
    sqlite3_result_double(ctx, C(ctx)->Now());
}

ORA_FN(f_user) {
    (void)argc;
    (void)argv;
    ResultText(ctx, C(ctx)->UserName());
}

// The session's zone as Oracle writes an offset ("-03:00"): the process's
// local zone at the session's current time.
ORA_FN(f_sessiontimezone) {
    (void)argc;
    (void)argv;
    const int minutos = rtl::LocalUtcOffsetMinutes(C(ctx)->Now());
    const int a = minutos < 0 ? -minutos : minutos;
    char texto[16];
    std::snprintf(texto, sizeof texto, "%c%02d:%02d", minutos < 0 ? '-' : '+', a / 60, a % 60);
    ResultText(ctx, texto);
}

ORA_FN(f_uid) {
    (void)argc;
    (void)argv;
    sqlite3_result_int(ctx, C(ctx)->Uid());
}

ORA_FN(f_nextval) {
    (void)argc;
    Guard(ctx, [&] { ResultNumber(ctx, C(ctx)->NextVal(Text(ctx, argv[0]))); });
}

ORA_FN(f_currval) {
    (void)argc;
    Guard(ctx, [&] { ResultNumber(ctx, C(ctx)->CurrVal(Text(ctx, argv[0]))); });
}

bool LooksLikeNumberFormat(const std::string& f) {
    std::string u = rtl::AsciiUpperCase(f);
    if (u.rfind("FM", 0) == 0) u = u.substr(2);
    return !u.empty() && (u.find('9') != std::string::npos || u.find('0') != std::string::npos) &&
           u.find('Y') == std::string::npos && u.find('H') == std::string::npos;
}

ORA_FN(f_to_char_date) {
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        std::string fmt = argc > 1 && !IsNull(argv[1]) ? Text(ctx, argv[1]) : "";
        ResultText(ctx, FormatDate(DateArg(ctx, argv[0]), fmt, *C(ctx)));
    });
}

ORA_FN(f_to_char_num) {
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        if (argc < 2 || IsNull(argv[1])) {
            int t = sqlite3_value_type(argv[0]);
            if (t == SQLITE_TEXT) {
                double d = Number(ctx, argv[0]);
                return ResultText(ctx, NumberText(d, d == std::floor(d) && std::fabs(d) < 9e15, static_cast<int64_t>(d), *C(ctx)));
            }
            return ResultText(ctx, Text(ctx, argv[0]));
        }
        ResultText(ctx, FormatNumber(Number(ctx, argv[0]), Text(ctx, argv[1]), *C(ctx)));
    });
}

ORA_FN(f_to_char) {
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        int t = sqlite3_value_type(argv[0]);
        if (argc < 2 || IsNull(argv[1])) return ResultText(ctx, Text(ctx, argv[0]));
        std::string fmt = Text(ctx, argv[1]);
        if (t == SQLITE_TEXT) {
            // A text argument with a format: Oracle converts it to a number first.
            return ResultText(ctx, FormatNumber(Number(ctx, argv[0]), fmt, *C(ctx)));
        }
        if (LooksLikeNumberFormat(fmt)) return ResultText(ctx, FormatNumber(Number(ctx, argv[0]), fmt, *C(ctx)));
        ResultText(ctx, FormatDate(sqlite3_value_double(argv[0]), fmt, *C(ctx)));
    });
}

ORA_FN(f_to_date) {
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        int t = sqlite3_value_type(argv[0]);
        if (t == SQLITE_FLOAT || (t == SQLITE_INTEGER && argc < 2)) return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
        std::string fmt = argc > 1 && !IsNull(argv[1]) ? Text(ctx, argv[1]) : "";
        double d;
        std::string err;
        if (!ParseDate(Text(ctx, argv[0]), fmt, *C(ctx), d, &err)) throw db::EDatabaseError(err, std::atoi(err.c_str() + 4));
        sqlite3_result_double(ctx, d);
    });
}

ORA_FN(f_implicit_date) {
    (void)argc;
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        sqlite3_result_double(ctx, DateArg(ctx, argv[0]));
    });
}

ORA_FN(f_implicit_num) {
    (void)argc;
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        int t = sqlite3_value_type(argv[0]);
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return sqlite3_result_value(ctx, argv[0]);
        if (t == SQLITE_BLOB) throw db::EDatabaseError("ORA-00932: inconsistent datatypes: expected NUMBER got BLOB", 932);
        ResultNumber(ctx, Number(ctx, argv[0]));
    });
}

ORA_FN(f_to_number) {
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        int t = sqlite3_value_type(argv[0]);
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return sqlite3_result_value(ctx, argv[0]);
        double d;
        std::string fmt = argc > 1 && !IsNull(argv[1]) ? Text(ctx, argv[1]) : "";
        if (!ParseNumber(Text(ctx, argv[0]), fmt, *C(ctx), d)) throw db::EDatabaseError("ORA-01722: invalid number", 1722);
        ResultNumber(ctx, d);
    });
}

ORA_FN(f_add_months) {
    (void)argc;
    Guard(ctx, [&] {
        if (AnyNull(2, argv)) return sqlite3_result_null(ctx);
        double d = DateArg(ctx, argv[0]);
        int n = static_cast<int>(std::trunc(Number(ctx, argv[1])));
        int y, m, dd;
        rtl::DecodeDate(d + 1e-9, y, m, dd);
        double time = d - std::floor(d + 1e-9);
        bool lastDay = dd == rtl::DaysInAMonth(y, m);
        int total = y * 12 + (m - 1) + n;
        int ny = total / 12, nm = total % 12 + 1;
        int last = rtl::DaysInAMonth(ny, nm);
        int nd = lastDay ? last : std::min(dd, last);
        sqlite3_result_double(ctx, rtl::EncodeDate(ny, nm, nd) + time);
    });
}

ORA_FN(f_last_day) {
    (void)argc;
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        double d = DateArg(ctx, argv[0]);
        int y, m, dd;
        rtl::DecodeDate(d + 1e-9, y, m, dd);
        sqlite3_result_double(ctx, rtl::EncodeDate(y, m, rtl::DaysInAMonth(y, m)) + (d - std::floor(d + 1e-9)));
    });
}

ORA_FN(f_months_between) {
    (void)argc;
    Guard(ctx, [&] {
        if (AnyNull(2, argv)) return sqlite3_result_null(ctx);
        double a = DateArg(ctx, argv[0]), b = DateArg(ctx, argv[1]);
        int y1, m1, d1, y2, m2, d2;
        rtl::DecodeDate(a + 1e-9, y1, m1, d1);
        rtl::DecodeDate(b + 1e-9, y2, m2, d2);
        double months = (y1 - y2) * 12 + (m1 - m2);
        bool last1 = d1 == rtl::DaysInAMonth(y1, m1), last2 = d2 == rtl::DaysInAMonth(y2, m2);
        if (d1 == d2 || (last1 && last2)) return ResultNumber(ctx, months);
        double t1 = a - std::floor(a + 1e-9), t2 = b - std::floor(b + 1e-9);
        sqlite3_result_double(ctx, months + ((d1 - d2) + (t1 - t2)) / 31.0);
    });
}

ORA_FN(f_next_day) {
    (void)argc;
    Guard(ctx, [&] {
        if (AnyNull(2, argv)) return sqlite3_result_null(ctx);
        double d = DateArg(ctx, argv[0]);
        std::string name = rtl::AsciiUpperCase(Text(ctx, argv[1]));
        static const char* pt[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SAB"};
        static const char* en[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
        int target = -1;
        for (int k = 0; k < 7; ++k)
            if (name.rfind(pt[k], 0) == 0 || name.rfind(en[k], 0) == 0) target = k;
        if (name.rfind("SÁB", 0) == 0) target = 6;
        if (target < 0) throw db::EDatabaseError("ORA-01846: not a valid day of the week", 1846);
        int dow = rtl::DayOfWeek(d) - 1;
        int add = (target - dow + 7) % 7;
        if (add == 0) add = 7;
        sqlite3_result_double(ctx, d + add);
    });
}

ORA_FN(f_extract) {
    (void)argc;
    Guard(ctx, [&] {
        if (IsNull(argv[1])) return sqlite3_result_null(ctx);
        std::string part = rtl::AsciiUpperCase(Text(ctx, argv[0]));
        int y, m, d, h, mi, s, ms;
        rtl::DecodeDateTime(DateArg(ctx, argv[1]) + 1e-9, y, m, d, h, mi, s, ms);
        int v = part == "YEAR" ? y : part == "MONTH" ? m : part == "DAY" ? d : part == "HOUR" ? h : part == "MINUTE" ? mi : s;
        sqlite3_result_int(ctx, v);
    });
}

ORA_FN(f_substr) {
    Guard(ctx, [&] {
        if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
        auto cps = Decode(Text(ctx, argv[0]));
        int64_t n = static_cast<int64_t>(cps.size());
        int64_t pos = static_cast<int64_t>(std::trunc(Number(ctx, argv[1])));
        if (pos == 0) pos = 1;
        if (pos < 0) pos = n + pos + 1;
        if (pos < 1 || pos > n) return sqlite3_result_null(ctx);
        int64_t len = n - pos + 1;
        if (argc > 2) {
            double l = std::trunc(Number(ctx, argv[2]));
            if (l < 1) return sqlite3_result_null(ctx);
            len = std::min<int64_t>(len, static_cast<int64_t>(l));
        }
        ResultText(ctx, Encode(cps, pos - 1, pos - 1 + len));
    });
}

ORA_FN(f_substrb) {
    Guard(ctx, [&] {
        if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
        std::string s = Text(ctx, argv[0]);
        int64_t n = static_cast<int64_t>(s.size());
        int64_t pos = static_cast<int64_t>(Number(ctx, argv[1]));
        if (pos == 0) pos = 1;
        if (pos < 0) pos = n + pos + 1;
        if (pos < 1 || pos > n) return sqlite3_result_null(ctx);
        int64_t len = argc > 2 ? static_cast<int64_t>(Number(ctx, argv[2])) : n;
        if (len < 1) return sqlite3_result_null(ctx);
        ResultText(ctx, s.substr(pos - 1, len));
    });
}

ORA_FN(f_instr) {
    Guard(ctx, [&] {
        if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
        auto s = Decode(Text(ctx, argv[0]));
        auto sub = Decode(Text(ctx, argv[1]));
        int64_t pos = argc > 2 ? static_cast<int64_t>(Number(ctx, argv[2])) : 1;
        int64_t occ = argc > 3 ? static_cast<int64_t>(Number(ctx, argv[3])) : 1;
        if (pos == 0 || occ <= 0) {
            if (occ <= 0) throw db::EDatabaseError("ORA-01428: argument '" + std::to_string(occ) + "' is out of range", 1428);
            return sqlite3_result_int(ctx, 0);
        }
        int64_t n = static_cast<int64_t>(s.size()), m = static_cast<int64_t>(sub.size());
        auto at = [&](int64_t i) {
            if (i < 0 || i + m > n) return false;
            for (int64_t k = 0; k < m; ++k)
                if (s[i + k] != sub[k]) return false;
            return true;
        };
        int64_t found = 0;
        if (pos > 0) {
            for (int64_t i = pos - 1; i + m <= n; ++i)
                if (at(i) && ++found == occ) return sqlite3_result_int64(ctx, i + 1);
        } else {
            for (int64_t i = n + pos - m + 1; i >= 0; --i)
                if (at(i) && ++found == occ) return sqlite3_result_int64(ctx, i + 1);
        }
        sqlite3_result_int(ctx, 0);
    });
}

void PadFunctions(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
    Guard(ctx, [&] {
        if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
        auto s = Decode(Text(ctx, argv[0]));
        double nd = std::trunc(Number(ctx, argv[1]));
        if (nd < 1) return sqlite3_result_null(ctx);
        size_t n = static_cast<size_t>(nd);
        auto pad = argc > 2 ? Decode(Text(ctx, argv[2])) : std::vector<uint32_t>{' '};
        if (s.size() >= n) return ResultText(ctx, Encode(s, 0, n));
        std::vector<uint32_t> fill;
        while (fill.size() < n - s.size()) fill.push_back(pad[fill.size() % pad.size()]);
        std::vector<uint32_t> r = left ? fill : s;
        const auto& tail = left ? s : fill;
        r.insert(r.end(), tail.begin(), tail.end());
        ResultText(ctx, Encode(r));
    });
}
ORA_FN(f_lpad) { PadFunctions(ctx, argc, argv, true); }
ORA_FN(f_rpad) { PadFunctions(ctx, argc, argv, false); }

ORA_FN(f_length) {
    (void)argc;
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) return sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0]));
        std::string s = Text(ctx, argv[0]);
        if (s.empty()) return sqlite3_result_null(ctx);
        sqlite3_result_int64(ctx, static_cast<int64_t>(Decode(s).size()));
    });
}

ORA_FN(f_lengthb) {
    (void)argc;
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        std::string s = Text(ctx, argv[0]);
        if (s.empty()) return sqlite3_result_null(ctx);
        sqlite3_result_int64(ctx, static_cast<int64_t>(s.size()));
    });
}

ORA_FN(f_lob_substr) {
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        auto s = Decode(Text(ctx, argv[0]));
        size_t amount = argc > 1 && !IsNull(argv[1]) ? static_cast<size_t>(Number(ctx, argv[1])) : 32767;
        size_t offset = argc > 2 && !IsNull(argv[2]) ? static_cast<size_t>(Number(ctx, argv[2])) : 1;
        if (offset < 1 || offset > s.size()) return sqlite3_result_null(ctx);
        ResultText(ctx, Encode(s, offset - 1, offset - 1 + amount));
    });
}

void CaseMap(sqlite3_context* ctx, sqlite3_value* v, int mode) {
    Guard(ctx, [&] {
        if (IsNull(v)) return sqlite3_result_null(ctx);
        auto cps = Decode(Text(ctx, v));
        bool start = true;
        for (auto& c : cps) {
            if (mode == 0) c = ToUpper(c);
            else if (mode == 1) c = ToLower(c);
            else {
                c = start ? ToUpper(c) : ToLower(c);
                start = !IsAlnum(c);
            }
        }
        ResultText(ctx, Encode(cps));
    });
}
ORA_FN(f_upper) {
    (void)argc;
    CaseMap(ctx, argv[0], 0);
}
ORA_FN(f_lower) {
    (void)argc;
    CaseMap(ctx, argv[0], 1);
}
ORA_FN(f_initcap) {
    (void)argc;
    CaseMap(ctx, argv[0], 2);
}

void TrimSet(sqlite3_context* ctx, const std::vector<uint32_t>& s, const std::vector<uint32_t>& set, bool left, bool right) {
    auto in = [&](uint32_t c) { return std::find(set.begin(), set.end(), c) != set.end(); };
    size_t b = 0, e = s.size();
    if (left)
        while (b < e && in(s[b])) ++b;
    if (right)
        while (e > b && in(s[e - 1])) --e;
    ResultText(ctx, Encode(s, b, e));
}

ORA_FN(f_ltrim) {
    Guard(ctx, [&] {
        if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
        TrimSet(ctx, Decode(Text(ctx, argv[0])), argc > 1 ? Decode(Text(ctx, argv[1])) : std::vector<uint32_t>{' '}, true, false);
    });
}
ORA_FN(f_rtrim) {
    Guard(ctx, [&] {
        if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
        TrimSet(ctx, Decode(Text(ctx, argv[0])), argc > 1 ? Decode(Text(ctx, argv[1])) : std::vector<uint32_t>{' '}, false, true);
    });
}
ORA_FN(f_trim) {
    (void)argc;
    Guard(ctx, [&] {
        if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(ctx);
        auto set = Decode(Text(ctx, argv[1]));
        if (set.size() != 1) throw db::EDatabaseError("ORA-30001: trim set should have only one character", 30001);
        std::string mode = Text(ctx, argv[2]);
        TrimSet(ctx, Decode(Text(ctx, argv[0])), set, mode != "T", mode != "L");
    });
}

ORA_FN(f_replace) {
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        std::string s = Text(ctx, argv[0]);
        if (IsNull(argv[1])) return ResultText(ctx, s);
        std::string a = Text(ctx, argv[1]);
        std::string b = argc > 2 && !IsNull(argv[2]) ? Text(ctx, argv[2]) : "";
        std::string r;
        size_t i = 0;
        while (true) {
            size_t j = s.find(a, i);
            if (j == std::string::npos) break;
            r.append(s, i, j - i);
            r += b;
            i = j + a.size();
        }
        r.append(s, i, std::string::npos);
        ResultText(ctx, r);
    });
}

ORA_FN(f_translate) {
    (void)argc;
    Guard(ctx, [&] {
        if (AnyNull(3, argv)) return sqlite3_result_null(ctx);
        auto s = Decode(Text(ctx, argv[0]));
        auto from = Decode(Text(ctx, argv[1]));
        auto to = Decode(Text(ctx, argv[2]));
        std::vector<uint32_t> r;
        for (uint32_t c : s) {
            auto it = std::find(from.begin(), from.end(), c);
            if (it == from.end()) r.push_back(c);
            else {
                size_t k = static_cast<size_t>(it - from.begin());
                if (k < to.size()) r.push_back(to[k]);
            }
        }
        ResultText(ctx, Encode(r));
    });
}

ORA_FN(f_chr) {
    (void)argc;
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        uint32_t n = static_cast<uint32_t>(Number(ctx, argv[0]));
        if (n == 0) return sqlite3_result_text(ctx, "\0", 1, SQLITE_TRANSIENT);
        ResultText(ctx, Encode({n}));
    });
}

// Bytes from their hexadecimal text, as Oracle's HEXTORAW gives a RAW.
ORA_FN(f_hextoraw) {
    (void)argc;
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        std::string hex = Text(ctx, argv[0]);
        auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if (hex.size() % 2) hex.insert(hex.begin(), '0');
        std::string bytes;
        bytes.reserve(hex.size() / 2);
        for (size_t i = 0; i < hex.size(); i += 2) {
            int hi = digit(hex[i]), lo = digit(hex[i + 1]);
            if (hi < 0 || lo < 0) throw db::EDatabaseError("ORA-01465: invalid hex number", 1465);
            bytes += static_cast<char>(hi * 16 + lo);
        }
        sqlite3_result_blob(ctx, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    });
}

ORA_FN(f_ascii) {
    (void)argc;
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        auto cps = Decode(Text(ctx, argv[0]));
        if (cps.empty()) return sqlite3_result_null(ctx);
        sqlite3_result_int64(ctx, cps[0]);
    });
}

template <double (*F)(double)>
void Math1(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        ResultNumber(ctx, F(Number(ctx, argv[0])));
    });
}
double Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }
double Sqrt(double v) {
    if (v < 0) throw db::EDatabaseError("ORA-01428: argument '" + std::to_string(v) + "' is out of range", 1428);
    return std::sqrt(v);
}
double Floor(double v) { return std::floor(v); }
double Ceil(double v) { return std::ceil(v); }
double Exp(double v) { return std::exp(v); }
double Ln(double v) {
    if (v <= 0) throw db::EDatabaseError("ORA-01428: argument '" + std::to_string(v) + "' is out of range", 1428);
    return std::log(v);
}

ORA_FN(f_power) {
    (void)argc;
    Guard(ctx, [&] {
        if (AnyNull(2, argv)) return sqlite3_result_null(ctx);
        ResultNumber(ctx, std::pow(Number(ctx, argv[0]), Number(ctx, argv[1])));
    });
}

ORA_FN(f_userenv) {
    Guard(ctx, [&] {
        std::string key = rtl::AsciiUpperCase(Text(ctx, argv[argc - 1]));
        Conn* c = C(ctx);
        if (key == "SESSIONID" || key == "SID") return sqlite3_result_int(ctx, c->Uid() * 1000 + 1);
        if (key == "SESSION_USER" || key == "CURRENT_USER" || key == "CURRENT_SCHEMA") return ResultText(ctx, c->UserName());
        if (key == "LANG") return ResultText(ctx, "PTB");
        if (key == "LANGUAGE") return ResultText(ctx, "BRAZILIAN PORTUGUESE_BRAZIL.WE8MSWIN1252");
        if (key == "TERMINAL" || key == "HOST") return ResultText(ctx, "localhost");
        if (key == "OS_USER") return ResultText(ctx, c->UserName());
        if (key == "DB_NAME" || key == "INSTANCE_NAME") return ResultText(ctx, "KORVA");
        if (key == "MODULE") return ResultText(ctx, c->Get("ORA$MODULE").AsString());
        sqlite3_result_null(ctx);
    });
}

ORA_FN(f_sys_guid) {
    (void)argc;
    (void)argv;
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    char buf[33];
    snprintf(buf, sizeof buf, "%016llX%016llX", static_cast<unsigned long long>(rng()), static_cast<unsigned long long>(rng()));
    ResultText(ctx, buf);
}

// "Deterministic" lets SQLite treat a call on constants as a constant (and
// use indexes beside it); the NLS settings the conversions read do not
// change while a statement runs.
struct Entry {
    const char* name;
    int argc;
    Fn fn;
    bool deterministic;
};

}  // namespace

void RegisterBuiltins(sqlite3* db, Conn* conn) {
    static const Entry entries[] = {
        {"ora_concat", -1, f_concat, true},
        {"ora_div", 2, f_div, true},
        {"ora_mod", 2, f_mod, true},
        {"ora_remainder", 2, f_remainder, true},
        {"ora_round", -1, f_round, true},
        {"ora_trunc", -1, f_trunc, true},
        {"ora_round_date", -1, f_round_date, true},
        {"ora_trunc_date", -1, f_trunc_date, true},
        {"ora_sysdate", 0, f_sysdate, false},
        {"ora_user", 0, f_user, false},
        {"ora_uid", 0, f_uid, false},
        {"ora_sessiontimezone", 0, f_sessiontimezone, false},
        {"ora_nextval", 1, f_nextval, false},
        {"ora_currval", 1, f_currval, false},
        {"ora_to_char", -1, f_to_char, true},
        {"ora_to_char_date", -1, f_to_char_date, true},
        {"ora_to_char_num", -1, f_to_char_num, true},
        {"ora_to_date", -1, f_to_date, true},
        {"ora_to_number", -1, f_to_number, true},
        {"ora_implicit_date", 1, f_implicit_date, true},
        {"ora_implicit_num", 1, f_implicit_num, true},
        {"ora_add_months", 2, f_add_months, true},
        {"ora_last_day", 1, f_last_day, true},
        {"ora_months_between", 2, f_months_between, true},
        {"ora_next_day", 2, f_next_day, true},
        {"ora_extract", 2, f_extract, true},
        {"ora_substr", -1, f_substr, true},
        {"ora_substrb", -1, f_substrb, true},
        {"ora_instr", -1, f_instr, true},
        {"ora_lpad", -1, f_lpad, true},
        {"ora_rpad", -1, f_rpad, true},
        {"ora_length", 1, f_length, true},
        {"ora_lengthb", 1, f_lengthb, true},
        {"ora_lob_length", 1, f_length, true},
        {"ora_lob_substr", -1, f_lob_substr, true},
        {"ora_upper", 1, f_upper, true},
        {"ora_lower", 1, f_lower, true},
        {"ora_initcap", 1, f_initcap, true},
        {"ora_ltrim", -1, f_ltrim, true},
        {"ora_rtrim", -1, f_rtrim, true},
        {"ora_trim", 3, f_trim, true},
        {"ora_replace", -1, f_replace, true},
        {"ora_translate", 3, f_translate, true},
        {"ora_chr", 1, f_chr, true},
        {"ora_ascii", 1, f_ascii, true},
        {"ora_hextoraw", 1, f_hextoraw, true},
        {"ora_sign", 1, Math1<Sign>, true},
        {"ora_sqrt", 1, Math1<Sqrt>, true},
        {"ora_floor", 1, Math1<Floor>, true},
        {"ora_ceil", 1, Math1<Ceil>, true},
        {"ora_exp", 1, Math1<Exp>, true},
        {"ora_ln", 1, Math1<Ln>, true},
        {"ora_power", 2, f_power, true},
        {"ora_userenv", 1, f_userenv, false},
        {"ora_sys_context", -1, f_userenv, false},
        {"ora_sys_guid", 0, f_sys_guid, false},
    };
    for (const Entry& e : entries) {
        int flags = SQLITE_UTF8 | (e.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, e.name, e.argc, flags, conn, e.fn, nullptr, nullptr, nullptr);
    }
}

}  // namespace ora
