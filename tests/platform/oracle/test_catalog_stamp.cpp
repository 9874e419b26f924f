// A new session on a store the process already holds reads the catalogue
// again only when it changed: another process (here a second store object
// on the same file, with its own sessions) or a tool writing the catalogue
// rows by hand. What it keeps when nothing changed is the catalogue and the
// translations made from it.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "oracle_test_util.h"
#include "platform/oracle/engine.h"
#include "platform/oracle/packages.h"

namespace oratest {
namespace {

class CatalogStamp : public ::testing::Test {
public:
    void SetUp() override {
        char tmpl[] = "/tmp/korva-stamp-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/store.db";
        first = ora::Connect(path);
        Run(*first, "CREATE TABLE KORVA.T (A NUMBER(5), B VARCHAR2(10))");
        Run(*first, "CREATE SEQUENCE KORVA.S");
        Run(*first, "INSERT INTO KORVA.T VALUES (1, 'um')");
        store = ora::OpenStoreFor(path);
        // This process's own DDL has the next new session read it all once,
        // which records the stamp.
        ora::Connect(path);
    }
    void TearDown() override {
        first.reset();
        store.reset();
        std::filesystem::remove_all(dir);
    }
    static void Run(db::Connection& c, const std::string& sql) { c.Prepare(sql)->Execute(); }
    static const char* Kind(db::FieldType t) {
        switch (t) {
            case db::FieldType::String: return "S";
            case db::FieldType::Integer: return "I";
            case db::FieldType::Float: return "F";
            case db::FieldType::Date:
            case db::FieldType::DateTime: return "D";
            default: return "?";
        }
    }
    // The probe's columns as "NAME:kind", or its error code.
    static std::string Probe(db::Connection& c, const std::string& sql) {
        try {
            auto st = c.Prepare(sql);
            st->Execute();
            std::string r;
            for (const db::ColumnInfo& col : st->Columns())
                r += (r.empty() ? "" : " ") + col.name + ":" + Kind(col.type);
            return r;
        } catch (const db::EDatabaseError& e) {
            return e.Message.substr(0, 9);
        }
    }
    // Another process: a store object of its own on the same file.
    std::shared_ptr<ora::Conn> Elsewhere() {
        return std::make_shared<ora::Conn>(std::make_shared<ora::Store>(path), db::ConnectionParams{});
    }
    // A tool writing the file with SQLite alone.
    void ByHand(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }

