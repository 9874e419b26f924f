// The bind scanner, statement lines, databases, stored procedures, fields
// and data links.
#include <gtest/gtest.h>

#include "platform/db/connections.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"

namespace {

TEST(ScanSql, FindsBindsOutsideLiteralsAndComments) {
    struct Case {
        const char* sql;
        std::vector<std::string> names;
        const char* unescaped;
    } cases[] = {
        {"select * from t where a = :a and b=:B_2", {"a", "B_2"}, "select * from t where a = :a and b=:B_2"},
        {"select ':x', \":y\" from t -- :z\nwhere c = :c /* :w */", {"c"},
         "select ':x', \":y\" from t -- :z\nwhere c = :c /* :w */"},
        {"select a::b, '::' from t where d >= ::d1", {}, "select a:b, '::' from t where d >= :d1"},
        {"x := :v; y := 'it''s :no'", {"v"}, "x := :v; y := 'it''s :no'"},
        {"where n = :número and m = :1", {"número", "1"}, "where n = :número and m = :1"},
        {"select 1 from dual where a = :a or b = :A", {"a", "A"}, "select 1 from dual where a = :a or b = :A"},
    };
    for (const auto& c : cases) {
        std::string u;
        auto binds = db::ScanSql(c.sql, &u);
        std::vector<std::string> names;
        for (const auto& b : binds) {
            names.push_back(b.name);
            EXPECT_EQ(std::string(c.sql).substr(b.offset, b.length), ":" + b.name);
        }
        EXPECT_EQ(names, c.names) << c.sql;
        EXPECT_EQ(u, c.unescaped) << c.sql;
    }
}

TEST(StringList, TextSplitsAnyLineBreakAndNotifies) {
    db::StringList l;
    int changes = 0;
    l.OnChange = [&] { ++changes; };
    l.SetText("a\r\nb\nc\rd\r\n");
    EXPECT_EQ(l.Lines(), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(l.Text(), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(l.Joined(), "a\nb\nc\nd");
    l.BeginUpdate();
    l.Add("e");
    l.Set(0, "z");
    l.EndUpdate();
    EXPECT_EQ(changes, 2);
    l.Clear();
    l.Add("USER NAME=korva");
    EXPECT_EQ(l.Values("user name"), "korva");
}

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.DriverName = "SQLITE";
        db.Params.Add("DATABASE=:memory:");
        db.AfterConnect = [this](db::Database&) { ++connects; };
        db.Open();
        db.Execute("CREATE TABLE T (ID INTEGER PRIMARY KEY, NOME VARCHAR(10) NOT NULL, VALOR NUMBER(10,2))");
        db.Execute("INSERT INTO T VALUES (1, 'um', 1.5)");
        db.Execute("INSERT INTO T VALUES (2, 'dois', 2)");
    }
    db::Database db{"Data_Base"};
    int connects = 0;
};

TEST_F(DatabaseTest, FoundByNameAndAdoptionRunsNoConnectHandler) {
    EXPECT_EQ(db::Database::Find("DATA_BASE"), &db);
    EXPECT_EQ(db::Database::Find("nenhum"), nullptr);
    EXPECT_EQ(connects, 1);
    db.Open();  // already connected: nothing runs again
    EXPECT_EQ(connects, 1);

    db::Database adopted("Host_Base");
    int hostConnects = 0;
    adopted.AfterConnect = [&](db::Database&) { ++hostConnects; };
    adopted.Adopt(db.Handle());
    EXPECT_TRUE(adopted.Connected());
    EXPECT_EQ(hostConnects, 0);
    db::Query q("host_base");
    q.SQL.Add("SELECT COUNT(*) AS N FROM T");
    q.Open();
    EXPECT_EQ(q.FieldByName("N").AsInteger(), 2);
    EXPECT_EQ(adopted.DataSetCount(), 1);
    adopted.Close();  // closes its datasets, leaves the adopted connection open
    EXPECT_FALSE(q.Active());
    EXPECT_TRUE(db.Connected());
    EXPECT_NO_THROW(db.Execute("SELECT 1"));
}

// A query named for its database opens on whichever database bears that
// name at each open: one made after the first has gone, none once it is
// renamed, the first again when it takes the name back.
TEST_F(DatabaseTest, AQueryOpensOnTheDatabaseThatBearsItsNameAtEachOpen) {
    db::Query q("Loja");
    q.SQL.Add("SELECT COUNT(*) AS N FROM T");
    auto opened = [&](db::Database& on) {
        q.Open();
        const bool there = q.Active() && on.DataSetCount() == 1;
        q.Close();
        return there;
    };
    {
        db::Database first("Loja");
        first.Adopt(db.Handle());
        EXPECT_TRUE(opened(first));
    }
    db::Database second("Loja");
    second.Adopt(db.Handle());
    EXPECT_TRUE(opened(second));
    second.DatabaseName = "Outra";
    EXPECT_THROW(q.Open(), db::EDatabaseError);
    second.DatabaseName = "Loja";
    EXPECT_TRUE(opened(second));
}

TEST_F(DatabaseTest, StoredProcBuildsTheCallForTheDriverOrRefuses) {
    db::StoredProc sp("Data_Base");
    sp.StoredProcName = "KORVA.PKG_KORVA.GRAVA";
    sp.Params.CreateParam(db::FieldType::Float, "p_codigo").SetAsFloat(1);
    sp.Params.CreateParam(db::FieldType::String, "p_retorno", db::ParamDir::Output);
    std::string msg;
    try {
        sp.ExecProc();
    } catch (db::EDatabaseError& e) {
        msg = e.Message;
    }
    EXPECT_NE(msg.find("not supported by the SQLITE driver"), std::string::npos) << msg;

    db::Database ora("Ora_Base", "ORACLE");  // not connected: the text only
    db::StoredProc call("Ora_Base");
    call.StoredProcName = "KORVA.PKG_KORVA.GRAVA";
    call.Params = sp.Params;
    EXPECT_EQ(call.CallText(), "BEGIN KORVA.PKG_KORVA.GRAVA(:p_codigo, :p_retorno); END;");
    call.Params.CreateParam(db::FieldType::Float, "Result", db::ParamDir::Result);
    EXPECT_EQ(call.CallText(), "BEGIN :Result := KORVA.PKG_KORVA.GRAVA(:p_codigo, :p_retorno); END;");
    db::Database odbcDb("Odbc_Base", "ODBC");
    db::StoredProc viaOdbc("Odbc_Base");
    viaOdbc.StoredProcName = "GRAVA";
    viaOdbc.Params = sp.Params;
    EXPECT_EQ(viaOdbc.CallText(), "{call GRAVA(:p_codigo, :p_retorno)}");
}

TEST_F(DatabaseTest, FieldWritesConvertValidateAndKeepTheRowConsistent) {
    db::Query q("Data_Base");
    q.CachedUpdates = true;
    q.SQL.Add("SELECT * FROM T ORDER BY ID");
    q.Open();
    db::Field& valor = q.FieldByName("VALOR");
    db::Field& nome = q.FieldByName("NOME");
    EXPECT_THROW(valor.SetAsFloat(1), db::EDatabaseError);  // not editing
    q.Edit();
    valor.SetText("1234,56");
    EXPECT_DOUBLE_EQ(valor.AsFloat(), 1234.56);
    EXPECT_THROW(valor.SetAsString("abc"), rtl::EConvertError);
    EXPECT_DOUBLE_EQ(valor.AsFloat(), 1234.56);  // a refused text changes nothing

    std::vector<std::string> changes;
    nome.OnValidate = [](db::Field& f) {
        if (f.AsString() == "proibido") throw rtl::Exception("Nome inválido");
    };
    nome.OnChange = [&](db::Field& f) { changes.push_back(f.AsString()); };
    EXPECT_THROW(nome.SetAsString("proibido"), rtl::Exception);
    EXPECT_EQ(nome.AsString(), "um");
    nome.SetAsString("aceito");
    EXPECT_EQ(changes, (std::vector<std::string>{"aceito"}));
    EXPECT_EQ(nome.OldValue().AsString(), "um");

    nome.Required = true;
    nome.Clear();
    try {
        q.Post();
        FAIL() << "a required field was posted empty";
    } catch (db::EDatabaseError& e) {
        EXPECT_NE(e.Message.find("O campo 'NOME' deve ser informado"), std::string::npos);
    }
    EXPECT_EQ(q.State(), db::dsEdit);
    q.Cancel();
    EXPECT_EQ(nome.AsString(), "um");
    EXPECT_FALSE(q.UpdatesPending());
}

TEST_F(DatabaseTest, PersistentFieldsBindByNameAndKeepTheirSettings) {
    db::Query q("Data_Base");
    q.Name = "Q_T";
    q.SQL.Add("SELECT ID, NOME, VALOR FROM T ORDER BY ID");
    db::Field& valor = q.AddField("valor", db::FieldType::Currency);
    valor.DisplayFormat = "#,##0.00";
    q.AddField("ID", db::FieldType::Float);
    q.AddCalcField("ROTULO", db::FieldType::String, 20);
    q.OnCalcFields = [](db::Dataset& d) {
        d.FieldByName("ROTULO").SetAsString(d.FieldByName("ID").AsString() + ":" + d.FieldByName("VALOR").DisplayText());
    };
    q.Open();
    EXPECT_EQ(q.FieldCount(), 3);            // NOME was not asked for
    EXPECT_EQ(q.FindField("NOME"), nullptr);
    EXPECT_EQ(q.FieldByName("ROTULO").AsString(), "1:1,50");
    q.Next();
    EXPECT_EQ(q.FieldByName("ROTULO").AsString(), "2:2,00");
    q.Close();
    EXPECT_EQ(&q.FieldByName("VALOR"), &valor);  // they outlive Close

    q.AddField("SUMIU", db::FieldType::String);
    try {
        q.Open();
        FAIL();
    } catch (db::EDatabaseError& e) {
        EXPECT_NE(e.Message.find("Q_T: Field 'SUMIU' not found"), std::string::npos) << e.Message;
    }
    EXPECT_FALSE(q.Active());
}

// A control's side of a data source: records what it was told.
class RecordingLink : public db::DataLink {
public:
    std::vector<std::string> events;
    std::string pendingText;  // typed, not yet written
    db::Field* field = nullptr;

protected:
    void ActiveChanged() override {
        events.push_back(Active() ? "active" : "inactive");
        field = Active() ? DataSet()->FindField("NOME") : nullptr;
    }
    void DataSetChanged() override { events.push_back("data"); }
    void DataSetScrolled() override { events.push_back("scroll"); }
    void RecordChanged(db::Field* f) override { events.push_back("record:" + (f ? f->FieldName() : "*")); }
    void EditingChanged() override { events.push_back(Editing() ? "editing" : "browsing"); }
    void UpdateData() override {
        events.push_back("update");
        if (!pendingText.empty()) field->SetText(pendingText);
        pendingText.clear();
    }
};

TEST_F(DatabaseTest, DataLinksHearTheDatasetAndWriteTypedTextBeforePost) {
    db::Query q("Data_Base");
    q.CachedUpdates = true;
    q.SQL.Add("SELECT * FROM T ORDER BY ID");
    db::DataSource ds(&q);
    RecordingLink link;
    link.SetDataSource(&ds);
    q.Open();
    q.Next();
    ASSERT_TRUE(link.Edit());  // AutoEdit
    link.pendingText = "digitado";
    q.Post();
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "digitado");
    std::vector<std::string> want = {"inactive", "active", "scroll", "editing", "update", "record:NOME",
                                     "browsing", "data"};
    EXPECT_EQ(link.events, want);

