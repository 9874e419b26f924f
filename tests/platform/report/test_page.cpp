#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <vector>

#include "platform/report/render.h"
#include "test_support.h"

using namespace report;
using report_test::HaveTool;
using report_test::PdfInfo;
using report_test::Quote;
using report_test::Shell;
using report_test::TempDir;

namespace {

// Bounding box of the dark pixels inside a pixel rectangle, or {-1,...}.
struct Box {
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
};
Box DarkBox(const Image& img, int x0, int y0, int x1, int y1) {
    Box b;
    for (int y = std::max(0, y0); y < std::min(img.Height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.Width(), x1); ++x)
            if (img.IsDark(x, y)) {
                if (b.x0 < 0 || x < b.x0) b.x0 = x;
                if (b.y0 < 0 || y < b.y0) b.y0 = y;
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

}  // namespace

TEST(PageModel, PdfKeepsTextAndPageSizes) {
    Document doc;
    doc.Title = "Relatório de teste";
    Page& p1 = doc.AddPage(PageSize::A4());
    Font bold;
    bold.Bold = true;
    bold.Size = 14;
    p1.AddText(Rect{10, 10, 190, 10}, "Nota Fiscal de Entrada nº 123", bold);
    p1.AddLine(10, 22, 200, 22, 0.3);
    p1.AddRect(Rect{10, 30, 90, 20}, 0.2).fill = Color::Silver();
    doc.AddPage(PageSize::A4Landscape()).AddText(Rect{10, 10, 100, 10}, "Página deitada");
    doc.AddPage(PageSize::Custom(100, 50)).AddText(Rect{5, 5, 90, 10}, "Etiqueta");
    TempDir dir;
    SavePdf(doc, dir.File("t.pdf"));
    EXPECT_EQ(PdfBytes(doc).rfind("%PDF-", 0), 0u);
    if (!HaveTool("pdfinfo")) GTEST_SKIP() << "poppler-utils not installed";
    EXPECT_EQ(PdfInfo(dir.File("t.pdf"), "Pages"), "3");
    EXPECT_EQ(PdfInfo(dir.File("t.pdf"), "Title"), "Relatório de teste");
    std::string sizes = Shell("pdfinfo -f 1 -l 3 " + Quote(dir.File("t.pdf")));
    EXPECT_NE(sizes.find("595.276 x 841.89 pts"), std::string::npos) << sizes;
    EXPECT_NE(sizes.find("841.89 x 595.276 pts"), std::string::npos) << sizes;
    EXPECT_NE(sizes.find("283.465 x 141.732 pts"), std::string::npos) << sizes;
    std::string text = Shell("pdftotext " + Quote(dir.File("t.pdf")) + " -");
    EXPECT_NE(text.find("Nota Fiscal de Entrada nº 123"), std::string::npos) << text;
    EXPECT_NE(text.find("Página deitada"), std::string::npos);
}

// A picture drawn in several places (a bank's logo on each part of a slip)
// goes into the PDF once; every place still shows it.
TEST(PageModel, PdfStoresARecurringPictureOnce) {
    auto logo = std::make_shared<const Image>(Image(40, 20, 0xFF2050A0u));
    Document doc;
    Page& p1 = doc.AddPage(PageSize::Custom(100, 100));
    for (double y : {5.0, 35.0, 65.0}) p1.AddImage(Rect{10, y, 40, 20}, logo);
    Page& p2 = doc.AddPage(PageSize::Custom(100, 100));
    p2.AddImage(Rect{50, 10, 40, 20}, logo);
    p2.AddImage(Rect{10, 60, 20, 10}, logo);
    TempDir dir;
    SavePdf(doc, dir.File("logos.pdf"));
    if (!HaveTool("pdfimages")) GTEST_SKIP() << "poppler-utils not installed";
    const std::vector<report_test::PdfImageDraw> desenhos = report_test::PdfImageDraws(dir.File("logos.pdf"));
    std::set<std::string> objetos;
    for (const auto& d : desenhos) objetos.insert(d.object);
    EXPECT_EQ(desenhos.size(), 5u);
    EXPECT_EQ(objetos.size(), 1u);
}

TEST(PageModel, PngAtResolutionWithAlignmentClipAndStretchedImage) {
    Page page(PageSize::Custom(100, 60));
    Font f;
    f.Size = 12;
    page.AddText(Rect{10, 5, 80, 8}, "DIREITA", f, Align::Right);
    // Clipped to a box much narrower than the text.
    page.AddText(Rect{10, 20, 15, 8}, "MUITO TEXTO QUE NAO CABE", f);
    auto red = std::make_shared<const Image>(Image(2, 2, 0xFFFF0000u));
    page.AddImage(Rect{50, 30, 40, 20}, red);

    Image img = RenderPage(page, 254);  // 10 pixels per millimetre
    EXPECT_EQ(img.Width(), 1000);
    EXPECT_EQ(img.Height(), 600);
    Box right = DarkBox(img, 100, 50, 900, 130);
    ASSERT_GE(right.x0, 0);
    EXPECT_GT(right.x1, 880);  // ends at the box's right edge
    EXPECT_GT(right.x0, 400);  // and starts well right of its left one
    Box clipped = DarkBox(img, 0, 200, 1000, 280);
    EXPECT_LE(clipped.x1, 250);
    // The 2x2 picture fills its 40 x 20 mm box.
    EXPECT_EQ(img.Pixel(505, 305), 0xFFFF0000u);
    EXPECT_EQ(img.Pixel(895, 495), 0xFFFF0000u);
    EXPECT_EQ(img.Pixel(495, 305), 0xFFFFFFFFu);
    EXPECT_EQ(img.Pixel(905, 495), 0xFFFFFFFFu);

    TempDir dir;
    SavePagePng(page, 96, dir.File("p.png"));
    Image back = Image::LoadFromFile(dir.File("p.png"));
    EXPECT_EQ(back.Width(), 378);
    EXPECT_EQ(back.Height(), 227);
}

// A text is cut at its box: what runs past its right edge or below its
// bottom is not drawn, in the PDF as on a raster page. A line that begins in
// its box is drawn whole, the accents over its capitals too, which rise
// above the font's ascent and so above the box ("SÉRIE" keeps its accent):
// it shows as the same text drawn with no clip at all.
TEST(PageModel, TextsAreCutAtTheirBoxButKeepTheAccentsOverTheirCapitals) {
    Page page(PageSize::Custom(100, 80));
    Font f;
    f.Size = 12;
    f.Bold = true;
    page.AddText(Rect{10, 10, 80, 6}, "SÉRIE ÂÍÓ", f);
    page.AddText(Rect{10, 30, 80, 6}, "SÉRIE ÂÍÓ", f).clip = false;
    page.AddText(Rect{10, 45, 15, 6}, "MUITO TEXTO QUE NAO CABE", f);
    TextItem& alto = page.AddText(Rect{10, 60, 80, 6}, "PRIMEIRA LINHA SEGUNDA LINHA", f);
    alto.wordWrap = true;
    const int mm = 10;  // pixels a millimetre at 254 dpi
    auto cuts = [&](const Image& img, const std::string& onde) {
        SCOPED_TRACE(onde);
        const Box cortado = DarkBox(img, 0, 5 * mm, 100 * mm, 18 * mm);
        const Box livre = DarkBox(img, 0, 25 * mm, 100 * mm, 38 * mm);
        ASSERT_GE(livre.x0, 0);
        EXPECT_NEAR(cortado.y0, livre.y0 - 20 * mm, 1);
        EXPECT_NEAR(cortado.y1, livre.y1 - 20 * mm, 1);
        EXPECT_NEAR(cortado.x0, livre.x0, 1);
        EXPECT_NEAR(cortado.x1, livre.x1, 1);
        // The long text stops at its box's right edge (25 mm).
        const Box longo = DarkBox(img, 0, 45 * mm, 100 * mm, 51 * mm);
        ASSERT_GE(longo.x0, 0);
        EXPECT_LE(longo.x1, 25 * mm);
        EXPECT_GT(longo.x1, 22 * mm);
        // The second line of the tall text falls below its 6 mm box.
        EXPECT_LT(DarkBox(img, 0, 66 * mm + 1, 100 * mm, 80 * mm).x0, 0);
        EXPECT_GE(DarkBox(img, 10 * mm, 60 * mm, 90 * mm, 66 * mm).x0, 0);
    };
    cuts(RenderPage(page, 254), "raster");

    if (!HaveTool("pdftoppm")) GTEST_SKIP() << "poppler-utils not installed";
    Document doc;
    doc.Pages().push_back(page);
    TempDir dir;
    SavePdf(doc, dir.File("cortes.pdf"));
    Shell("pdftoppm -r 254 -png -singlefile " + Quote(dir.File("cortes.pdf")) + " " + Quote(dir.File("p")));
    cuts(Image::LoadFromFile(dir.File("p.png")), "pdf");
}

TEST(PageModel, WordWrapBreaksAtBlanksAndCutsLongWords) {
    Font f;
    f.Size = 10;
    double w = TextWidth(f, "palavra palavra");
    std::vector<std::string> lines = LayoutLines(f, "palavra palavra palavra\nsegunda", w + 0.01, true);
    EXPECT_EQ(lines, (std::vector<std::string>{"palavra palavra", "palavra", "segunda"}));
    std::vector<std::string> cut = LayoutLines(f, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", TextWidth(f, "ABCDEFGHIJ"), true);
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut[0], "ABCDEFGHIJ");
    std::string joined;
    for (auto& s : cut) joined += s;
    EXPECT_EQ(joined, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_NEAR(TextHeight(f, "a\nb\nc", 100, false), 3 * LineHeight(f), 1e-9);
}

TEST(PageModel, BadInputGivesClearErrorsAndNoFiles) {
    TempDir dir;
    Page page;
    try {
        page.AddImageFile(Rect{0, 0, 10, 10}, dir.File("logo.png"));
        ADD_FAILURE();
    } catch (const EReportError& e) {
        EXPECT_NE(e.Message.find("Arquivo de imagem não encontrado"), std::string::npos);
        EXPECT_NE(e.Message.find("logo.png"), std::string::npos);
    }
    {
        std::FILE* f = std::fopen(dir.File("fake.png").c_str(), "wb");
        std::fputs("not a png", f);
        std::fclose(f);
    }
    EXPECT_THROW(Image::LoadFromFile(dir.File("fake.png")), EReportError);

    Document doc;
    doc.AddPage().AddText(Rect{0, 0, 50, 10}, "x");
    EXPECT_THROW(SavePdf(doc, dir.File("no/such/dir/a.pdf")), EReportError);
    EXPECT_THROW(SavePdf(Document{}, dir.File("empty.pdf")), EReportError);
    EXPECT_THROW(SavePagePng(doc.GetPage(0), 96, dir.File("missing/a.png")), EReportError);
    // Only the fake picture is there: no partial or temporary files.
    EXPECT_EQ(dir.EntryCount(), 1u);

    // An existing file is replaced whole.
    SavePdf(doc, dir.File("a.pdf"));
    auto size1 = std::filesystem::file_size(dir.File("a.pdf"));
    doc.AddPage().AddText(Rect{0, 0, 50, 10}, "segunda página");
    SavePdf(doc, dir.File("a.pdf"));
    EXPECT_GT(std::filesystem::file_size(dir.File("a.pdf")), size1);
    EXPECT_EQ(dir.EntryCount(), 2u);
}
