// "Exporta XML" through the screen's button: the company's authorised NF-e
// saved from the manager into the chosen folder, and a supplier's imported
// document saved from the stored XML under its stored name, without the
// folders that name may carry.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/rtl/exception.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

std::string LeExportado(const std::filesystem::path& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Exportacao : public gerenciador_teste::TelaGerenciador {
protected:
    void SetUp() override {
        TelaGerenciador::SetUp();
        pasta = std::filesystem::path(::testing::TempDir()) / ("exportacao_" + std::to_string(::getpid()));
        std::filesystem::remove_all(pasta);
        std::filesystem::create_directories(pasta);
    }
    std::string Exporta(int id, bool importado) {
        std::string log;
        TF_eDoc* tela = Tela();
        if (importado) tela->fncSetIdentificador("Ex_F_Nota_Entrada_Novo");
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& e = static_cast<TF_eDoc&>(f);
            ui::Application->UserClick(e.btnExporta);
            log = e.RichProgresso->Text();
            f.Close();
        });
        tela->gerenciarNFe(id);
        return log;
    }
    std::filesystem::path pasta;
};

TEST_F(Exportacao, NotaAutorizadaVaiParaAPastaEscolhida) {
    NotaPropria(7101, "A", 711);
    const std::string chave = Valor("SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 7101");
    gerenciador.Responde("nfe/xml", "<nfeProc versao=\"4.00\"><NFe/></nfeProc>");
    runner.Answer("Deseja realmente Exportar o XML?", ui::mrYes);
    runner.AnswerFile("", {pasta.string()});
    const std::string log = Exporta(7101, false);
    EXPECT_EQ(LeExportado(pasta / (chave + ".xml")), "<nfeProc versao=\"4.00\"><NFe/></nfeProc>");
    EXPECT_NE(log.find("Xml gerado com Sucesso no caminho: " + pasta.string()), std::string::npos) << log;
}

TEST_F(Exportacao, DocumentoImportadoSalvoComONomeGuardadoSemPastas) {
    NotaPropria(7102, "A", 712);
    const std::string chave = "41261299888777000166550010000007121000000010";
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET IMPORTADA = 1, CHAVE_ACESSO_NFE = '" + chave +
            "' WHERE ID_NOTA_FISCAL = 7102");
    Executa("INSERT INTO KORVA_FIS.MDE_XMLNFE (ID_XMLNFE, ARQUIVO_XML, ARQUIVO_ZIP_NOME, CHAVE) VALUES (7102,"
            " '<nfeProc><NFe>fornecedor</NFe></nfeProc>', '..\\..\\Windows/" + chave + "-nfe', '" + chave + "')");
    runner.AnswerFile("", {(pasta / "qualquer.xml").string()});
    const std::string log = Exporta(7102, true);
    EXPECT_EQ(LeExportado(pasta / (chave + "-nfe.xml")), "<nfeProc><NFe>fornecedor</NFe></nfeProc>");
    EXPECT_NE(log.find("Documento eletrônico salvo na pasta selecionada..."), std::string::npos) << log;
    EXPECT_TRUE(gerenciador.Pedidos("nfe/xml").empty());
}

}  // namespace