    link.events.clear();
    ds.AutoEdit = false;
    EXPECT_FALSE(link.Edit());
    q.DisableControls();
    q.First();
    q.Next();
    EXPECT_TRUE(link.events.empty());
    q.EnableControls();
    EXPECT_EQ(link.events, (std::vector<std::string>{"data"}));
    q.Close();
    EXPECT_EQ(link.field, nullptr);
}

}  // namespace

// One number reads alike in the grid and in its edit: without an edit format
// the edit text keeps the display format's decimals (without the grouping),
// and a number typed as it is shown reads back as that number.
TEST(FieldText, TheEditTextFollowsTheDisplayFormatAndGroupedNumbersReadBack) {
    db::MemTable t;
    t.FieldDefs.Add("VALOR_UNITARIO", db::FieldType::Float);
    t.FieldDefs.Add("VALOR", db::FieldType::Currency);
    t.FieldDefs.Add("QUANTIDADE", db::FieldType::Float);
    t.CreateDataSet();
    t.AppendRecord({rtl::Variant(48000.0), rtl::Variant(95000.0), rtl::Variant(10.0)});
    db::Field& unitario = t.FieldByName("VALOR_UNITARIO");
    db::Field& valor = t.FieldByName("VALOR");
    db::Field& quantidade = t.FieldByName("QUANTIDADE");
    unitario.DisplayFormat = "###,##0.0000000";
    valor.DisplayFormat = ",0.00";
    EXPECT_EQ(unitario.DisplayText(), "48.000,0000000");
    EXPECT_EQ(unitario.Text(), "48000,0000000");
    EXPECT_EQ(valor.DisplayText(), "95.000,00");
    EXPECT_EQ(valor.Text(), "95000,00");
    EXPECT_EQ(quantidade.Text(), "10");  // no format: the number as it is
    valor.EditFormat = "0.0";
    EXPECT_EQ(valor.Text(), "95000,0");  // an edit format of its own wins

    t.Edit();
    struct Caso {
        const char* digitado;
        double lido;
    } aceitos[] = {{"95.000,00", 95000}, {"1.234.567,5", 1234567.5}, {"-2.500", -2500}, {"48000,25", 48000.25}};
    for (const Caso& c : aceitos) {
        valor.SetText(c.digitado);
        EXPECT_DOUBLE_EQ(valor.AsFloat(), c.lido) << c.digitado;
        unitario.SetText(c.digitado);
        EXPECT_DOUBLE_EQ(unitario.AsFloat(), c.lido) << c.digitado;
    }
    // Dots that are not groups of three stay a wrong number.
    for (const char* errado : {"1.5", "12.34,00", "1..000", ".500"}) {
        EXPECT_THROW(unitario.SetText(errado), rtl::EConvertError) << errado;
        EXPECT_DOUBLE_EQ(unitario.AsFloat(), 48000.25) << errado;
    }
    t.Cancel();
}

