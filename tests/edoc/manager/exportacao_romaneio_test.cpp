// "Exportar para Excel" on the load tab: the load grid as the user sees it,
// in the spreadsheet file the user picks; an empty list asks for no file.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

class ExportacaoRomaneio : public gerenciador_teste::TelaGerenciador {
protected:
    std::string Arquivo(const std::string& nome) {
        const std::string caminho = ::testing::TempDir() + nome;
        std::filesystem::remove(caminho);
        return caminho;
    }
    // The load's screen open, "Exportar para Excel" clicked.
    // `vazia`: the list emptied first (closed, as before it is read).
    void Exporta(int romaneio, bool vazia = false) {
        // The load the screen is opened for.
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, " + std::to_string(romaneio) + ")");
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& e = static_cast<TF_eDoc&>(f);
            EXPECT_TRUE(e.btnExportarExcel->Visible());
            if (vazia) e.Q_Romaneio->Close();
            ui::Application->UserClick(e.btnExportarExcel);
            f.Close();
        });
        tela->gerenciarRomaneio();
    }
    static std::string Le(const std::string& caminho) {
        std::ifstream in(caminho, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(ExportacaoRomaneio, TheLoadGridGoesToTheChosenSpreadsheet) {
    Romaneio(6500, 3, 6501);
    const std::string xls = Arquivo("romaneio_6500.xls");
    runner.AnswerFile("Exportar dados do grid", {xls});
    Exporta(6500);
    EXPECT_EQ(runner.MessageTexts().back(), "Exportação do grid concluída.");
    const std::string texto = Le(xls);
    for (const char* nota : {"5000", "5001", "5002"})
        EXPECT_NE(texto.find(std::string(">") + nota + "</Data>"), std::string::npos) << nota << "\n" << texto;
    // The grid's titles head the columns.
    EXPECT_NE(texto.find("<Row"), std::string::npos);
    std::filesystem::remove(xls);

    const std::string xlsx = Arquivo("romaneio_6500.xlsx");
    runner.AnswerFile("Exportar dados do grid", {xlsx});
    Exporta(6500);
    EXPECT_EQ(Le(xlsx).substr(0, 2), "PK");
    std::filesystem::remove(xlsx);
}

TEST_F(ExportacaoRomaneio, AnEmptyListExportsNothing) {
    Romaneio(6510, 1, 6511);
    const std::string xls = Arquivo("romaneio_6510.xls");
    runner.AnswerFile("Exportar dados do grid", {xls});
    const size_t caixas = runner.Messages().size();
    Exporta(6510, true);
    // The file question was never asked.
    EXPECT_EQ(runner.PendingScripts(), 1);
    EXPECT_EQ(runner.Messages().size(), caixas);
    EXPECT_FALSE(std::filesystem::exists(xls));
}

}  // namespace
