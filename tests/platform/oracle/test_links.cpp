// Database links: a second store attached under a link name is reached as
// "table@link", "seq.NEXTVAL@link" and "pkg.proc@link(...)" in the same
// transaction as the local work, and one commit covers both files even when
// the process dies between writing the one and the other.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "oracle_test_util.h"
#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace oratest {
namespace {

namespace fs = std::filesystem;

// Both stores get the same table and sequence, with different rows.
void Schema(db::Connection& c, int saldo, int inicioSequencia) {
    // The first element is spelled out as a std::string because the other two already are one, and
    // a braced list needs a single element type. The order matters too, since the insert needs the
    // table made by the first statement.
    for (const std::string& sql :
         {std::string("CREATE TABLE KORVA.CONTA (ID NUMBER PRIMARY KEY, SALDO NUMBER)"),
          "CREATE SEQUENCE KORVA.SQ_CONTA START WITH " + std::to_string(inicioSequencia),
          "INSERT INTO KORVA.CONTA VALUES (1, " + std::to_string(saldo) + ")"})
        c.Prepare(sql)->Execute();
}

// Gives the first column of the first row as text and ignores later rows. A query that finds
// nothing gives "<no row>", so a missing row can't pass for a null or an empty value.
std::string Read(db::Connection& c, const std::string& sql) {
    auto st = c.Prepare(sql);
    st->Execute();
    return st->Fetch() ? Show(st->Value(0)) : "<no row>";
}

// Each test gets its own directory with two closed store files. conn stays null until the test
// calls Abre or connects itself, so the test decides when the link is attached, and what happens
// before that.
class Links : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/korva-links-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        pasta = tmpl;
        local = pasta + "/local.db";
        master = pasta + "/master.db";
        {
            // The inner scopes close each connection before the test body runs. The values differ
            // on purpose: 900 and 50 can only come from the master store, 100 and 1 only from the
            // local one.
            auto m = ora::Connect(master);
            Schema(*m, 900, 50);
        }
        {
            auto l = ora::Connect(local);
            Schema(*l, 100, 1);
        }
        // The body names KORVA.CONTA without a link. The session passed in decides which store is
        // updated, so one registration serves both the plain call and the call through "@master".
        ora::RegisterProcedure("KORVA.PKG_TESTE_LINK.CREDITA", {{"P_ID"}, {"P_VALOR"}},
                               [](ora::Session& s, std::vector<rtl::Variant>& a) {
                                   s.Execute("UPDATE KORVA.CONTA SET SALDO = SALDO + :V WHERE ID = :ID",
                                             {{"V", a[1]}, {"ID", a[0]}});
                                   // Leaves a trace in the state of the session that ran the
                                   // routine, which the first test looks for in the local session.
                                   s.Set("PKG_TESTE_LINK.ULTIMO", a[0]);
                                   return rtl::Variant();
                               });
        ora::RegisterFunction("KORVA.PKG_TESTE_LINK.SALDO", {{"P_ID"}}, [](ora::Session& s, std::vector<rtl::Variant>& a) {
            auto r = s.Execute("SELECT SALDO FROM KORVA.CONTA WHERE ID = :ID", {{"ID", a[0]}});
            // An ID with no row gives null instead of indexing an empty result.
            return r.rows.empty() ? rtl::Null() : r.rows[0][0];
        });
    }
    void TearDown() override {
        // The connection goes first so that the store files are closed when their directory is
        // deleted. The error_code overload keeps a failed removal from throwing out of the
        // teardown.
        conn.reset();
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    // The link is attached in lower case while the statements write both @MASTER and @master, so
    // the tests also rely on link names ignoring case.
    void Abre() {
        conn = ora::Connect(local);
        ora::AttachDatabaseLink(*conn, "master", master);
    }
    void Exec(const std::string& sql) { conn->Prepare(sql)->Execute(); }
    std::string One(const std::string& sql) { return Read(*conn, sql); }
    // Only database errors become text; another exception type escapes and fails the test. "<no
    // error>" holds no ORA code, so a statement that wrongly succeeds fails the searches made on
    // the result.
    std::string Error(const std::string& sql) {
        try {
            Exec(sql);
        } catch (const db::EDatabaseError& e) {
            return e.Message;
        }
        return "<no error>";
    }
    // The master store as its own server sees it, without the link.
    std::string NoMaster(const std::string& sql) {
        // Drops the test's own connection, so One, Exec and Error can't be used afterwards without
        // another Abre. That is why the tests call this last.
        conn.reset();
        auto m = ora::Connect(master);
        return Read(*m, sql);
    }

    std::string pasta, local, master;
    std::unique_ptr<ora::OracleConnection> conn;
};

