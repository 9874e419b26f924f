// The in-process screen's export, e-mail and cancel commands on an NF-e:
// the imported supplier document of the reduced mode saved without the
// export question, the folder or file the user declines writing nothing,
// the cancel question answered No opening no dialog, and the bank-slip
// question asked only when the company sends its slips by e-mail. Each
// command leaves the buttons enabled.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "edoc/native/U_eDoc_Nativo.h"
#include "platform/ui/application.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;
namespace fs = std::filesystem;

namespace facades_nativo {

const char* const kChaveFornecedor = "41261299888777000166550010000007321000000010";

class FacadesNativo : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        std::string modelo = (fs::temp_directory_path() / "korva-facades-nativo-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
    }
    void TearDown() override {
        BaseNativa::TearDown();
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    // An authorised NF-e of company 1 with the register's entry behind it,
    // imported from its supplier or not.
    void Nota(int id, int numero, bool importada) {
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO,"
                " SITUACAO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL, DATA_CRIACAO) VALUES (" +
                std::to_string(id) + ", '4226121234567800019555001000000" + std::to_string(numero) +
                "1000000010', 1, 1, 1, 'A', 1, " + std::to_string(numero) + ", '1', 'FORNECEDOR', 10, TRUNC(SYSDATE))");
        Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, ESPECIE,"
                " SERIE, DATA_EMISSAO, DATA_ENTRADA, VALOR_TOTAL, SITUACAO, ID_NOTA_FISCAL, IMPORTADA,"
                " CHAVE_ACESSO_NFE) VALUES (" +
                std::to_string(id) + ", " + std::to_string(numero) + ", 1, 'NFE', '1', TRUNC(SYSDATE), TRUNC(SYSDATE),"
                " 10, 'F', " + std::to_string(id) + ", " + (importada ? "1" : "0") + ", '" + kChaveFornecedor + "')");
    }
    bool Perguntou(const std::string& parte) {
        for (const auto& m : runner.Messages())
            if (m.Text.find(parte) != std::string::npos) return true;
        return false;
    }
    static bool Passou(const TF_eDoc_Nativo& t, const std::string& passo) {
        return std::find(t.PassosExecutados.begin(), t.PassosExecutados.end(), passo) != t.PassosExecutados.end();
    }
    static std::string Le(const fs::path& caminho) {
        std::ifstream f(caminho, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    fs::path pasta;
};

TEST_F(FacadesNativo, TheReducedModesExportSavesTheSuppliersXmlWithoutTheExportQuestion) {
    struct Caso {
        const char* oQue;
        bool guardado;  // the company holds the supplier's XML
        bool salva;     // the user confirms the save dialog
        const char* linha;
    } casos[] = {
        {"saved", true, true, "Documento eletrônico salvo na pasta selecionada..."},
        {"save declined", true, false, nullptr},
        {"not stored", false, true, "Documento eletrônico ainda não disponibilizado pela Sefaz..."},
    };
    Nota(97301, 731, true);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oQue);
        runner.ClearRecord();
        Executa("DELETE FROM KORVA_FIS.MDE_XMLNFE WHERE ID_XMLNFE = 97301");
        fs::remove(pasta / (std::string(kChaveFornecedor) + "-nfe.xml"));
        if (c.guardado)
            Executa("INSERT INTO KORVA_FIS.MDE_XMLNFE (ID_XMLNFE, ARQUIVO_XML, ARQUIVO_ZIP_NOME, CHAVE) VALUES (97301,"
                    " '<nfeProc><NFe>fornecedor</NFe></nfeProc>', '" + std::string(kChaveFornecedor) + "-nfe', '" +
                    kChaveFornecedor + "')");
        if (c.salva)
            runner.AnswerFile("", {(pasta / "qualquer.xml").string()});
        else
            runner.AnswerFile("", {});
        std::string log;
        NaTela(97301, [&](TF_eDoc_Nativo& t) {
            ui::Application->UserClick(t.btnExporta);
            log = t.RichProgresso->Text();
            EXPECT_TRUE(t.btnExporta->Enabled());
        });
        EXPECT_FALSE(Perguntou("Deseja realmente Exportar o XML?"));
        const bool escrito = fs::exists(pasta / (std::string(kChaveFornecedor) + "-nfe.xml"));
        EXPECT_EQ(escrito, c.guardado && c.salva);
        if (escrito) {
            EXPECT_EQ(Le(pasta / (std::string(kChaveFornecedor) + "-nfe.xml")), "<nfeProc><NFe>fornecedor</NFe></nfeProc>");
        }
        if (c.linha)
            EXPECT_NE(log.find(c.linha), std::string::npos) << log;
        else
            EXPECT_EQ(log.find("Documento eletrônico"), std::string::npos) << log;
    }
}

TEST_F(FacadesNativo, NoFolderChosenWritesNothingAndNoToCancelOpensNoDialog) {
    Nota(97302, 732, false);
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = '<nfeProc/>' WHERE ID_NOTA_FISCAL = 97302");
    runner.Answer("Deseja realmente Exportar o XML?", ui::mrYes);
    runner.AnswerFile("", {});
    runner.Answer("Deseja realmente Cancelar esta(s) NFe(s)?", ui::mrNo);
    std::string log;
    NaTela(97302, [&](TF_eDoc_Nativo& t) {
        ui::Application->UserClick(t.btnExporta);
        EXPECT_TRUE(t.btnExporta->Enabled());
        log = t.RichProgresso->Text();
        ui::Application->UserClick(t.btnCancela);
        EXPECT_TRUE(t.btnCancela->Enabled());
        EXPECT_TRUE(t.btnExporta->Enabled());
    });
    EXPECT_TRUE(Perguntou("Deseja realmente Exportar o XML?"));
    EXPECT_TRUE(fs::is_empty(pasta));
    EXPECT_EQ(log.find("Xml gerado com Sucesso"), std::string::npos) << log;
    EXPECT_TRUE(Perguntou("Deseja realmente Cancelar esta(s) NFe(s)?"));
    const auto& formas = runner.FormsShown();
    EXPECT_EQ(std::count(formas.begin(), formas.end(), "TF_eDocNFeCancelamento"), 0);
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 97302"), "A");
}

TEST_F(FacadesNativo, TheSlipQuestionFollowsTheNotesEmailOnlyWhenTheCompanySendsSlips) {
    Nota(97303, 733, false);
    for (const int boleto : {0, 1}) {
        SCOPED_TRACE(boleto);
        runner.ClearRecord();
        Executa("UPDATE KORVA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = " + std::to_string(boleto) +
                " WHERE CODIGO_EMPRESA = 1");
        // No to the notes' e-mail: the slips' question is asked all the same.
        runner.Answer("Deseja reenviar o email da nota Fiscal eletrônica?", ui::mrNo);
        if (boleto) runner.Answer("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?", ui::mrYes);
        NaTela(97303, [&](TF_eDoc_Nativo& t) {
            ui::Application->UserClick(t.btnReenvia);
            EXPECT_FALSE(Passou(t, "gerenciaReenvioemails"));
            EXPECT_EQ(Passou(t, "enviarEmailBoletosNFe"), boleto == 1);
            EXPECT_TRUE(t.btnReenvia->Enabled());
        });
        EXPECT_EQ(Perguntou("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?"), boleto == 1);
    }
}

}  // namespace facades_nativo
