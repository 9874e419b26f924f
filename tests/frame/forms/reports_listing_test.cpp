// The report bases and the grid listings: what lands on the pages (logo,
// columns, landscape turn, left-out columns), read from the page model.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/forms/C_Listagem.h"
#include "frame/forms/C_Listagem5.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "frame/forms/C_Relatorio_Default5.h"
#include "platform/db/database.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/report/page.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "platform/ui/grids.h"
#include "platform/ui/headless.h"
#include "platform/report/preview.h"
#include "server/store.h"
#include "support/loja.h"

using namespace korva;

namespace {

// Items on a page are a variant, so get_if gives null for images and other kinds and they are
// skipped. The texts come back in the order of the page's items, one entry per text item.
std::vector<std::string> Textos(const report::Page& page) {
    std::vector<std::string> out;
    for (const report::Item& item : page.Items())
        if (auto* t = std::get_if<report::TextItem>(&item)) out.push_back(t->text);
    return out;
}

// The whole string has to match: "Coluna 7" is not found inside a longer caption, and a leading
// space makes a different text, which the logo test relies on.
bool TemTexto(const report::Page& page, const std::string& texto) {
    for (const std::string& t : Textos(page))
        if (t == texto) return true;
    return false;
}

int Imagens(const report::Page& page) {
    int n = 0;
    for (const report::Item& item : page.Items()) n += std::holds_alternative<report::ImageItem>(item);
    return n;
}

// Reads the detail band itself, not a prepared page, so it shows which columns CriaRelatorio chose
// before anything is printed. Elements other than DBText fail the cast and are left out.
std::vector<std::string> CamposDoDetalhe(const report::Listing& l) {
    std::vector<std::string> out;
    for (const auto& e : l.DetailBand1->Elements())
        if (auto* t = dynamic_cast<const report::DBText*>(e.get())) out.push_back(t->DataField);
    return out;
}

class Listagens : public ::testing::Test {
protected:
    // Fields are defined first, then the dataset is created, then rows are appended by field
    // position: "a1" goes to C1 and 1.5 to VALOR. A cell names its own place, so "b7" on a page
    // can only be the second record's C7.
    void SetUp() override {
        for (int i = 1; i <= 8; ++i) tabela.FieldDefs.Add("C" + std::to_string(i), db::FieldType::String, 20);
        tabela.FieldDefs.Add("VALOR", db::FieldType::Float);
        tabela.CreateDataSet();
        tabela.AppendRecord({"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", 1.5});
        tabela.AppendRecord({"b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", 2.0});
        fonte.SetDataSet(&tabela);
        form = ui::Create<ui::Form>(ui::Application);
        // The grid is given the form as its owner and is not deleted here; TearDown frees the form
        // alone.
        grade = new ui::DBGrid(form);
        grade->Parent = form;
        grade->DataSource = &fonte;
    }
    void TearDown() override { form->Free(); }
    // Starts from an empty column list, so a test may call it again with other numbers. Column i
    // shows field Ci under the title "Coluna i", while Columns() counts from zero.
    void Colunas(int quantas, int largura) {
        grade->ClearColumns();
        for (int i = 1; i <= quantas; ++i) grade->AddColumn("C" + std::to_string(i), "Coluna " + std::to_string(i), largura);
    }

