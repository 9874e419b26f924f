// A session's statement cache: the statements used most recently stay
// prepared, the least recently used go past the bound, and a statement
// prepared again after it went gives the rows it gave before. A statement a
// cursor holds is never the one that goes.
#include "oracle_test_util.h"

#include "platform/oracle/engine.h"

namespace oratest {
namespace {

class StatementCache : public OracleTest {
protected:
    void SetUp() override {
        OracleTest::SetUp();
        Exec("CREATE TABLE T (N NUMBER(5), S VARCHAR2(20))");
        for (int i = 1; i <= 5; ++i) Exec("INSERT INTO T VALUES (:n, :s)", {{"n", i}, {"s", "linha " + std::to_string(i)}});
        session().SetStatementCacheLimit(8);
    }
    ora::Conn& session() { return static_cast<ora::Conn&>(conn->GetSession()); }
    uint64_t Prepared() { return session().StatementCacheStats().prepared; }
    // Enough to make a text one the process keeps.
    static std::string Filler() {
        std::string filler;
        while (filler.size() < 600) filler += " AND 'x' <> 'y'";
        return filler;
    }
    static std::string Cold(int i) { return "SELECT S FROM T WHERE N = :n AND " + std::to_string(i) + " = " + std::to_string(i); }
    const std::string hot = "SELECT S FROM T WHERE N = :n";
};

TEST_F(StatementCache, TheHotStatementStaysWhileColdOnesComeAndGoWithinTheBound) {
    const Rows first = Query(Cold(0), {{"n", 2}});
    for (int i = 1; i <= 40; ++i) {
        EXPECT_EQ(One(hot, {{"n", 3}}), "linha 3");
        One(Cold(i), {{"n", 1}});
        EXPECT_LE(session().StatementCacheStats().held, 8u);
    }
    // The hot one runs again without being prepared.
    uint64_t before = Prepared();
    EXPECT_EQ(One(hot, {{"n", 4}}), "linha 4");
    EXPECT_EQ(Prepared(), before);
    // The first cold one went long ago: prepared again, the same rows.
    before = Prepared();
    EXPECT_EQ(Query(Cold(0), {{"n", 2}}), first);
    EXPECT_EQ(Prepared(), before + 1);
    // A write evicted and prepared again writes as it did.
    const std::string insert = "INSERT INTO T (N, S) VALUES (:n, :s)";
    Exec(insert, {{"n", 6}, {"s", "seis"}});
    for (int i = 100; i < 120; ++i) One(Cold(i), {{"n", 1}});
    before = Prepared();
    Exec(insert, {{"n", 7}, {"s", "sete"}});
    EXPECT_EQ(Prepared(), before + 1);
    EXPECT_EQ(Query("SELECT N, S FROM T WHERE N > 5 ORDER BY N"), (Rows{{"6", "seis"}, {"7", "sete"}}));
}

TEST_F(StatementCache, ACursorKeepsItsStatementWhileOthersFillTheCacheAndTheBoundShrinks) {
    auto cursor = conn->Prepare("SELECT N FROM T ORDER BY N");
    cursor->Execute();
    ASSERT_TRUE(cursor->Fetch());
    EXPECT_EQ(Show(cursor->Value(0)), "1");
    // The same text once more while the cursor holds it, and many others.
    EXPECT_EQ(Query("SELECT N FROM T ORDER BY N").size(), 5u);
    for (int i = 0; i < 30; ++i) One(Cold(i), {{"n", 2}});
    session().SetStatementCacheLimit(1);
    EXPECT_LE(session().StatementCacheStats().held, 1u);
    std::string rest;
    while (cursor->Fetch()) rest += Show(cursor->Value(0));
    EXPECT_EQ(rest, "2345");
    // No cache at all: every statement is prepared, every one still runs.
    session().SetStatementCacheLimit(0);
    const uint64_t before = Prepared();
    EXPECT_EQ(One(hot, {{"n", 5}}), "linha 5");
    EXPECT_EQ(One(hot, {{"n", 5}}), "linha 5");
    EXPECT_EQ(Prepared(), before + 2);
    EXPECT_EQ(session().StatementCacheStats().held, 0u);
}

// A write run row after row keeps its statement between runs: each run
// stores its own values (long and short texts bound in turn, by name and by
// place), the statement follows a change of its table, and goes back to the
// cache when the caller lets it go.
TEST_F(StatementCache, AWriteRunRowAfterRowKeepsItsStatementAndStoresEachRowsValues) {
    session().SetStatementCacheLimit(100);
    Exec("CREATE TABLE W (N NUMBER(5), S VARCHAR2(4000))");
    auto insert = conn->Prepare("INSERT INTO W (N, S) VALUES (:n, :s)");
    const uint64_t before = Prepared();
    const std::string textos[] = {std::string(3000, 'x'), "b", std::string(300, 'y')};
    Rows esperado;
    for (int i = 1; i <= 6; ++i) {
        const std::string s = textos[i % 3] + std::to_string(i);
        insert->Bind("n", rtl::Variant(i), db::FieldType::Integer);
        if (i % 2) insert->Bind("s", rtl::Variant(s), db::FieldType::String);
        else insert->Bind(1, rtl::Variant(s), db::FieldType::String);
        insert->Execute();
        EXPECT_EQ(insert->RowsAffected(), 1);
        esperado.push_back({std::to_string(i), s});
    }
    EXPECT_EQ(Prepared(), before + 1);
    Exec("ALTER TABLE W ADD (M NUMBER(5))");
    insert->Bind("n", rtl::Variant(7), db::FieldType::Integer);
    insert->Bind("s", rtl::Variant("sete"), db::FieldType::String);
    insert->Execute();
    esperado.push_back({"7", "sete"});
    EXPECT_EQ(Query("SELECT N, S FROM W ORDER BY N"), esperado);
    const size_t held = session().StatementCacheStats().held;
    insert.reset();
    EXPECT_EQ(session().StatementCacheStats().held, held + 1);
}

// Statements made one after another on a long fixed text start from what
// the last one learnt of it, and still follow what each run finds: a column
// that only the first row can type takes that row's type (text when there
// is no row), and a table the text reads, made again as a temporary table
// of the session, is read on the session with the session's own rows.
TEST_F(StatementCache, StatementsOnALongTextFollowWhatEachRunFinds) {
    const std::string filler = Filler();
    // A bind's value is typed by nothing but the row.
    const std::string typed = "SELECT NVL(:v, NULL) V, S FROM T WHERE N = :n" + filler;
    struct Run {
        rtl::Variant v;
        int n;
        db::FieldType type;
        const char* value;  // nullptr: no row
    } runs[] = {
        {rtl::Variant(5), 1, db::FieldType::Float, "5"},
        {rtl::Variant("cinco"), 1, db::FieldType::String, "cinco"},
        {rtl::Variant(5), 2, db::FieldType::Float, "5"},
        {rtl::Null(), 1, db::FieldType::String, "<null>"},
        {rtl::Variant(5), 9, db::FieldType::String, nullptr},
        {rtl::Variant(5), 3, db::FieldType::Float, "5"},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(Show(r.v) + "/" + std::to_string(r.n));
        auto st = conn->Prepare(typed);
        st->Bind("v", r.v, db::FieldType::Unknown);
        st->Bind("n", rtl::Variant(r.n), db::FieldType::Integer);
        st->Execute();
        ASSERT_EQ(st->Columns().size(), 2u);
        EXPECT_EQ(st->Columns()[0].type, r.type);
        EXPECT_EQ(st->Columns()[1].type, db::FieldType::String);
        ASSERT_EQ(st->Fetch(), r.value != nullptr);
        if (r.value) {
            EXPECT_EQ(Show(st->Value(0)), r.value);
        }
    }

    const std::string reads = "SELECT S FROM G WHERE N = :n" + filler;
    Exec("CREATE TABLE G (N NUMBER(5), S VARCHAR2(20))");
    Exec("INSERT INTO G VALUES (1, 'da tabela')");
    EXPECT_EQ(One(reads, {{"n", 1}}), "da tabela");
    EXPECT_EQ(One(reads, {{"n", 1}}), "da tabela");
    Exec("DROP TABLE G");
    Exec("CREATE GLOBAL TEMPORARY TABLE G (N NUMBER(5), S VARCHAR2(20)) ON COMMIT PRESERVE ROWS");
    Exec("INSERT INTO G VALUES (1, 'da sessão')");
    EXPECT_EQ(One(reads, {{"n", 1}}), "da sessão");
    EXPECT_EQ(One(reads, {{"n", 1}}), "da sessão");
}

// A statement on a long text finds the one the cache keeps for it where the
// cache last held it; once the cache let go of the text (and held others
// since, the bound being small), it is prepared again and gives its rows.
TEST_F(StatementCache, ALongTextFindsItsStatementAgainUntilTheCacheLetsItGo) {
    const std::string filler = Filler();
    const std::string text = hot + filler;
    uint64_t before = Prepared();
    EXPECT_EQ(One(text, {{"n", 3}}), "linha 3");
    EXPECT_EQ(One(text, {{"n", 4}}), "linha 4");
    EXPECT_EQ(Prepared(), before + 1);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 12; ++i) One(Cold(100 * round + i) + filler, {{"n", 1}});
        before = Prepared();
        EXPECT_EQ(One(text, {{"n", 2}}), "linha 2");
        EXPECT_EQ(One(text, {{"n", 5}}), "linha 5");
        EXPECT_EQ(Prepared(), before + 1);
    }
}

