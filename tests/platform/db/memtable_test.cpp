// The in-memory table: field definitions, the dataset interface and the
// change log, with no database behind it.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/db/memtable.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"

namespace {

class MemTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.Name = "RxMTitulos";
        t.FieldDefs.Add("Fornecedor", db::FieldType::Integer);
        t.FieldDefs.Add("Razão Social", db::FieldType::String, 10);
        t.FieldDefs.Add("Data.Vencimento", db::FieldType::Date);
        t.FieldDefs.Add("Valor", db::FieldType::Float);
        t.FieldDefs.Add("Check", db::FieldType::Integer);
        t.CreateDataSet();
        t.AppendRecord({3, "Gama", rtl::Variant::FromDateTime(rtl::EncodeDate(2024, 3, 1)), 30.0, 0});
        t.AppendRecord({1, "alfa", rtl::Variant::FromDateTime(rtl::EncodeDate(2024, 1, 1)), 10.0, 0});
        t.AppendRecord({2, "Beta", rtl::Variant::FromDateTime(rtl::EncodeDate(2024, 2, 1)), 20.0, 0});
    }
    db::MemTable t;
};

TEST_F(MemTableTest, FieldsWithAccentsBlanksAndDotsSortLocateAndFilter) {
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(t.FieldByName("razão social").Size, 10);
    t.SortOnFields("Razão Social");
    t.First();
    EXPECT_EQ(t.FieldByName("Razão Social").AsString(), "alfa");  // without regard to case
    t.SortOnFields("Data.Vencimento", true, true);
    t.First();
    EXPECT_EQ(t.FieldByName("Fornecedor").AsInteger(), 3);
    EXPECT_TRUE(t.Locate("Razão Social", "BE", db::loCaseInsensitive | db::loPartialKey));
    EXPECT_EQ(t.RecNo(), 2);
    t.SetFilter("[Data.Vencimento] >= '01/02/2024' and Valor < 30");
    t.SetFiltered(true);
    EXPECT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldByName("Fornecedor").AsInteger(), 2);
    // A filter naming no field is refused and the one before stays.
    EXPECT_THROW(t.SetFilter("Nada = 1"), db::EDatabaseError);
    EXPECT_EQ(t.RecordCount(), 1);
    t.SetFiltered(false);
    // Text longer than the field is cut to its size.
    t.Edit();
    t.FieldByName("Razão Social").SetAsString("Ótima Peças Ltda");
    t.Post();
    EXPECT_EQ(t.FieldByName("Razão Social").AsString(), "Ótima Peça");
}

TEST_F(MemTableTest, EditingHoldsFromEditOrInsertUntilPostOrCancel) {
    // Each step and whether a row is being typed after it.
    const std::vector<std::pair<std::function<void()>, bool>> passos = {
        {[&] {}, false},               // browsing
        {[&] { t.Edit(); }, true},
        {[&] { t.Cancel(); }, false},
        {[&] { t.Insert(); }, true},
        {[&] { t.FieldByName("Fornecedor").SetAsInteger(9); }, true},
        {[&] { t.Post(); }, false},
        {[&] { t.Append(); }, true},
        {[&] { t.Cancel(); }, false},
        {[&] { t.Close(); }, false},  // inactive
    };
    for (size_t i = 0; i < passos.size(); ++i) {
        passos[i].first();
        EXPECT_EQ(t.Editing(), passos[i].second) << "step " << i;
    }
}

TEST_F(MemTableTest, CachedUpdatesKeepAMarkColumnInTheClient) {
    t.CachedUpdates = true;
    t.First();
    t.Edit();
    t.FieldByName("Check").SetAsInteger(1);
    t.Post();
    t.Next();
    t.Delete();
    EXPECT_TRUE(t.UpdatesPending());
    EXPECT_EQ(t.RecordCount(), 2);
    t.CancelUpdates();
    EXPECT_EQ(t.RecordCount(), 3);
    t.First();
    EXPECT_EQ(t.FieldByName("Check").AsInteger(), 0);

    t.Edit();
    t.FieldByName("Check").SetAsInteger(1);
    t.Post();
    t.ApplyUpdates();  // nothing to write to: the rows are accepted
    t.CommitUpdates();
    EXPECT_FALSE(t.UpdatesPending());
    EXPECT_EQ(t.FieldByName("Check").AsInteger(), 1);
    t.EmptyTable();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_TRUE(t.Active());
}