    // Declared before the data source that points to it, so it is destroyed after it.
    db::MemTable tabela;
    db::DataSource fonte;
    ui::Form* form = nullptr;
    ui::DBGrid* grade = nullptr;
};

TEST_F(Listagens, WideGridTurnsLandscapeAndLeavesOutWhatStillDoesNotFit) {
    // 150-pixel columns 10 apart: five pass the portrait width, six fit on
    // landscape, the seventh does not.
    Colunas(8, 150);
    // Index 1 is the second column, C2. It stays in the grid, which leaves seven visible columns
    // out of eight.
    grade->Columns(1)->Visible = false;

    TF_Listagem classica;
    // Read before CriaRelatorio, because turning the page moves this label and the test measures
    // the distance.
    const double rodapePortrait = classica.QRLabel5->Box.x;
    classica.CriaRelatorio(grade);
    EXPECT_TRUE(classica.Page.Landscape());
    EXPECT_NEAR(classica.QRLabel5->Box.x - rodapePortrait, report::PxToMm(328), 1e-9);
    // The hidden C2 takes no room, so C7 becomes the sixth column. Six columns need 6 x 150 + 5 x
    // 10 = 950 pixels; C8 would be the seventh and is dropped.
    EXPECT_EQ(CamposDoDetalhe(classica), (std::vector<std::string>{"C1", "C3", "C4", "C5", "C6", "C7"}));

    // The "5" listing prints hidden grid columns too.
    TF_Listagem5 cinco;
    cinco.CriaRelatorio(grade);
    EXPECT_TRUE(cinco.Page.Landscape());
    // Here C2 uses up one of the six places, so the cut falls one column earlier and C7 is left
    // out together with C8.
    EXPECT_EQ(CamposDoDetalhe(cinco), (std::vector<std::string>{"C1", "C2", "C3", "C4", "C5", "C6"}));

    // The title is set after the listing is built and before Prepare, which draws the pages from
    // the bands as they stand.
    classica.QRLabel1->Caption = "Listagem Materiais";
    report::Document doc = classica.Prepare();
    ASSERT_EQ(doc.PageCount(), 1u);
    EXPECT_TRUE(doc.GetPage(0).Size().Landscape());
    EXPECT_TRUE(TemTexto(doc.GetPage(0), "Listagem Materiais"));
    EXPECT_TRUE(TemTexto(doc.GetPage(0), "Coluna 7"));
    // Looks at the second record in the last column that fits, so both the rows and the columns
    // are known to reach the page.
    EXPECT_TRUE(TemTexto(doc.GetPage(0), "b7"));
    EXPECT_FALSE(TemTexto(doc.GetPage(0), "Coluna 8"));
    EXPECT_FALSE(TemTexto(doc.GetPage(0), "a2"));
}

TEST_F(Listagens, NarrowGridStaysPortrait) {
    Colunas(3, 100);
    TF_Listagem l;
    const double rodape = l.QRLabel5->Box.x;
    l.CriaRelatorio(grade);
    EXPECT_FALSE(l.Page.Landscape());
    // Compared exactly, not with a tolerance: on a portrait page the label must not have been
    // moved at all.
    EXPECT_EQ(l.QRLabel5->Box.x, rodape);
    EXPECT_EQ(CamposDoDetalhe(l).size(), 3u);

    // A grid without a dataset builds nothing.
    grade->DataSource = nullptr;
    TF_Listagem vazia;
    vazia.CriaRelatorio(grade);
    EXPECT_TRUE(CamposDoDetalhe(vazia).empty());
    // Besides having no columns, the listing must not have been tied to a dataset.
    EXPECT_EQ(vazia.DataSet, nullptr);
}

TEST_F(Listagens, FiveListingAlignment) {
    Colunas(1, 100);
    grade->AddColumn("VALOR", "Valor", 80);
    TF_Listagem5 pela_grade;
    pela_grade.CriaRelatorio(grade);
    auto alinhamentos = [](const report::Listing& l) {
        std::vector<report::Align> out;
        // The static cast is unchecked and holds only while the header band contains nothing but
        // labels. An element of another kind there would need the dynamic cast used in
        // CamposDoDetalhe.
        for (const auto& e : l.ColumnHeaderBand1->Elements())
            out.push_back(static_cast<const report::Label*>(e.get())->Alignment);
        return out;
    };
    // C1 is a String field and goes left; VALOR is a Float and goes right.
    EXPECT_EQ(alinhamentos(pela_grade), (std::vector<report::Align>{report::Align::Left, report::Align::Right}));

    // The table and banded views right-align text fields as well; the banded
    // view prints only its visible columns.
    ui::GridTableView visao(form);
    visao.DataSource = &fonte;
    visao.CreateColumn("colC1", "C1", "C1")->Width = 100;
    visao.CreateColumn("colValor", "VALOR", "Valor")->Width = 80;
    TF_Listagem5 pela_visao;
    pela_visao.CriaRelatorio(&visao);
    EXPECT_EQ(alinhamentos(pela_visao), (std::vector<report::Align>{report::Align::Right, report::Align::Right}));

    ui::GridBandedTableView bandas(form);
    bandas.DataSource = &fonte;
    bandas.AddBand("Banda");
    bandas.CreateBandedColumn("bC1", "C1", "C1");
    bandas.CreateBandedColumn("bC2", "C2", "C2")->Visible = false;
    bandas.CreateBandedColumn("bValor", "VALOR", "Valor");
    TF_Listagem5 pelas_bandas;
    pelas_bandas.CriaRelatorio(&bandas);
    EXPECT_EQ(CamposDoDetalhe(pelas_bandas), (std::vector<std::string>{"C1", "VALOR"}));
}

TEST_F(Listagens, PrintCommandOfTheListBasesPreviewsTheTitledListing) {
    ui::HeadlessRunner runner;
    Colunas(2, 100);
    // With C2 hidden, the text "a2" on the page tells the two generations apart: only the "5"
    // listing prints it.
    grade->Columns(1)->Visible = false;
    struct Case {
        bool geracao5;
        bool comGrade;
        bool mostra;
        bool colunaOculta;
    } cases[] = {{false, true, true, false}, {true, true, true, true}, {false, false, false, false}};
    // The third case passes no grid, and all three source pointers are then null: no form may be
    // shown, and both flags must keep the false they start with.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.geracao5 ? "5" : "2");
        runner.ClearRecord();
        bool titulo = false, oculta = false;
        if (c.mostra)
            runner.OnForm("TPreviewForm", [&](ui::Form& f) {
                const report::Page& p = static_cast<report::PreviewForm&>(f).GetDocument().GetPage(0);
                titulo = TemTexto(p, "Listagem Materiais");
                oculta = TemTexto(p, "a2");
                // The preview is closed from inside the handler, in place of the person who would
                // do it. The flags were filled just before and are checked once ImprimeListagem
                // returns.
                f.Close();
            });
        ImprimeListagem("Listagem Materiais", c.comGrade ? grade : nullptr, nullptr, nullptr, c.geracao5);
        EXPECT_EQ(runner.FormsShown().size(), c.mostra ? 1u : 0u);
        EXPECT_EQ(titulo, c.mostra);
        EXPECT_EQ(oculta, c.colunaOculta);
    }
}

