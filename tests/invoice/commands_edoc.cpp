// The register's own commands: the e-document manager on the current
// invoice's electronic document and the spreadsheet export of the lists.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/invoice/commands_apoio.h"

namespace comandos_teste {
namespace {

class Comandos : public RegistroTeste {};

TEST_F(Comandos, EDocOnAnInvoiceWithoutElectronicDocumentOnlyInforms) {
    NovaNota(Nota(9201, 701));
    ASSERT_NE(Abre(), nullptr);
    ASSERT_EQ(NumerosListados(), std::vector<int>{701});
    ui::Application->UserClick(registro->BtneDoc);
    ASSERT_EQ(runner->MessageTexts(),
              std::vector<std::string>{"Nenhum Documento Selecionado ou Documento Não Possui Uma NFe Correspondente!"});
    EXPECT_EQ(runner->Messages()[0].Kind, ui::MsgDlgType::mtInformation);
    EXPECT_TRUE(runner->FormsShown().empty());
    EXPECT_TRUE(falhas.empty());
    // The pop-up item is the same command; an empty list informs alike.
    runner->ClearRecord();
    registro->CkbAbertas->Checked = false;
    Localiza(0, "");
    ASSERT_TRUE(NumerosListados().empty());
    ui::Application->UserMenu(registro->eDoc1);
    EXPECT_EQ(runner->MessageTexts().size(), 1u);
}

TEST_F(Comandos, EDocOnAnElectronicDocumentCallsTheCompanysEngineAndItsFailureReachesTheErrorForm) {
    NotaTeste eletronica = Nota(9202, 702);
    eletronica.idNotaFiscal = rtl::Variant(9001);
    NovaNota(eletronica);
    ASSERT_NE(Abre(), nullptr);
    ASSERT_EQ(NumerosListados(), std::vector<int>{702});
    registro->Q_Nota_Entrada->Edit();
    registro->Q_Nota_Entrada->FieldByName("OBSERVACOES").SetAsString("sem gravar");
    ui::Application->UserClick(registro->BtneDoc);
    EXPECT_TRUE(runner->Messages().empty());
    ASSERT_EQ(falhas.size(), 1u);
    // The in-process engine of company 1 offers no manager screen yet.
    EXPECT_NE(falhas[0].find("TF_eDoc_Nativo ainda não está disponível"), std::string::npos) << falhas[0];
    // A failing manager leaves the list as it was: not reopened.
    EXPECT_EQ(registro->Q_Nota_Entrada->State(), db::dsEdit);
    registro->Q_Nota_Entrada->Cancel();
}

TEST_F(Comandos, ExportingAnEmptyListAsksForNoFile) {
    ASSERT_NE(Abre(), nullptr);
    ASSERT_TRUE(NumerosListados().empty());
    ui::Application->UserClick(registro->btn_ExportaExcelNotaEntrada);
    // A file dialog nobody scripted would have failed the click.
    EXPECT_TRUE(falhas.empty());
    EXPECT_TRUE(runner->Messages().empty());
}

TEST_F(Comandos, ExportingTheListWritesItsVisibleColumnsInTheirOrder) {
    NovaNota(Nota(9203, 703));
    ASSERT_NE(Abre(), nullptr);
    const std::string arquivo = ::testing::TempDir() + "notas_entrada_registro.xls";
    std::filesystem::remove(arquivo);
    runner->AnswerFile("Exportar dados do grid", {arquivo});
    ui::Application->UserClick(registro->btn_ExportaExcelNotaEntrada);
    EXPECT_TRUE(falhas.empty()) << falhas.front();
    EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{"Exportação do grid concluída."});
    std::ifstream in(arquivo);
    const std::string texto((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t emp = texto.find(">Emp.<"), documento = texto.find(">Documento<"), multi = texto.find(">Multi Cte<");
    ASSERT_NE(emp, std::string::npos);
    ASSERT_NE(documento, std::string::npos);
    ASSERT_NE(multi, std::string::npos);
    EXPECT_LT(emp, documento);
    EXPECT_LT(documento, multi);
    EXPECT_NE(texto.find(">703<"), std::string::npos);
    // The hidden columns the painting reads stay out.
    EXPECT_EQ(texto.find(">SEQUENCIAL_NOTA_ENTRADA<"), std::string::npos);
    std::filesystem::remove(arquivo);
}

}  // namespace
}  // namespace comandos_teste
