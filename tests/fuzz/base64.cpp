// Base64 text from peers, checked against an independent decoder.
#include "fuzz.h"
#include "platform/zip/zip.h"

namespace {

// RFC 4648 decoding written apart: white space skipped, "=" only at the
// end, at most two of them, and no dangling single symbol.
bool Decodifica(const std::string& texto, zipx::Bytes& out) {
    std::string s;
    for (char c : texto)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') s += c;
    size_t pad = 0;
    while (pad < s.size() && s[s.size() - 1 - pad] == '=') ++pad;
    if (pad > 2) return false;
    if (pad && s.size() % 4 != 0) return false;
    const std::string corpo = s.substr(0, s.size() - pad);
    if (corpo.size() % 4 == 1) return false;
    static const std::string alfabeto = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    uint32_t acc = 0;
    int bits = 0;
    for (char c : corpo) {
        size_t v = alfabeto.find(c);
        if (v == std::string::npos) return false;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xff));
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string texto(reinterpret_cast<const char*>(data), size);
    zipx::Bytes esperado;
    const bool valido = Decodifica(texto, esperado);
    try {
        zipx::Bytes b = zipx::Base64Decode(texto);
        if (!valido) fuzz::Falha("accepted text the alphabet refuses");
        if (b != esperado) fuzz::Falha("decoded bytes differ");
    } catch (const zipx::EZipError&) {
        if (valido) fuzz::Falha("refused valid Base64");
    }
    // Any bytes encode and decode back.
    if (zipx::Base64Decode(zipx::Base64Encode(data, size)) != zipx::Bytes(data, data + size))
        fuzz::Falha("Base64 round trip");
    return 0;
}
