// Behaviour of queries, update objects, transactions and the dataset cursor
// through a real store, the same on every driver.
#include "driver_cases.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/db/faults.h"
#include "platform/db/query.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"

namespace dbtest {

namespace {

// Points a database at its store before Open: the ODBC driver gets a whole connection string that
// names the SQLite3 driver, any other driver a plain DATABASE entry with the path. Params is
// cleared first, so configuring the same object twice leaves a single entry.
void Configure(db::Database& d, const std::string& driver, const std::string& path) {
    d.DriverName = driver;
    d.Params.Clear();
    if (driver == "ODBC")
        d.Params.Add("CONNECTION STRING=DRIVER=SQLite3;Database=" + path);
    else
        d.Params.Add("DATABASE=" + path);
}

// SetUp runs these in order, tables before rows. The tests lean on the data: QTD equals ID,
// EMISSAO is NULL in the three notes, 'beta' is in lower case for the case-sensitive comparisons,
// and note 1 has two items, note 2 one and note 3 none. A changed row here shifts the counts
// expected further down.
const char* kSchema[] = {
    "CREATE TABLE NOTA (ID INTEGER PRIMARY KEY, NOME VARCHAR(40), VALOR DOUBLE, EMISSAO DATE, QTD INTEGER)",
    "CREATE TABLE ITEM (ID INTEGER PRIMARY KEY, NOTA_ID INTEGER, DESCR VARCHAR(30))",
    "INSERT INTO NOTA VALUES (1, 'Alfa', 1234.5, NULL, 1)",
    "INSERT INTO NOTA VALUES (2, 'beta', 10, NULL, 2)",
    "INSERT INTO NOTA VALUES (3, 'Bravo', 0.25, NULL, 3)",
    "INSERT INTO ITEM VALUES (10, 1, 'a1')",
    "INSERT INTO ITEM VALUES (11, 1, 'a2')",
    "INSERT INTO ITEM VALUES (20, 2, 'b1')",
};

// Runs f and gives back the message of the rtl::Exception it throws. When nothing is thrown the
// marker text comes back, so a caller searching for the expected words fails and prints the
// marker. Exceptions of other types pass through to the test framework.
std::string FirstMessage(const std::function<void()>& f) {
    try {
        f();
    } catch (rtl::Exception& e) {
        return e.Message;
    }
    return "<no error>";
}

}  // namespace

// Gives each test a store of its own: a new file, one open session named Data_Base, and the tables
// and rows of kSchema. The queries in the tests find the session by that name, not through db_.
void DriverTest::SetUp() {
    // The counter tells apart the tests of one process and the process id tells apart processes
    // running side by side, so no two of them share a file.
    static std::atomic<int> n{0};
    path_ = (std::filesystem::temp_directory_path() /
             ("korva_db_" + std::to_string(getpid()) + "_" + std::to_string(++n) + ".db"))
                .string();
    // A file left by an earlier process with the same id would make the CREATE TABLE statements
    // fail.
    std::remove(path_.c_str());
    db_ = std::make_unique<db::Database>("Data_Base");
    Configure(*db_, GetParam(), path_);
    db_->Open();
    for (const char* s : kSchema) db_->Execute(s);
}

void DriverTest::TearDown() {
    // The session goes before its file is removed, so the file is no longer held open when it is
    // deleted.
    db_.reset();
    std::remove(path_.c_str());
}

// Opens a second session on the same file with the same driver. The caller owns it and must keep
// it alive while queries that name it are in use, since they find it by name alone.
std::unique_ptr<db::Database> DriverTest::OpenAnother(const std::string& name) {
    auto d = std::make_unique<db::Database>(name);
    Configure(*d, GetParam(), path_);
    d->Open();
    return d;
}

// Turns both tables into one text, read through a separate session, so two calls can be compared
// to show that the store did not change. Fields end in a bar and rows in a line break: item 10
// becomes "10|1|a1|". Both queries are ordered by ID, which keeps equal contents equal as text.
std::string DriverTest::Store() {
    // Declared before the queries so that it is destroyed after them; they look it up by the name
    // Other_Session.
    auto other = OpenAnother("Other_Session");
    std::string out;
    for (const char* sql : {"SELECT ID, NOME, VALOR, QTD FROM NOTA ORDER BY ID", "SELECT ID, NOTA_ID, DESCR FROM ITEM ORDER BY ID"}) {
        db::Query q("Other_Session");
        q.SQL.Add(sql);
        q.Open();
        for (; !q.Eof(); q.Next()) {
            for (int i = 0; i < q.FieldCount(); ++i) out += q.Fields(i).AsString() + "|";
            out += "\n";
        }
        // Marks where one table ends, so rows of NOTA and ITEM cannot run together in the
        // comparison.
        out += "--\n";
    }
    return out;
}

// Counts the rows of NOTA as another session sees them, which is how the tests tell written
// changes from pending ones. The condition goes into the SQL as it stands; an empty one counts the
// whole table.
int64_t DriverTest::Count(const std::string& where) {
    auto other = OpenAnother("Other_Session");
    db::Query q("Other_Session");
    q.SQL.Add("SELECT COUNT(*) AS N FROM NOTA" + (where.empty() ? "" : " WHERE " + where));
    q.Open();
    return q.FieldByName("N").AsInteger();
}

// ---------------------------------------------------------------------------
// Parameters

TEST_P(DriverTest, ParametersAreNamedCaseInsensitiveAndSharedByRepeatedNames) {
    db::Query q("data_base");  // the database is found in any letter case
    q.SQL.Add("SELECT NOME FROM NOTA");
    // Three placeholders but two parameters: :id and :ID are one, and it keeps the spelling met
    // first, "id". Setting it to 3 fills both places, and with Outro at 1 the query finds notes 1
    // and 3.
    q.SQL.Add("WHERE ID = :id OR ID = :Outro OR ID = :ID");
    ASSERT_EQ(q.ParamCount(), 2);
    EXPECT_EQ(q.Params[0].Name, "id");
    q.ParamByName("ID").SetAsInteger(3);
    q.ParamByName("outro").SetAsFloat(1);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);

    // A new text keeps the values of the names that remain.
    q.SQL.SetText("SELECT NOME FROM NOTA WHERE ID = :ID AND NOME <> :NOME");
    // Changing the text closes the open query. The value 3 set as "ID" stays with the new text's
    // :ID, while NOME is new and has no value until it is set below.
    EXPECT_FALSE(q.Active());
    ASSERT_EQ(q.ParamCount(), 2);
    EXPECT_EQ(q.ParamByName("id").AsInteger(), 3);
    EXPECT_FALSE(q.ParamByName("NOME").Bound());
    q.ParamByName("NOME").SetAsString("x");
    q.Open();
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "Bravo");
}

