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

// SQLite keeps whatever a row was given, whatever the column's declared
// type (STRING and MEMO columns keep numbers as numbers): each value reads
// as its column's type where it is one, a number in a text column as its
// text, and NULL only where nothing was stored. Every field of a row of
// such values, read through the list as a screen reads it.
TEST(SqliteDriver, AValueOfAnotherTypeThanItsColumnReadsAsTheColumnTakesIt) {
    db::Database base("Base_Mista", "SQLITE");
    base.Params.Add("DATABASE=:memory:");
    base.Open();
    base.Execute("CREATE TABLE MISTA (ID INTEGER, I INTEGER, F DOUBLE, S STRING(20), M MEMO)");
    struct Case {
        const char* values;  // of I, F, S and M
        // Read back: each value's type and text ("~": NULL; "?": a value
        // the field's type has no text for).
        rtl::VarType types[4];
        const char* texts[4];
    };
    using T = rtl::VarType;
    const Case cases[] = {
        {"NULL, NULL, NULL, NULL", {T::Null, T::Null, T::Null, T::Null}, {"~", "~", "~", "~"}},
        {"7, 2.5, 'abc', 'memo'", {T::Integer, T::Float, T::String, T::String}, {"7", "2,5", "abc", "memo"}},
        {"2.75, 3, 42, 12", {T::Integer, T::Float, T::String, T::Integer}, {"2", "3", "42", "12"}},
        {"-9223372036854775808, 1e300, 0.5, 0.25", {T::Integer, T::Float, T::String, T::Float},
         {"-9223372036854775808", "1E300", "0.5", "0,25"}},
        {"'x9', 'y', '', ''", {T::String, T::String, T::String, T::String}, {"x9", "?", "", ""}},
        // Bytes in a number's column read as no number at all.
        {"X'4142', X'43', X'4445', X''", {T::Integer, T::Float, T::String, T::Blob}, {"0", "0", "DE", ""}},
    };
    for (size_t r = 0; r < std::size(cases); ++r)
        base.Execute("INSERT INTO MISTA VALUES (" + std::to_string(r) + ", " + cases[r].values + ")");
    db::Query q("Base_Mista");
    q.SQL.Add("SELECT I, F, S, M FROM MISTA ORDER BY ID");
    q.Open();
    for (const Case& c : cases) {
        ASSERT_FALSE(q.Eof()) << c.values;
        for (int k = 0; k < 4; ++k) {
            const db::Field& f = q.Fields(k);
            const std::string text = c.texts[k];
            EXPECT_EQ(f.IsNull(), text == "~") << c.values << " " << f.FieldName();
            EXPECT_EQ(f.Value().Type(), c.types[k]) << c.values << " " << f.FieldName();
            if (text != "~" && text != "?") {
                EXPECT_EQ(f.AsString(), text) << c.values << " " << f.FieldName();
            }
        }
        q.Next();
    }
    EXPECT_TRUE(q.Eof());
}

}  // namespace dbtest