    std::string dir, path;
    std::unique_ptr<ora::OracleConnection> first;
    std::shared_ptr<ora::Store> store;
};

TEST_F(CatalogStamp, ANewSessionOnAnUnchangedStoreKeepsTheCatalogueAndItsTranslations) {
    const std::string query = "SELECT A, B FROM KORVA.T";
    EXPECT_EQ(Probe(*first, query), "A:I B:S");
    const int generation = store->generation;
    ASSERT_EQ(store->cache.count(query), 1u);
    // Values drawn from a sequence, here and elsewhere, change no name.
    Run(*first, "SELECT KORVA.S.NEXTVAL FROM DUAL");
    Elsewhere()->Execute("SELECT KORVA.S.NEXTVAL FROM DUAL");
    Elsewhere()->Execute("INSERT INTO KORVA.T VALUES (2, 'dois')");
    for (int i = 0; i < 3; ++i) {
        auto again = ora::Connect(path);
        auto other = first->NewSession();
        EXPECT_EQ(Probe(*again, query), Probe(*first, query));
    }
    EXPECT_EQ(store->generation, generation);
    EXPECT_EQ(store->cache.count(query), 1u);
}

// A text cached before a routine existed may have read its name otherwise:
// the translations go once the routines change, for every session.
TEST_F(CatalogStamp, TranslationsGoWhenTheRoutinesChangeAndNotBefore) {
    const std::string query = "SELECT A, B FROM KORVA.T";
    Probe(*first, query);
    ASSERT_EQ(store->cache.count(query), 1u);
    ora::RegisterFunction("KORVA.PKG_TESTE_CARIMBO.DOBRO", {{"P_X"}},
                          [](ora::Session&, std::vector<rtl::Variant>& a) { return rtl::Variant(a[0].AsFloat() * 2); },
                          ora::ValueKind::Number);
    const std::string call = "SELECT KORVA.PKG_TESTE_CARIMBO.DOBRO(A) D FROM KORVA.T";
    auto st = first->Prepare(call);
    st->Execute();
    ASSERT_TRUE(st->Fetch());
    EXPECT_EQ(Show(st->Value(0)), "2");
    EXPECT_EQ(store->cache.count(query), 0u);
    ASSERT_EQ(store->cache.count(call), 1u);
    auto again = ora::Connect(path);
    auto other = again->Prepare(call);
    other->Execute();
    ASSERT_TRUE(other->Fetch());
    EXPECT_EQ(Show(other->Value(0)), "2");
    EXPECT_EQ(store->cache.count(call), 1u);
}

TEST_F(CatalogStamp, ANewSessionSeesWhatAnotherProcessOrAToolChangedInTheCatalogue) {
    struct {
        std::function<void(CatalogStamp&)> change;
        const char* probe;
        const char* seen;  // the probe's columns or error code in a new session
    } cases[] = {
        {[](CatalogStamp& t) { t.Elsewhere()->Execute("ALTER TABLE KORVA.T ADD (C DATE)"); },
         "SELECT * FROM KORVA.T", "A:I B:S C:D"},
        {[](CatalogStamp& t) {
             auto c = t.Elsewhere();
             c->Execute("DROP TABLE KORVA.T");
             c->Execute("CREATE TABLE KORVA.T (Z VARCHAR2(2))");
         },
         "SELECT * FROM KORVA.T", "Z:S"},
        {[](CatalogStamp& t) { t.Elsewhere()->Execute("CREATE TABLE KORVA.NOVA (N NUMBER)"); },
         "SELECT * FROM KORVA.NOVA", "N:F"},
        {[](CatalogStamp& t) { t.Elsewhere()->Execute("CREATE SEQUENCE KORVA.S2"); },
         "SELECT KORVA.S2.NEXTVAL N FROM DUAL", "N:F"},
        {[](CatalogStamp& t) { t.Elsewhere()->Execute("DROP SEQUENCE KORVA.S"); },
         "SELECT KORVA.S.NEXTVAL N FROM DUAL", "ORA-02289"},
        // A catalogue row rewritten by hand changes no SQLite schema.
        {[](CatalogStamp& t) {
             t.ByHand("UPDATE \"ORA$COLUMNS\" SET DATA_TYPE = 'DATE' WHERE TABLE_NAME = 'T' AND COLUMN_NAME = 'B'");
         },
         "SELECT B FROM KORVA.T", "B:D"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.probe);
        TearDown();
        SetUp();
        const std::string before = Probe(*first, c.probe);
        c.change(*this);
        auto fresh = ora::Connect(path);
        EXPECT_EQ(Probe(*fresh, c.probe), c.seen);
        // The session that was open reads the reloaded catalogue too.
        EXPECT_EQ(Probe(*first, c.probe), c.seen) << "before: " << before;
    }
}

TEST_F(CatalogStamp, AStoreMadeWithoutTheStampGetsIt) {
    first.reset();
    store.reset();
    ByHand("DROP TABLE \"ORA$CATALOG_STAMP\"; DROP TRIGGER \"ORA$STAMP_COLUMNS_U\"");
    first = ora::Connect(path);
    store = ora::OpenStoreFor(path);
    EXPECT_EQ(Probe(*first, "SELECT A FROM KORVA.T"), "A:I");
    ByHand("UPDATE \"ORA$COLUMNS\" SET DATA_TYPE = 'DATE' WHERE TABLE_NAME = 'T' AND COLUMN_NAME = 'A'");
    auto fresh = ora::Connect(path);
    EXPECT_EQ(Probe(*fresh, "SELECT A FROM KORVA.T"), "A:D");
    const int generation = store->generation;
    auto again = ora::Connect(path);
    EXPECT_EQ(store->generation, generation);
}

}  // namespace
}  // namespace oratest
