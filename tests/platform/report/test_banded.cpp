#include <gtest/gtest.h>

#include "platform/report/listing.h"
#include "platform/report/render.h"
#include "test_support.h"

using namespace report;
using report_test::HaveTool;
using report_test::PdfInfo;
using report_test::Quote;
using report_test::Shell;
using report_test::TempDir;

namespace {

TableSource People(int rows) {
    TableSource t({{"ID", "Código", ColumnKind::Integer}, {"NOME", "Nome", ColumnKind::Text},
                   {"UF", "UF", ColumnKind::Text}, {"VALOR", "Valor", ColumnKind::Float}});
    for (int i = 1; i <= rows; ++i)
        t.AddRow({Cell::Int(i), Cell::Text("Pessoa " + std::to_string(i)), Cell::Text(i <= rows / 2 ? "PR" : "SC"),
                  Cell::Number(i * 1.5)});
    return t;
}

std::vector<std::string> Texts(const Page& page) {
    std::vector<std::string> out;
    for (const Item& item : page.Items())
        if (auto* t = std::get_if<TextItem>(&item)) out.push_back(t->text);
    return out;
}

bool HasText(const Page& page, const std::string& text) {
    for (const std::string& t : Texts(page))
        if (t == text) return true;
    return false;
}

int CountStartingWith(const Document& doc, const std::string& prefix) {
    int n = 0;
    for (const Page& p : doc.Pages())
        for (const std::string& t : Texts(p))
            if (t.rfind(prefix, 0) == 0) ++n;
    return n;
}

}  // namespace

TEST(Banded, TwoBandReportPaginatesWithHeaderOnEveryPage) {
    TableSource data = People(100);
    BandedReport rep;
    rep.Title = "Pessoas";
    rep.DataSet = &data;
    Band& header = rep.AddBand(BandKind::PageHeader, "Header", 20);
    header.AddLabel("Titulo", Rect{0, 0, 190, 10}, "CABEÇALHO");
    Band& detail = rep.AddBand(BandKind::Detail, "Detail", 10);
    detail.AddDBText("Nome", Rect{0, 0, 100, 8}, "NOME");
    Band& footer = rep.AddBand(BandKind::PageFooter, "Footer", 7);
    footer.AddSysData("Pagina", Rect{150, 0, 40, 6}, SysDataKind::PageOfPages, "Pág. ");

    // 297 - 20 margins - 20 header - 7 footer = 250 mm: 25 rows a page.
    Document doc = rep.Prepare();
    ASSERT_EQ(doc.PageCount(), 4u);
    EXPECT_EQ(rep.PageCount(), 4);
    for (size_t i = 0; i < doc.PageCount(); ++i) {
        EXPECT_TRUE(HasText(doc.GetPage(i), "CABEÇALHO")) << "page " << i + 1;
        EXPECT_TRUE(HasText(doc.GetPage(i), "Pág. " + std::to_string(i + 1) + "/4")) << "page " << i + 1;
    }
    EXPECT_TRUE(HasText(doc.GetPage(0), "Pessoa 25"));
    EXPECT_TRUE(HasText(doc.GetPage(1), "Pessoa 26"));
    EXPECT_EQ(CountStartingWith(doc, "Pessoa "), 100);

    TempDir dir;
    rep.SavePdf(dir.File("r.pdf"));
    if (!HaveTool("pdfinfo")) GTEST_SKIP() << "poppler-utils not installed";
    EXPECT_EQ(PdfInfo(dir.File("r.pdf"), "Pages"), "4");
    EXPECT_EQ(PdfInfo(dir.File("r.pdf"), "Title"), "Pessoas");
    std::string text = Shell("pdftotext " + Quote(dir.File("r.pdf")) + " -");
    EXPECT_NE(text.find("Pág. 3/4"), std::string::npos);
    EXPECT_NE(text.find("Pessoa 100"), std::string::npos);
}

