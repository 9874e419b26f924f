// Zip archives from outside (downloaded batches, attachments): the
// directory, every entry read, and extraction into a scratch folder.
#include <unistd.h>

#include <filesystem>

#include "fuzz.h"
#include "platform/zip/zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path pasta =
        std::filesystem::temp_directory_path() / ("korva-fuzz-zip-" + std::to_string(getpid()));
    try {
        // A limit the size of a large document keeps each run short.
        zipx::ZipReader r(zipx::Bytes(data, data + size), 1 << 20);
        for (const auto& e : r.Entries()) {
            try {
                zipx::Bytes b = r.Read(e.Name);
                if (b.size() != e.Size) fuzz::Falha("entry read at a size its directory does not give");
            } catch (const zipx::EZipError&) {
            }
        }
        // Whatever the file system refuses (a name too long, a file where a
        // folder goes) comes out as the zip layer's error.
        r.ExtractAll(pasta / "x");
        // Nothing may land beside the target folder.
        if (std::filesystem::exists(pasta))
            for (const auto& e : std::filesystem::directory_iterator(pasta))
                if (e.path().filename() != "x") fuzz::Falha("extraction left its folder: " + e.path().string());
    } catch (const zipx::EZipError&) {
    }
    std::filesystem::remove_all(pasta);
    return 0;
}
