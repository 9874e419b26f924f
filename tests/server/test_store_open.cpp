// Opening a store beside a running session: the command-line client
// (scripts/sql's program) writes and reads while the host's session holds
// the store, and a store the scripts already brought up to date is only
// read when it opens.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "server_test_util.h"

namespace servertest {
namespace {

class StoreBeside : public ::testing::Test {
protected:
    void SetUp() override {
        char d[] = "/tmp/korva-beside-XXXXXX";
        ASSERT_NE(mkdtemp(d), nullptr);
        dir = d;
        path = dir + "/demo.db";
    }
    void TearDown() override { ASSERT_EQ(system(("rm -rf " + dir).c_str()), 0); }

    static std::string Slurp(const std::string& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The client on the store with `script` on its standard input: its exit
    // code, with what it printed in `out` and its messages in `err`.
    int Client(const std::string& script) {
        std::ofstream(dir + "/in.sql") << script;
        const std::string cmd = std::string(KORVA_SQL_BIN) + " " + path + " < " + dir + "/in.sql > " + dir +
                                "/out.txt 2> " + dir + "/err.txt";
        const int status = system(cmd.c_str());
        out = Slurp(dir + "/out.txt");
        err = Slurp(dir + "/err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // What a file dialog in the store's folder does to name each file's
    // type: opens it, reads its head, closes it.
    void FileDialog() {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const int fd = open((path + suffix).c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            char head[512];
            (void)!read(fd, head, sizeof head);
            close(fd);
        }
    }

    static std::string Numbers(db::Connection& c) {
        auto st = c.Prepare("SELECT N FROM KORVA.ANOTACAO ORDER BY N");
        st->Execute();
        std::string r;
        while (st->Fetch()) r += (r.empty() ? "" : ",") + st->Value(0).AsString();
        return r;
    }

    std::string dir, path, out, err;
};

TEST_F(StoreBeside, TheClientsRowsWrittenWhileASessionRunsAfterAFileDialogAreThereAfterARestart) {
    {
        auto host = server::OpenStore(path);
        host->ExecuteDirect("CREATE TABLE KORVA.ANOTACAO (N NUMBER)");
        host->ExecuteDirect("INSERT INTO KORVA.ANOTACAO VALUES (1)");
        FileDialog();
        EXPECT_EQ(Client("INSERT INTO KORVA.ANOTACAO VALUES (2);\n"), 0) << err;
        struct stat st;
        EXPECT_EQ(stat((path + "-wal").c_str(), &st), 0) << "the client took the store over and removed its log";
        host->ExecuteDirect("INSERT INTO KORVA.ANOTACAO VALUES (3)");
        FileDialog();
        EXPECT_EQ(Client("SELECT N FROM KORVA.ANOTACAO ORDER BY N;\n"), 0) << err;
        EXPECT_EQ(out, "N\n1\n2\n3\n");
        EXPECT_EQ(Numbers(*host), "1,2,3");
    }
    auto again = server::OpenStore(path);
    EXPECT_EQ(Numbers(*again), "1,2,3");
}

// The client and a second desk open the store and read, at once, while a
// session holds a write transaction; they see what was committed.
TEST_F(StoreBeside, AStoreUpToDateOpensAndReadsWhileAnotherSessionHoldsAWriteTransaction) {
    auto host = server::OpenStore(path);
    host->ExecuteDirect("CREATE TABLE KORVA.ANOTACAO (N NUMBER)");
    host->ExecuteDirect("INSERT INTO KORVA.ANOTACAO VALUES (1)");
    host->StartTransaction();
    host->ExecuteDirect("INSERT INTO KORVA.ANOTACAO VALUES (2)");
    EXPECT_EQ(Client("SELECT N FROM KORVA.ANOTACAO ORDER BY N;\n"), 0) << err;
    EXPECT_EQ(out, "N\n1\n");
    EXPECT_EQ(err, "");
    std::unique_ptr<ora::OracleConnection> desk;
    ASSERT_NO_THROW(desk = server::OpenStore(path));
    EXPECT_EQ(Numbers(*desk), "1");
    host->Commit();
    EXPECT_EQ(Numbers(*desk), "1,2");
    desk->ExecuteDirect("INSERT INTO KORVA.ANOTACAO VALUES (3)");
    EXPECT_EQ(Numbers(*host), "1,2,3");
}

// A store that other scripts brought up to date (an older build's) gets the
// objects, indexes and seed rows of these scripts when it opens, once; the
// indexes it already has stay as they are.
TEST_F(StoreBeside, AStoreMarkedByOtherScriptsIsBroughtUpToDateWhenItOpens) {
    const std::string indice =
        "CREATE INDEX KORVA_MAT.IX_NOTA_ENTRADA_CHAVE_ACESSO ON KORVA_MAT.NOTA_ENTRADA (CHAVE_ACESSO_NFE)";
    {
        auto c = server::OpenStore(path);
        c->ExecuteDirect("DROP TABLE KORVA.MENSAGEM_ERRO");
        c->ExecuteDirect("DROP INDEX KORVA_MAT.IX_NOTA_ENTRADA_CHAVE_ACESSO");
        ora::SetSetupMark(*c, "SCHEMA", "older scripts");
    }
    {
        auto c = server::OpenStore(path);
        EXPECT_EQ(One(*c, "SELECT COUNT(*) FROM KORVA.MENSAGEM_ERRO WHERE CODIGO_ERRO = 1").AsInteger(), 1);
        EXPECT_NE(ora::SetupMark(*c, "SCHEMA"), "older scripts");
        try {
            c->ExecuteDirect(indice);
            ADD_FAILURE() << "the index was not made again";
        } catch (const db::EDatabaseError& e) {
            EXPECT_EQ(e.Code, 955) << e.Message;
        }
    }
}

}  // namespace
}  // namespace servertest
