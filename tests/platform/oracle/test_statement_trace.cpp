// A session's statement trace: whoever traces a session is told every
// statement it steps, on its own connection and on the read-only companion
// its cursors read on outside a transaction, with the values bound, whether
// the companion opened before the trace began or after; nothing once the
// trace ends.
#include "oracle_test_util.h"

#include "platform/oracle/engine.h"

namespace oratest {
namespace {

class StatementTrace : public OracleTest {
protected:
    void SetUp() override {
        OracleTest::SetUp();
        Exec("CREATE TABLE KORVA.LOTE_TRACO (ID NUMBER PRIMARY KEY, PESO NUMBER)");
        for (int i = 1; i <= 3; ++i) Exec("INSERT INTO KORVA.LOTE_TRACO VALUES (:id, :peso)", {{"id", i}, {"peso", 10 * i}});
    }
    static ora::Conn& SessionOf(db::Connection& c) {
        return dynamic_cast<ora::Conn&>(dynamic_cast<ora::OracleConnection&>(c).GetSession());
    }
    // One statement the trace was told of: its text with the values written
    // in, and whether it ran on the session's own connection.
    struct Told {
        std::string sql;
        bool own;
    };
    // The statements on the test's table (not the engine's look at a plan).
    void Trace(ora::Conn& s, std::vector<Told>& told) {
        s.TraceStatements([&s, &told](sqlite3_stmt* st, const char*) {
            char* e = sqlite3_expanded_sql(st);
            const std::string sql = e ? e : "";
            sqlite3_free(e);
            if (sql.find("LOTE_TRACO") != std::string::npos && sql.rfind("EXPLAIN", 0) != 0)
                told.push_back({sql, sqlite3_db_handle(st) == s.Db()});
        });
    }
    static std::string Read(db::Connection& c, const std::string& sql, int id) {
        auto st = c.Prepare(sql);
        st->Bind("id", rtl::Variant(id), db::FieldType::Unknown);
        st->Execute();
        return st->Fetch() ? Show(st->Value(0)) : "<no row>";
    }
};

TEST_F(StatementTrace, TellsTheStatementsOfBothConnectionsWithTheirValues) {
    const std::string query = "SELECT PESO FROM KORVA.LOTE_TRACO WHERE ID = :id";
    // A session whose companion opened before the trace, and a new one
    // traced before its first statement opens it.
    auto fresh = conn->NewSession();
    struct Case {
        const char* name;
        db::Connection* on;
    };
    const Case cases[] = {{"companion opened before the trace", conn.get()},
                          {"companion opened under the trace", fresh.get()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::Connection& on = *c.on;
        ora::Conn& s = SessionOf(on);
        std::vector<Told> told;
        Trace(s, told);
        EXPECT_EQ(Read(on, query, 2), "20");
        on.StartTransaction();
        on.Prepare("UPDATE KORVA.LOTE_TRACO SET PESO = 99 WHERE ID = 3")->Execute();
        EXPECT_EQ(Read(on, query, 3), "99");
        on.Rollback();
        s.TraceStatements(nullptr);
        EXPECT_EQ(Read(on, query, 1), "10");
        ASSERT_EQ(told.size(), 3u);
        // Outside a transaction the list read on the companion; inside one
        // the write, and the read that must see it, on the session's own.
        EXPECT_FALSE(told[0].own);
        EXPECT_NE(told[0].sql.find("= 2"), std::string::npos) << told[0].sql;
        EXPECT_TRUE(told[1].own);
        EXPECT_EQ(told[1].sql.rfind("UPDATE", 0), 0u) << told[1].sql;
        EXPECT_TRUE(told[2].own);
        EXPECT_NE(told[2].sql.find("= 3"), std::string::npos) << told[2].sql;
    }
}

}  // namespace
}  // namespace oratest
