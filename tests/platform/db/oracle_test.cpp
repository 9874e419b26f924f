// StoredProc and queries through the Oracle stand-in: the call block, in,
// out and in-out parameters, function results and server errors.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "driver_cases.h"
#include "file_store.h"
#include "platform/db/query.h"
#include "platform/oracle/driver.h"
#include "platform/oracle/engine.h"
#include "platform/oracle/packages.h"
#include "platform/rtl/encoding.h"

namespace {

class OracleProcTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ora::RegisterOracleDriver();
        ora::RegisterProcedure("TESTE_DB.PKG_TESTE.SOMA",
                               {{"P_A", ora::ArgMode::In}, {"P_B", ora::ArgMode::InOut}, {"P_C", ora::ArgMode::Out}},
                               [](ora::Session&, std::vector<rtl::Variant>& a) {
                                   if (a[0].IsNull()) throw db::EDatabaseError("ORA-20001: P_A nulo", 20001);
                                   a[1] = a[0].AsFloat() + a[1].AsFloat();
                                   a[2] = std::string("soma feita");
                                   return rtl::Variant();
                               });
        ora::RegisterFunction("TESTE_DB.PKG_TESTE.DOBRO", {{"P_X", ora::ArgMode::In}},
                              [](ora::Session&, std::vector<rtl::Variant>& a) { return rtl::Variant(a[0].AsFloat() * 2); },
                              ora::ValueKind::Number);
    }
    void SetUp() override {
        base.DriverName = "ORACLE";
        base.Params.Add("DATABASE=:memory:");
        base.Open();
    }
    db::Database base{"Data_Base"};
};

TEST_F(OracleProcTest, InOutAndInOutParametersComeBack) {
    db::StoredProc sp("Data_Base");
    sp.StoredProcName = "TESTE_DB.PKG_TESTE.SOMA";
    sp.Params.CreateParam(db::FieldType::Float, "P_A").SetAsFloat(2);
    sp.Params.CreateParam(db::FieldType::Float, "P_B", db::ParamDir::InputOutput).SetAsFloat(3);
    sp.Params.CreateParam(db::FieldType::String, "P_C", db::ParamDir::Output);
    EXPECT_EQ(sp.CallText(), "BEGIN TESTE_DB.PKG_TESTE.SOMA(:P_A, :P_B, :P_C); END;");
    sp.ExecProc();
    EXPECT_DOUBLE_EQ(sp.ParamByName("p_b").AsFloat(), 5);
    EXPECT_EQ(sp.ParamByName("P_C").AsString(), "soma feita");

    sp.ParamByName("P_A").Clear();
    try {
        sp.ExecProc();
        FAIL() << "the server's error did not arrive";
    } catch (db::EDatabaseError& e) {
        EXPECT_NE(e.Message.find("ORA-20001"), std::string::npos) << e.Message;
        EXPECT_NE(e.Message.find("BEGIN TESTE_DB.PKG_TESTE.SOMA"), std::string::npos) << e.Message;
    }
}

TEST_F(OracleProcTest, FunctionResultAndQueryBinds) {
    db::StoredProc fn("Data_Base");
    fn.StoredProcName = "TESTE_DB.PKG_TESTE.DOBRO";
    fn.Params.CreateParam(db::FieldType::Float, "Result", db::ParamDir::Result);
    fn.Params.CreateParam(db::FieldType::Float, "P_X").SetAsFloat(21);
    fn.ExecProc();
    EXPECT_DOUBLE_EQ(fn.ParamByName("Result").AsFloat(), 42);

    db::Query q("Data_Base");
    q.SQL.Add("SELECT TESTE_DB.PKG_TESTE.DOBRO(:X) AS D FROM DUAL");
    q.ParamByName("X").SetAsFloat(4);
    q.Open();
    EXPECT_DOUBLE_EQ(q.FieldByName("D").AsFloat(), 8);
}


// Contents over a mebibyte stay in their rows when fetched and are read when
// wanted; the fetched row keeps its value whatever happens to the row after.
class OracleLobTest : public TwoSessionsOnAFile {
protected:
    OracleLobTest() : TwoSessionsOnAFile("lob") {}
    void TearDown() override { Limpa(); }
    // A store of four rows: two large contents, a small one and none.
    void Prepara() {
        base.Open();
        outra.Open();
        base.Execute("CREATE TABLE ANEXO (ID NUMBER(4) PRIMARY KEY, CONTEUDO BLOB)");
        Grava(base, "INSERT INTO ANEXO (ID, CONTEUDO) VALUES (1, :C)", grande);
        Grava(base, "INSERT INTO ANEXO (ID, CONTEUDO) VALUES (2, :C)", "pequeno");
        base.Execute("INSERT INTO ANEXO (ID) VALUES (3)");
        Grava(base, "INSERT INTO ANEXO (ID, CONTEUDO) VALUES (4, :C)", outroGrande);
    }
    void Limpa() { RemoveStore(); }
    static void Grava(db::Database& d, const std::string& sql, const std::string& bytes) {
        db::Query q(d.DatabaseName);
        q.SQL.Add(sql);
        q.ParamByName("C").SetAsBlob(rtl::Bytes(bytes.begin(), bytes.end()));
        q.ExecSQL();
    }
    static std::string Bytes(const db::Field& f) {
        const rtl::Bytes b = f.AsBytes();
        return std::string(b.begin(), b.end());
    }
    static std::string Padrao(size_t n, unsigned semente) {
        std::string s(n, '\0');
        for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 2654435761u + semente) >> 11);
        return s;
    }
    const std::string grande = Padrao(3 << 19, 1), outroGrande = Padrao((1 << 20) + 1, 2);
};