TEST_F(MemTableTest, CalculatedAndLookupFieldsFollowTheRow) {
    db::MemTable forn;
    forn.FieldDefs.Add("CODIGO", db::FieldType::Integer);
    forn.FieldDefs.Add("NOME", db::FieldType::String, 20);
    forn.Open();
    forn.AppendRecord({1, "Primeiro"});
    forn.AppendRecord({2, "Segundo"});

    db::MemTable m;
    m.AddField("Fornecedor", db::FieldType::Integer);
    m.AddField("Valor", db::FieldType::Float);
    m.AddCalcField("Dobro", db::FieldType::Float);
    m.AddLookupField("NomeFornecedor", db::FieldType::String, &forn, "CODIGO", "NOME", "Fornecedor");
    m.OnCalcFields = [](db::Dataset& d) {
        d.FieldByName("Dobro").SetAsFloat(d.FieldByName("Valor").AsFloat() * 2);
    };
    m.Open();
    m.AppendRecord({2, 5.0});
    m.AppendRecord({1, 7.5});
    m.First();
    EXPECT_DOUBLE_EQ(m.FieldByName("Dobro").AsFloat(), 10);
    EXPECT_EQ(m.FieldByName("NomeFornecedor").AsString(), "Segundo");
    EXPECT_EQ(m.DisplayTextAt(1, m.FieldByName("NomeFornecedor")), "Primeiro");  // a grid row, no move
    EXPECT_EQ(m.RecNo(), 1);
    m.Edit();
    m.FieldByName("Valor").SetAsFloat(1);
    EXPECT_DOUBLE_EQ(m.FieldByName("Dobro").AsFloat(), 2);
    m.Cancel();
    EXPECT_DOUBLE_EQ(m.FieldByName("Dobro").AsFloat(), 10);
}

TEST_F(MemTableTest, AFailingCalculationInASortOrLookupLeavesTheCursorOnItsRow) {
    // Both walk the rows reading a calculated field, which the third row refuses.
    auto tabela = [](db::MemTable& m) {
        m.AddField("Codigo", db::FieldType::Integer);
        m.AddCalcField("Chave", db::FieldType::Integer);
        m.OnCalcFields = [](db::Dataset& d) {
            if (d.FieldByName("Codigo").AsInteger() == 3) throw rtl::Exception("sem chave");
            d.FieldByName("Chave").SetAsInteger(-d.FieldByName("Codigo").AsInteger());
        };
        m.Open();
        m.DisableControls();
        for (int c : {1, 2, 3}) m.AppendRecord({c});
        m.First();
    };
    db::MemTable ordena, procura;
    tabela(ordena);
    tabela(procura);
    EXPECT_THROW(ordena.SortOnFields("Chave"), rtl::Exception);
    EXPECT_EQ(ordena.FieldByName("Codigo").AsInteger(), 1);
    EXPECT_THROW(procura.Lookup("Codigo", rtl::Variant(3), "Chave"), rtl::Exception);
    EXPECT_EQ(procura.FieldByName("Codigo").AsInteger(), 1);
}

TEST_F(MemTableTest, BookmarksAndValidationRefusals) {
    t.Last();
    db::Bookmark last = t.GetBookmark();
    t.First();
    db::Bookmark first = t.GetBookmark();
    t.Delete();
    EXPECT_FALSE(t.BookmarkValid(first));
    EXPECT_THROW(t.GotoBookmark(first), db::EDatabaseError);
    t.GotoBookmark(last);
    EXPECT_EQ(t.FieldByName("Fornecedor").AsInteger(), 2);

    // A refusal (the silent abort) keeps the old value and reaches the writer.
    t.FieldByName("Valor").OnValidate = [](db::Field& f) {
        if (f.AsFloat() < 0) rtl::Abort();
    };
    t.Edit();
    EXPECT_THROW(t.FieldByName("Valor").SetAsFloat(-1), rtl::EAbort);
    EXPECT_DOUBLE_EQ(t.FieldByName("Valor").AsFloat(), 20);
    t.Post();
    EXPECT_FALSE(t.Modified());
}

TEST_F(MemTableTest, BookmarkAtReadsARowsBookmarkWithoutMoving) {
    t.SortOnFields("Fornecedor");
    t.First();
    int scrolls = 0;
    t.AfterScroll = [&](db::Dataset&) { ++scrolls; };
    const db::Bookmark second = t.BookmarkAt(1);
    const db::Bookmark third = t.BookmarkAt(2);
    EXPECT_FALSE(second.IsNull());
    EXPECT_NE(second, third);
    EXPECT_EQ(t.BookmarkAt(0), t.GetBookmark());
    EXPECT_EQ(t.RecNo(), 1);
    EXPECT_EQ(scrolls, 0);
    EXPECT_TRUE(t.BookmarkAt(-1).IsNull());
    EXPECT_TRUE(t.BookmarkAt(3).IsNull());
    // The bookmark names the record, not the position: after the first row
    // goes, the same record sits on row 0 and keeps its bookmark.
    t.Delete();
    EXPECT_EQ(t.BookmarkAt(0), second);
    EXPECT_EQ(t.BookmarkAt(1), third);
    t.GotoBookmark(third);
    EXPECT_EQ(t.FieldByName("Fornecedor").AsInteger(), 3);
    // Filtered out, a row has no bookmark to read.
    t.SetFilter("Fornecedor = 3");
    t.SetFiltered(true);
    EXPECT_EQ(t.BookmarkAt(0), third);
    EXPECT_TRUE(t.BookmarkAt(1).IsNull());
    t.Close();
    EXPECT_TRUE(t.BookmarkAt(0).IsNull());
}

