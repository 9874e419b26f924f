/*
 * Builds the text of PIX QR codes as nested id-length-value fields and checks the data that goes
 * into them. The dynamic and static generators differ in the merchant account they put in field
 * 26; both hand it to Fechar, which adds the common fields in ascending order and closes the
 * payload with the CRC. Receiver name and city are reduced to ASCII before their lengths are
 * counted. Key detection goes by the form of the text and falls back on the check digits of CPF
 * and CNPJ.
 */
#include "banking/pix/pixBrCode.h"

#include <cmath>
#include <cstdio>
#include <regex>

#include "platform/rtl/strings.h"

namespace pix {

// Works bit by bit, highest bit first, without a final xor; "123456789" gives "29B1". The zero
// padding matters because the payload announces exactly four digits.
std::string CRC16CCITT(const std::string& data) {
    uint16_t crc = 0xFFFF;
    for (unsigned char c : data) {
        crc ^= static_cast<uint16_t>(c) << 8;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", crc);
    return buf;
}

namespace {

// Base letters of U+00C0 .. U+00FF; '\0' where the character has none.
constexpr const char* kLatin1Base =
    "AAAAAAACEEEEIIII"   // C0-CF (C6 AE -> A)
    "DNOOOOO\0OUUUUYTs"  // D0-DF
    "aaaaaaaceeeeiiii"   // E0-EF
    "dnooooo\0ouuuuyty"; // F0-FF

// The index is the distance from U+00C0: ç is 0xE7 - 0xC0 = 39, which holds 'c'. The signs × and ÷
// hold '\0' and so end up as blanks.
char BaseLetter(char32_t cp) {
    if (cp >= 0xC0 && cp <= 0xFF) return kLatin1Base[cp - 0xC0];
    return '\0';
}

}  // namespace

// Writes exactly one byte per decoded code point, which is what lets LimparTextoRecebedor cut by
// size.
std::string RemoverAcentos(const std::string& utf8) {
    std::string out;
    for (char32_t cp : rtl::Utf8Decode(utf8)) {
        if ((cp >= 0x20 && cp < 0x7F) || cp == 0x08 || cp == 0x0A || cp == 0x0D) {
            out += static_cast<char>(cp);
        } else if (char b = BaseLetter(cp)) {
            out += b;
        } else {
            out += ' ';
        }
    }
    return out;
}

std::string LimparTextoRecebedor(const std::string& text, int maxLen) {
    // Accents go first so that the limit counts characters, not bytes.
    std::string s = RemoverAcentos(rtl::Trim(text));
    if (static_cast<int>(s.size()) > maxLen) s.resize(maxLen);
    return s;
}

namespace {
// Eleven or fourteen zeros would satisfy the check-digit sums, hence this separate test. It reads
// d[0], so callers check the length first.
bool AllSame(const std::string& d) { return d.find_first_not_of(d[0]) == std::string::npos; }
bool AllDigits(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }
}  // namespace

// Weights fall from n + 1 to 2. For 12345678909 the first sum is 210 and 2100 % 11 = 10, which
// counts as 0; the second is 255 and 2550 % 11 = 9.
bool ValidarCPF(const std::string& d) {
    if (d.size() != 11 || !AllDigits(d) || AllSame(d)) return false;
    for (int n = 9; n <= 10; ++n) {
        int sum = 0;
        for (int i = 0; i < n; ++i) sum += (d[i] - '0') * (n + 1 - i);
        int dv = (sum * 10) % 11;
        if (dv == 10) dv = 0;
        if (dv != d[n] - '0') return false;
    }
    return true;
}

// For 11222333000181 the first sum is 102, 102 % 11 = 3 and 11 - 3 = 8; the second is 120,
// remainder 10, digit 1.
bool ValidarCNPJ(const std::string& d) {
    if (d.size() != 14 || !AllDigits(d) || AllSame(d)) return false;
    static const int w1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    for (int n = 12; n <= 13; ++n) {
        const int* w = n == 12 ? w1 : w2;
        int sum = 0;
        for (int i = 0; i < n; ++i) sum += (d[i] - '0') * w[i];
        int r = sum % 11;
        int dv = r < 2 ? 0 : 11 - r;
        if (dv != d[n] - '0') return false;
    }
    return true;
}

bool ValidarUF(const std::string& uf) {
    static const char* ufs[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                                "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO", "EX"};
    for (const char* u : ufs)
        if (uf == u) return true;
    return false;
}

// Only bare digits count as CPF or CNPJ; a punctuated number gives tchNenhuma. A phone needs its
// "+55", which keeps it apart from an 11-digit CPF.
TACBrPIXTipoChave DetectarTipoChave(const std::string& key) {
    std::string k = rtl::Trim(key);
    if (k.empty()) return tchNenhuma;
    static const std::regex email(R"(^[A-Za-z0-9._%+\-]+@[A-Za-z0-9\-]+(\.[A-Za-z0-9\-]+)+$)");
    static const std::regex aleatoria(
        R"(^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$)");
    static const std::regex celular(R"(^\+55[0-9]{11}$)");
    if (k.size() <= 77 && std::regex_match(k, email)) return tchEmail;
    if (std::regex_match(k, aleatoria)) return tchAleatoria;
    if (std::regex_match(k, celular)) return tchCelular;
    if (ValidarCPF(k)) return tchCPF;
    if (ValidarCNPJ(k)) return tchCNPJ;
    return tchNenhuma;
}

// CampoEMV("53", "986") gives "5303986". The length has two digits, so a longer value is refused
// rather than cut. Values may be fields themselves, as in 26 and 62.
std::string CampoEMV(const std::string& id, const std::string& value) {
    if (value.size() > 99) throw EACBrPixException("Campo EMV " + id + " excede 99 caracteres");
    char len[4];
    std::snprintf(len, sizeof len, "%02d", static_cast<int>(value.size()));
    return id + len + value;
}

// Rounds halves away from zero before printing, so 0.125 becomes "0.13" whatever the rounding of
// printf.
std::string FormatarValorPix(double valor) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", std::round(valor * 100) / 100);
    return buf;
}

namespace {

std::string Mcc(int cod) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04d", cod);
    return buf;
}

std::string Fechar(const TDadosBrCode& d, const std::string& conta) {
    std::string p = CampoEMV("00", "01") + CampoEMV("26", conta) + CampoEMV("52", Mcc(d.CodCategoriaComerciante)) +
                    CampoEMV("53", "986");
    // Field 54 holds at most 13 characters ("9999999999.99"); an amount
    // beyond them, or no number at all, cannot be charged.
    // (A bound on the number, not on its text: an amount near the largest
    // double overflows when rounded to cents and would print as "inf".)
    if (!std::isfinite(d.Valor) || d.Valor >= 9999999999.995)
        throw EACBrPixException("Valor inválido para o PIX");
    if (d.Valor > 0) p += CampoEMV("54", FormatarValorPix(d.Valor));
    p += CampoEMV("58", "BR");
    p += CampoEMV("59", LimparTextoRecebedor(d.Nome, 25));
    p += CampoEMV("60", LimparTextoRecebedor(d.Cidade, 15));
    std::string cep = rtl::OnlyDigits(d.CEP);
    if (!cep.empty()) p += CampoEMV("61", cep);
    std::string txid = rtl::Trim(d.TxId);
    // Without a txid the field reads "62070503***": the inner field takes 7 characters.
    p += CampoEMV("62", CampoEMV("05", txid.empty() ? "***" : txid));
    // The CRC also covers its own id and length, so "6304" is appended first and nothing may be
    // added after it.
    p += "6304";
    return p + CRC16CCITT(p);
}

}  // namespace

std::string GerarBrCodeDinamico(const TDadosBrCode& dados, const std::string& location) {
    std::string loc = rtl::Trim(location);
    if (rtl::StartsText("https://", loc)) loc = loc.substr(8);
    return Fechar(dados, CampoEMV("00", "br.gov.bcb.pix") + CampoEMV("25", loc));
}

std::string GerarBrCodeEstatico(const TDadosBrCode& dados, const std::string& chave,
                                const std::string& infoAdicional) {
    // The first subfield takes 18 characters, so a 77-character key fills field 26 exactly (18 + 4
    // + 77 = 99) and any additional information then makes CampoEMV throw.
    std::string conta = CampoEMV("00", "br.gov.bcb.pix") + CampoEMV("01", rtl::Trim(chave));
    if (!infoAdicional.empty()) conta += CampoEMV("02", infoAdicional);
    return Fechar(dados, conta);
}

}  // namespace pix