TEST_F(Links, TablesSequencesAndRoutinesBehindTheLinkAreTheMasterStoresOwn) {
    Abre();
    EXPECT_EQ(One("SELECT SALDO FROM KORVA.CONTA@MASTER WHERE ID = 1"), "900");
    EXPECT_EQ(One("SELECT C.SALDO FROM korva.conta@master c WHERE C.ID = 1"), "900");
    EXPECT_EQ(One("SELECT SALDO FROM KORVA.CONTA WHERE ID = 1"), "100");
    // Each sequence answers with its own start value, 50 and then 1, so drawing from one does not
    // advance the other.
    EXPECT_EQ(One("SELECT KORVA.SQ_CONTA.NEXTVAL@MASTER FROM DUAL"), "50");
    EXPECT_EQ(One("SELECT KORVA.SQ_CONTA.NEXTVAL FROM DUAL"), "1");
    EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA.CONTA L JOIN KORVA.CONTA@MASTER M ON M.ID = L.ID"), "1");
    EXPECT_EQ(One("SELECT KORVA.PKG_TESTE_LINK.SALDO@MASTER(1) || '/' || KORVA.PKG_TESTE_LINK.SALDO(1) FROM DUAL"),
              "900/100");

    // A routine called through the link works on the master's rows and keeps its state there.
    Exec("BEGIN KORVA.PKG_TESTE_LINK.CREDITA@master(1, 10); END;");
    EXPECT_EQ(One("SELECT SALDO FROM KORVA.CONTA@MASTER WHERE ID = 1"), "910");
    EXPECT_EQ(One("SELECT SALDO FROM KORVA.CONTA WHERE ID = 1"), "100");
    // Checked before the local call to CREDITA below, which runs in this session and would set the
    // same key itself.
    EXPECT_TRUE(conn->GetSession().Get("PKG_TESTE_LINK.ULTIMO").IsNullOrEmpty());
    Exec("BEGIN KORVA.PKG_TESTE_LINK.CREDITA(1, 5); END;");
    EXPECT_EQ(One("SELECT SALDO FROM KORVA.CONTA WHERE ID = 1"), "105");

    // A copy across the link takes its key from the master's sequence.
    Exec("INSERT INTO KORVA.CONTA@MASTER (ID, SALDO) SELECT KORVA.SQ_CONTA.NEXTVAL@MASTER, SALDO FROM KORVA.CONTA"
         " WHERE ID = 1");
    // The copied row took key 51, as 50 was drawn above, and the local balance of 105. Doubling
    // gives 210, while the master's row 1, at 910, does not match the condition.
    Exec("UPDATE KORVA.CONTA@MASTER SET SALDO = SALDO * 2 WHERE SALDO = 105");
    EXPECT_EQ(One("SELECT ID || '=' || SALDO FROM KORVA.CONTA@MASTER WHERE ID <> 1"), "51=210");

    // Other sessions of the store reach the link as well.
    auto outra = conn->NewSession();
    EXPECT_EQ(Read(*outra, "SELECT COUNT(*) FROM KORVA.CONTA@MASTER"), "2");

    // One statement for each way of naming a link: table, sequence, procedure and function. All
    // four must report the unknown link by the same code.
    for (const char* sql : {"SELECT * FROM KORVA.CONTA@OUTRO", "SELECT KORVA.SQ_CONTA.NEXTVAL@OUTRO FROM DUAL",
                            "BEGIN KORVA.PKG_TESTE_LINK.CREDITA@outro(1, 10); END;",
                            "SELECT KORVA.PKG_TESTE_LINK.SALDO@OUTRO(1) FROM DUAL"})
        EXPECT_NE(Error(sql).find("ORA-02019"), std::string::npos) << sql;
    EXPECT_NE(Error("DROP TABLE KORVA.CONTA@MASTER").find("ORA-02021"), std::string::npos);
    // NoMaster closes only conn, so this second session is closed here first. The sum is 910 for
    // row 1 plus 210 for the copied row.
    outra.reset();
    EXPECT_EQ(NoMaster("SELECT SUM(SALDO) FROM KORVA.CONTA"), "1120");
}