// A value bound where it stands (as a list binds its parameters) is read by
// the run that follows, whose rows keep what they read after the value is
// gone; the statement keeps nothing of it for a later run.
TEST_F(StatementCache, AValueBoundWhereItStandsIsReadByTheNextRunOnly) {
    auto st = conn->Prepare("SELECT N FROM T WHERE S >= :s ORDER BY N");
    {
        auto value = std::make_unique<rtl::Variant>(std::string("linha 4"));
        st->BindKept(0, *value, db::FieldType::String);
        st->Execute();
        value.reset();
    }
    std::string rows;
    while (st->Fetch()) rows += Show(st->Value(0));
    EXPECT_EQ(rows, "45");
    const rtl::Variant other(std::string("linha 2"));
    st->BindKept(0, other, db::FieldType::String);
    st->Execute();
    rows.clear();
    while (st->Fetch()) rows += Show(st->Value(0));
    EXPECT_EQ(rows, "2345");
    try {
        st->Execute();
        ADD_FAILURE() << "a run with nothing bound ran";
    } catch (const db::EDatabaseError& e) {
        EXPECT_NE(e.Message.find("ORA-01008"), std::string::npos) << e.Message;
    }
    // A value bound as a copy stays for every run.
    st->Bind(0, rtl::Variant(std::string("linha 5")), db::FieldType::String);
    st->Execute();
    st->Execute();
    ASSERT_TRUE(st->Fetch());
    EXPECT_EQ(Show(st->Value(0)), "5");
}

}  // namespace
}  // namespace oratest