// Report bases on the store: the session company's logo ---------------------

rtl::Bytes Bitmap2x2() {
    // Numbers in a bitmap file are stored low byte first: 2835 is 0x0B13 and is written as 13 0B
    // 00 00.
    auto le32 = [](rtl::Bytes& b, uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto le16 = [](rtl::Bytes& b, uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    rtl::Bytes b = {'B', 'M'};
    // Total file size: 14 bytes of file header, 40 of info header and 16 of pixels, 70 in all. The
    // pixels therefore start at byte 54.
    le32(b, 54 + 16);
    le32(b, 0);
    le32(b, 54);
    le32(b, 40);
    le32(b, 2);
    le32(b, 2);
    le16(b, 1);
    le16(b, 24);
    le32(b, 0);
    le32(b, 16);
    le32(b, 2835);
    le32(b, 2835);
    le32(b, 0);
    le32(b, 0);
    for (int row = 0; row < 2; ++row) {
        // Two pixels of three bytes make 6 bytes, and bitmap rows are filled up to a multiple of
        // 4. Each row takes 8 bytes, and two rows give the 16 declared above.
        for (int px = 0; px < 6; ++px) b.push_back(0);  // black pixels
        b.push_back(0);
        b.push_back(0);  // row padding to 4 bytes
    }
    return b;
}

class RelatoriosBase : public ::testing::Test {
protected:
    // The order matters: Exec finds its database by the name "Data_Base", so that object must
    // exist and hold the connection before the first statement. Company 1 must be in the table
    // before it becomes the session's company.
    void SetUp() override {
        conn = teste::LojaVazia({{"USER NAME", "DEMO"}});
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        Exec("insert into KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (1, 'Um')");
        Exec("begin KORVA.PKG_KORVA.SET_EMPRESA(1); end;");
    }
    void TearDown() override {
        // The database goes first because it was handed a plain pointer to the connection, which
        // conn still owns.
        database.reset();
        conn.reset();
    }
    void Exec(const std::string& sql) {
        db::Query q("Data_Base");
        q.SQL.Add(sql);
        q.ExecSQL();
    }
    // Empty bytes store a null logo and anything else is stored as a blob, so the same helper sets
    // the logo and takes it away.
    void Logo(const rtl::Bytes& bytes) {
        db::Query q("Data_Base");
        q.SQL.Add("update KORVA_FIS.EMPRESA set LOGOTIPO = :l where CODIGO_EMPRESA = 1");
        if (bytes.empty())
            q.ParamByName("l").Clear();
        else
            q.ParamByName("l").SetAsBlob(bytes);
        q.ExecSQL();
    }
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
};

TEST_F(RelatoriosBase, LogoLoadsOncePerReportAndItsAbsenceLeavesTheHeaderWithout) {
    report::TableSource linhas({{"A", "A", report::ColumnKind::Text}});
    // One row is needed, since the classic base gives no page at all for empty data and there
    // would be no header to look at.
    linhas.AddRow({report::Cell::Text("x")});

    TF_Relatorio_Default sem_logo;
    sem_logo.DataSet = &linhas;
    report::Document d0 = sem_logo.Prepare();
    ASSERT_EQ(d0.PageCount(), 1u);
    EXPECT_EQ(Imagens(d0.GetPage(0)), 0);
    EXPECT_TRUE(TemTexto(d0.GetPage(0), "KORVA - Sistemas Corporativos"));

    // Stored before the new report is prepared for the first time, which is when it picks the logo
    // up.
    Logo(Bitmap2x2());
    TF_Relatorio_Default5 relatorio;
    relatorio.DataSet = &linhas;
    report::Document d1 = relatorio.Prepare();
    EXPECT_EQ(Imagens(d1.GetPage(0)), 1);
    EXPECT_TRUE(TemTexto(d1.GetPage(0), " KORVA - Sistemas Corporativos"));
    // Printed again after the logo went away: the instance keeps the one it loaded.
    Logo({});
    report::Document d2 = relatorio.Prepare();
    EXPECT_EQ(Imagens(d2.GetPage(0)), 1);
    // Still 1 after two Prepare calls, so it does not count the runs.
    EXPECT_EQ(relatorio.QRImage1->Tag, 1);
}

TEST_F(RelatoriosBase, EmptyDataPrintsOnlyOnTheFiveBase) {
    report::TableSource vazia({{"A", "A", report::ColumnKind::Text}});
    TF_Relatorio_Default classico;
    classico.DataSet = &vazia;
    EXPECT_EQ(classico.Prepare().PageCount(), 0u);
    TF_Relatorio_Default5 cinco;
    cinco.DataSet = &vazia;
    EXPECT_EQ(cinco.Prepare().PageCount(), 1u);
    // The test sets no title, so this is the one the base starts with.
    EXPECT_EQ(cinco.Title, "Visualização");
}

}  // namespace
