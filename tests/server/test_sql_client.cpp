// The command-line client: statements and blocks from a script, output
// rules, the first error ends the run; and scripts/sql end to end.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "server/sql_client.h"
#include "server_test_util.h"

namespace servertest {
namespace {

class Client : public StoreTest {
protected:
    int Run(const std::string& script) {
        std::istringstream in(script);
        out.str("");
        err.str("");
        return server::RunClient(*conn, in, out, err);
    }
    std::ostringstream out, err;
};

TEST_F(Client, QueriesPrintHeaderAndCsvRows) {
    int rc = Run("-- a comment\n"
                 "CREATE TABLE KORVA.T (ID NUMBER, NOME VARCHAR2(20), V NUMBER(10,2), D DATE);\n"
                 "INSERT INTO KORVA.T VALUES (1, 'a,b', 1234.50, TO_DATE('05/02/2024 13:04:09', 'DD/MM/YYYY HH24:MI:SS'));\n"
                 "INSERT INTO KORVA.T (ID, NOME) VALUES (2, 'diz \"oi\"');\n"
                 "select id, nome \"Nome\", v, d\n  from korva.t\n order by id;\n");
    EXPECT_EQ(rc, 0) << err.str();
    EXPECT_EQ(out.str(),
              "ID,Nome,V,D\n"
              "1,\"a,b\",1234.5,2024-02-05 13:04:09\n"
              "2,\"diz \"\"oi\"\"\",,\n");
}

TEST_F(Client, BlocksEndWithASlashAndRunInTheSameSession) {
    int rc = Run("DECLARE\n  v NUMBER := 2;\nBEGIN\n  KORVA.PKG_KORVA.SET_EMPRESA(v);\nEND;\n/\n"
                 "select korva.pkg_korva.get_empresa EMPRESA from dual;\n");
    EXPECT_EQ(rc, 0) << err.str();
    EXPECT_EQ(out.str(), "EMPRESA\n2\n");
}

TEST_F(Client, FirstErrorStopsTheRun) {
    int rc = Run("select 1 um from dual;\nselect * from korva.nao_existe;\nselect 2 dois from dual;\n");
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(out.str(), "UM\n1\n");
    EXPECT_EQ(err.str().rfind("ORA-00942", 0), 0u) << err.str();
}

TEST(ClientProgram, CreatesTheStoreAndRunsTheScriptFromStandardInput) {
    char dir[] = "/tmp/korva-sql-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string d = dir;
    {
        FILE* f = fopen((d + "/in.sql").c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs("select count(*) n from korva_fis.empresa where codigo_empresa in (1, 2);\n"
              "BEGIN\n  KORVA.PKG_KORVA.SET_EMPRESA(1);\nEND;\n/\n"
              "select korva.pkg_korva.get_empresa e from dual;\n"
              "select x from dual;\n",
              f);
        fclose(f);
    }
    std::string cmd = std::string(KORVA_SQL_BIN) + " " + d + "/store.db --demo < " + d + "/in.sql > " + d + "/out.txt 2> " + d + "/err.txt";
    int rc = system(cmd.c_str());
    EXPECT_NE(rc, 0);  // the last statement fails
    auto slurp = [](const std::string& path) {
        std::string r;
        FILE* f = fopen(path.c_str(), "r");
        if (!f) return r;
        char buf[512];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) r.append(buf, n);
        fclose(f);
        return r;
    };
    EXPECT_EQ(slurp(d + "/out.txt"), "N\n2\nE\n1\n");
    EXPECT_EQ(slurp(d + "/err.txt").rfind("ORA-00904", 0), 0u) << slurp(d + "/err.txt");
    struct stat st;
    EXPECT_EQ(stat((d + "/store.db").c_str(), &st), 0);
    ASSERT_EQ(system(("rm -rf " + d).c_str()), 0);
}

}  // namespace
}  // namespace servertest