// A long text's names are kept once scanned: the same text run again, a
// text that differs in one name only, and more long texts than are kept
// each get their own parameters.
TEST_P(DriverTest, ALongStatementRunAgainGetsTheSameParametersEveryTime) {
    // Builds a statement of at least 700 characters with two real parameters, Id and the given
    // name. The names in the filler stand in literals and comments, so a scanner that took one of
    // them would raise the count above 2.
    auto longText = [](const std::string& second) {
        std::string sql = "SELECT NOME FROM NOTA WHERE (ID = :Id OR ID = :" + second + ")";
        // Filler the scanner walks: literals and comments with colons in them.
        while (sql.size() < 700) sql += "\n AND NOME <> ':naoE' /* :nem */ -- :isto";
        // The line break ends the -- comment of the last filler line; without it this condition
        // and the ORDER BY would be part of the comment. :id repeats :Id, so the count stays at 2.
        return sql + "\n AND QTD >= :id ORDER BY ID";
    };
    // The two texts take turns, so from the second run on each is a text seen before, with a text
    // differing in one name handled in between. With Id at 1 and the other at 3, notes 1 and 3
    // pass QTD >= 1, and Alfa comes first.
    for (int run = 0; run < 3; ++run) {
        for (const char* second : {"OUTRO", "Terceiro"}) {
            SCOPED_TRACE(std::to_string(run) + " " + second);
            db::Query q("Data_Base");
            q.SQL.SetText(longText(second));
            ASSERT_GE(q.Text().size(), 512u);
            ASSERT_EQ(q.ParamCount(), 2);
            EXPECT_EQ(q.Params[0].Name, "Id");
            EXPECT_EQ(q.Params[1].Name, second);
            q.ParamByName("ID").SetAsInteger(1);
            q.ParamByName(second).SetAsInteger(3);
            q.Open();
            EXPECT_EQ(q.RecordCount(), 2);
            EXPECT_EQ(q.FieldByName("NOME").AsString(), "Alfa");
        }
    }
    // More distinct long texts than are kept: each still has its own names.
    for (int i = 0; i < 2100; ++i) {
        // Setting the text is enough to get the parameters, so these queries are not opened and
        // the loop costs no statements on the store.
        db::Query q("Data_Base");
        q.SQL.SetText(longText("P" + std::to_string(i)));
        ASSERT_EQ(q.ParamCount(), 2);
        ASSERT_EQ(q.Params[1].Name, "P" + std::to_string(i));
    }
    // A text from the first loop comes back after 2100 others and must work whether or not its
    // names are still kept. Both parameters are 2, so ID = 2 and QTD >= 2 leave beta.
    db::Query q("Data_Base");
    q.SQL.SetText(longText("OUTRO"));
    q.ParamByName("id").SetAsInteger(2);
    q.ParamByName("outro").SetAsInteger(2);
    q.Open();
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "beta");
}

// What a query binds and reads follows what it is at each open, whatever an
// earlier open of the same text found: parameters made in another order
// than the text names them, names changed through the items of a prepared
// query, a text changed on the same query (read back inside an update as
// well), a table made again with other columns.
TEST_P(DriverTest, EachOpenBindsAndReadsTheQueryAsItIsThen) {
    // This filler has no -- comment, so more SQL can follow it on the same line, as the ORDER BY
    // below does. Its conditions compare two different literals and hold for every row.
    std::string filler;
    while (filler.size() < 600) filler += "\n AND 'a:naoE' <> 'b' /* :nem */";
    const std::string text = "SELECT ID FROM NOTA WHERE (ID = :A OR ID = :B)" + filler + " ORDER BY ID";
    // Opens, walks and closes the query in one call, so each use is a fresh open. The IDs come out
    // in ascending order, each followed by a space: notes 1 and 3 give "1 3 ".
    auto ids = [](db::Query& q) {
        std::string out;
        for (q.Open(); !q.Eof(); q.Next()) out += q.FieldByName("ID").AsString() + " ";
        q.Close();
        return out;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> params;  // made in this order, not the text's
    } cases[] = {
        {"the text's order", {{"A", 1}, {"B", 3}}},
        {"the other order", {{"B", 2}, {"A", 1}}},
        {"another letter case", {{"b", 3}, {"a", 2}}},
    };
    // The second run repeats each case when its text has already been opened with the other orders
    // and spellings.
    for (int run = 0; run < 2; ++run)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(run));
            db::Query q("Data_Base");
            q.SQL.SetText(text);
            // Drops the parameters found in the text, so the list holds just those created below,
            // in the order of the case.
            q.Params.Clear();
            std::string expected;
            std::vector<int> values;
            for (const auto& [name, value] : c.params) {
                q.Params.CreateParam(db::FieldType::Integer, name).SetAsInteger(value);
                values.push_back(value);
            }
            // The rows come back by ID, not in the order the parameters were made, so the expected
            // text is built from sorted values: B = 2 and A = 1 give "1 2 ".
            std::sort(values.begin(), values.end());
            for (int v : values) expected += std::to_string(v) + " ";
            EXPECT_EQ(ids(q), expected);
        }

    // A prepared query keeps its statement: the names its parameters had
    // when they were placed no longer stand once changed through the items.
    db::Query q("Data_Base");
    q.SQL.SetText(text);
    q.Prepare();
    q.ParamByName("A").SetAsInteger(1);
    q.ParamByName("B").SetAsInteger(2);
    EXPECT_EQ(ids(q), "1 2 ");
    // The items are reached by index because after this line both bear the name B for a moment.
    // The first item, once A, ends as B with 3; the second, once B with 2, ends as A and keeps its
    // 2. The next open therefore finds notes 2 and 3.
    q.Params[0].Name = "B";
    q.Params[1].Name = "A";
    q.Params[0].SetAsInteger(3);  // now B
    EXPECT_EQ(ids(q), "2 3 ");

    // The text changed on the same query: read back at once, even while an
    // update of several lines holds its OnChange back.
    q.SQL.BeginUpdate();
    q.SQL.Clear();
    q.SQL.Add("SELECT NOME FROM NOTA");
    // Text() is already current in the middle of the update, and the lines are joined by a line
    // break with none after the last, as the longer text below shows.
    EXPECT_EQ(q.Text(), "SELECT NOME FROM NOTA");
    q.SQL.Add("WHERE ID = :X");
    EXPECT_EQ(q.Text(), "SELECT NOME FROM NOTA\nWHERE ID = :X");
    q.SQL.EndUpdate();
    // The parameters A and B of the former text are gone and X alone remains, although the text
    // was read twice before the update ended.
    ASSERT_EQ(q.ParamCount(), 1);
    q.ParamByName("X").SetAsInteger(2);
    q.Open();
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "beta");
    q.Close();
    // Replaces the second line, as indexes start at 0. With X at 2 the condition becomes ID = 3,
    // which is Bravo; beta would mean the former statement had run again.
    q.SQL.Set(1, "WHERE ID = :X + 1");
    q.ParamByName("X").SetAsInteger(2);
    q.Open();
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "Bravo");
    q.Close();

    // The table made again with other columns: a new query and one prepared
    // before on the same text read the columns as they are now.
    const std::string items = "SELECT * FROM ITEM WHERE ID = :ID" + filler;
    db::Query prepared("Data_Base");
    prepared.SQL.SetText(items);
    // Prepared while ITEM still has its first columns, so the later open shows what a statement
    // from before the change reads.
    prepared.Prepare();
    // Lists the row of item 10 as name=value pairs in column order, so a changed column name or
    // value shows in the text. It closes the query before it returns, which leaves no cursor open
    // on ITEM when the table is dropped.
    auto columns = [](db::Query& list) {
        list.ParamByName("ID").SetAsInteger(10);
        list.Open();
        std::string out;
        for (int i = 0; i < list.FieldCount(); ++i) out += list.Fields(i).FieldName() + "=" + list.Fields(i).AsString() + " ";
        list.Close();
        return out;
    };
    EXPECT_EQ(columns(prepared), "ID=10 NOTA_ID=1 DESCR=a1 ");
    // The new table keeps ID and DESCR but has PESO where NOTA_ID was. The number of columns stays
    // at three, so a stale name would show in the text while the count would still look right.
    db_->Execute("DROP TABLE ITEM");
    db_->Execute("CREATE TABLE ITEM (ID INTEGER PRIMARY KEY, PESO INTEGER, DESCR VARCHAR(30))");
    db_->Execute("INSERT INTO ITEM VALUES (10, 7, 'novo')");
    db::Query fresh("Data_Base");
    fresh.SQL.SetText(items);
    EXPECT_EQ(columns(fresh), "ID=10 PESO=7 DESCR=novo ");
    // The ODBC SQLite driver's statement keeps the names it was prepared with.
    if (GetParam() != "ODBC") {
        EXPECT_EQ(columns(prepared), "ID=10 PESO=7 DESCR=novo ");
    }
}

