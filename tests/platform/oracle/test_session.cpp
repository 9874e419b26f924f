// Session and transaction rules: autocommit, explicit transactions,
// second sessions with their own transaction, scratch tables private to a
// session, and the driver registry.
#include "oracle_test_util.h"

#include <unistd.h>

#include <algorithm>

#include "platform/oracle/engine.h"
#include "platform/rtl/clock.h"

namespace oratest {
namespace {

class Sessions : public OracleTest {
protected:
    void SetUp() override {
        OracleTest::SetUp();
        Exec("CREATE TABLE KORVA.CONTA (ID NUMBER PRIMARY KEY, SALDO NUMBER)");
        Exec("CREATE GLOBAL TEMPORARY TABLE KORVA.CLAUSULA_IN (CHAVE NUMBER(10), NUMERO NUMBER, DATA DATE, "
             "CARACTER VARCHAR2(4000)) ON COMMIT PRESERVE ROWS");
        Exec("INSERT INTO KORVA.CONTA VALUES (1, 100)");
    }
    static std::string Read(db::Connection& c, const std::string& sql) {
        auto st = c.Prepare(sql);
        st->Execute();
        return st->Fetch() ? Show(st->Value(0)) : "<no row>";
    }
};

TEST_F(Sessions, AutocommitIsVisibleToOtherSessions) {
    auto other = conn->NewSession();
    EXPECT_EQ(Read(*other, "SELECT SALDO FROM KORVA.CONTA WHERE ID = 1"), "100");
    Exec("UPDATE KORVA.CONTA SET SALDO = 150 WHERE ID = 1");
    EXPECT_EQ(Read(*other, "SELECT SALDO FROM KORVA.CONTA WHERE ID = 1"), "150");
}

TEST_F(Sessions, TransactionIsPrivateUntilCommit) {
    auto other = conn->NewSession();
    conn->StartTransaction();
    EXPECT_TRUE(conn->InTransaction());
    EXPECT_FALSE(other->InTransaction());
    Exec("UPDATE KORVA.CONTA SET SALDO = 0 WHERE ID = 1");
    EXPECT_EQ(One("SELECT SALDO FROM KORVA.CONTA"), "0");
    EXPECT_EQ(Read(*other, "SELECT SALDO FROM KORVA.CONTA WHERE ID = 1"), "100");
    conn->Rollback();
    EXPECT_EQ(One("SELECT SALDO FROM KORVA.CONTA"), "100");
    conn->StartTransaction();
    Exec("UPDATE KORVA.CONTA SET SALDO = 7 WHERE ID = 1");
    conn->Commit();
    EXPECT_EQ(Read(*other, "SELECT SALDO FROM KORVA.CONTA WHERE ID = 1"), "7");
}

// As on Oracle, each statement sees what was committed when it starts: a
// transaction that has read, waited and then writes after another session
// committed goes on, and sees that commit.
TEST_F(Sessions, ATransactionThatHasOnlyReadSeesLaterCommitsAndCanStillWrite) {
    auto other = conn->NewSession();
    conn->StartTransaction();
    EXPECT_EQ(One("SELECT SALDO FROM KORVA.CONTA WHERE ID = 1"), "100");
    other->Prepare("INSERT INTO KORVA.CONTA VALUES (2, 20)")->Execute();
    EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA.CONTA"), "2");
    Exec("UPDATE KORVA.CONTA SET SALDO = 50 WHERE ID = 1");
    EXPECT_EQ(Read(*other, "SELECT SALDO FROM KORVA.CONTA WHERE ID = 1"), "100");
    EXPECT_EQ(One("SELECT SALDO FROM KORVA.CONTA WHERE ID = 1"), "50");
    conn->Commit();
    EXPECT_EQ(Read(*other, "SELECT SALDO FROM KORVA.CONTA WHERE ID = 1"), "50");
}

TEST_F(Sessions, ScratchTablesArePrivateToTheSession) {
    Exec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:CHAVE, :DADOS)",
         {{"CHAVE", rtl::Variant(5)}, {"DADOS", rtl::Variant("12")}});
    Exec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, DATA) VALUES (5, :DADOS)", {{"DADOS", rtl::Variant("15/03/2024")}});
    EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 5"), "2");
    EXPECT_EQ(One("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE NUMERO IS NOT NULL"), "12");
    EXPECT_EQ(One("SELECT TO_CHAR(DATA, 'YYYY-MM-DD') FROM KORVA.CLAUSULA_IN WHERE DATA IS NOT NULL"), "2024-03-15");
    auto other = conn->NewSession();
    EXPECT_EQ(Read(*other, "SELECT COUNT(*) FROM KORVA.CLAUSULA_IN"), "0");
    auto st = other->Prepare("INSERT INTO KORVA.CLAUSULA_IN (CHAVE) VALUES (9)");
    st->Execute();
    EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 9"), "0");
}

