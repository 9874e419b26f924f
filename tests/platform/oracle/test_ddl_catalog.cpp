// What each DDL statement leaves in the catalogue the translations read: a
// statement re-reads only the object it names, so every kind is checked
// here against what the store then describes, for the session that ran it
// and for one opened before.
#include "oracle_test_util.h"

namespace oratest {
namespace {

// The columns of a query as "NAME type size/precision/scale nullable".
std::string Describe(const std::vector<db::ColumnInfo>& cols) {
    std::string r;
    for (const db::ColumnInfo& c : cols)
        r += (r.empty() ? "" : ", ") + c.name + " " + std::to_string(static_cast<int>(c.type)) + " " +
             std::to_string(c.size) + "/" + std::to_string(c.precision) + "/" + std::to_string(c.scale) +
             (c.nullable ? " null" : " not null");
    return r;
}

class DdlCatalog : public OracleTest {
protected:
    std::string DescribeIn(db::Connection& c, const std::string& sql) {
        auto st = c.Prepare(sql);
        st->Execute();
        return Describe(st->Columns());
    }
    std::string ErrorIn(db::Connection& c, const std::string& sql) {
        try {
            auto st = c.Prepare(sql);
            st->Execute();
        } catch (const db::EDatabaseError& e) {
            return e.Message;
        }
        return "<no error>";
    }
};

TEST_F(DdlCatalog, EachStatementLeavesTheObjectItNamesAsAFullReadingOfTheStoreDoes) {
    auto before = conn->NewSession();
    struct {
        const char* ddl;
        const char* probe;
        const char* error;  // the probe's error code; none: its columns as a new session reads them
    } steps[] = {
        {"CREATE TABLE KORVA.T (A NUMBER(5) NOT NULL, B VARCHAR2(10))", "SELECT * FROM KORVA.T", ""},
        {"ALTER TABLE KORVA.T ADD (C DATE)", "SELECT * FROM KORVA.T", ""},
        {"CREATE INDEX KORVA.T_B ON KORVA.T (B)", "SELECT * FROM KORVA.T", ""},
        {"CREATE VIEW KORVA.V AS SELECT A, C FROM KORVA.T", "SELECT * FROM KORVA.V", ""},
        {"CREATE OR REPLACE VIEW KORVA.V AS SELECT B FROM KORVA.T", "SELECT * FROM KORVA.V", ""},
        {"DROP VIEW KORVA.V", "SELECT * FROM KORVA.V", "ORA-00942"},
        {"DROP INDEX KORVA.T_B", "SELECT * FROM KORVA.T", ""},
        {"DROP TABLE KORVA.T", "SELECT * FROM KORVA.T", "ORA-00942"},
        {"CREATE TABLE KORVA.T (Z CHAR(2))", "SELECT * FROM KORVA.T", ""},
        {"CREATE TABLE T_SEM_DONO (N NUMBER)", "SELECT * FROM T_SEM_DONO", ""},
        {"CREATE SEQUENCE KORVA.S START WITH 5", "SELECT KORVA.S.NEXTVAL FROM DUAL", ""},
        {"DROP SEQUENCE KORVA.S", "SELECT KORVA.S.NEXTVAL FROM DUAL", "ORA-02289"},
        {"CREATE GLOBAL TEMPORARY TABLE KORVA.G (X NUMBER) ON COMMIT DELETE ROWS", "SELECT * FROM KORVA.G", ""},
    };
    for (auto& s : steps) {
        Exec(s.ddl);
        if (*s.error) {
            EXPECT_NE(ErrorIn(*conn, s.probe).find(s.error), std::string::npos) << s.ddl;
            EXPECT_NE(ErrorIn(*before, s.probe).find(s.error), std::string::npos) << s.ddl;
            continue;
        }
        // Read before a new session reads the whole catalogue again.
        const std::string mine = DescribeIn(*conn, s.probe), theirs = DescribeIn(*before, s.probe);
        const std::string full = DescribeIn(*conn->NewSession(), s.probe);
        EXPECT_EQ(mine, full) << s.ddl;
        EXPECT_EQ(theirs, full) << s.ddl;
    }
    EXPECT_EQ(Describe(Columns("SELECT * FROM KORVA.T")), Describe(Columns("SELECT Z FROM KORVA.T")));
    EXPECT_EQ(Columns("SELECT * FROM KORVA.T").size(), 1u);
    // A sequence made again after its drop starts afresh; the scratch table
    // is empty again after a commit.
    Exec("CREATE SEQUENCE KORVA.S START WITH 7");
    EXPECT_EQ(One("SELECT KORVA.S.NEXTVAL FROM DUAL"), "7");
    conn->StartTransaction();
    Exec("INSERT INTO KORVA.G VALUES (1)");
    EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA.G"), "1");
    conn->Commit();
    EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA.G"), "0");
}

// A statement that fails changes nothing the later ones read.
TEST_F(DdlCatalog, AFailedStatementLeavesTheCatalogueAsItWas) {
    Exec("CREATE TABLE KORVA.T (A NUMBER)");
    EXPECT_NE(Error("CREATE TABLE KORVA.T (B NUMBER)").find("ORA-00955"), std::string::npos);
    EXPECT_NE(Error("ALTER TABLE KORVA.NAO_HA ADD (B NUMBER)").find("ORA-00942"), std::string::npos);
    EXPECT_EQ(Describe(Columns("SELECT * FROM KORVA.T")), Describe(Columns("SELECT A FROM KORVA.T")));
    EXPECT_EQ(Columns("SELECT * FROM KORVA.T").size(), 1u);
}

}  // namespace
}  // namespace oratest
