// The register on screen: opened through the host's export on the demo
// data and shown by the Qt renderer, one PNG per tab under the temporary
// folder's "shots" directory, for a person to look at.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "invoice/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/U_Nota_Entrada_Novo.h"
#include "platform/oracle/driver.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "support/biblioteca.h"
#include "support/telas_qt.h"
#include "server/store.h"

// The system's font configuration keeps caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so"; }

namespace {

class Tela : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_invoice_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

// The register opened modeless by the host's export on a demo store of its own.
struct RegistroDemo {
    std::unique_ptr<ora::OracleConnection> conn;
    korva::TF_Nota_Entrada_Novo* registro = nullptr;
    void Abre() {
        void* biblioteca = teste::Biblioteca();
        ASSERT_NE(biblioteca, nullptr) << dlerror();
        conn = server::OpenStore(":memory:", {{"USER NAME", "DEMO"}});
        server::LoadDemoData(*conn);
        conn->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute();
        reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(biblioteca, "DBSync"))(nullptr, conn.get(), nullptr);
        reinterpret_cast<void (*)(void*, bool)>(dlsym(biblioteca, "Ex_F_Nota_Entrada_Novo"))(nullptr, false);
        registro = static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
        ASSERT_NE(registro, nullptr);
    }
};

TEST_F(Tela, EachTabOfTheRegisterOnTheDemoData) {
    ui::HeadlessRunner runner;
    RegistroDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Abre());
    korva::TF_Nota_Entrada_Novo* r = demo.registro;
    // A workstation's screen, whatever the size of the offscreen one.
    r->WindowState = ui::WindowState::wsNormal;
    r->SetBounds(0, 0, 1366, 768);
    for (ui::TabSheet* aba : {r->tsNotasEntrada, r->tsImportacaoXML, r->tsMultiCte}) {
        ui::Application->UserAct(r->pgPrincipal, [&] { r->pgPrincipal->SelectPage(aba); });
        ui::qt::ProcessEvents();
        const std::string arquivo = teste::ArquivoTela("register_" + aba->Name() + ".png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(*r, arquivo)) << arquivo;
        EXPECT_GT(std::filesystem::file_size(arquivo), 0u);
    }
    // The queue's XML export dialog, over the register.
    runner.OnForm("TF_Nota_Entrada_ExportarXml", [&](ui::Form& f) {
        ui::qt::ProcessEvents();
        const std::string arquivo = teste::ArquivoTela("register_exportar_xml.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, arquivo)) << arquivo;
        f.Close();
    });
    ui::Application->UserAct(r->pgPrincipal, [&] { r->pgPrincipal->SelectPage(r->tsImportacaoXML); });
    ui::Application->UserClick(r->btnExportarXML);
    EXPECT_EQ(runner.PendingScripts(), 0);
    r->Free();
}

// The invoice editor on the first demo invoice, opened from the register by
// a double-click on its row, as a clerk opens it.
TEST_F(Tela, TheInvoiceEditorOnADemoInvoice) {
    ui::HeadlessRunner runner;
    RegistroDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Abre());
    korva::TF_Nota_Entrada_Novo* r = demo.registro;
    ASSERT_TRUE(r->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(45001)));
    std::string arquivo;
    runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        f.WindowState = ui::WindowState::wsNormal;
        f.SetBounds(0, 0, 1366, 768);
        ui::qt::ProcessEvents();
        arquivo = teste::ArquivoTela("editor_45001.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, arquivo)) << arquivo;
        f.Close();
    });
    ui::Application->UserAct(r->grd_NotasEntrada, [&] {
        r->view_NotasEntrada->DblClickCell(r->view_NotasEntrada->FocusedRecord(), r->view_NotasEntradaNOTA_ENTRADA);
    });
    ASSERT_FALSE(arquivo.empty());
    EXPECT_GT(std::filesystem::file_size(arquivo), 0u);
    r->Free();
}

// A new invoice of the demo's own-issued return: the client as the party,
// the number from the company's numbering, species, series and number locked.
TEST_F(Tela, TheInvoiceEditorOnANewOwnIssuedReturn) {
    ui::HeadlessRunner runner;
    RegistroDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Abre());
    korva::TF_Nota_Entrada_Novo* r = demo.registro;
    std::string arquivo;
    runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        auto& e = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f);
        f.WindowState = ui::WindowState::wsNormal;
        f.SetBounds(0, 0, 1366, 768);
        ui::Application->UserFocus(e.DBEdit28);
        ui::Application->UserType(e.DBEdit28, "34");
        ui::Application->UserFocus(e.DBEdtModelo);
        EXPECT_EQ(e.Label1->Caption(), "Cliente");
        EXPECT_EQ(e.MainTable->FieldByName("NOTA_ENTRADA").AsInteger(), 2320);
        ui::qt::ProcessEvents();
        arquivo = teste::ArquivoTela("editor_devolucao_propria.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, arquivo)) << arquivo;
        e.MainTable->Cancel();
        f.Close();
    });
    ui::Application->UserClick(r->B_Novo);
    ASSERT_FALSE(arquivo.empty());
    EXPECT_GT(std::filesystem::file_size(arquivo), 0u);
    r->Free();
}

// The editor's "Fin&anceiro" tab on the first demo invoice: its cost
// distribution over its payables, then the advances offered when a payable
// is added.
TEST_F(Tela, TheInvoiceEditorsFinancialTabAndItsAdvancesOnADemoInvoice) {
    ui::HeadlessRunner runner;
    RegistroDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Abre());
    korva::TF_Nota_Entrada_Novo* r = demo.registro;
    ASSERT_TRUE(r->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(45001)));
    std::string aba, adiantamentos, erro;
    // Past the advances the payable would open in the payables screens, not
    // part of the library yet: the error form says so.
    runner.OnForm("TF_Erro", [&](ui::Form& f) {
        erro = f.Caption();
        f.Close();
    });
    runner.OnForm("TF_Nota_Entrada_Detalhe_Titulo_Adiantamento", [&](ui::Form& f) {
        f.SetBounds(0, 0, 1100, 360);
        ui::qt::ProcessEvents();
        adiantamentos = teste::ArquivoTela("editor_adiantamentos_45001.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, adiantamentos)) << adiantamentos;
        f.Close();
    });
    runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        auto& e = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f);
        f.WindowState = ui::WindowState::wsNormal;
        f.SetBounds(0, 0, 1366, 768);
        e.PageControl1->ActivePage = e.TabSheetCusto;
        ui::qt::ProcessEvents();
        aba = teste::ArquivoTela("editor_financeiro_45001.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, aba)) << aba;
        // The advances are offered before the payables screens are reached
        // (the header unchanged, so nothing of it is saved first).
        e.MainTable->Cancel();
        ui::Application->UserClick(e.b_add_vencimento);
        e.MainTable->Cancel();
        f.Close();
    });
    ui::Application->UserAct(r->grd_NotasEntrada, [&] {
        r->view_NotasEntrada->DblClickCell(r->view_NotasEntrada->FocusedRecord(), r->view_NotasEntradaNOTA_ENTRADA);
    });
    ASSERT_FALSE(aba.empty());
    ASSERT_FALSE(adiantamentos.empty());
    EXPECT_FALSE(erro.empty());
    r->Free();
}

}  // namespace
