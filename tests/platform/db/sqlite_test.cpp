// The shared dataset cases on the plain SQLite driver, and what is the
// SQLite driver's own.
#include <gtest/gtest.h>

#include "driver_cases.h"
#include "platform/db/query.h"
#include "platform/db/sqlite_driver.h"

namespace dbtest {

INSTANTIATE_TEST_SUITE_P(Sqlite, DriverTest, ::testing::Values(std::string("SQLITE")));

TEST(SqliteDriver, DeclaredTypesGiveFieldTypes) {
    struct Case {
        const char* decl;
        db::FieldType type;
        int size, precision, scale;
    } cases[] = {
        {"VARCHAR2(30)", db::FieldType::String, 30, 0, 0},
        {"NUMBER(10)", db::FieldType::Integer, 0, 10, 0},
        {"NUMBER(15,2)", db::FieldType::Float, 0, 15, 2},
        {"NUMBER", db::FieldType::Float, 0, 0, 0},
        {"INTEGER", db::FieldType::Integer, 0, 0, 0},
        {"DATE", db::FieldType::Date, 0, 0, 0},
        {"TIMESTAMP", db::FieldType::DateTime, 0, 0, 0},
        {"CLOB", db::FieldType::Memo, 0, 0, 0},
        {"BLOB", db::FieldType::Blob, 0, 0, 0},
        {"TEXT", db::FieldType::String, 0, 0, 0},
        {"double precision", db::FieldType::Float, 0, 0, 0},
    };
    for (const auto& c : cases) {
        int size = 0, p = 0, s = 0;
        EXPECT_EQ(db::SqliteDeclaredType(c.decl, &size, &p, &s), c.type) << c.decl;
        EXPECT_EQ(size, c.size) << c.decl;
        EXPECT_EQ(p, c.precision) << c.decl;
        EXPECT_EQ(s, c.scale) << c.decl;
    }
}

TEST(SqliteDriver, MemoryStoreIsSharedBySessionsAndScriptsRunInOrder) {
    auto conn = db::Connect("sqlite", {{"DATABASE", ":memory:"}});
    conn->ExecuteDirect("CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (1); INSERT INTO T VALUES (2)");
    auto other = conn->NewSession();
    auto st = other->Prepare("SELECT SUM(A) AS S FROM T");
    st->Execute();
    ASSERT_TRUE(st->Fetch());
    EXPECT_EQ(st->Value(0).AsInteger(), 3);
    EXPECT_FALSE(st->Fetch());
    // "::x" is no bind of ours: SQLite receives ":x", its own unset
    // parameter, which reads as NULL.
    auto esc = conn->Prepare("SELECT ::x AS X, :y AS Y");
    EXPECT_EQ(esc->BindNames(), std::vector<std::string>{"y"});
    esc->Bind("Y", 5, db::FieldType::Integer);
    esc->Execute();
    ASSERT_TRUE(esc->Fetch());
    EXPECT_TRUE(esc->Value(0).IsNull());
    EXPECT_EQ(esc->Value(1).AsInteger(), 5);
    // A comment alone is no statement and runs as nothing.
    EXPECT_NO_THROW(conn->ExecuteDirect("/* nada */"));
}

}  // namespace dbtest