TEST_F(Sessions, DeleteRowsScratchTablesEmptyAtCommit) {
    Exec("CREATE GLOBAL TEMPORARY TABLE KORVA.TRABALHO (N NUMBER)");  // ON COMMIT DELETE ROWS by default
    conn->StartTransaction();
    Exec("INSERT INTO KORVA.TRABALHO VALUES (1)");
    EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA.TRABALHO"), "1");
    conn->Commit();
    EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA.TRABALHO"), "0");
    EXPECT_EQ(One("SELECT TEMPORARY FROM ALL_TABLES WHERE OWNER = 'KORVA' AND TABLE_NAME = 'TRABALHO'"), "Y");
}

TEST_F(Sessions, DdlCommitsTheOpenTransaction) {
    conn->StartTransaction();
    Exec("UPDATE KORVA.CONTA SET SALDO = 1");
    Exec("CREATE SEQUENCE KORVA.SEQ_NOVA");
    EXPECT_FALSE(conn->InTransaction());
    conn->Rollback();
    EXPECT_EQ(One("SELECT SALDO FROM KORVA.CONTA"), "1");
    EXPECT_NE(Error("CREATE SEQUENCE KORVA.SEQ_NOVA").find("ORA-00955"), std::string::npos);
}

// LOCK TABLE (also from a block) inside a transaction holds other
// sessions' locks off until that transaction ends.
TEST_F(Sessions, AnExclusiveTableLockHoldsOtherSessionsOffUntilTheTransactionEnds) {
    auto other = conn->NewSession();
    auto tryLock = [&] {
        other->StartTransaction();
        std::string result = "locked";
        try {
            other->Prepare("LOCK TABLE KORVA.CONTA IN EXCLUSIVE MODE NOWAIT")->Execute();
        } catch (const db::EDatabaseError& e) {
            result = e.what();
        }
        other->Rollback();
        return result;
    };
    conn->StartTransaction();
    Exec("BEGIN\n  LOCK TABLE KORVA.CONTA IN EXCLUSIVE MODE;\nEND;");
    EXPECT_NE(tryLock().find("ORA-00054"), std::string::npos);
    conn->Commit();
    EXPECT_EQ(tryLock(), "locked");
    // Outside a transaction the statement only checks the table.
    Exec("LOCK TABLE KORVA.CONTA IN EXCLUSIVE MODE");
    EXPECT_EQ(tryLock(), "locked");
    EXPECT_NE(Error("BEGIN LOCK TABLE KORVA.NAO_EXISTE IN EXCLUSIVE MODE; END;").find("ORA-00942"), std::string::npos);
}