TEST_P(DriverTest, DoubledColonIsNoParameterAndLiteralsAreLeftAlone) {
    db::Query q("Data_Base");
    q.SQL.Add("SELECT '12::30' || ' :x' AS T -- :comentario");
    // A new line of SQL ends the -- comment of the line above. Of the names written with a colon,
    // :x is in a literal and :comentario and :outro are in comments, so ID is the one parameter,
    // and the literals reach the result with their colons untouched.
    q.SQL.Add("FROM NOTA /* :outro */ WHERE ID = :ID");
    ASSERT_EQ(q.ParamCount(), 1);
    EXPECT_EQ(q.Params[0].Name, "ID");
    q.ParamByName("ID").SetAsInteger(1);
    q.Open();
    EXPECT_EQ(q.FieldByName("T").AsString(), "12::30 :x");
}

TEST_P(DriverTest, NullParameterMatchesNothingAndMissingOneIsRefused) {
    db::Query q("Data_Base");
    q.SQL.Add("SELECT * FROM NOTA WHERE NOME = :NOME");
    // A parameter that was never given a value stops the open, and the message names both the
    // parameter and the statement.
    std::string msg = FirstMessage([&] { q.Open(); });
    EXPECT_NE(msg.find("No value for parameter 'NOME'"), std::string::npos) << msg;
    EXPECT_NE(msg.find("SELECT * FROM NOTA WHERE NOME = :NOME"), std::string::npos) << msg;
    EXPECT_FALSE(q.Active());

    // Clear gives the parameter a value, NULL, which is not the same as leaving it unset: the open
    // now succeeds. In SQL a comparison with NULL is not true for any row, so the result is empty.
    q.ParamByName("NOME").Clear();
    q.Open();
    EXPECT_TRUE(q.IsEmpty());
}

TEST_P(DriverTest, ServerErrorCarriesServerTextAndFirstLine) {
    db::Query q("Data_Base");
    // A blank first line, so the check on "Statement:" below shows that the message quotes the
    // first line with text in it.
    q.SQL.Add("  ");
    q.SQL.Add("SELECT * FROM TABELA_QUE_NAO_EXISTE");
    q.SQL.Add("WHERE 1 = 1");
    std::string msg = FirstMessage([&] { q.Open(); });
    EXPECT_NE(msg.find("TABELA_QUE_NAO_EXISTE"), std::string::npos) << msg;
    // The wording comes from the server, so the expected part depends on the driver.
    EXPECT_NE(msg.find(GetParam() == "ORACLE" ? "ORA-00942" : "no such table"), std::string::npos) << msg;
    EXPECT_NE(msg.find("Statement: SELECT * FROM TABELA_QUE_NAO_EXISTE"), std::string::npos) << msg;
    EXPECT_FALSE(q.Active());

    // The query is still usable.
    q.SQL.SetText("SELECT ID FROM NOTA");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 3);
}

TEST_P(DriverTest, ExecSqlReportsRowsAffectedAndTypedBindsRoundTrip) {
    db::Query q("Data_Base");
    // QTD >= 2 picks notes 2 and 3, hence two rows affected. The VALOR of note 2 goes from 10 to
    // 20, and note 1 keeps its NULL date, which is what the first row read below is checked for.
    q.SQL.Add("UPDATE NOTA SET VALOR = VALOR * :F, EMISSAO = :D WHERE QTD >= :Q");
    q.ParamByName("F").SetAsFloat(2);
    q.ParamByName("D").SetAsDate(rtl::EncodeDate(2024, 2, 29));
    q.ParamByName("Q").SetAsInteger(2);
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 2);

    db::Query r("Data_Base");
    r.SQL.Add("SELECT ID, NOME, VALOR, EMISSAO, QTD FROM NOTA ORDER BY ID");
    r.Open();
    EXPECT_EQ(r.FieldByName("VALOR").DataType(), db::FieldType::Float);
    // Oracle's INTEGER is NUMBER(38): wider than a 64-bit integer field.
    EXPECT_EQ(r.FieldByName("QTD").DataType(), GetParam() == "ORACLE" ? db::FieldType::Float : db::FieldType::Integer);
    EXPECT_EQ(r.FieldByName("NOME").DataType(), db::FieldType::String);
    // The size is the one declared in the table, VARCHAR(40), not the length of the text 'Alfa'.
    EXPECT_EQ(r.FieldByName("NOME").Size, 40);
    EXPECT_TRUE(r.FieldByName("EMISSAO").IsNull());
    r.Next();
    EXPECT_DOUBLE_EQ(r.FieldByName("VALOR").AsFloat(), 20);
    EXPECT_DOUBLE_EQ(r.FieldByName("EMISSAO").AsDateTime(), rtl::EncodeDate(2024, 2, 29));
}

// ---------------------------------------------------------------------------
// Display formats through the rtl

TEST_P(DriverTest, DisplayFormatsUseThePtBrSettings) {
    // A parameter list can be handed to Execute directly, without a query object. The parameter is
    // created by hand, since here no text is scanned to create it.
    db::ParamList p;
    p.CreateParam(db::FieldType::Date, "D").SetAsDate(rtl::EncodeDate(2024, 1, 31));
    db_->Execute("UPDATE NOTA SET EMISSAO = :D WHERE ID = 1", &p);
    db::Query q("Data_Base");
    q.SQL.Add("SELECT * FROM NOTA WHERE ID = 1");
    q.Open();
    db::Field& valor = q.FieldByName("VALOR");
    EXPECT_EQ(valor.DisplayText(), "1234,5");
    // In the pattern the comma stands for the thousands mark and the point for the decimal mark,
    // whatever the settings; the output uses the pt-BR ones, so 1234.5 shows as 1.234,50. Without
    // a pattern no thousands mark appears.
    valor.DisplayFormat = "#,##0.00";
    EXPECT_EQ(valor.DisplayText(), "1.234,50");
    db::Field& emissao = q.FieldByName("EMISSAO");
    EXPECT_EQ(emissao.DisplayText(), "31/01/2024");
    emissao.DisplayFormat = "mmmm/yyyy";
    EXPECT_EQ(emissao.DisplayText(), "janeiro/2024");
    // The handler receives the text by reference and may replace it. Here 1 becomes "um", and
    // another value would keep the text that was passed in.
    q.FieldByName("QTD").OnGetText = [](db::Field& f, std::string& text, bool) {
        text = f.AsInteger() == 1 ? "um" : text;
    };
    EXPECT_EQ(q.FieldByName("QTD").DisplayText(), "um");
}

// ---------------------------------------------------------------------------
// The state machine

