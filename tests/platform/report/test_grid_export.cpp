#include <gtest/gtest.h>

#include "platform/db/memtable.h"
#include "platform/report/grid_export.h"
#include "platform/ui/forms.h"
#include "platform/ui/headless.h"

using namespace report;

namespace {

struct GridFixture : ::testing::Test {
    ui::HeadlessRunner runner;
    db::MemTable table;
    db::DataSource source{&table};
    ui::Form* form = nullptr;

    void SetUp() override {
        table.FieldDefs.Add("CODIGO", db::FieldType::Integer);
        table.FieldDefs.Add("NOME", db::FieldType::String, 40);
        table.FieldDefs.Add("EMISSAO", db::FieldType::Date);
        table.FieldDefs.Add("VALOR", db::FieldType::Float);
        table.CreateDataSet();
        for (int i = 1; i <= 3; ++i) {
            table.Append();
            table.FieldByName("CODIGO").SetAsInteger(i);
            table.FieldByName("NOME").SetAsString("Item " + std::to_string(i));
            table.FieldByName("EMISSAO").SetAsDateTime(45658 + i);
            table.FieldByName("VALOR").SetAsFloat(i * 2.5);
            table.Post();
        }
        table.FieldByName("VALOR").DisplayFormat = "#,##0.00";
        form = ui::Create<ui::Form>(nullptr);
    }
    void TearDown() override { form->Free(); }
};

}  // namespace

TEST_F(GridFixture, DBGridColumnsAndRowsAsListingAndSheet) {
    auto* grid = new ui::DBGrid(form);
    grid->Parent = form;
    grid->DataSource = &source;
    grid->AddColumn("CODIGO", "Código", 50);
    ui::Column& nome = grid->AddColumn("NOME", "Nome", 200);
    grid->AddColumn("EMISSAO", "Emissão", 80).Visible = false;
    ui::Column& valor = grid->AddColumn("VALOR", "Valor", 90);
    valor.Alignment = ui::Alignment::taRightJustify;
    nome.Title.Alignment = ui::Alignment::taCenter;

    std::vector<ListingColumn> cols = ListingColumnsOf(*grid);
    ASSERT_EQ(cols.size(), 4u);
    EXPECT_EQ(cols[1].Caption, "Nome");
    EXPECT_EQ(cols[1].Width, 200);
    EXPECT_EQ(cols[1].TitleAlignment, Align::Center);
    EXPECT_FALSE(cols[2].Visible);
    EXPECT_TRUE(cols[3].Numeric);
    EXPECT_EQ(cols[3].Alignment, Align::Right);
    EXPECT_FALSE(cols[1].Numeric);

    SheetData s = SheetFromGrid(*grid, "Itens");
    ASSERT_EQ(s.Columns.size(), 3u);  // the hidden column stays out
    EXPECT_EQ(s.Columns[2].Caption, "Valor");
    ASSERT_EQ(s.Rows.size(), 3u);
    EXPECT_EQ(s.Rows[2][0].kind, Cell::Kind::Integer);
    EXPECT_EQ(s.Rows[2][0].integer, 3);
    EXPECT_EQ(s.Rows[2][1].text, "Item 3");
    EXPECT_EQ(s.Rows[2][2].kind, Cell::Kind::Number);
    EXPECT_DOUBLE_EQ(s.Rows[2][2].number, 7.5);
}

TEST_F(GridFixture, TableViewRowsInViewOrder) {
    auto* view = new ui::GridTableView(form);
    view->DataSource = &source;
    view->CreateColumn("colNome", "NOME", "Nome");
    view->CreateColumn("colEmissao", "EMISSAO", "Emissão");
    ui::GridColumn* v = view->CreateColumn("colValor", "VALOR", "Valor");
    view->SortBy(v, ui::SortOrder::soDescending);

    std::vector<ListingColumn> cols = ListingColumnsOf(*view);
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_TRUE(cols[2].Numeric);
    SheetData s = SheetFromGrid(*view);
    ASSERT_EQ(s.Rows.size(), 3u);
    EXPECT_EQ(s.Rows[0][0].text, "Item 3");  // sorted by the view, highest value first
    EXPECT_EQ(s.Rows[0][1].kind, Cell::Kind::Date);
    EXPECT_DOUBLE_EQ(s.Rows[0][1].number, 45661);
}