// SELECT ... FOR UPDATE takes the store's one writer's lock for the
// session's transaction: a second session's FOR UPDATE gets Oracle's answer
// at once (NOWAIT) or once its wait is over, and gets the lock, with the
// data committed meanwhile, when the first transaction ends either way.
TEST_F(Sessions, SelectForUpdateHoldsTheWriterOffOtherSessionsUntilTheTransactionEnds) {
    rtl::TestClock relogio;
    rtl::ScopedClock usaRelogio(relogio);
    auto other = conn->NewSession();
    const std::string ocupado = "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired";
    // What the other session's statement answers and how long it waited.
    auto tenta = [&](const std::string& sql, int64_t* esperou = nullptr) {
        const int64_t inicio = relogio.MonotonicMs();
        std::string r;
        try {
            r = Read(*other, sql);
        } catch (const db::EDatabaseError& e) {
            r = e.what();
        }
        if (esperou) *esperou = relogio.MonotonicMs() - inicio;
        return r;
    };
    conn->StartTransaction();
    EXPECT_EQ(One("SELECT SALDO FROM KORVA.CONTA WHERE ID = 1 FOR UPDATE"), "100");
    Exec("UPDATE KORVA.CONTA SET SALDO = 150 WHERE ID = 1");
    struct Caso {
        const char* sufixo;
        int64_t espera;  // ms the statement waits before giving up
    };
    for (const Caso& c : {Caso{" FOR UPDATE NOWAIT", 0}, Caso{" FOR UPDATE WAIT 3", 3000}, Caso{" FOR UPDATE", 2000},
                          Caso{" FOR UPDATE OF SALDO NOWAIT", 0}}) {
        SCOPED_TRACE(c.sufixo);
        for (bool transacao : {true, false}) {
            if (transacao) other->StartTransaction();
            int64_t esperou = -1;
            EXPECT_EQ(tenta(std::string("SELECT SALDO FROM KORVA.CONTA WHERE ID = 1") + c.sufixo, &esperou), ocupado);
            EXPECT_GE(esperou, c.espera);
            EXPECT_LT(esperou, c.espera + 100);
            if (transacao) other->Rollback();
        }
    }
    // Readers are not held off, and see what was committed.
    EXPECT_EQ(Read(*other, "SELECT SALDO FROM KORVA.CONTA WHERE ID = 1"), "100");

    // A transaction that has read takes the lock once the first one commits,
    // and reads the committed row; its savepoint still marks its start.
    other->StartTransaction();
    EXPECT_EQ(Read(*other, "SELECT SALDO FROM KORVA.CONTA WHERE ID = 1"), "100");
    other->Prepare("SAVEPOINT ANTES_DA_TRAVA")->Execute();
    conn->Commit();
    EXPECT_EQ(tenta("SELECT SALDO FROM KORVA.CONTA WHERE ID = 1 FOR UPDATE NOWAIT"), "150");
    other->Prepare("UPDATE KORVA.CONTA SET SALDO = 175 WHERE ID = 1")->Execute();
    other->Prepare("ROLLBACK TO SAVEPOINT ANTES_DA_TRAVA")->Execute();
    EXPECT_EQ(Read(*other, "SELECT SALDO FROM KORVA.CONTA WHERE ID = 1"), "150");
    // Now the first session is the one held off, until the other rolls back.
    conn->StartTransaction();
    EXPECT_EQ(Error("SELECT SALDO FROM KORVA.CONTA WHERE ID = 1 FOR UPDATE NOWAIT"), ocupado);
    other->Rollback();
    EXPECT_EQ(One("SELECT SALDO FROM KORVA.CONTA WHERE ID = 1 FOR UPDATE NOWAIT"), "150");
    conn->Rollback();

    // Outside a transaction the statement holds nothing once it has run;
    // inside a block it holds the block's transaction as any statement.
    EXPECT_EQ(One("SELECT SALDO FROM KORVA.CONTA WHERE ID = 1 FOR UPDATE NOWAIT"), "150");
    EXPECT_EQ(tenta("SELECT SALDO FROM KORVA.CONTA WHERE ID = 1 FOR UPDATE NOWAIT"), "150");
    conn->StartTransaction();
    Exec("DECLARE v NUMBER; BEGIN SELECT SALDO INTO v FROM KORVA.CONTA WHERE ID = 1 FOR UPDATE NOWAIT; END;");
    EXPECT_EQ(tenta("SELECT SALDO FROM KORVA.CONTA WHERE ID = 1 FOR UPDATE NOWAIT"), ocupado);
    conn->Commit();
    EXPECT_EQ(tenta("SELECT SALDO FROM KORVA.CONTA WHERE ID = 1 FOR UPDATE WAIT 1"), "150");
    EXPECT_NE(Error("SELECT SALDO FROM KORVA.CONTA FOR UPDATE WAIT").find("ORA-"), std::string::npos);
}

