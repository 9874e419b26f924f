#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/report/dotmatrix.h"
#include "test_support.h"

using namespace report;
using report_test::ReadFile;
using report_test::HaveTool;
using report_test::Quote;
using report_test::Shell;
using report_test::TempDir;

namespace {

std::string Fixture(const std::string& name) { return ReadFile(std::string(KORVA_TEST_DATA) + "/report/" + name); }

// A small layout in the way the invoice layouts write: set-up, Abrir, writes,
// Novapagina after each page, Fechar.
void WriteSample(TRDprint& rd, std::vector<std::string>* errors = nullptr) {
    rd.TamanhoQteColunas = 40;
    rd.TamanhoQteLinhas = 10;
    rd.TamanhoQteLPP = Oito;
    rd.FonteTamanhoPadrao = S20cpp;
    if (errors) rd.OnErro = [errors](TRDprint&, const std::string& m) { errors->push_back(m); };
    rd.Abrir();
    rd.Imp(1, 1, "KORVA NOTA DE ENTRADA");
    rd.ImpF(1, 29, "000123", {expandido});
    rd.Imp(3, 5, "Razão Social: Fornecedor Ltda");
    rd.Imp(3, 0, "X");     // column before the first
    rd.Imp(3, 41, "Y");    // column past the count
    rd.Imp(0, 1, "Z");     // line before the first
    rd.Imp(1000, 1, "Z");  // line past 999
    rd.Imp(4, 1, "");      // empty text
    rd.Imp(5, 35, "ABCDEFGHIJ");  // runs past the last column
    rd.Imp(6, 10, "1.234,56");
    rd.Imp(6, 10, "9");  // the later write wins
    rd.ImpF(8, 2, "placa ABC1234", {comp12});
    rd.Imp(12, 1, "rodape");  // below the page length but within 999
    rd.Novapagina();
    rd.Imp(2, 3, "Página 2");
    rd.Novapagina();
}

}  // namespace

// Columns written apart over one another, as a layout pads a number to its
// column: the text shows what the paper shows, the padding's spaces erase
// nothing.
TEST(DotMatrix, APaddedTextDoesNotEraseWhatItsSpacesFallOn) {
    TRDprint rd;
    rd.OnImprimir = [](TRDprint&) {};
    rd.TamanhoQteColunas = 40;
    rd.Abrir();
    rd.Imp(1, 1, "SC");
    rd.Imp(1, 2, "       10,000");  // right-aligned quantity over the unit's second letter
    rd.Imp(1, 17, "5");
    rd.Imp(1, 16, "    %");
    rd.Novapagina();
    rd.Fechar();
    const std::string page = rd.PageText(0);
    EXPECT_EQ(page.substr(0, page.find('\n')), "SC      10,000  5  %");
}

TEST(DotMatrix, PageTextEqualsFixtureAndDropsWritesOutsideTheGrid) {
    TRDprint rd;
    std::vector<std::string> errors;
    int printed = 0;
    rd.OnImprimir = [&](TRDprint&) { ++printed; };
    WriteSample(rd, &errors);
    rd.Fechar();
    EXPECT_EQ(printed, 1);
    ASSERT_EQ(rd.QuantidadePaginas(), 2);  // the trailing empty page is not a page
    EXPECT_EQ(rd.PageText(0), Fixture("dotmatrix_page1.txt"));
    EXPECT_EQ(rd.PageText(1), Fixture("dotmatrix_page2.txt"));
    EXPECT_EQ(rd.Text(), Fixture("dotmatrix_page1.txt") + "\f" + Fixture("dotmatrix_page2.txt"));
    EXPECT_EQ(errors.size(), 4u);  // the four positions outside the grid, not the empty text
}

TEST(DotMatrix, EscPBytes) {
    TRDprint rd;
    rd.OnImprimir = [](TRDprint&) {};
    WriteSample(rd);
    rd.Fechar();
    std::string esc = rd.EscP();
    EXPECT_EQ(esc.rfind("\x1b@\x1b" "0", 0), 0u);  // reset, then 1/8 inch lines
    EXPECT_NE(esc.find("\x1b" "C\x0a"), std::string::npos);  // ten-line form
    // Column 29 at 20 cpi is 28/20 inch = 84/60 from the margin.
    EXPECT_NE(esc.find(std::string("\x1b$\x54\x00", 4)), std::string::npos);
    EXPECT_NE(esc.find("\x1bW1000123\x1bW0"), std::string::npos) << "expanded number";
    EXPECT_NE(esc.find("Raz\xc6o"), std::string::npos) << "ã in code page 850";
    // Cut at the last column; comp12 selects 12 cpi (ESC M, no condensing).
    EXPECT_NE(esc.find("ABCDEF\x1bW0"), std::string::npos);
    EXPECT_EQ(esc.find("ABCDEFG"), std::string::npos);
    EXPECT_NE(esc.find("\x1bM\x12placa"), std::string::npos);
    EXPECT_EQ(esc.substr(esc.size() - 3), "\r\n\f");
    size_t pages = 0;
    for (size_t p = esc.find("\r\n\f"); p != std::string::npos; p = esc.find("\r\n\f", p + 1)) ++pages;
    EXPECT_EQ(pages, 2u);
}