TEST_F(MemTableTest, AnExceptionInABeforeEventAbandonsTheOperation) {
    struct Case {
        const char* name;
        db::DataSetNotifyEvent db::Dataset::*event;
        std::function<void(db::Dataset&)> op;
        db::DataSetState stateAfter;
        int countAfter;
    } cases[] = {
        {"BeforeInsert", &db::Dataset::BeforeInsert, [](db::Dataset& d) { d.Append(); }, db::dsBrowse, 3},
        {"BeforeEdit", &db::Dataset::BeforeEdit, [](db::Dataset& d) { d.Edit(); }, db::dsBrowse, 3},
        {"BeforeDelete", &db::Dataset::BeforeDelete, [](db::Dataset& d) { d.Delete(); }, db::dsBrowse, 3},
        {"BeforeScroll", &db::Dataset::BeforeScroll, [](db::Dataset& d) { d.Next(); }, db::dsBrowse, 3},
        {"BeforePost",
         &db::Dataset::BeforePost,
         [](db::Dataset& d) {
             d.Edit();
             d.FieldByName("Valor").SetAsFloat(99);
             d.Post();
         },
         db::dsEdit, 3},
        {"BeforeClose", &db::Dataset::BeforeClose, [](db::Dataset& d) { d.Close(); }, db::dsBrowse, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t.First();
        int recNo = t.RecNo();
        t.*(c.event) = [](db::Dataset&) { rtl::Abort(); };
        EXPECT_THROW(c.op(t), rtl::EAbort);
        EXPECT_EQ(t.State(), c.stateAfter);
        EXPECT_EQ(t.RecordCount(), c.countAfter);
        EXPECT_EQ(t.RecNo(), recNo);
        t.*(c.event) = nullptr;
        t.Cancel();
        EXPECT_DOUBLE_EQ(t.FieldByName("Valor").AsFloat(), 30);
    }
}

TEST_F(MemTableTest, FieldPropertiesGuardWrites) {
    db::MemTable m;
    m.FieldDefs.Add("CODIGO", db::FieldType::Integer);
    m.FieldDefs.Add("FOTO", db::FieldType::Blob);
    m.FieldDefs.Add("ATIVO", db::FieldType::Boolean);
    m.Open();
    m.Append();
    db::Field& codigo = m.FieldByName("CODIGO");
    codigo.ReadOnly = true;
    EXPECT_THROW(codigo.SetAsInteger(1), db::EDatabaseError);
    codigo.ReadOnly = false;
    codigo.OnSetText = [](db::Field& f, const std::string& text) { f.SetAsInteger(static_cast<int64_t>(text.size())); };
    codigo.SetText("abcd");
    EXPECT_EQ(codigo.AsInteger(), 4);
    db::Field& foto = m.FieldByName("FOTO");
    EXPECT_FALSE(foto.Modified());
    foto.SetAsBytes(rtl::Bytes{1, 2, 3});
    EXPECT_TRUE(foto.Modified());
    db::Field& ativo = m.FieldByName("ATIVO");
    ativo.DisplayValues = "Sim;Não";
    ativo.SetText("Não");
    EXPECT_FALSE(ativo.AsBoolean());
    EXPECT_EQ(ativo.DisplayText(), "Não");
    m.Post();
    EXPECT_FALSE(foto.Modified());  // posted: the flag belongs to the edit
    EXPECT_EQ(foto.AsBytes(), (rtl::Bytes{1, 2, 3}));
    EXPECT_THROW(m.FieldByName("NAO EXISTE"), db::EDatabaseError);

    db::MemTable c;
    c.FieldDefs.Add("CEP", db::FieldType::String, 8);
    c.Open();
    c.AppendRecord({"01310100"});
    c.FieldByName("CEP").EditMask = "99999-999;0;_";
    EXPECT_EQ(c.FieldByName("CEP").DisplayText(), "01310-100");
    EXPECT_EQ(c.FieldByName("CEP").AsString(), "01310100");
}

}  // namespace
