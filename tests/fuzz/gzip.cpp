// gzip, zlib and raw deflate streams peers send, and the docZip value.
#include "fuzz.h"
#include "platform/zip/zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        zipx::Bytes b = zipx::Decompress(data, size);
        // What comes out goes back in and out unchanged.
        std::string texto(b.begin(), b.end());
        if (zipx::DecompressToString(zipx::GzipCompress(texto)) != texto) fuzz::Falha("gzip round trip");
    } catch (const zipx::EZipError&) {
    }
    try {
        zipx::DecodeDocZip(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const zipx::EZipError&) {
    }
    return 0;
}