TEST(Banded, GroupsTitleSummaryHandlersAndStretch) {
    TableSource data = People(6);
    BandedReport rep;
    rep.DataSet = &data;
    rep.AddBand(BandKind::Title, "Title", 10).AddLabel("T", Rect{0, 0, 100, 8}, "RELATÓRIO");
    rep.AddBand(BandKind::PageHeader, "Header", 10).AddLabel("H", Rect{0, 0, 100, 8}, "HEADER");
    Group& g = rep.AddGroup("PorUF", "UF");
    g.Header = &rep.AddBand(BandKind::GroupHeader, "GH", 8);
    g.Header->AddDBText("UF", Rect{0, 0, 20, 6}, "UF");
    g.Footer = &rep.AddBand(BandKind::GroupFooter, "GF", 8);
    Label& total = g.Footer->AddLabel("Total", Rect{0, 0, 100, 6}, "");
    double sum = 0;
    Band& detail = rep.AddBand(BandKind::Detail, "Detail", 6);
    detail.AddDBText("Nome", Rect{0, 0, 60, 6}, "NOME");
    // The handler sums and hides the even rows.
    detail.BeforePrint = [&](Band&, bool& print) {
        sum += data.Value("VALOR").AsNumber();
        print = data.Value("ID").integer % 2 == 1;
    };
    // The footer reads the group's last row although the source moved on.
    g.Footer->AddDBText("UltimoUF", Rect{100, 0, 20, 6}, "UF");
    g.Footer->BeforePrint = [&](Band&, bool&) {
        total.Caption = "Total " + Cell::Number(sum).ToString();
        sum = 0;
    };
    Band& summary = rep.AddBand(BandKind::Summary, "Summary", 10);
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "palavra ";
    Memo& memo = summary.AddMemo("Obs", Rect{0, 0, 40, 5}, longText, true);

    Document doc = rep.Prepare();
    ASSERT_EQ(doc.PageCount(), 1u);
    std::vector<std::string> t = Texts(doc.GetPage(0));
    std::vector<std::string> expected = {"HEADER", "RELATÓRIO", "PR", "Pessoa 1", "Pessoa 3", "Total 9", "PR",
                                         "SC", "Pessoa 5", "Total 22,5", "SC", longText};
    EXPECT_EQ(t, expected);

    // The memo stretched its band: it got the height its lines need.
    const TextItem* m = nullptr;
    for (const Item& item : doc.GetPage(0).Items())
        if (auto* ti = std::get_if<TextItem>(&item); ti && ti->text == longText) m = ti;
    ASSERT_NE(m, nullptr);
    double need = TextHeight(memo.font, longText, 40, true);
    EXPECT_GT(need, 5);
    EXPECT_NEAR(m->box.h, need, 1e-6);
}

TEST(Banded, EmptyDataAndNoDataSet) {
    TableSource empty = People(0);
    BandedReport rep;
    rep.DataSet = &empty;
    rep.AddBand(BandKind::PageHeader, "H", 10).AddLabel("H", Rect{0, 0, 50, 8}, "HEADER");
    rep.AddBand(BandKind::Detail, "D", 10).AddDBText("N", Rect{0, 0, 50, 8}, "NOME");
    rep.PrintIfEmpty = false;
    EXPECT_EQ(rep.Prepare().PageCount(), 0u);
    TempDir dir;
    EXPECT_THROW(rep.SavePdf(dir.File("empty.pdf")), EReportError);
    EXPECT_EQ(dir.EntryCount(), 0u);
    rep.PrintIfEmpty = true;
    Document doc = rep.Prepare();
    ASSERT_EQ(doc.PageCount(), 1u);
    EXPECT_EQ(Texts(doc.GetPage(0)), std::vector<std::string>{"HEADER"});

    // Without a data set (a slip): every band prints once.
    BandedReport slip;
    slip.AddBand(BandKind::Title, "Entrega", 20).AddLabel("L", Rect{0, 0, 50, 8}, "Comprovante de Entrega");
    slip.AddBand(BandKind::SubDetail, "Recibo", 20).AddLabel("L", Rect{0, 0, 50, 8}, "Recibo do Pagador");
    Band& ficha = slip.AddBand(BandKind::SubDetail, "Ficha", 20);
    ficha.AddLabel("L", Rect{0, 0, 50, 8}, "Ficha de Registro");
    ficha.Enabled = false;  // a disabled band: the next ones move up
    slip.AddBand(BandKind::Summary, "Compensacao", 20).AddLabel("L", Rect{0, 0, 50, 8}, "Ficha de Compensação");
    Document s = slip.Prepare();
    ASSERT_EQ(s.PageCount(), 1u);
    EXPECT_EQ(Texts(s.GetPage(0)),
              (std::vector<std::string>{"Comprovante de Entrega", "Recibo do Pagador", "Ficha de Compensação"}));
}

