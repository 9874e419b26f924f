// What the tests that show screens through the Qt renderer share: Qt started
// once for the test program, and screenshots saved where a person looks at
// them (KORVA_SHOTS_DIR when set, else the test's temporary folder's
// "shots" directory).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ui/forms.h"
#include "platform/ui/qt/qt.h"

namespace teste {

// For a suite's SetUpTestSuite: QApplication keeps the argument list it was given.
inline void IniciaQt(const char* programa) {
    static int argc = 1;
    static std::string nome;
    static char* argv[] = {nullptr, nullptr};
    nome = programa;
    argv[0] = nome.data();
    ui::qt::Start(argc, argv);
}

// The path a screenshot named `nome` is saved to; its folder exists.
inline std::string ArquivoTela(const std::string& nome) {
    const char* destino = std::getenv("KORVA_SHOTS_DIR");
    const std::filesystem::path pasta = destino && *destino ? std::filesystem::path(destino)
                                                            : std::filesystem::path(::testing::TempDir()) / "shots";
    std::filesystem::create_directories(pasta);
    return (pasta / nome).string();
}

// Shows the form, lets Qt lay it out and saves its picture; the test fails
// when nothing was saved. Returns the file.
inline std::string SalvaTela(ui::Form& f, const std::string& nome) {
    const std::string arquivo = ArquivoTela(nome);
    f.Show();
    ui::qt::ProcessEvents();
    EXPECT_TRUE(ui::qt::SaveScreenshot(f, arquivo)) << arquivo;
    EXPECT_TRUE(std::filesystem::exists(arquivo) && std::filesystem::file_size(arquivo) > 0) << arquivo;
    return arquivo;
}

}  // namespace teste
