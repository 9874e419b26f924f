// The e-document screens' progress log and document tabs, as the bank-slip
// screen and its callers use them: a line per call in its colour, bold for
// any colour but black, and the warning box for country code 5860.
#include <gtest/gtest.h>

#include <memory>

#include "edoc/manager/U_eDoc.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "support/loja.h"

using namespace korva;

namespace {

class LogEdoc : public ::testing::Test {
protected:
    void SetUp() override {
        conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
    }
    void TearDown() override {
        database.reset();
        conn.reset();
    }
    void Exec(const std::string& sql) { conn->Prepare(sql)->Execute(); }
    ui::HeadlessRunner runner;
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
};

template <class Tela>
void VerificaLog(Tela& tela, ui::HeadlessRunner& runner) {
    EXPECT_EQ(tela.PageControl1->ActivePage(), tela.TabSheetNFe);
    tela.exibirLog("Iniciando geração e envio dos Boletos...", ui::clBlack);
    tela.exibirLog("Falha no Envio dos Boletos!", ui::clRed);
    ASSERT_EQ(tela.MemoLog->Count(), 2);
    EXPECT_EQ(tela.MemoLog->Lines(0).Text, "Iniciando geração e envio dos Boletos...");
    EXPECT_EQ(tela.MemoLog->Lines(0).Style, 0);
    EXPECT_EQ(tela.MemoLog->Lines(1).Color, ui::clRed);
    EXPECT_EQ(tela.MemoLog->Lines(1).Style, ui::fsBold);
    EXPECT_TRUE(runner.Messages().empty());
}

}  // namespace

TEST_F(LogEdoc, BothScreensLogInColour) {
    std::unique_ptr<TF_eDoc> gerenciador(new TF_eDoc(nullptr));
    VerificaLog(*gerenciador, runner);
    std::unique_ptr<TF_eDoc_Nativo> nativo(new TF_eDoc_Nativo(nullptr));
    VerificaLog(*nativo, runner);
    nativo->PageControl1->ActivePage = nativo->TabSheetNFSe;
    EXPECT_EQ(nativo->PageControl1->ActivePage(), nativo->TabSheetNFSe);
}

TEST_F(LogEdoc, CountryCode5860AlsoWarns) {
    Exec("UPDATE KORVA.CONFIG_KORVA SET CODIGO_PAIS_EMPRESA = 5860");
    std::unique_ptr<TF_eDoc_Nativo> nativo(new TF_eDoc_Nativo(nullptr));
    nativo->exibirLog("", ui::clRed);
    EXPECT_TRUE(runner.Messages().empty());
    nativo->exibirLog("Erro Geração de Boleto: sem conta", ui::clRed);
    ASSERT_EQ(runner.MessageTexts().size(), 1u);
    EXPECT_EQ(runner.MessageTexts()[0],
              "Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o erro retornado.\r"
              "Erro Geração de Boleto: sem conta");
    EXPECT_EQ(nativo->MemoLog->Count(), 2);
}