TEST_P(DriverTest, EventsRunInOrderAndBeforePostCanAbandonThePost) {
    db::Query q("Data_Base");
    db::UpdateSql upd;
    upd.ModifySQL.Add("UPDATE NOTA SET NOME = :NOME WHERE ID = :OLD_ID");
    upd.InsertSQL.Add("INSERT INTO NOTA (ID, NOME, QTD) VALUES (:ID, :NOME, :QTD)");
    q.UpdateObject = &upd;
    q.SQL.Add("SELECT * FROM NOTA ORDER BY ID");
    std::vector<std::string> ev;
    // Makes a handler that logs one name. The name is captured by value because the parameter s is
    // gone once note returns, while ev is shared so that the handlers write to one list.
    auto note = [&](const char* s) { return [&ev, s](db::Dataset&) { ev.push_back(s); }; };
    q.BeforeOpen = note("BeforeOpen");
    q.AfterOpen = note("AfterOpen");
    q.BeforeScroll = note("BeforeScroll");
    q.AfterScroll = note("AfterScroll");
    q.BeforeEdit = note("BeforeEdit");
    q.AfterEdit = note("AfterEdit");
    q.BeforeInsert = note("BeforeInsert");
    q.AfterInsert = note("AfterInsert");
    // Runs while the new row is being set up, so the value 9 is already there when Append returns.
    q.OnNewRecord = [&](db::Dataset& d) {
        ev.push_back("OnNewRecord");
        d.FieldByName("QTD").SetAsInteger(9);
    };
    q.AfterPost = note("AfterPost");
    q.BeforeCancel = note("BeforeCancel");
    q.AfterCancel = note("AfterCancel");
    // Captured by reference: setting it to false later lets the same handler accept the post.
    bool refuse = true;
    q.BeforePost = [&](db::Dataset&) {
        ev.push_back("BeforePost");
        if (refuse) rtl::Abort();
    };

    q.Open();
    EXPECT_EQ(q.State(), db::dsBrowse);
    q.Next();
    q.Edit();
    EXPECT_EQ(q.State(), db::dsEdit);
    q.FieldByName("NOME").SetAsString("Novo");
    // The exception thrown in BeforePost leaves Post before anything is written, and it reaches
    // the caller. That is why BeforePost stands twice in the expected list and AfterPost once.
    EXPECT_THROW(q.Post(), rtl::EAbort);
    EXPECT_EQ(q.State(), db::dsEdit);  // abandoned: still editing, text kept
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "Novo");
    EXPECT_EQ(Count("NOME = 'Novo'"), 0);
    refuse = false;
    q.Post();
    EXPECT_EQ(q.State(), db::dsBrowse);
    EXPECT_EQ(Count("NOME = 'Novo'"), 1);  // no cached updates: written at once

    q.Append();
    EXPECT_EQ(q.State(), db::dsInsert);
    EXPECT_EQ(q.FieldByName("QTD").AsInteger(), 9);
    // Cancelling an insert takes the new row away again, so the count is back at 3.
    q.Cancel();
    EXPECT_EQ(q.RecordCount(), 3);

    // Opening ends with an AfterScroll that has no BeforeScroll, as there is no row to leave.
    // Append leaves the current row before OnNewRecord and reaches the new one after AfterInsert.
    // Neither Post nor Cancel adds scroll events here.
    std::vector<std::string> want = {"BeforeOpen", "AfterOpen", "AfterScroll", "BeforeScroll", "AfterScroll",
                                     "BeforeEdit", "AfterEdit", "BeforePost", "BeforePost", "AfterPost",
                                     "BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll",
                                     "BeforeCancel", "AfterCancel"};
    EXPECT_EQ(ev, want);
}

// Written at once, a change finds its row by the key the row had before the
// edit, each time the same row is edited again.
TEST_P(DriverTest, AnEditWrittenAtOnceFindsItsRowByTheKeyItHadBefore) {
    db::Query q("Data_Base");
    db::UpdateSql upd;
    upd.ModifySQL.Add("UPDATE NOTA SET ID = :ID, NOME = :NOME WHERE ID = :OLD_ID");
    q.UpdateObject = &upd;
    q.SQL.Add("SELECT * FROM NOTA ORDER BY ID");
    q.Open();
    ASSERT_TRUE(q.Locate("ID", 2));
    // The second pass needs :OLD_ID to be 20. If the old value stayed at the 2 first read from the
    // store, the UPDATE would match no row and the store would keep 20.
    for (auto [de, para] : std::vector<std::pair<int, int>>{{2, 20}, {20, 21}}) {
        SCOPED_TRACE(para);
        q.Edit();
        q.FieldByName("ID").SetAsInteger(para);
        q.FieldByName("NOME").SetAsString("Nota " + std::to_string(para));
        EXPECT_EQ(q.FieldByName("ID").OldValue().AsInteger(), de);
        q.Post();
        EXPECT_EQ(Count("ID = " + std::to_string(de)), 0);
        EXPECT_EQ(Count("ID = " + std::to_string(para) + " AND NOME = 'Nota " + std::to_string(para) + "'"), 1);
        // Once the post is written, the old value moves up to the new one, ready for the next edit
        // of the row.
        EXPECT_EQ(q.FieldByName("ID").OldValue().AsInteger(), para);
    }
    EXPECT_EQ(Count(""), 3);
    q.First();
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "Alfa");  // the row before stays as it was
}

TEST_P(DriverTest, NavigationBookmarksAndReadOnlyQuery) {
    db::Query q("Data_Base");
    q.SQL.Add("SELECT * FROM NOTA ORDER BY ID");
    q.Open();
    EXPECT_TRUE(q.Bof());
    EXPECT_FALSE(q.Eof());
    EXPECT_EQ(q.RecNo(), 1);
    // Last sets Eof although the cursor stands on a real row, whose fields can still be read.
    q.Last();
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 3);
    db::Bookmark b = q.GetBookmark();
    q.First();
    q.Next();
    q.Next();
    // From the first row two steps reach row 3. The third has nowhere to go, so it sets Eof and
    // leaves the cursor on the last row.
    q.Next();
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(q.RecNo(), 3);
    q.First();
    q.GotoBookmark(b);
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 3);
    q.Close();
    q.Open();  // a bookmark names a position, so it survives a reopen
    EXPECT_TRUE(q.BookmarkValid(b));

    // Without cached updates or an update object nothing can be written.
    std::string msg = FirstMessage([&] { q.Edit(); });
    EXPECT_NE(msg.find("Cannot modify a read-only dataset"), std::string::npos);
    EXPECT_EQ(q.State(), db::dsBrowse);
    EXPECT_THROW(q.FieldByName("NAO_HA"), db::EDatabaseError);
    // FindField returns a pointer and FieldByName a reference to the same field object, in
    // whatever letter case the name is given. The line above shows that FieldByName throws for an
    // unknown name.
    EXPECT_EQ(q.FindField("nome"), &q.FieldByName("NOME"));
}

// Columns of one name, in any letter case, get fields of their own: the
// second NAME_1, the third NAME_2, and a name so made that a later column
// already bears goes on counting from it.
TEST_P(DriverTest, ColumnsOfOneNameGetFieldsOfTheirOwn) {
    db::Query q("Data_Base");
    // The third column becomes ID_1, so QTD AS ID_1 finds its name taken and becomes ID_1_1. The
    // last two names differ in letter case alone, accented letters included, so the second of them
    // gets _1 as well.
    q.SQL.Add("SELECT ID, NOME, ID, nome, ID, QTD AS ID_1, VALOR AS \"Ação\", QTD AS \"AÇÃO\" FROM NOTA WHERE ID = 2");
    q.Open();
    const char* esperados[] = {"ID", "NOME", "ID_1", "NOME_1", "ID_2", "ID_1_1", "Ação", "AÇÃO_1"};
    ASSERT_EQ(q.FieldCount(), static_cast<int>(std::size(esperados)));
    for (int i = 0; i < q.FieldCount(); ++i)
        EXPECT_TRUE(rtl::SameText(q.Fields(i).FieldName(), esperados[i])) << q.Fields(i).FieldName();
    EXPECT_EQ(q.FieldByName("ID_2").AsInteger(), 2);
    EXPECT_EQ(q.FieldByName("nome_1").AsString(), "beta");
    EXPECT_EQ(q.FieldByName("ID_1_1").AsInteger(), 2);
    EXPECT_DOUBLE_EQ(q.FieldByName("ação").AsFloat(), 10);
    EXPECT_EQ(q.FieldByName("AÇÃO_1").AsInteger(), 2);
}

