// The register's own commands: the e-document manager on the current
// invoice's electronic document and the spreadsheet export of the lists.
#include <filesystem>
#include <regex>
#include <fstream>
#include <iterator>

#include "edoc/native/U_eDoc_Nativo.h"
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

TEST_F(Comandos, EDocOnADocumentNeitherIssuedNorImportedWarnsTwiceAndReopensTheList) {
    NotaTeste eletronica = Nota(9202, 702);
    eletronica.idNotaFiscal = rtl::Variant(9001);
    NovaNota(eletronica);
    ASSERT_NE(Abre(), nullptr);
    ASSERT_EQ(NumerosListados(), std::vector<int>{702});
    registro->Q_Nota_Entrada->Edit();
    registro->Q_Nota_Entrada->FieldByName("OBSERVACOES").SetAsString("sem gravar");
    ui::Application->UserClick(registro->BtneDoc);
    // Company 1 works in-process: its screen finds no document of its own
    // and no import behind this invoice.
    EXPECT_EQ(runner->MessageTexts(),
              (std::vector<std::string>{"Não foi encontrado nenhum documento eletrônico a ser gerenciado",
                                        "Nenhum documento eletrônico (Próprio) a ser gerenciado"}));
    EXPECT_TRUE(runner->FormsShown().empty());
    EXPECT_TRUE(falhas.empty());
    EXPECT_EQ(registro->Q_Nota_Entrada->State(), db::dsBrowse);
}

TEST_F(Comandos, EDocOnAnOwnNFeOpensItsTabAndOnAnImportOnlyPrintPreviewAndExport) {
    NotaTeste propria = Nota(9204, 704);
    propria.idNotaFiscal = rtl::Variant(9301);  // the company's own NF-e in typing
    NovaNota(propria);
    NotaTeste importada = Nota(9205, 705);
    importada.idNotaFiscal = rtl::Variant(9001);  // a supplier's NF-e
    NovaNota(importada);
    NotaTeste cte = Nota(9206, 706);
    cte.idNotaFiscal = rtl::Variant(9002);  // a carrier's CT-e
    NovaNota(cte);
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET IMPORTADA = 1, ESPECIE = 'NFE' WHERE SEQUENCIAL_NOTA_ENTRADA = 9205");
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET IMPORTADA = 1, ESPECIE = 'CTE' WHERE SEQUENCIAL_NOTA_ENTRADA = 9206");
    ASSERT_NE(Abre(), nullptr);
    struct Caso {
        int numero;
        bool propria;
        const char* aba;
        const char* rotulo;
    } casos[] = {{704, true, "NFe", "DANFE"}, {705, false, " NFe ", "DANFE"}, {706, false, " CTe ", "DACTE"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        Localiza(0, std::to_string(c.numero));
        ASSERT_EQ(NumerosListados(), std::vector<int>{c.numero});
        std::string aba, rotulo;
        int altura = 0, botoes = 0;
        bool painel = false;
        runner->OnForm("TF_eDoc_Nativo", [&](ui::Form& f) {
            auto& t = static_cast<korva::TF_eDoc_Nativo&>(f);
            aba = t.PageControl1->ActivePage()->Caption();
            rotulo = t.LblDanfeDacte->Caption();
            altura = t.Height();
            painel = t.Panel1->Visible();
            for (ui::Control* b : {t.btnEnvia, t.btnResolve, t.btnCancela, t.btnImprime, t.btnPreview, t.btnReenvia,
                                   t.btnExporta, t.btnInutiliza})
                botoes += b->Visible() ? 1 : 0;
            f.Close();
        });
        ui::Application->UserClick(registro->BtneDoc);
        EXPECT_TRUE(falhas.empty()) << falhas.front();
        EXPECT_TRUE(runner->Messages().empty());
        EXPECT_EQ(aba, c.aba);
        EXPECT_EQ(rotulo, c.rotulo);
        EXPECT_TRUE(painel);
        EXPECT_EQ(botoes, c.propria ? 8 : 3);
        if (c.propria) {
            EXPECT_EQ(altura, 605 + korva::TF_eDoc_Nativo::kAcrescimoPainelEdoc);
        }
        // The screen freed itself when it closed.
        ui::Application->ProcessMessages();
        EXPECT_EQ(ui::Application->FindForm("F_eDoc_Nativo"), nullptr);
    }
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
    // The emission and entry dates are dates, not instants at midnight.
    EXPECT_NE(texto.find("<Cell ss:StyleID=\"d\"><Data ss:Type=\"DateTime\">"), std::string::npos);
    EXPECT_FALSE(std::regex_search(texto, std::regex("StyleID=\"dt\"><Data ss:Type=\"DateTime\">[^<]*T00:00:00\\.000<")))
        << texto;
    std::filesystem::remove(arquivo);
}

}  // namespace
}  // namespace comandos_teste
