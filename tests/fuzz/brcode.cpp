// The PIX BR Code builder on any receiver data, checked by an independent
// reader of the EMV layout: every field is id, two-digit length and that
// many bytes, templates too; the payload ends in the CRC-16 of everything
// before it; the amount is digits with two decimals in at most 13
// characters, the name and city within 25 and 15.
#include <cstring>

#include "banking/pix/pixBrCode.h"
#include "fuzz.h"

namespace {

struct Campo {
    std::string id, valor;
};

std::vector<Campo> Le(const std::string& s, const std::string& onde) {
    std::vector<Campo> campos;
    size_t i = 0;
    while (i < s.size()) {
        if (i + 4 > s.size()) fuzz::Falha(onde + ": field header cut short");
        for (size_t k = i; k < i + 4; ++k)
            if (s[k] < '0' || s[k] > '9') fuzz::Falha(onde + ": id or length not digits");
        const size_t n = static_cast<size_t>(std::stoi(s.substr(i + 2, 2)));
        if (i + 4 + n > s.size()) fuzz::Falha(onde + ": field runs past the payload");
        campos.push_back({s.substr(i, 2), s.substr(i + 4, n)});
        i += 4 + n;
    }
    return campos;
}

uint16_t Crc(const std::string& d) {
    uint16_t crc = 0xFFFF;
    for (unsigned char c : d) {
        crc ^= static_cast<uint16_t>(c << 8);
        for (int b = 0; b < 8; ++b) crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

void Confere(const std::string& payload) {
    std::vector<Campo> campos = Le(payload, "payload");
    if (campos.empty() || campos.front().id != "00" || campos.front().valor != "01") fuzz::Falha("field 00 first");
    if (campos.back().id != "63" || campos.back().valor.size() != 4) fuzz::Falha("CRC field last");
    char crc[8];
    std::snprintf(crc, sizeof crc, "%04X", Crc(payload.substr(0, payload.size() - 4)));
    if (campos.back().valor != crc) fuzz::Falha("CRC does not match");
    for (const Campo& c : campos) {
        if (c.id == "54") {
            const std::string& v = c.valor;
            size_t ponto = v.find('.');
            if (v.size() > 13 || ponto == std::string::npos || v.size() - ponto != 3 ||
                v.find_first_not_of("0123456789.") != std::string::npos)
                fuzz::Falha("amount field 54 is no amount: " + v);
        }
        if (c.id == "59" && c.valor.size() > 25) fuzz::Falha("name field 59 past 25 characters");
        if (c.id == "60" && c.valor.size() > 15) fuzz::Falha("city field 60 past 15 characters");
        if (c.id == "26" || c.id == "62") Le(c.valor, "template " + c.id);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> p = fuzz::Partes(data, size, 7);
    pix::TDadosBrCode d;
    d.Nome = p[0];
    d.Cidade = p[1];
    d.CEP = p[2];
    d.TxId = p[3];
    double valor = 0;
    if (p[6].size() >= sizeof valor) std::memcpy(&valor, p[6].data(), sizeof valor);
    d.Valor = valor;
    d.CodCategoriaComerciante = p[6].size() >= 10 ? (static_cast<unsigned char>(p[6][8]) << 8 | static_cast<unsigned char>(p[6][9])) : 0;
    try {
        Confere(pix::GerarBrCodeDinamico(d, p[4]));
    } catch (const pix::EACBrPixException&) {
    }
    try {
        Confere(pix::GerarBrCodeEstatico(d, p[4], p[5]));
    } catch (const pix::EACBrPixException&) {
    }
    return 0;
}