TEST(DotMatrix, JobFlowSetupCancelPreviewAndMisuse) {
    // Cancelling the set-up dialog cancels the job: Fechar outputs nothing.
    {
        TRDprint rd;
        int out = 0;
        rd.OnImprimir = [&](TRDprint&) { ++out; };
        rd.OnSetup = [](TRDprint&) { return false; };
        WriteSample(rd);
        EXPECT_FALSE(rd.Setup());
        rd.Imp(1, 1, "depois do cancelamento");
        rd.Fechar();
        EXPECT_EQ(out, 0);
        EXPECT_EQ(rd.QuantidadePaginas(), 0);
        EXPECT_FALSE(rd.Aberto());
    }
    // The dialog's choices apply to the job: preview switched on goes to the preview.
    {
        TRDprint rd;
        int printed = 0, previewed = 0;
        rd.OnImprimir = [&](TRDprint&) { ++printed; };
        rd.OnPreview = [&](TRDprint& r) {
            ++previewed;
            EXPECT_EQ(r.QuantidadePaginas(), 2);
        };
        rd.OnSetup = [](TRDprint& r) {
            r.OpcoesPreview.Preview = true;
            return true;
        };
        WriteSample(rd);
        EXPECT_TRUE(rd.Setup());
        rd.Fechar();
        EXPECT_EQ(printed, 0);
        EXPECT_EQ(previewed, 1);
    }
    // Misuse is reported by the component.
    {
        TRDprint rd;
        EXPECT_THROW(rd.Imp(1, 1, "x"), EReportError);
        EXPECT_THROW(rd.Fechar(), EReportError);
        rd.Abrir();
        EXPECT_THROW(rd.Abrir(), EReportError);
        rd.Abortar();
        EXPECT_FALSE(rd.Aberto());
    }
}

TEST(DotMatrix, WithoutAccentsAndAsPdf) {
    TRDprint rd;
    rd.OnImprimir = [](TRDprint&) {};
    rd.Acentuacao = false;
    WriteSample(rd);
    rd.Fechar();
    EXPECT_NE(rd.PageText(0).find("Razao Social"), std::string::npos);

    TempDir dir;
    rd.SavePdf(dir.File("dm.pdf"));
    if (!HaveTool("pdfinfo") || !HaveTool("pdftotext")) GTEST_SKIP() << "poppler-utils not installed";
    EXPECT_EQ(report_test::PdfInfo(dir.File("dm.pdf"), "Pages"), "2");
    // 40 columns at 20 cpi by 12 lines at 8 lpi: 2 x 1.5 inches.
    EXPECT_EQ(report_test::PdfInfo(dir.File("dm.pdf"), "Page size"), "144 x 108 pts");
    std::string text = Shell("pdftotext -layout " + Quote(dir.File("dm.pdf")) + " -");
    EXPECT_NE(text.find("KORVA NOTA DE ENTRADA"), std::string::npos) << text;
    EXPECT_NE(text.find("Pagina 2"), std::string::npos) << text;
}

TEST(DotMatrix, PrintsEscPThroughTheSpooler) {
    // A stand-in lp on PATH records the argument vector and the bytes it got.
    TempDir dir;
    std::string script = dir.File("lp");
    {
        std::ofstream s(script);
        s << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args\"\n"
             "cat > \"$(dirname \"$0\")/data\"\necho \"request id is q-7 (0 file(s))\"\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::string oldPath = getenv("PATH");
    setenv("PATH", (dir.Path() + ":" + oldPath).c_str(), 1);

    TRDprint rd;
    rd.Impressora = "Epson LX; rm -rf /tmp/x";  // reaches lp as one argument, no shell
    rd.Copias = 2;
    WriteSample(rd);
    rd.Fechar();
    setenv("PATH", oldPath.c_str(), 1);

    EXPECT_EQ(ReadFile(dir.File("args")), "-d\nEpson LX; rm -rf /tmp/x\n-n\n2\n-o\nraw\n");
    EXPECT_EQ(ReadFile(dir.File("data")), rd.EscP());
}