// A wide row keeps every value as it was read, whatever its size: NULLs
// among more fields than one word of flags holds, an empty text apart from
// NULL, a text too long to lie among the others, a row whose texts together
// pass what one row holds close, and a row read back after it was edited.
TEST_P(DriverTest, AWideRowKeepsEveryValueWhateverItsSize) {
    constexpr int kGroups = 30;  // an integer, a float and a text each: 90 columns
    std::string ddl = "CREATE TABLE LARGA (";
    for (int g = 0; g < kGroups; ++g)
        ddl += (g ? ", " : "") + ("I" + std::to_string(g)) + " INTEGER, F" + std::to_string(g) + " DOUBLE, T" +
               std::to_string(g) + " VARCHAR(8000)";
    db_->Execute(ddl + ")");
    // One row of the table as a recipe: the same functions fill the parameters and check what is
    // read back, so the expected values are not stored twice.
    struct Linha {
        const char* caso;
        std::function<std::string(int g)> texto;  // "~" for NULL
        // This touches the odd groups alone, so I0 is never NULL. The ORDER BY I0 below depends on
        // that to return the rows in the order of this list.
        bool nulos;  // every other integer and float NULL too
    };
    const Linha linhas[] = {
        {"short texts, NULLs past the first word", [](int g) { return g % 4 == 3 ? std::string("~") : "Texto " + std::to_string(g); }, true},
        {"empty texts", [](int g) { return g % 2 ? std::string() : std::string("x"); }, false},
        {"one text too long to lie close", [](int g) { return g == 17 ? std::string(6000, 'L') : std::to_string(g); }, false},
        {"texts that fill more than a row holds close", [](int g) { return std::string(3000, static_cast<char>('a' + g % 26)); }, true},
        {"texts of every length a copy tells apart", [](int g) {
             // The lengths lie on and around powers of two, from 0 to 4096. There must be one for
             // each group; a shorter list would be filled up with zeros without an error.
             static const int lengths[kGroups] = {0,  1,  2,   3,   4,   5,   7,   8,    9,    15,   16,   17,   24, 31, 32,
                                                  33, 40, 63,  64,  100, 127, 128, 129, 255, 256, 1000, 4095, 4096, 48,   6};
             std::string t;
             // The letter depends on both position and group and moves by 7 from one character to
             // the next, so a text shifted by one place or taken from the next column does not
             // compare equal.
             for (int i = 0; i < lengths[g]; ++i) t += static_cast<char>('a' + (i * 7 + g) % 26);
             return t;
         }, false},
    };
    db::Query ins("Data_Base");
    {
        std::string cols, vals;
        for (int g = 0; g < kGroups; ++g)
            for (const char* k : {"I", "F", "T"}) {
                cols += (cols.empty() ? "" : ", ") + (k + std::to_string(g));
                vals += (vals.empty() ? ":" : ", :") + (k + std::to_string(g));
            }
        ins.SQL.SetText("INSERT INTO LARGA (" + cols + ") VALUES (" + vals + ")");
    }
    // One insert query writes all the rows, and its parameters keep their values between runs.
    // Each one is therefore set or cleared for each row, or a NULL would turn into the value of
    // the row before.
    for (size_t r = 0; r < std::size(linhas); ++r) {
        for (int g = 0; g < kGroups; ++g) {
            const bool nulo = linhas[r].nulos && g % 2;
            db::Param& i = ins.ParamByName("I" + std::to_string(g));
            db::Param& f = ins.ParamByName("F" + std::to_string(g));
            db::Param& t = ins.ParamByName("T" + std::to_string(g));
            if (nulo) {
                i.Clear();
                f.Clear();
            } else {
                // The value tells both row and column: row 1, group 5 gets 1005 here and 2.25 as
                // its float. The floats are quarters, which a double holds exactly.
                i.SetAsInteger(static_cast<int64_t>(r) * 1000 + g);
                f.SetAsFloat(static_cast<double>(r) + g / 4.0);
            }
            const std::string texto = linhas[r].texto(g);
            if (texto == "~")
                t.Clear();
            else
                t.SetAsString(texto);
        }
        ins.ExecSQL();
    }
    // Compares the current row with recipe r, working out the NULLs and values by the same rules
    // as the insert. It reads the fields by name and does not move the cursor.
    auto confere = [&](db::Dataset& q, size_t r) {
        SCOPED_TRACE(linhas[r].caso);
        for (int g = 0; g < kGroups; ++g) {
            SCOPED_TRACE(g);
            const bool nulo = linhas[r].nulos && g % 2;
            db::Field& i = q.FieldByName("I" + std::to_string(g));
            db::Field& f = q.FieldByName("F" + std::to_string(g));
            db::Field& t = q.FieldByName("T" + std::to_string(g));
            EXPECT_EQ(i.IsNull(), nulo);
            EXPECT_EQ(f.IsNull(), nulo);
            if (!nulo) {
                EXPECT_EQ(i.AsInteger(), static_cast<int64_t>(r) * 1000 + g);
                EXPECT_DOUBLE_EQ(f.AsFloat(), static_cast<double>(r) + g / 4.0);
            }
            const std::string texto = linhas[r].texto(g);
            // Oracle keeps no empty text: it is NULL there.
            const bool textoNulo = texto == "~" || (texto.empty() && GetParam() == "ORACLE");
            EXPECT_EQ(t.IsNull(), textoNulo);
            EXPECT_EQ(t.AsString(), textoNulo ? std::string() : texto);
        }
    };
    db::Query q("Data_Base");
    q.SQL.Add("SELECT * FROM LARGA ORDER BY I0");
    q.Open();
    size_t r = 0;
    for (; !q.Eof(); q.Next(), ++r) {
        // Stops before a surplus row would index past the end of linhas; the check after the loop
        // catches missing rows.
        ASSERT_LT(r, std::size(linhas));
        confere(q, r);
    }
    EXPECT_EQ(r, std::size(linhas));
    // A row read again through a bookmark and after an edit in the client
    // gives the same values.
    q.CachedUpdates = true;
    q.First();
    q.Next();
    db::Bookmark b = q.GetBookmark();
    q.Edit();
    q.Cancel();
    q.Last();
    q.GotoBookmark(b);
    confere(q, 1);
    q.Edit();
    // Writes the value the field already has, 1 * 1000 + 0, so the row goes through an edit and a
    // post while the expected values stay the same.
    q.FieldByName("I0").SetAsInteger(1000);
    q.Post();
    confere(q, 1);
}

// ---------------------------------------------------------------------------
// Cached updates

class CachedNota {
public:
    // Sets up a query on NOTA that collects its changes, with a statement for each kind. Changes
    // and deletes look for :OLD_ID, the key before the edit, so a row whose key was changed is
    // still found.
    CachedNota() {
        q.Name = "Q_Nota";
        q.DatabaseName = "Data_Base";
        q.CachedUpdates = true;
        q.UpdateObject = &upd;
        q.SQL.Add("SELECT * FROM NOTA ORDER BY ID");
        upd.InsertSQL.Add("INSERT INTO NOTA (ID, NOME, VALOR, QTD)");
        upd.InsertSQL.Add("VALUES (:ID, :NOME, :VALOR, :QTD)");
        upd.ModifySQL.Add("UPDATE NOTA SET ID = :ID, NOME = :NOME, VALOR = :VALOR");
        upd.ModifySQL.Add("WHERE ID = :OLD_ID");
        upd.DeleteSQL.Add("DELETE FROM NOTA WHERE ID = :OLD_ID");
        // Logs each change as kind, old key and new key, writes it through upd and reports it as
        // applied. A changed key gives "M2>20", and an insert gives "I>7" because its old key is
        // NULL. The handler holds this object's address, so the object must stay where it was
        // built.
        q.OnUpdateRecord = [this](db::Dataset& d, db::UpdateKind kind, db::UpdateAction& action) {
            applied.push_back(std::string(kind == db::UpdateKind::Insert   ? "I"
                                          : kind == db::UpdateKind::Delete ? "D"
                                                                           : "M") +
                              d.FieldByName("ID").OldValue().AsString() + ">" + d.FieldByName("ID").AsString());
            upd.Apply(kind);
            action = db::UpdateAction::Applied;
        };
    }
    // Modifies the key of row 2, inserts 7, deletes 1.
    void TresMudancas() {
        // On failure ASSERT_TRUE returns from this method alone, which is why the method returns
        // void; the calling test goes on.
        ASSERT_TRUE(q.Locate("ID", 2));
        q.Edit();
        q.FieldByName("ID").SetAsInteger(20);
        q.FieldByName("NOME").SetAsString("Beta 2");
        q.Post();
        q.Append();
        q.FieldByName("ID").SetAsInteger(7);
        q.FieldByName("NOME").SetAsString("Sete");
        q.Post();
        // The first row is still note 1: the changed key 20 and the new row 7 do not reorder the
        // rows in the client.
        q.First();
        q.Delete();
    }
    db::Query q;
    db::UpdateSql upd;
    std::vector<std::string> applied;
};