TEST_F(Links, OneTransactionCoversBothStores) {
    Abre();
    conn->StartTransaction();
    Exec("INSERT INTO KORVA.CONTA VALUES (2, 7)");
    Exec("DELETE FROM KORVA.CONTA@MASTER WHERE ID = 1");
    // Both stores must be back at their one row; a rollback that reached only the local file would
    // leave the master's count at 0.
    conn->Rollback();
    EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA.CONTA"), "1");
    EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA.CONTA@MASTER"), "1");

    conn->StartTransaction();
    Exec("INSERT INTO KORVA.CONTA VALUES (2, 7)");
    Exec("DELETE FROM KORVA.CONTA@MASTER WHERE ID = 1");
    conn->Commit();
    EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA.CONTA"), "2");
    // Read over a direct connection, so the count comes from the master file itself and not from
    // what the linked session sees.
    EXPECT_EQ(NoMaster("SELECT COUNT(*) FROM KORVA.CONTA"), "0");
}

TEST_F(Links, ALinkIsRefusedInsideATransactionOrWhileAnotherSessionHoldsTheStore) {
    conn = ora::Connect(local);
    conn->StartTransaction();
    EXPECT_THROW(ora::AttachDatabaseLink(*conn, "MASTER", master), db::EDatabaseError);
    // Ends the transaction before the next attempt, so that the open second session is the only
    // reason left for the refusal.
    conn->Rollback();
    auto outra = conn->NewSession();
    EXPECT_THROW(ora::AttachDatabaseLink(*conn, "MASTER", master), db::EDatabaseError);
    outra.reset();
    EXPECT_THROW(ora::AttachDatabaseLink(*conn, "MASTER", pasta + "/nenhum.db"), db::EDatabaseError);
    // The same connection takes the link once the obstacles are gone, which shows that the three
    // refused attempts left nothing behind under the name.
    ora::AttachDatabaseLink(*conn, "MASTER", master);
    EXPECT_EQ(One("SELECT SALDO FROM KORVA.CONTA@MASTER"), "900");
}

// A file system that ends the process at its first write into the master
// store once the local store has been written during the commit.
struct Queda {
    // SQLite calls back through plain function pointers, so the state is static. It is filled in
    // only in the forked child; the parent keeps the ordinary file system.
    static inline sqlite3_vfs* real = nullptr;
    static inline sqlite3_vfs vfs{};
    static inline sqlite3_io_methods metodos{};
    static inline std::string local, master;
    // armada limits the watch to the commit. localEscrito records that the local store was written
    // first, since a master write before that must go through.
    static inline bool armada = false, localEscrito = false;

