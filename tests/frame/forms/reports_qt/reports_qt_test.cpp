// The print-options form and the report viewer on the Qt front (offscreen):
// each is shown and captured as a PNG, into KORVA_SHOTS_DIR when set (for
// people to look at), else the test's temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "frame/forms/C_Print_Form5.h"
#include "frame/forms/U_Preview.h"
#include "frame/forms/U_RelatorioExportar.h"
#include "platform/report/image.h"
#include "platform/report/listing.h"
#include "platform/ui/application.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/qt/qt.h"
#include "support/telas_qt.h"
#include "platform/ui/stdctrls.h"

// Fills three report windows in code, shows them on Qt and saves each as a PNG that is read back
// and measured. Qt starts once for the suite and stops after its last test, so the tests share one
// application and each frees the form it made. Inside a test the order matters: create, show, let
// Qt process its events, capture, check the picture, free. The hook declared here gives
// LeakSanitizer a pattern, and leaks that match the fontconfig library are left out of its report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so"; }

using namespace korva;

namespace {

class TelasQt : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_forms_reports_qt"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    static std::string Arquivo(const std::string& nome) { return teste::ArquivoTela(nome); }
    // The capture is a real picture of at least the form's size.
    static void Confere(const std::string& arquivo, ui::Form& f) {
        // The size comes from the saved file, not from the live form. The limits use integer
        // division and leave some slack: a form 605 wide needs at least 544 pixels, and the height
        // must exceed half the form's.
        report::Image img = report::Image::LoadFromFile(arquivo);
        EXPECT_GE(img.Width(), f.Width() * 9 / 10);
        EXPECT_GT(img.Height(), f.Height() / 2);
    }
};

TEST_F(TelasQt, PrintOptionsForm) {
    auto* f = ui::Create<TF_Print_Form5>(ui::Application);
    f->Caption = "Relação de Materiais";
    auto* grupo = new ui::RadioGroup(f);
    grupo->Name = "RG_Ordem";
    grupo->Parent = f;
    grupo->Caption = "Ordem";
    grupo->Items.Add("Código");
    grupo->Items.Add("Descrição");
    grupo->ItemIndex = 0;
    grupo->SetBounds(12, 50, 200, 70);
    auto* ativos = new ui::CheckBox(f);
    ativos->Name = "CK_Ativos";
    ativos->Parent = f;
    ativos->Caption = "Somente ativos";
    ativos->Checked = true;
    ativos->SetBounds(230, 60, 150, 20);
    f->Show();
    // Qt paints through its event loop, so pending events have to run before the capture.
    ui::qt::ProcessEvents();
    const std::string arquivo = Arquivo("print_form.png");
    // A failed save ends the test here, since Confere would have no new picture to read.
    ASSERT_TRUE(ui::qt::SaveScreenshot(*f, arquivo));
    Confere(arquivo, *f);
    f->Free();
}

TEST_F(TelasQt, ExportDialog) {
    auto* f = ui::Create<TF_RelatorioExportar>(ui::Application);
    f->Show();
    f->caminho->Text = "/home/compras/relatorios/materiais.xlsx";
    ui::qt::ProcessEvents();
    const std::string arquivo = Arquivo("relatorio_exportar.png");
    ASSERT_TRUE(ui::qt::SaveScreenshot(*f, arquivo));
    Confere(arquivo, *f);
    f->Free();
}

TEST_F(TelasQt, ReportViewer) {
    report::Listing relatorio(report::Listing::Style::Style5);
    report::TableSource linhas({{"CODIGO", "Código", report::ColumnKind::Integer},
                                {"DESCRICAO", "Descrição", report::ColumnKind::Text},
                                {"VALOR", "Valor", report::ColumnKind::Float}});
    // The values run from 1.25 to 75.00. The list has to fill more than one page for the move to
    // page 2 below to mean anything.
    for (int i = 1; i <= 60; ++i)
        linhas.AddRow({report::Cell::Int(i), report::Cell::Text("Material " + std::to_string(i)),
                       report::Cell::Number(i * 1.25)});
    relatorio.CriaRelatorio(&linhas, {{"Código", "CODIGO", 60, report::Align::Left, report::Align::Left, true, true},
                                      {"Descrição", "DESCRICAO", 250},
                                      {"Valor", "VALOR", 80, report::Align::Right, report::Align::Right, true, true}});
    relatorio.QRLabel1->Caption = "Listagem Materiais";
    relatorio.Title = "Listagem Materiais";

    auto* f = ui::Create<TF_Preview>(ui::Application);
    f->WindowState = ui::WindowState::wsNormal;
    // The viewer gets its prepared pages before it is shown and before GoToPage picks one of them.
    f->SetDocument(relatorio.Prepare());
    f->Show();
    f->GoToPage(2);
    ui::qt::ProcessEvents();
    const std::string arquivo = Arquivo("preview.png");
    ASSERT_TRUE(ui::qt::SaveScreenshot(*f, arquivo));
    Confere(arquivo, *f);
    f->Free();
}

}  // namespace
