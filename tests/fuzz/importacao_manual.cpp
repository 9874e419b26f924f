// The register's manual XML import: a file the clerk picks, read, checked
// (structure, signature, protocol, the company as its recipient) and kept
// in the receipt queue, through the register's own button.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "registro.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Registro& r = fuzz::AbreRegistro();
    static const std::string arquivo =
        (std::filesystem::temp_directory_path() / ("korva-fuzz-importacao-" + std::to_string(getpid()) + ".xml"))
            .string();
    {
        std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    r.runner->AnswerFile("", {arquivo});
    try {
        ui::Application->UserClick(r.tela->btnImportarManual);
    } catch (const ui::EUnexpectedDialog&) {
        // A dialog the run did not script: not the reader's fault.
    }
    std::filesystem::remove(arquivo);
    // Each input on an empty queue, as a fresh import would meet it.
    r.Executa("DELETE FROM KORVA_FIS.MDE_XMLNFE");
    r.Executa("DELETE FROM KORVA_FIS.MDE_CONSULTARETORNO");
    return 0;
}