// A decimal column without a format of its own shows its declared places:
// grouped for reading, plain for typing; a format given by the screen wins,
// and a column without declared places shows the number as it is.
TEST(FieldText, ADecimalColumnWithoutAFormatShowsItsDeclaredPlaces) {
    db::MemTable t;
    t.FieldDefs.Add("VALOR", db::FieldType::Float);
    t.FieldDefs[0].Scale = 2;
    t.FieldDefs.Add("VALOR_UNITARIO", db::FieldType::Float);
    t.FieldDefs[1].Scale = 7;
    t.FieldDefs.Add("FATOR", db::FieldType::Float);
    t.CreateDataSet();
    t.AppendRecord({rtl::Variant(95000.0), rtl::Variant(48000.0), rtl::Variant(2.5)});
    db::Field& valor = t.FieldByName("VALOR");
    db::Field& unitario = t.FieldByName("VALOR_UNITARIO");
    db::Field& fator = t.FieldByName("FATOR");
    EXPECT_EQ(valor.DisplayText(), "95.000,00");
    EXPECT_EQ(valor.Text(), "95000,00");
    EXPECT_EQ(unitario.DisplayText(), "48.000,0000000");
    EXPECT_EQ(unitario.Text(), "48000,0000000");
    EXPECT_EQ(fator.DisplayText(), "2,5");
    EXPECT_EQ(valor.AsString(), "95000");  // the value itself is untouched

    unitario.DisplayFormat = ",0.00";
    EXPECT_EQ(unitario.DisplayText(), "48.000,00");
    EXPECT_EQ(unitario.Text(), "48000,00");

    t.Edit();
    valor.SetText("95.000,00");
    EXPECT_DOUBLE_EQ(valor.AsFloat(), 95000);
    valor.Clear();
    EXPECT_EQ(valor.DisplayText(), "");
    t.Cancel();
}

namespace {

TEST_F(DatabaseTest, NamedConnectionsAreFoundByTheirOwnNameUntilTheyGo) {
    EXPECT_EQ(db::FindConnection("Global_Library"), nullptr);
    try {
        db::ConnectionByName("Global_Library");
        FAIL() << "nothing is registered under the name";
    } catch (const db::EDatabaseError& e) {
        EXPECT_EQ(e.Message, "A conexão \"Global_Library\" não está registrada.");
    }
    db::RegisterConnection("Global_Library", db);
    EXPECT_EQ(&db::ConnectionByName("GLOBAL_LIBRARY"), &db);
    {
        // The name moves to another connection; one that goes is forgotten.
        db::Database segunda("Segunda");
        db::RegisterConnection("global_library", segunda);
        EXPECT_EQ(db::FindConnection("Global_Library"), &segunda);
    }
    EXPECT_EQ(db::FindConnection("Global_Library"), nullptr);
    db::RegisterConnection("Global_Library", db);
    db::UnregisterConnection("Global_Library");
    EXPECT_EQ(db::FindConnection("Global_Library"), nullptr);
    db::UnregisterConnection("Global_Library");  // nothing left: nothing happens
}

}  // namespace
