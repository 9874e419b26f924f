/*
 * Drives the print preview and the dot-matrix setup dialog without a screen. Each test queues its
 * form scripts and dialog answers on a HeadlessRunner first, then starts the call that opens the
 * form; the script clicks, types and checks from inside that call, and the test reads what the
 * script recorded once the call returns. PendingScripts() at zero proves that the queued answers
 * were used up.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/report/dotmatrix.h"
#include "platform/report/preview.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "test_support.h"

using namespace report;
using report_test::TempDir;

namespace {

// Builds four pages: three of the default size and a landscape one at the end, so a test can tell
// the last page from the others by its shape as well as its number.
Document ThreePages() {
    Document doc;
    doc.Title = " Cobrança - 123  Banco - Sacado: Fulano";
    for (int i = 1; i <= 3; ++i) doc.AddPage().AddText(Rect{10, 10, 100, 10}, "Página " + std::to_string(i));
    doc.AddPage(PageSize::A4Landscape()).AddText(Rect{10, 10, 100, 10}, "Deitada");
    return doc;
}

}  // namespace

TEST(Preview, NavigationZoomSaveAndPrint) {
    ui::HeadlessRunner runner;
    TempDir dir;
    std::string printedTo;
    int printedCopies = 0;
    runner.OnForm("TPreviewForm", [&](ui::Form& form) {
        auto& f = static_cast<PreviewForm&>(form);
        EXPECT_EQ(f.Caption(), " Cobrança - 123  Banco - Sacado: Fulano");
        EXPECT_EQ(f.PageCount(), 4);
        EXPECT_EQ(f.PageNo(), 1);
        EXPECT_EQ(f.CB_Zoom->ItemIndex(), 0);  // page width
        EXPECT_TRUE(f.PageImage->HasPicture());
        EXPECT_EQ(f.L_Status->Caption(), "Página 1 de 4");

        // Two clicks lead from page 1 to 3, and the number box must follow the buttons.
        ui::Application->UserClick(f.B_Proxima);
        ui::Application->UserClick(f.B_Proxima);
        EXPECT_EQ(f.PageNo(), 3);
        EXPECT_EQ(f.NumEdit1->Value(), 3);
        ui::Application->UserClick(f.B_Ultima);
        EXPECT_EQ(f.PageNo(), 4);
        // The first click returns to page 1, so the second asks for a page before it and must
        // leave the number at 1.
        ui::Application->UserClick(f.B_Primeira);
        ui::Application->UserClick(f.B_Anterior);
        EXPECT_EQ(f.PageNo(), 1);

        // A typed page number and Enter shows that page.
        f.NumEdit1->SetFocus();
        // UserKey names no control, so the box needs the focus before Enter is sent.
        ui::Application->UserType(f.NumEdit1, "2");
        ui::Application->UserKey(ui::VK_RETURN);
        EXPECT_EQ(f.PageNo(), 2);

        // 100% draws the page at 96 pixels per inch; 50% at half of that.
        f.CB_Zoom->Select(2);
        // A4 is 210 x 297 mm: 210 / 25.4 * 96 = 793.7, rounded to 794, and 297 gives 1122.5,
        // rounded to 1123. The current page matters here, as page 4 would have the sides swapped.
        EXPECT_EQ(f.PageImage->Width(), 794);
        EXPECT_EQ(f.PageImage->Height(), 1123);
        f.CB_Zoom->Select(5);
        EXPECT_EQ(f.PageImage->Width(), 397);

        f.OnPrint = [&](const Document& d, const std::string& printer, int copies) {
            EXPECT_EQ(d.PageCount(), 4u);
            printedTo = printer;
            printedCopies = copies;
        };
        ui::Application->UserClick(f.B_Imprime);
        ui::Application->UserClick(f.B_SalvaPDF);
        ui::Application->UserClick(f.B_Sair);
    });
    // The print and save dialogs open while the form script is running, so their answers must be
    // queued before ShowPreview.
    runner.AnswerPrint(true);
    runner.AnswerFile("Salvar relatório", {dir.File("saida.pdf")});
    ShowPreview(ThreePages());
    EXPECT_EQ(runner.PendingScripts(), 0);
    EXPECT_EQ(printedCopies, 1);
    EXPECT_TRUE(std::filesystem::exists(dir.File("saida.pdf")));
}

TEST(Preview, DotMatrixJobWithPreviewOn) {
    ui::HeadlessRunner runner;
    InstallDotMatrixPreview();
    int shown = 0;
    runner.OnForm("TPreviewForm", [&](ui::Form& form) {
        auto& f = static_cast<PreviewForm&>(form);
        ++shown;
        EXPECT_EQ(f.Caption(), "Nota 1");
        // The job calls Novapagina after its one line, yet the preview must not gain an empty
        // second page.
        EXPECT_EQ(f.PageCount(), 1);
        f.Close();
    });
    TRDprint rd;
    rd.TitulodoRelatorio = "Nota 1";
    rd.OpcoesPreview.Preview = true;
    rd.Abrir();
    rd.Imp(1, 1, "linha");
    rd.Novapagina();
    rd.Fechar();
    // The handler belongs to the class and not to rd, so it would stay in force for later tests if
    // it were not reset.
    TRDprint::SetPreviewHandler(nullptr);
    EXPECT_EQ(shown, 1);
}

TEST(Preview, DotMatrixSetupDialogAppliesChoicesOrCancels) {
    ui::HeadlessRunner runner;
    InstallDotMatrixSetupDialog();
    // The two scripts for this form name are used in order: the first job gets OK, the second gets
    // Cancel.
    runner.OnForm("TRDprintSetupForm", [](ui::Form& form) {
        auto& f = static_cast<RDprintSetupForm&>(form);
        // The click below toggles the box, so it turns the preview on only if the box starts
        // unchecked.
        EXPECT_FALSE(f.CK_Preview->Checked());
        ui::Application->UserClick(f.CK_Preview);
        f.ED_Copias->Value = 2;
        ui::Application->UserClick(f.B_OK);
    });
    runner.OnForm("TRDprintSetupForm", [](ui::Form& form) {
        ui::Application->UserClick(static_cast<RDprintSetupForm&>(form).B_Cancelar);
    });
    int previews = 0, prints = 0;
    TRDprint rd;
    rd.OnPreview = [&](TRDprint&) { ++previews; };
    rd.OnImprimir = [&](TRDprint&) { ++prints; };
    // Both jobs share one rd, so the preview flag and the 2 copies set in the first are still
    // there after the second is cancelled.
    for (int job = 0; job < 2; ++job) {
        rd.Abrir();
        rd.Imp(1, 1, "x");
        rd.Novapagina();
        rd.Setup();
        rd.Fechar();
    }
    TRDprint::SetSetupHandler(nullptr);
    EXPECT_TRUE(rd.OpcoesPreview.Preview);
    EXPECT_EQ(rd.Copias, 2);
    EXPECT_EQ(previews, 1);  // the first job, OK with preview on
    EXPECT_EQ(prints, 0);    // the second was cancelled
    EXPECT_EQ(runner.PendingScripts(), 0);
}