    // SQLite allocates the file object and sees it as a sqlite3_file, so base must stay the first
    // member.
    struct Arquivo {
        sqlite3_file base;
        sqlite3_file* real;
        std::string nome;
    };
    static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<Arquivo*>(f)->real; }

    static int Open(sqlite3_vfs*, sqlite3_filename nome, sqlite3_file* f, int flags, int* saida) {
        auto* a = reinterpret_cast<Arquivo*>(f);
        // The real file object lies directly behind this header in the same block; Instala asks
        // for the room through szOsFile.
        a->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(Arquivo));
        // The block is raw memory, so the string is constructed in place. SQLite passes a null
        // name for temporary files; the empty name then matches neither store.
        new (&a->nome) std::string(nome ? nome : "");
        int rc = real->xOpen(real, nome, a->real, flags, saida);
        // Null methods tell SQLite not to call xClose for a file that failed to open, so the name
        // has to be destroyed here in that case.
        a->base.pMethods = rc == SQLITE_OK ? &metodos : nullptr;
        if (rc != SQLITE_OK) a->nome.~basic_string();
        return rc;
    }
    static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
        const std::string& nome = reinterpret_cast<Arquivo*>(f)->nome;
        if (armada) {
            // This is a prefix test, so a journal or log such as "local.db-wal" counts as its
            // store. _exit runs no destructors, so nothing gets the chance to roll back or tidy
            // up, and status 3 tells the parent where the process ended.
            if (nome.rfind(local, 0) == 0) localEscrito = true;
            else if (nome.rfind(master, 0) == 0 && localEscrito) _exit(3);
        }
        return R(f)->pMethods->xWrite(R(f), p, n, o);
    }
    static int Close(sqlite3_file* f) {
        // The name is destroyed by hand because SQLite frees the block without knowing about the
        // string in it.
        int rc = R(f)->pMethods->xClose(R(f));
        reinterpret_cast<Arquivo*>(f)->nome.~basic_string();
        return rc;
    }

    static void Instala() {
        real = sqlite3_vfs_find(nullptr);
        // Starts from a copy of the default file system, so whatever is not replaced below keeps
        // working as before.
        vfs = *real;
        vfs.zName = "korva-queda";
        vfs.szOsFile = static_cast<int>(sizeof(Arquivo)) + real->szOsFile;
        vfs.xOpen = Open;
        // Version 3 announces the shared memory and memory mapping methods. With a lower number
        // SQLite would not use them, and write-ahead logging depends on the former.
        metodos.iVersion = 3;
        metodos.xClose = Close;
        // The forwarders hand over R(f), never f, because the real methods expect their own file
        // object.
        metodos.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), p, n, o); };
        metodos.xWrite = Write;
        metodos.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return R(f)->pMethods->xTruncate(R(f), n); };
        metodos.xSync = [](sqlite3_file* f, int fl) { return R(f)->pMethods->xSync(R(f), fl); };
        metodos.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return R(f)->pMethods->xFileSize(R(f), n); };
        metodos.xLock = [](sqlite3_file* f, int l) { return R(f)->pMethods->xLock(R(f), l); };
        metodos.xUnlock = [](sqlite3_file* f, int l) { return R(f)->pMethods->xUnlock(R(f), l); };
        metodos.xCheckReservedLock = [](sqlite3_file* f, int* r) { return R(f)->pMethods->xCheckReservedLock(R(f), r); };
        metodos.xFileControl = [](sqlite3_file* f, int op, void* a) { return R(f)->pMethods->xFileControl(R(f), op, a); };
        metodos.xSectorSize = [](sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); };
        metodos.xDeviceCharacteristics = [](sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); };
        metodos.xShmMap = [](sqlite3_file* f, int i, int n, int e, void volatile** p) {
            return R(f)->pMethods->xShmMap(R(f), i, n, e, p);
        };
        metodos.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return R(f)->pMethods->xShmLock(R(f), o, n, fl); };
        metodos.xShmBarrier = [](sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); };
        metodos.xShmUnmap = [](sqlite3_file* f, int d) { return R(f)->pMethods->xShmUnmap(R(f), d); };
        metodos.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return R(f)->pMethods->xFetch(R(f), o, n, p); };
        metodos.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return R(f)->pMethods->xUnfetch(R(f), o, p); };
        // Registered as the default, so ora::Connect picks it up without naming it. Connections
        // opened earlier would not be affected, hence the call before Abre.
        sqlite3_vfs_register(&vfs, 1);
    }
};

TEST_F(Links, AProcessKilledBetweenWritingTheTwoStoresLeavesNeitherChanged) {
    // No store is open at this point, which matters because an SQLite connection must not be
    // carried across a fork.
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        // The names are compared with the full paths SQLite opens, so symbolic links in the
        // temporary path are resolved first.
        Queda::local = fs::canonical(local).string();
        Queda::master = fs::canonical(master).string();
        Queda::Instala();
        // An exception must not leave the child, or it would go on running the test program as a
        // second copy. Status 2 keeps such a failure apart from the intended end.
        try {
            Abre();
            conn->StartTransaction();
            Exec("INSERT INTO KORVA.CONTA VALUES (2, 7)");
            Exec("INSERT INTO KORVA.CONTA@MASTER VALUES (2, 7)");
            // Set only now, so that writes made while opening the stores or running the inserts
            // neither count nor end the process.
            Queda::armada = true;
            conn->Commit();
        } catch (...) {
            _exit(2);
        }
        _exit(0);  // committed without the master store being written after the local one
    }
    int estado = 0;
    ASSERT_EQ(waitpid(filho, &estado, 0), filho);
    // The exit status means something only after a normal exit. Status 3 then proves that the
    // local store had been written, so the counts below test recovery and not a commit that never
    // began.
    ASSERT_TRUE(WIFEXITED(estado));
    ASSERT_EQ(WEXITSTATUS(estado), 3) << "the process was to die inside the commit";
    // The parent opens the stores with the ordinary file system, and whatever the dead process
    // left half done has to be settled by this opening.
    Abre();
    EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA.CONTA"), "1");
    EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA.CONTA@MASTER"), "1");
    EXPECT_EQ(NoMaster("SELECT COUNT(*) FROM KORVA.CONTA WHERE ID = 2"), "0");
}

}  // namespace
}  // namespace oratest
