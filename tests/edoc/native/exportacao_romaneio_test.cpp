// "Exportar para Excel" on the in-process screen's load tab: the load grid
// in the spreadsheet file the user picks; an empty list asks for no file.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "edoc/native/U_eDoc_Nativo.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace {

class ExportacaoRomaneioNativo : public base_nativa::BaseNativa {
protected:
    std::string Arquivo(const std::string& nome) {
        const std::string caminho = ::testing::TempDir() + nome;
        std::filesystem::remove(caminho);
        return caminho;
    }
    // `vazia`: the list emptied first (closed, as before it is read).
    void Exporta(int romaneio, bool vazia = false) {
        NoRomaneio(romaneio, [vazia](TF_eDoc_Nativo& t) {
            EXPECT_TRUE(t.btnExportaRomaneioExcel->Visible());
            if (vazia) t.Q_Romaneio->Close();
            ui::Application->UserClick(t.btnExportaRomaneioExcel);
        });
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
    }
    static std::string Le(const std::string& caminho) {
        std::ifstream in(caminho, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(ExportacaoRomaneioNativo, TheLoadGridGoesToTheChosenSpreadsheet) {
    Romaneio(66, {0, 1});
    const std::string xls = Arquivo("romaneio_nativo_66.xls");
    runner.AnswerFile("Exportar dados do grid", {xls});
    Exporta(66);
    EXPECT_EQ(runner.MessageTexts().back(), "Exportação do grid concluída.");
    const std::string texto = Le(xls);
    for (const char* nota : {"8660", "8661"})
        EXPECT_NE(texto.find(std::string(">") + nota + "</Data>"), std::string::npos) << nota << "\n" << texto;
    std::filesystem::remove(xls);

    const std::string xlsx = Arquivo("romaneio_nativo_66.xlsx");
    runner.AnswerFile("Exportar dados do grid", {xlsx});
    Exporta(66);
    EXPECT_EQ(Le(xlsx).substr(0, 2), "PK");
    std::filesystem::remove(xlsx);
}

TEST_F(ExportacaoRomaneioNativo, AnEmptyListExportsNothing) {
    Romaneio(67, {0});
    const std::string xls = Arquivo("romaneio_nativo_67.xls");
    runner.AnswerFile("Exportar dados do grid", {xls});
    const size_t caixas = runner.Messages().size();
    Exporta(67, true);
    EXPECT_EQ(runner.PendingScripts(), 1);
    EXPECT_EQ(runner.Messages().size(), caixas);
    EXPECT_FALSE(std::filesystem::exists(xls));
}

}  // namespace