TEST_P(DriverTest, CachedUpdatesApplyInChangeOrderWithOldKeys) {
    CachedNota c;
    db::Query& q = c.q;
    q.Open();
    // Modify the key of row 2, insert 7, delete 1.
    ASSERT_TRUE(q.Locate("ID", 2));
    q.Edit();
    q.FieldByName("ID").SetAsInteger(20);
    q.FieldByName("NOME").SetAsString("Beta 2");
    q.Post();
    EXPECT_EQ(q.FieldByName("ID").OldValue().AsInteger(), 2);
    EXPECT_EQ(q.GetUpdateStatus(), db::UpdateStatus::Modified);
    q.Append();
    q.FieldByName("ID").SetAsInteger(7);
    q.FieldByName("NOME").SetAsString("Sete");
    q.Post();
    EXPECT_TRUE(q.FieldByName("ID").OldValue().IsNull());
    q.First();
    q.Delete();
    EXPECT_TRUE(q.UpdatesPending());
    EXPECT_EQ(Count(), 3);  // nothing written yet

    q.ApplyUpdates();
    // The log follows the order in which the changes were made. By position the delete of the
    // first row would have come first.
    EXPECT_EQ(c.applied, (std::vector<std::string>{"M2>20", "I>7", "D1>1"}));
    EXPECT_TRUE(q.UpdatesPending());  // until CommitUpdates
    q.CommitUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(Count("ID IN (20, 7, 3)"), 3);
    EXPECT_EQ(Count(), 3);
    q.Locate("ID", 20);
    EXPECT_EQ(q.FieldByName("ID").OldValue().AsInteger(), 20);  // applied: old is the new
}

TEST_P(DriverTest, FailedApplyKeepsEveryChangeAndWritesNothing) {
    CachedNota c;
    db::Query& q = c.q;
    q.Open();
    q.Edit();
    q.FieldByName("NOME").SetAsString("Alterado");
    q.Post();
    q.Append();
    q.FieldByName("ID").SetAsInteger(3);  // duplicate key: the insert fails
    q.FieldByName("NOME").SetAsString("Repetido");
    q.Post();
    // The delete comes after the failing insert in change order, so the apply stops before it is
    // reached.
    ASSERT_TRUE(q.Locate("ID", 2));
    q.Delete();

    std::string msg = FirstMessage([&] { q.ApplyUpdates(); });
    EXPECT_NE(msg.find(GetParam() == "ORACLE" ? "ORA-00001" : "UNIQUE"), std::string::npos) << msg;
    // The message quotes the first line of the statement that failed, which tells the insert from
    // the other changes of the same apply.
    EXPECT_NE(msg.find("INSERT INTO NOTA (ID, NOME, VALOR, QTD)"), std::string::npos) << msg;
    EXPECT_TRUE(q.UpdatesPending());
    EXPECT_EQ(Count("NOME = 'Alterado'"), 0);  // the modify before it was rolled back
    EXPECT_EQ(Count(), 3);

    // Everything typed is still there; fix the key and apply again.
    ASSERT_TRUE(q.Locate("NOME", "Repetido"));
    q.Edit();
    q.FieldByName("ID").SetAsInteger(8);
    q.Post();
    // Editing a row that has not been written yet leaves it an insert, so the next apply runs
    // InsertSQL for it and not ModifySQL.
    EXPECT_EQ(q.GetUpdateStatus(), db::UpdateStatus::Inserted);
    q.ApplyUpdates();
    q.CommitUpdates();
    EXPECT_EQ(Count("NOME = 'Alterado'"), 1);
    EXPECT_EQ(Count("ID = 8"), 1);
    EXPECT_EQ(Count("ID = 2"), 0);
}

TEST_P(DriverTest, ApplyFailingAtAnyWriteOrAtTheCommitLeavesTheStoreAsBefore) {
    CachedNota c;
    db::Query& q = c.q;
    q.Open();
    c.TresMudancas();
    const std::string antes = Store();

    db::FaultInjector faults(*db_);
    // The writes of one apply, counted in a transaction rolled back.
    db_->StartTransaction();
    const int inicio = faults.Writes();
    q.ApplyUpdates();
    const int escritas = faults.Writes() - inicio;
    db_->Rollback();
    ASSERT_EQ(escritas, 3);

    // Fails writes 1, 2 and 3 in turn and, in the fourth round, the commit that ends the
    // transaction of the apply. The commit needs its own round because by then the three writes
    // have succeeded and must still be undone.
    for (int k = 1; k <= escritas + 1; ++k) {
        SCOPED_TRACE(k <= escritas ? "write " + std::to_string(k) : std::string("commit"));
        if (k <= escritas) faults.FailWrite(k);
        else faults.FailCommit();
        std::string msg = FirstMessage([&] { q.ApplyUpdates(); });
        EXPECT_NE(msg.find("injected fault"), std::string::npos) << msg;
        EXPECT_EQ(Store(), antes);
        EXPECT_FALSE(db_->InTransaction());
        // The screen still shows every change, ready to be applied again.
        EXPECT_TRUE(q.UpdatesPending());
        EXPECT_EQ(q.RecordCount(), 3);
        ASSERT_TRUE(q.Locate("ID", 20));
        EXPECT_EQ(q.FieldByName("NOME").AsString(), "Beta 2");
        // The old key must still be 2. Had the failed apply moved it on to 20, the next one would
        // look for a row that is not in the store.
        EXPECT_EQ(q.FieldByName("ID").OldValue().AsInteger(), 2);
    }
    // One fault for each round shows that the messages came from the injector. The apply below
    // succeeds without a reset, as no fault is left waiting.
    EXPECT_EQ(faults.Raised(), escritas + 1);

    q.ApplyUpdates();
    q.CommitUpdates();
    EXPECT_EQ(Count("ID IN (20, 7, 3)"), 3);
    EXPECT_EQ(Count(), 3);
}

TEST_P(DriverTest, ApplyOfSeveralDatasetsFailingInTheLastUndoesTheFirst) {
    CachedNota c;
    c.q.Open();
    c.q.Edit();
    c.q.FieldByName("NOME").SetAsString("Cabecalho");
    c.q.Post();
    db::Query itens("Data_Base");
    db::UpdateSql updItens;
    itens.CachedUpdates = true;
    itens.UpdateObject = &updItens;
    itens.SQL.Add("SELECT * FROM ITEM ORDER BY ID");
    updItens.InsertSQL.Add("INSERT INTO ITEM (ID, NOTA_ID, DESCR) VALUES (:ID, :NOTA_ID, :DESCR)");
    updItens.DeleteSQL.Add("DELETE FROM ITEM WHERE ID = :OLD_ID");
    itens.Open();
    // The cursor is on the first row after the open, so this deletes item 10. With the insert of
    // item 30 and the change to note 1, one joint apply makes three writes.
    itens.Delete();
    itens.Append();
    itens.FieldByName("ID").SetAsInteger(30);
    itens.FieldByName("NOTA_ID").SetAsInteger(3);
    itens.FieldByName("DESCR").SetAsString("c1");
    itens.Post();
    const std::string antes = Store();

    db::FaultInjector faults(*db_);
    // Write 1 is the change in NOTA, writes 2 and 3 are the delete and the insert in ITEM. From k
    // = 2 on, the work of the first dataset is already done when the second fails, and it must be
    // undone with it.
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        faults.FailWrite(k);
        EXPECT_THROW(db_->ApplyUpdates({&c.q, &itens}), db::EDatabaseError);
        EXPECT_EQ(Store(), antes);
        EXPECT_FALSE(db_->InTransaction());
        EXPECT_TRUE(c.q.UpdatesPending());
        EXPECT_TRUE(itens.UpdatesPending());
    }
    faults.FailCommit();
    EXPECT_THROW(db_->ApplyUpdates({&c.q, &itens}), db::EDatabaseError);
    EXPECT_EQ(Store(), antes);
    EXPECT_FALSE(db_->InTransaction());

    // This call runs both datasets in one transaction and ends with nothing pending in either.
    // ApplyUpdates on a single query, in contrast, leaves the changes pending until CommitUpdates.
    db_->ApplyUpdates({&c.q, &itens});
    EXPECT_FALSE(c.q.UpdatesPending());
    EXPECT_FALSE(itens.UpdatesPending());
    EXPECT_EQ(Count("NOME = 'Cabecalho'"), 1);
    EXPECT_NE(Store(), antes);
}