// A session opened after others closed may run on a connection one of them
// left (its schema read already): it starts as a new session all the same.
// The closed one had scratch rows kept across commits, a statement trace,
// and a read-only companion for its cursor.
TEST_F(Sessions, ASessionOpenedAfterOthersClosedStartsAsANewOne) {
    auto session = [](db::Connection& c) -> ora::Conn& {
        return static_cast<ora::Conn&>(dynamic_cast<ora::OracleConnection&>(c).GetSession());
    };
    int traced = 0;
    {
        auto closed = conn->NewSession();
        closed->Prepare("INSERT INTO KORVA.CLAUSULA_IN (CHAVE) VALUES (1)")->Execute();
        session(*closed).TraceStatements([&](sqlite3_stmt*, const char*) { ++traced; });
        EXPECT_EQ(Read(*closed, "SELECT SALDO FROM KORVA.CONTA WHERE ID = 1"), "100");
        EXPECT_EQ(Read(*closed, "SELECT COUNT(*) FROM KORVA.CLAUSULA_IN"), "1");
    }
    const int tracedWhileOpen = traced;
    ASSERT_GT(tracedWhileOpen, 0);
    // Opened together, before any opens a companion of its own.
    std::vector<std::unique_ptr<db::Connection>> next;
    for (int i = 0; i < 3; ++i) next.push_back(conn->NewSession());
    // A connection's count of rows written runs from its opening.
    EXPECT_GT(std::count_if(next.begin(), next.end(),
                            [&](const auto& c) { return sqlite3_total_changes(session(*c).Db()) > 0; }),
              0)
        << "no session runs on a connection the closed one left";
    for (int id = 2; id <= 4; ++id) {
        SCOPED_TRACE(id);
        db::Connection& c = *next[id - 2];
        EXPECT_EQ(Read(c, "SELECT COUNT(*) FROM KORVA.CLAUSULA_IN"), "0");
        c.Prepare("INSERT INTO KORVA.CLAUSULA_IN (CHAVE) VALUES (" + std::to_string(id) + ")")->Execute();
        c.Prepare("INSERT INTO KORVA.CONTA VALUES (" + std::to_string(id) + ", 0)")->Execute();
        EXPECT_EQ(Read(c, "SELECT MAX(CHAVE) FROM KORVA.CLAUSULA_IN"), std::to_string(id));
        EXPECT_EQ(Read(c, "SELECT COUNT(*) FROM KORVA.CONTA"), std::to_string(id));
    }
    EXPECT_EQ(traced, tracedWhileOpen);
}

TEST_F(Sessions, StoreFileIsSharedBySessionsAndReopened) {
    char tmpl[] = "/tmp/korva-ora-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string path = std::string(tmpl) + "/store.db";
    {
        auto a = ora::Connect(path);
        a->Prepare("CREATE TABLE KORVA.X (A NUMBER)")->Execute();
        a->Prepare("INSERT INTO KORVA.X VALUES (42)")->Execute();
    }
    {
        auto b = ora::Connect(path);
        EXPECT_EQ(Read(*b, "SELECT A FROM KORVA.X"), "42");
        auto cols = b->Prepare("SELECT A FROM KORVA.X");
        cols->Execute();
        EXPECT_EQ(cols->Columns()[0].type, db::FieldType::Float);
    }
    unlink(path.c_str());
    unlink((path + "-wal").c_str());
    unlink((path + "-shm").c_str());
    rmdir(tmpl);
}

TEST_F(Sessions, DriverRegistryGivesOracleSessions) {
    ora::RegisterOracleDriver();
    ASSERT_TRUE(db::HasDriver("ORACLE"));
    auto c = db::Connect("ORACLE", {{"USER NAME", "joao"}});
    EXPECT_EQ(c->DriverName(), "ORACLE");
    EXPECT_EQ(Read(*c, "SELECT USER FROM DUAL"), "JOAO");
}

}  // namespace
}  // namespace oratest
