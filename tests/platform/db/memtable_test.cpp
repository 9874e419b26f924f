// The in-memory table: field definitions, the dataset interface and the
// change log, with no database behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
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

// The suppliers of the visible rows, in order, read as a grid reads them.
std::vector<int64_t> Visiveis(db::Dataset& d) {
    std::vector<int64_t> out;
    const db::Field& f = d.FieldByName("Fornecedor");
    for (int i = 0; i < d.RecordCount(); ++i) out.push_back(d.ValueAt(i, f).AsInteger());
    return out;
}

// The same rows walked with the cursor.
std::vector<int64_t> Percorridos(db::Dataset& d) {
    std::vector<int64_t> out;
    for (d.First(); !d.Eof(); d.Next()) out.push_back(d.FieldByName("Fornecedor").AsInteger());
    return out;
}

TEST_F(MemTableTest, PostsAndDeletesLeaveTheVisibleRowsInOrderWithOrWithoutAFilter) {
    // The rows are suppliers 3 (30), 1 (10) and 2 (20), in that order; a
    // filter keeps the values below 25.
    enum class Filtro { Nenhum, Texto, Evento };
    // Supplier 9 typed into a new row, inserted at the cursor or appended.
    auto novo = [](bool anexa, double valor) {
        return [anexa, valor](db::Dataset& d) {
            anexa ? d.Append() : d.Insert();
            d.FieldByName("Fornecedor").SetAsInteger(9);
            d.FieldByName("Valor").SetAsFloat(valor);
            d.Post();
        };
    };
    auto altera = [](const char* campo, double valor) {
        return [campo, valor](db::Dataset& d) {
            d.Edit();
            d.FieldByName(campo).SetAsFloat(valor);
            d.Post();
        };
    };
    auto apaga = [](db::Dataset& d) { d.Delete(); };
    struct Case {
        const char* name;
        Filtro filtro;
        int recNo;  // where the cursor stands first
        std::function<void(db::Dataset&)> op;
        std::vector<int64_t> visiveis;
        int64_t atual;  // the supplier the cursor stands on afterwards
        int recNoDepois;
        std::vector<int64_t> todos;  // every row once the filter is off
    } cases[] = {
        {"insert in the middle", Filtro::Nenhum, 2, novo(false, 5), {3, 9, 1, 2}, 9, 2, {3, 9, 1, 2}},
        {"insert at the top", Filtro::Nenhum, 1, novo(false, 5), {9, 3, 1, 2}, 9, 1, {9, 3, 1, 2}},
        {"append", Filtro::Nenhum, 1, novo(true, 5), {3, 1, 2, 9}, 9, 4, {3, 1, 2, 9}},
        {"edit", Filtro::Nenhum, 2, altera("Fornecedor", 7), {3, 7, 2}, 7, 2, {3, 7, 2}},
        {"delete in the middle", Filtro::Nenhum, 2, apaga, {3, 2}, 2, 2, {3, 2}},
        {"delete the last", Filtro::Nenhum, 3, apaga, {3, 1}, 1, 2, {3, 1}},
        {"edit out of the filter", Filtro::Texto, 1, altera("Valor", 50), {2}, 2, 1, {3, 1, 2}},
        {"edit out of the handler's filter", Filtro::Evento, 1, altera("Valor", 50), {2}, 2, 1, {3, 1, 2}},
        {"insert into the filter", Filtro::Texto, 2, novo(false, 5), {1, 9, 2}, 9, 2, {3, 1, 9, 2}},
        {"append outside the filter", Filtro::Evento, 1, novo(true, 99), {1, 2}, 1, 1, {3, 1, 2, 9}},
        {"delete under the filter", Filtro::Texto, 1, apaga, {2}, 2, 1, {3, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db::MemTable m;
        m.FieldDefs.Add("Fornecedor", db::FieldType::Integer);
        m.FieldDefs.Add("Valor", db::FieldType::Float);
        m.Open();
        for (auto [f, v] : std::vector<std::pair<int, double>>{{3, 30.0}, {1, 10.0}, {2, 20.0}}) m.AppendRecord({f, v});
        if (c.filtro == Filtro::Texto) m.SetFilter("Valor < 25");
        if (c.filtro == Filtro::Evento)
            m.OnFilterRecord = [](db::Dataset& d, bool& aceita) { aceita = d.FieldByName("Valor").AsFloat() < 25; };
        m.SetFiltered(c.filtro != Filtro::Nenhum);
        m.SetRecNo(c.recNo);
        // A bookmark of the last visible row.
        m.Last();
        const int64_t ultimo = m.FieldByName("Fornecedor").AsInteger();
        const db::Bookmark marca = m.GetBookmark();
        m.SetRecNo(c.recNo);
        c.op(m);
        EXPECT_EQ(m.State(), db::dsBrowse);
        EXPECT_EQ(Visiveis(m), c.visiveis);
        EXPECT_EQ(m.FieldByName("Fornecedor").AsInteger(), c.atual);
        EXPECT_EQ(m.RecNo(), c.recNoDepois);
        EXPECT_FALSE(m.Eof());
        EXPECT_FALSE(m.Bof());
        EXPECT_EQ(Percorridos(m), c.visiveis);
        // The bookmark still finds its row, unless the row is gone.
        if (std::find(c.visiveis.begin(), c.visiveis.end(), ultimo) != c.visiveis.end()) {
            ASSERT_TRUE(m.BookmarkValid(marca));
            m.GotoBookmark(marca);
            EXPECT_EQ(m.FieldByName("Fornecedor").AsInteger(), ultimo);
        } else {
            EXPECT_FALSE(m.BookmarkValid(marca));
        }
        // Without the filter every row is there again, in the order the
        // changes left them.
        m.SetFiltered(false);
        EXPECT_EQ(Visiveis(m), c.todos);
        EXPECT_EQ(Percorridos(m), c.todos);
    }
}

TEST_F(MemTableTest, OldValueIsWhatTheRowHeldBeforeItsEditThroughPostAndCancel) {
    for (bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached updates" : "rows in the client");
        db::MemTable m;
        m.FieldDefs.Add("Fornecedor", db::FieldType::Integer);
        m.FieldDefs.Add("Nome", db::FieldType::String, 20);
        m.FieldDefs.Add("Valor", db::FieldType::Float);
        m.Open();
        m.AppendRecord({3, "Gama", 30.0});
        m.AppendRecord({1, "Alfa", 10.0});
        m.CachedUpdates = cached;
        db::Field& valor = m.FieldByName("Valor");
        db::Field& nome = m.FieldByName("Nome");
        // Posted without cached updates, the row's value is its old one;
        // with them, the value as read stays old until the log is committed.
        const double lido = 30, postado = cached ? 30 : 31;
        m.First();
        m.Edit();
        valor.SetAsFloat(31);
        EXPECT_DOUBLE_EQ(valor.OldValue().AsFloat(), lido);
        m.Post();
        EXPECT_DOUBLE_EQ(valor.AsFloat(), 31);
        EXPECT_DOUBLE_EQ(valor.OldValue().AsFloat(), postado);
        m.Edit();
        EXPECT_EQ(m.GetUpdateStatus(), cached ? db::UpdateStatus::Modified : db::UpdateStatus::Unmodified);
        valor.SetAsFloat(32);
        EXPECT_DOUBLE_EQ(valor.OldValue().AsFloat(), postado);
        m.Cancel();
        EXPECT_DOUBLE_EQ(valor.AsFloat(), 31);
        EXPECT_DOUBLE_EQ(valor.OldValue().AsFloat(), postado);

        // The next row's edit shows that row, nothing of the one edited before.
        m.Next();
        m.Edit();
        EXPECT_EQ(m.FieldByName("Fornecedor").AsInteger(), 1);
        EXPECT_DOUBLE_EQ(valor.AsFloat(), 10);
        // A refused value leaves what the field showed: the row's value
        // before any write, the accepted one after it.
        valor.OnValidate = [](db::Field& f) {
            if (f.AsFloat() < 0) rtl::Abort();
        };
        EXPECT_THROW(valor.SetAsFloat(-1), rtl::EAbort);
        EXPECT_DOUBLE_EQ(valor.AsFloat(), 10);
        valor.SetAsFloat(11);
        EXPECT_THROW(valor.SetAsFloat(-2), rtl::EAbort);
        EXPECT_DOUBLE_EQ(valor.AsFloat(), 11);
        EXPECT_DOUBLE_EQ(valor.OldValue().AsFloat(), 10);
        valor.OnValidate = nullptr;
        valor.SetAsFloat(10);
        nome.Clear();
        EXPECT_TRUE(nome.IsNull());
        EXPECT_EQ(nome.OldValue().AsString(), "Alfa");
        m.Post();
        EXPECT_TRUE(nome.IsNull());
        m.Prior();
        EXPECT_EQ(nome.AsString(), "Gama");
        EXPECT_DOUBLE_EQ(valor.AsFloat(), 31);

        // A new row has no old value while it is typed; posted with cached
        // updates it stays new until the log is committed.
        m.Append();
        m.FieldByName("Fornecedor").SetAsInteger(9);
        valor.SetAsFloat(1);
        EXPECT_TRUE(valor.OldValue().IsNull());
        m.Post();
        m.Edit();
        valor.SetAsFloat(2);
        EXPECT_EQ(valor.OldValue().IsNull(), cached);
        m.Post();
        if (cached) {
            m.CancelUpdates();
            EXPECT_EQ(Percorridos(m), (std::vector<int64_t>{3, 1}));
            m.First();
            EXPECT_DOUBLE_EQ(valor.AsFloat(), 30);
            m.Next();
            EXPECT_EQ(nome.AsString(), "Alfa");
        }
    }
}

TEST(MemTableFields, ANameAskedBeforeItsFieldExistedFindsTheFieldOnceItDoes) {
    db::MemTable m;
    m.AddField("Codigo", db::FieldType::Integer);
    EXPECT_EQ(m.FindField("Descricao"), nullptr);
    EXPECT_THROW(m.FieldByName("DESCRICAO"), db::EDatabaseError);
    db::Field& descricao = m.AddField("Descricao", db::FieldType::String, 30);
    EXPECT_EQ(m.FindField("Descricao"), &descricao);
    EXPECT_EQ(&m.FieldByName("DESCRICAO"), &descricao);
    EXPECT_EQ(&m.FieldByName(std::string(" descricao ")), &descricao);
    EXPECT_THROW(m.AddField("descricao", db::FieldType::String), db::EDatabaseError);

    // Fields made from definitions at each open.
    db::MemTable d;
    d.FieldDefs.Add("Codigo", db::FieldType::Integer);
    d.Open();
    EXPECT_EQ(d.FindField("Valor"), nullptr);
    d.Close();
    d.FieldDefs.Add("Valor", db::FieldType::Float);
    d.Open();
    ASSERT_NE(d.FindField("Valor"), nullptr);
    EXPECT_EQ(d.FindField("valor")->DataType(), db::FieldType::Float);

    // A wide row asked for every name in two spellings and for as many
    // absent ones, twice: the answers stay the same however many are kept.
    db::MemTable w;
    for (int i = 1; i <= 300; ++i) w.FieldDefs.Add("Campo_" + std::to_string(i), db::FieldType::Integer);
    w.Open();
    for (int vez = 0; vez < 2; ++vez)
        for (int i = 1; i <= 300; ++i) {
            const std::string n = std::to_string(i);
            ASSERT_EQ(w.FindField("CAMPO_" + n), &w.Fields(i - 1)) << n;
            ASSERT_EQ(&w.FieldByName("campo_" + n), &w.Fields(i - 1)) << n;
            ASSERT_EQ(w.FindField("Campo_" + n + "_"), nullptr) << n;
        }
}

// A control that leaves while the data source tells its siblings is not told
// afterwards, however many controls the source has; the rest hear it once.
TEST(MemTableLinks, AControlThatLeavesWhileTheOthersAreToldHearsNoMore) {
    struct Link : db::DataLink {
        std::function<void()> onChange;
        int told = 0;
        void DataSetChanged() override {
            ++told;
            if (onChange) onChange();
        }
    };
    for (size_t controls : {3, 40}) {
        SCOPED_TRACE(controls);
        db::MemTable m;
        m.FieldDefs.Add("Codigo", db::FieldType::Integer);
        m.Open();
        db::DataSource ds(&m);
        std::vector<std::unique_ptr<Link>> links;
        for (size_t i = 0; i < controls; ++i) {
            links.push_back(std::make_unique<Link>());
            links.back()->SetDataSource(&ds);
        }
        // The first sends the second away; the last leaves by itself.
        links.front()->onChange = [&] { links[1]->SetDataSource(nullptr); };
        links.back()->onChange = [&] { links.back()->SetDataSource(nullptr); };
        m.Refilter();  // the rows changed as a whole, once
        for (size_t i = 0; i < controls; ++i) EXPECT_EQ(links[i]->told, i == 1 ? 0 : 1) << "control " << i;
        m.Refilter();
        for (size_t i = 0; i < controls; ++i)
            EXPECT_EQ(links[i]->told, i == 1 ? 0 : i + 1 == controls ? 1 : 2) << "control " << i;
    }
}

}  // namespace