TEST_P(DriverTest, CancelUpdatesRestoresRowsAndBlankStatementsKeepRowsInTheClient) {
    CachedNota c;
    db::Query& q = c.q;
    // Without the handler the dataset applies its changes through the update object by itself.
    q.OnUpdateRecord = nullptr;
    c.upd.ModifySQL.SetText("/* inserido para permitir alterar */");
    q.Open();
    q.Edit();
    q.FieldByName("NOME").SetAsString("So na tela");
    q.Post();
    q.Next();
    q.Delete();
    q.Append();
    q.FieldByName("ID").SetAsInteger(50);
    q.Post();
    // One row deleted and one added leave the count at 3, the same as before the changes, so the
    // checks after CancelUpdates look at the rows as well.
    EXPECT_EQ(q.RecordCount(), 3);
    q.CancelUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(q.RecordCount(), 3);
    q.First();
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "Alfa");
    q.Next();
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);  // the deleted row is back in place

    // A comment-only modify statement writes nothing and succeeds.
    q.First();
    q.Edit();
    q.FieldByName("NOME").SetAsString("Marcado");
    q.Post();
    q.ApplyUpdates();
    q.CommitUpdates();
    // The client keeps the new name although the store still has the former one, since the
    // statement had nothing to run.
    EXPECT_EQ(q.FieldByName("NOME").AsString(), "Marcado");
    EXPECT_EQ(Count("NOME = 'Marcado'"), 0);
}

TEST_P(DriverTest, ApplyInsideTheCallersTransactionCanBeRolledBackAndAppliedAgain) {
    CachedNota c;
    db::Query& q = c.q;
    q.OnUpdateRecord = nullptr;
    q.Open();
    q.Edit();
    q.FieldByName("NOME").SetAsString("Gravado");
    q.Post();

    // The record dialog's save: a later step fails, the caller rolls back.
    db_->StartTransaction();
    // Inside a transaction the caller has begun, the apply joins it and does not commit, so the
    // caller's Rollback takes the writes back. The changes are still pending and can be applied
    // once more.
    q.ApplyUpdates();
    db_->Rollback();
    EXPECT_EQ(Count("NOME = 'Gravado'"), 0);
    EXPECT_TRUE(q.UpdatesPending());

    // The modify statement can be replaced at run time.
    c.upd.ModifySQL.SetText("UPDATE NOTA SET NOME = :NOME || '!' WHERE ID = :OLD_ID");
    db_->StartTransaction();
    q.ApplyUpdates();
    db_->Commit();
    // Comes after the commit of the database: it drops the record of what is pending, and if the
    // commit had failed there would be nothing left to apply again.
    q.CommitUpdates();
    EXPECT_EQ(Count("NOME = 'Gravado!'"), 1);

    // A parameter that names no field is an error naming the statement.
    c.upd.ModifySQL.SetText("UPDATE NOTA SET NOME = :NOME_ERRADO WHERE ID = :OLD_ID");
    q.Edit();
    q.FieldByName("NOME").SetAsString("x");
    q.Post();
    std::string msg = FirstMessage([&] { q.ApplyUpdates(); });
    EXPECT_NE(msg.find("Field 'NOME_ERRADO' not found"), std::string::npos) << msg;
    EXPECT_NE(msg.find("UPDATE NOTA SET NOME = :NOME_ERRADO"), std::string::npos) << msg;
    EXPECT_TRUE(q.UpdatesPending());
}

// ---------------------------------------------------------------------------
// Transactions

TEST_P(DriverTest, RollbackUndoesAndOutsideATransactionStatementsAutocommit) {
    EXPECT_FALSE(db_->InTransaction());
    db_->Execute("INSERT INTO NOTA (ID, NOME) VALUES (4, 'auto')");
    EXPECT_EQ(Count("ID = 4"), 1);  // seen by another session at once

    db_->StartTransaction();
    EXPECT_TRUE(db_->InTransaction());
    db_->Execute("INSERT INTO NOTA (ID, NOME) VALUES (5, 'tx')");
    db::Query q("Data_Base");
    q.SQL.Add("SELECT COUNT(*) AS N FROM NOTA WHERE ID = 5");
    q.Open();
    EXPECT_EQ(q.FieldByName("N").AsInteger(), 1);  // own session sees it
    // The count is fetched at open, so the query is closed here and opened again after the
    // rollback to get a new one.
    q.Close();
    db_->Rollback();
    EXPECT_FALSE(db_->InTransaction());
    q.Open();
    EXPECT_EQ(q.FieldByName("N").AsInteger(), 0);

    db_->StartTransaction();
    db_->Execute("INSERT INTO NOTA (ID, NOME) VALUES (6, 'tx')");
    db_->Commit();
    EXPECT_EQ(Count("ID = 6"), 1);
}

// ---------------------------------------------------------------------------
// Master-detail, filter, Locate

TEST_P(DriverTest, DetailFollowsTheMaster) {
    db::Query master("Data_Base");
    master.SQL.Add("SELECT * FROM NOTA ORDER BY ID");
    db::DataSource ds(&master);
    db::Query detail("Data_Base");
    detail.SQL.Add("SELECT * FROM ITEM WHERE NOTA_ID = :ID ORDER BY ID");
    // The detail's :ID is given no value of its own, so it takes the ID of the master's current
    // row and the detail is read again when the master moves.
    detail.SetDataSource(&ds);
    master.Open();
    detail.Open();
    EXPECT_EQ(detail.RecordCount(), 2);
    master.Next();
    EXPECT_EQ(detail.RecordCount(), 1);
    EXPECT_EQ(detail.FieldByName("DESCR").AsString(), "b1");
    master.Next();
    EXPECT_TRUE(detail.IsEmpty());
    master.First();
    EXPECT_EQ(detail.RecordCount(), 2);
    // An explicit value wins over the master's field.
    detail.ParamByName("ID").SetAsInteger(2);
    detail.Close();
    detail.Open();
    EXPECT_EQ(detail.RecordCount(), 1);
}

TEST_P(DriverTest, FilterAndLocate) {
    db::Query q("Data_Base");
    q.SQL.Add("SELECT * FROM NOTA ORDER BY ID");
    q.Open();
    // The star at the end matches any rest of the text. QTD >= 2 leaves beta and Bravo, and the
    // capital B leaves Bravo alone until letter case is ignored.
    q.SetFilter("QTD >= 2 and NOME = 'B*'");
    q.SetFiltered(true);
    EXPECT_EQ(q.RecordCount(), 1);  // 'beta' differs in case
    q.SetFilterOptions(db::foCaseInsensitive);
    EXPECT_EQ(q.RecordCount(), 2);
    q.SetFilter("(ID = 1 or ID = 3) and not NOME = 'Alfa'");
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 3);
    // An empty filter text restricts nothing, so the handler below decides alone: 1234.5 and 10
    // are above 5 and 0.25 is not.
    q.SetFilter("");
    q.OnFilterRecord = [](db::Dataset& d, bool& accept) { accept = d.FieldByName("VALOR").AsFloat() > 5; };
    q.Refilter();
    EXPECT_EQ(q.RecordCount(), 2);
    q.SetFiltered(false);
    EXPECT_EQ(q.RecordCount(), 3);
    // The text is parsed when it is set, so a bad filter is refused at once, even while filtering
    // is off.
    EXPECT_THROW(q.SetFilter("ID = = 2"), db::EDatabaseError);

    EXPECT_TRUE(q.Locate("NOME", "BET", db::loCaseInsensitive | db::loPartialKey));
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);
    EXPECT_FALSE(q.Locate("NOME", "BET", db::loPartialKey));
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);  // a failed Locate does not move
    // The field names are parted by semicolons and the values follow in the same order; both must
    // match on one row.
    EXPECT_TRUE(q.Locate("QTD;NOME", std::vector<rtl::Variant>{3, "Bravo"}));
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 3);
    EXPECT_EQ(q.Lookup("ID", 1, "NOME").AsString(), "Alfa");
    EXPECT_TRUE(q.Lookup("ID", 99, "NOME").IsNull());
    EXPECT_EQ(q.FieldByName("ID").AsInteger(), 3);  // Lookup does not move
}