TEST(Listing, WideGridTurnsLandscapeAndDropsWhatStillDoesNotFit) {
    TableSource data = People(3);
    std::vector<ListingColumn> cols;
    for (int i = 0; i < 6; ++i) {
        ListingColumn c;
        c.Caption = "Coluna " + std::to_string(i + 1);
        c.FieldName = i % 2 ? "VALOR" : "NOME";
        c.Width = 250;
        c.Numeric = i % 2;
        cols.push_back(c);
    }
    cols[1].Visible = false;  // a hidden column is left out of the classic listing

    {
        Listing narrow;
        EXPECT_EQ(narrow.CriaRelatorio(&data, {cols[0], cols[2]}), 2);
        EXPECT_FALSE(narrow.Page.Landscape());
    }
    Listing rep;
    double dateX = rep.QRSysData1->Box.x;
    // 250-pixel columns 10 apart: two fit the 718 pixels of portrait, four
    // the 1047 of landscape; the second column is hidden, so columns 1, 3, 4
    // and 5 print and 6 no longer fits.
    EXPECT_EQ(rep.CriaRelatorio(&data, cols), 4);
    EXPECT_TRUE(rep.Page.Landscape());
    EXPECT_NEAR(rep.QRSysData1->Box.x - dateX, PxToMm(328), 1e-9);
    EXPECT_EQ(rep.ColumnHeaderBand1->Elements().size(), 4u);
    EXPECT_EQ(rep.DetailBand1->Elements().size(), 4u);
    rep.Title = "Listagem Pessoas";
    rep.QRLabel1->Caption = rep.Title;
    Document doc = rep.Prepare();
    ASSERT_EQ(doc.PageCount(), 1u);
    EXPECT_TRUE(doc.GetPage(0).Size().Landscape());
    EXPECT_TRUE(HasText(doc.GetPage(0), "Coluna 5"));
    EXPECT_TRUE(HasText(doc.GetPage(0), "Coluna 1"));
    EXPECT_FALSE(HasText(doc.GetPage(0), "Coluna 2"));
    EXPECT_FALSE(HasText(doc.GetPage(0), "Coluna 6"));
    EXPECT_TRUE(HasText(doc.GetPage(0), "Pessoa 3"));

    // The "5" style takes hidden columns too, and right-aligns the numeric ones.
    Listing rep5(Listing::Style::Style5);
    EXPECT_EQ(rep5.CriaRelatorio(&data, cols), 4);
    EXPECT_EQ(static_cast<Label*>(rep5.ColumnHeaderBand1->Elements()[1].get())->Alignment, Align::Right);
}

TEST(Listing, LogoLoadedOncePerReportAndMissingLogoIsIgnored) {
    TableSource data = People(2);
    Listing rep;
    rep.CriaRelatorio(&data, {ListingColumn{"Nome", "NOME"}});
    int loads = 0;
    rep.LogotipoEmpresa = [&] {
        ++loads;
        return std::make_shared<const Image>(Image(40, 20, 0xFF0000FFu));
    };
    rep.Prepare();
    Document doc = rep.Prepare();
    EXPECT_EQ(loads, 1);
    int images = 0;
    for (const Item& item : doc.GetPage(0).Items()) images += std::holds_alternative<ImageItem>(item);
    EXPECT_EQ(images, 1);

    TempDir dir;
    Listing noLogo;
    noLogo.CriaRelatorio(&data, {ListingColumn{"Nome", "NOME"}});
    noLogo.LogotipoEmpresa = [&] { return std::make_shared<const Image>(Image::LoadFromFile(dir.File("no.png"))); };
    Document d2 = noLogo.Prepare();
    for (const Item& item : d2.GetPage(0).Items()) EXPECT_FALSE(std::holds_alternative<ImageItem>(item));
}

#include "platform/db/memtable.h"
#include "platform/report/dataset_source.h"
#include "platform/report/spreadsheet.h"