TEST_F(OracleLobTest, AFetchedRowKeepsItsContentWhateverHappensToTheRowAfter) {
    struct Caso {
        const char* nome;
        std::function<void(OracleLobTest&)> antes, depois;  // before the open, after it
    };
    const std::string novo = Padrao(5 << 19, 9);
    const Caso casos[] = {
        {"nothing changes", {}, {}},
        {"another session rewrites one row and deletes the other", {},
         [&](OracleLobTest& t) {
             Grava(t.outra, "UPDATE ANEXO SET CONTEUDO = :C WHERE ID = 1", novo);
             t.outra.Execute("DELETE FROM ANEXO WHERE ID = 4");
         }},
        {"the same session rewrites and deletes them in its transaction", {},
         [&](OracleLobTest& t) {
             t.base.StartTransaction();
             Grava(t.base, "UPDATE ANEXO SET CONTEUDO = :C WHERE ID = 1", novo);
             t.base.Execute("DELETE FROM ANEXO");
             t.base.Commit();
         }},
        {"the session's transaction that wrote what was read rolls back",
         [&](OracleLobTest& t) {
             t.base.StartTransaction();
             Grava(t.base, "UPDATE ANEXO SET CONTEUDO = :C WHERE ID = 1", novo);
         },
         [](OracleLobTest& t) { t.base.Rollback(); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Prepara();
        if (c.antes) c.antes(*this);
        const std::string primeiro = c.antes ? novo : grande;
        db::Query le("Data_Base");
        le.SQL.Add("SELECT ID, CONTEUDO FROM ANEXO ORDER BY ID");
        le.Open();
        if (c.depois) c.depois(*this);
        const std::string esperado[] = {primeiro, "pequeno", "", outroGrande};
        for (const std::string& e : esperado) {
            const db::Field& f = le.FieldByName("CONTEUDO");
            EXPECT_EQ(f.IsNull(), e.empty());
            f.SaveToFile(path_ + ".copia");
            EXPECT_TRUE(rtl::ReadFileBytes(path_ + ".copia") == e) << "row " << le.FieldByName("ID").AsString();
            EXPECT_TRUE(Bytes(f) == e) << "row " << le.FieldByName("ID").AsString();
            le.Next();
        }
        le.Close();
        Limpa();
    }
}

// A file of several times SQLite's page cache is written whole in one pass
// (its pages kept until the transaction ends): the content goes with the
// transaction, a statement that fails writes nothing, and the session's
// cache setting is what it was after each.
TEST_F(OracleLobTest, ALargeFileGoesWholeWithItsTransactionAndTheCacheSettingStays) {
    base.Open();
    base.Execute("CREATE TABLE ANEXO (ID NUMBER(4) PRIMARY KEY, CONTEUDO BLOB)");
    base.Execute("INSERT INTO ANEXO (ID) VALUES (1)");
    const std::string bytes = Padrao(6 << 20, 5), arquivo = path_ + ".arquivo";
    rtl::WriteFileBytes(arquivo, bytes);
    auto* conn = dynamic_cast<ora::OracleConnection*>(base.Handle());
    ASSERT_NE(conn, nullptr);
    sqlite3* raw = static_cast<ora::Conn&>(conn->GetSession()).Db();
    auto spill = [raw] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "PRAGMA main.cache_spill", -1, &st, nullptr);
        const int v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        return v;
    };
    const int before = spill();
    ASSERT_LT(static_cast<int64_t>(before) * 4096, static_cast<int64_t>(bytes.size()));
    auto grava = [&](const std::string& sql) {
        db::Query q("Data_Base");
        q.SQL.Add(sql);
        q.ParamByName("C").LoadFromFile(arquivo, db::FieldType::Blob);
        q.ExecSQL();
    };
    auto conteudo = [&](int id) {
        db::Query q("Data_Outra");
        q.SQL.Add("SELECT CONTEUDO FROM ANEXO WHERE ID = " + std::to_string(id));
        q.Open();
        return q.IsEmpty() ? std::string("<no row>") : q.FieldByName("CONTEUDO").IsNull() ? std::string("<null>")
                                                                                           : Bytes(q.FieldByName("CONTEUDO"));
    };
    outra.Open();

    base.StartTransaction();
    grava("UPDATE ANEXO SET CONTEUDO = :C WHERE ID = 1");
    EXPECT_EQ(spill(), before);
    base.Rollback();
    EXPECT_EQ(conteudo(1), "<null>");

    grava("UPDATE ANEXO SET CONTEUDO = :C WHERE ID = 1");
    EXPECT_EQ(spill(), before);
    EXPECT_TRUE(conteudo(1) == bytes);

    EXPECT_THROW(grava("INSERT INTO ANEXO (ID, CONTEUDO) VALUES (1, :C)"), db::EDatabaseError);
    EXPECT_EQ(spill(), before);
    EXPECT_EQ(conteudo(2), "<no row>");
    EXPECT_TRUE(conteudo(1) == bytes);
    std::filesystem::remove(arquivo);
}

}  // namespace

namespace dbtest {
const bool oracleRegistered = (ora::RegisterOracleDriver(), true);
INSTANTIATE_TEST_SUITE_P(Oracle, DriverTest, ::testing::Values(std::string("ORACLE")));
}  // namespace dbtest