// ---------------------------------------------------------------------------
// Large objects from a file

namespace {

// Bytes of every value, in a length that is no multiple of any chunk size.
std::string Padrao(size_t n, unsigned semente) {
    std::string s(n, '\0');
    // The bytes depend on i + semente alone, so the same arguments give the same content again,
    // and a different semente starts at another point of the same sequence.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(((i + semente) * 2654435761u) >> 13);
    return s;
}

// Writes the bytes to a file next to the test's store and returns its path. Binary mode keeps the
// bytes as they are, and an empty text makes an empty file. The caller removes the file, as
// TearDown deletes the store alone.
std::string Arquivo(const std::string& base, const std::string& nome, const std::string& bytes) {
    const std::string caminho = base + "." + nome;
    FILE* f = std::fopen(caminho.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return caminho;
}

// Reads the content of the first row that matches, through the test's own session, so inside a
// transaction it also sees what is not yet committed. A NULL comes back as a marker text, which
// keeps it apart from empty content.
std::string Conteudo(const std::string& where) {
    db::Query q("Data_Base");
    q.SQL.Add("SELECT CONTEUDO FROM ANEXO WHERE " + where);
    q.Open();
    if (q.FieldByName("CONTEUDO").IsNull()) return "<null>";
    const rtl::Bytes b = q.FieldByName("CONTEUDO").AsBytes();
    return std::string(b.begin(), b.end());
}

}  // namespace

TEST_P(DriverTest, ParameterLoadedFromAFileWritesItsBytesIntoEveryRowTheStatementWrites) {
    db_->Execute("CREATE TABLE ANEXO (ID INTEGER PRIMARY KEY, NOME VARCHAR(20), CONTEUDO BLOB)");
    db_->Execute("INSERT INTO ANEXO (ID, NOME) VALUES (1, 'um')");
    db_->Execute("INSERT INTO ANEXO (ID, NOME) VALUES (2, 'dois')");
    db_->Execute("INSERT INTO ANEXO (ID, NOME) VALUES (3, 'tres')");
    // The large content is 790753 bytes, which is three blocks of 256 KB and a remainder; the
    // small one has 17 bytes.
    const std::string grande = Padrao(3 * 256 * 1024 + 4321, 7), pequeno = Padrao(17, 3);
    const std::string fGrande = Arquivo(path_, "grande", grande), fPequeno = Arquivo(path_, "pequeno", pequeno),
                      fVazio = Arquivo(path_, "vazio", "");

    struct Caso {
        const char* sql;
        std::string arquivo;
        int64_t linhas;
    } casos[] = {
        {"UPDATE ANEXO SET CONTEUDO = :C WHERE ID <= 2", fGrande, 2},  // two rows, one statement
        {"INSERT INTO ANEXO (ID, NOME, CONTEUDO) VALUES (4, 'quatro', :C)", fPequeno, 1},
        {"UPDATE ANEXO SET NOME = 'vazio', CONTEUDO = :C WHERE ID = 3", fVazio, 1},
    };
    for (const Caso& c : casos) {
        db::Query q("Data_Base");
        q.SQL.Add(c.sql);
        q.ParamByName("C").LoadFromFile(c.arquivo, db::FieldType::Blob);
        q.ExecSQL();
        EXPECT_EQ(q.RowsAffected(), c.linhas) << c.sql;
    }
    // Compared with == inside EXPECT_TRUE so that a failure does not print hundreds of kilobytes.
    // Both rows are checked because one statement had to give the whole file to each of them.
    EXPECT_TRUE(Conteudo("ID = 1") == grande);
    EXPECT_TRUE(Conteudo("ID = 2") == grande);
    EXPECT_EQ(Conteudo("ID = 4"), pequeno);
    EXPECT_EQ(Conteudo("ID = 3"), "<null>");  // an empty file is no content, as an empty value

    // Back into files straight from the fetched rows; a null content gives an empty file.
    {
        db::Query le("Data_Base");
        le.SQL.Add("SELECT ID, CONTEUDO FROM ANEXO ORDER BY ID");
        le.Open();
        const std::string copia = path_ + ".copia";
        // In the order of the query: rows 1 and 2 have the large content, row 3 is NULL and gives
        // an empty file, row 4 has the small one.
        const std::string esperado[] = {grande, grande, "", pequeno};
        for (const std::string& e : esperado) {
            // The same file is written for each row, so what the row before left must be gone: row
            // 3 has to empty a file that just held the large content.
            le.FieldByName("CONTEUDO").SaveToFile(copia);
            EXPECT_TRUE(rtl::ReadFileBytes(copia) == e) << "row " << le.FieldByName("ID").AsString();
            le.Next();
        }
        std::remove(copia.c_str());
    }

    // A value set after the file takes its place.
    db::Query q("Data_Base");
    q.SQL.Add("UPDATE ANEXO SET CONTEUDO = :C WHERE ID = 4");
    q.ParamByName("C").LoadFromFile(fGrande, db::FieldType::Blob);
    q.ParamByName("C").SetAsBlob(rtl::Bytes{'o', 'k'});
    q.ExecSQL();
    EXPECT_EQ(Conteudo("ID = 4"), "ok");
    for (const std::string& f : {fGrande, fPequeno, fVazio}) std::remove(f.c_str());
}

TEST_P(DriverTest, ContentFromAFileGoesWithTheTransactionAndAMissingFileWritesNothing) {
    db_->Execute("CREATE TABLE ANEXO (ID INTEGER PRIMARY KEY, NOME VARCHAR(20), CONTEUDO BLOB)");
    db_->Execute("INSERT INTO ANEXO (ID, NOME) VALUES (1, 'um')");
    const std::string bytes = Padrao(300 * 1024, 1), arquivo = Arquivo(path_, "conteudo", bytes);
    db::Query q("Data_Base");
    q.SQL.Add("UPDATE ANEXO SET NOME = 'gravado', CONTEUDO = :C WHERE ID = 1");

    db_->StartTransaction();
    q.ParamByName("C").LoadFromFile(arquivo, db::FieldType::Blob);
    q.ExecSQL();
    // Read in the same session before the rollback, so the content is seen although it is not
    // committed.
    EXPECT_TRUE(Conteudo("ID = 1") == bytes);
    db_->Rollback();
    EXPECT_EQ(Conteudo("ID = 1"), "<null>");

    // Naming a missing file raises nothing yet; the error comes when the statement runs.
    q.ParamByName("C").LoadFromFile(path_ + ".nao_existe", db::FieldType::Blob);
    EXPECT_THROW(q.ExecSQL(), rtl::Exception);
    db::Query nome("Data_Base");
    nome.SQL.Add("SELECT NOME FROM ANEXO WHERE ID = 1");
    nome.Open();
    // The statement would also have set NOME to 'gravado'. The name 'um' shows that the failure
    // stopped the whole row and not just its content.
    EXPECT_EQ(nome.FieldByName("NOME").AsString(), "um");
    std::remove(arquivo.c_str());
}

}  // namespace dbtest