TEST(Banded, OverADatasetWithDisplayFormats) {
    db::MemTable t;
    t.FieldDefs.Add("CODIGO", db::FieldType::Integer);
    t.FieldDefs.Add("NOME", db::FieldType::String, 40);
    t.FieldDefs.Add("VALOR", db::FieldType::Float);
    t.CreateDataSet();
    for (int i = 1; i <= 60; ++i) {
        t.Append();
        t.FieldByName("CODIGO").SetAsInteger(i);
        t.FieldByName("NOME").SetAsString("Cliente " + std::to_string(i));
        t.FieldByName("VALOR").SetAsFloat(i * 1000.5);
        t.Post();
    }
    t.FieldByName("VALOR").DisplayFormat = "#,##0.00";
    t.FieldByName("NOME").DisplayLabel = "Nome do cliente";
    DatasetSource src(t);

    BandedReport rep;
    rep.DataSet = &src;
    rep.AddBand(BandKind::PageHeader, "H", 27).AddLabel("H", Rect{0, 0, 100, 8}, "CABEÇALHO");
    Band& d = rep.AddBand(BandKind::Detail, "D", 10);
    d.AddDBText("N", Rect{0, 0, 80, 8}, "NOME");
    d.AddDBText("V", Rect{100, 0, 40, 8}, "VALOR");
    // 297 - 20 - 27 = 250 mm: 25 rows a page, 60 rows on three pages.
    Document doc = rep.Prepare();
    ASSERT_EQ(doc.PageCount(), 3u);
    for (const Page& p : doc.Pages()) EXPECT_TRUE(HasText(p, "CABEÇALHO"));
    EXPECT_TRUE(HasText(doc.GetPage(2), "Cliente 60"));
    EXPECT_TRUE(HasText(doc.GetPage(0), "1.000,50"));  // the field's display format

    // The same dataset as a sheet: labels as captions, values typed.
    SheetData sheet = SheetFromSource(src);
    ASSERT_EQ(sheet.Columns.size(), 3u);
    EXPECT_EQ(sheet.Columns[1].Caption, "Nome do cliente");
    ASSERT_EQ(sheet.Rows.size(), 60u);
    EXPECT_EQ(sheet.Rows[1][0].kind, Cell::Kind::Integer);
    EXPECT_EQ(sheet.Rows[1][2].kind, Cell::Kind::Number);
    EXPECT_DOUBLE_EQ(sheet.Rows[1][2].number, 2001.0);
}

#include "platform/rtl/clock.h"

TEST(Banded, PrintingDateComesFromTheClockService) {
    rtl::TestClock clock(rtl::EncodeDateTime(2026, 12, 16, 14, 5, 9, 0));
    rtl::ScopedClock scope(clock);
    Listing rep;
    TableSource data = People(1);
    rep.CriaRelatorio(&data, {ListingColumn{"Nome", "NOME"}});
    Document doc = rep.Prepare();
    EXPECT_TRUE(HasText(doc.GetPage(0), "16/12/2026 14:05:09"));
    EXPECT_TRUE(HasText(doc.GetPage(0), "1"));  // "Página:" number
    EXPECT_TRUE(HasText(doc.GetPage(0), "KORVA - Sistemas Corporativos"));
}

TEST(Banded, BringToFrontPrintsAnElementLastAndPixelatedImagesStaySharp) {
    BandedReport rep;
    Band& b = rep.AddBand(BandKind::Detail, "Detail", 20);
    ImageElement& logo = b.AddImage("Logo", Rect{0, 0, 30, 10});
    logo.Picture = std::make_shared<const Image>(2, 2, 0xFF000000u);
    logo.Pixelated = true;
    Label& nome = b.AddLabel("Nome", Rect{0, 0, 30, 10}, "BANCO");
    nome.Transparent = false;
    auto kinds = [&] {
        std::vector<size_t> v;
        const Document doc = rep.Prepare();  // the page lives in the document
        for (const Item& i : doc.GetPage(0).Items()) v.push_back(i.index());
        return v;
    };
    const size_t texto = Item(TextItem{}).index(), imagem = Item(ImageItem{}).index();
    EXPECT_EQ(kinds(), (std::vector<size_t>{imagem, texto}));
    b.BringToFront(&logo);
    EXPECT_EQ(kinds(), (std::vector<size_t>{texto, imagem}));
    EXPECT_EQ(b.Elements().back().get(), &logo);
    const Document doc = rep.Prepare();
    const auto& item = std::get<ImageItem>(doc.GetPage(0).Items().back());
    EXPECT_TRUE(item.pixelated);
}
