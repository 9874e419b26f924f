// Store creation: every schema's objects exist, typed from the DDL; a store
// file reopens with its data; the frame's statements run as written.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "platform/oracle/driver.h"
#include "platform/rtl/scope.h"
#include "server/logon.h"
#include "server_test_util.h"

namespace servertest {
namespace {

TEST(Store, NewStoreHasTheFrameTablesTypedFromTheDdl) {
    auto c = server::OpenStore(":memory:");
    struct {
        const char* owner;
        const char* table;
        const char* column;
        const char* type;
    } cases[] = {
        {"KORVA", "KORVA_SESSION", "C_VALUE", "VARCHAR2"}, {"KORVA", "CONFIG_KORVA", "ATIVA_LOG_AUDITORIA", "NUMBER"},
        {"KORVA", "LOG_KORVA", "DATA", "DATE"},           {"KORVA", "CLAUSULA_IN", "CARACTER", "VARCHAR2"},
        {"KORVA", "PARAMETERS", "NAME", "VARCHAR2"},       {"KORVA", "EMPRESAS_PERMITIDAS", "CODIGO_EMPRESA", "NUMBER"},
        {"KORVA_FIS", "EMPRESA", "LOGOTIPO", "BLOB"},      {"KORVA_MAT", "ESTADO", "FUSO_HORARIO", "VARCHAR2"},
        {"KORVA_NFE", "PARAMETROS", "MENSAGEIRO", "VARCHAR2"}, {"KORVA_RH", "FUNCIONARIO", "CTE_PERMITIR_FATURAR", "NUMBER"},
    };
    for (auto& k : cases) {
        EXPECT_EQ(Text(One(*c, "SELECT DATA_TYPE FROM ALL_TAB_COLUMNS WHERE OWNER = :o AND TABLE_NAME = :t AND COLUMN_NAME = :c",
                           {{"o", rtl::Variant(k.owner)}, {"t", rtl::Variant(k.table)}, {"c", rtl::Variant(k.column)}})),
                  k.type)
            << k.table << "." << k.column;
    }
    // An empty settings table answers NULL, not an error.
    EXPECT_TRUE(One(*c, "SELECT ativa_log_auditoria FROM KORVA.CONFIG_KORVA").IsEmpty());
    EXPECT_NE(ErrorOf(*c, "SELECT NAO_EXISTE FROM KORVA.CONFIG_KORVA").find("ORA-00904"), std::string::npos);
}

TEST(Store, FileStoreReopensWithItsDataAndCreateRefusesAnExistingFile) {
    char dir[] = "/tmp/korva-store-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/korva.db";
    {
        auto c = server::CreateStore(path);
        server::LoadDemoData(*c);
    }
    {
        auto c = server::OpenStore(path);
        // The frame's two demo companies (other demo files add their own).
        EXPECT_EQ(One(*c, "SELECT COUNT(*) FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA IN (1, 2)").AsInteger(), 2);
        EXPECT_EQ(One(*c, "SELECT COUNT(*) FROM KORVA.MENSAGEM_ERRO WHERE CODIGO_ERRO = 1").AsInteger(), 1);
    }
    EXPECT_THROW(server::CreateStore(path), db::EDatabaseError);
    for (const char* suffix : {"", "-wal", "-shm"}) unlink((path + suffix).c_str());
    rmdir(dir);
}

// A store made by an earlier version, whose table lacks columns added to
// the DDL since, gains them on opening and keeps its rows.
TEST(Store, OlderStoreGainsTheColumnsAddedSince) {
    char dir[] = "/tmp/korva-store-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/korva.db";
    {
        auto c = ora::Connect(path, {});
        c->ExecuteDirect("CREATE TABLE KORVA_FIS.EMPRESA (CODIGO_EMPRESA NUMBER(4) NOT NULL)");
        c->ExecuteDirect("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (7)");
    }
    {
        auto c = server::OpenStore(path);
        EXPECT_EQ(One(*c, "SELECT COUNT(*) FROM KORVA_FIS.EMPRESA WHERE CGC IS NULL AND CODIGO_EMPRESA = 7").AsInteger(), 1);
        EXPECT_EQ(Text(One(*c, "SELECT DATA_TYPE FROM ALL_TAB_COLUMNS WHERE OWNER = 'KORVA_FIS' AND TABLE_NAME = 'EMPRESA' "
                               "AND COLUMN_NAME = 'LOGOTIPO'")),
                  "BLOB");
    }
    {
        // Opening again finds nothing more to add.
        auto c = server::OpenStore(path);
        EXPECT_EQ(One(*c, "SELECT COUNT(*) FROM KORVA_FIS.EMPRESA").AsInteger(), 1);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) unlink((path + suffix).c_str());
    rmdir(dir);
}

TEST_F(StoreTest, HandOverRowsAreReadInOrderAndDeletedPrivately) {
    // The host writes its "*BDE*" rows; the library reads them in n_value
    // order and deletes them, without a commit, on the same session.
    Exec(*conn, "INSERT INTO KORVA.KORVA_SESSION (NAME, N_VALUE, C_VALUE) VALUES ('*BDE*LANGUAGE', 2, '3')");
    Exec(*conn, "INSERT INTO KORVA.KORVA_SESSION (NAME, N_VALUE, C_VALUE) VALUES ('*BDE*USER NAME', 1, 'DEMO')");
    Exec(*conn, "INSERT INTO KORVA.KORVA_SESSION (NAME, N_VALUE, C_VALUE) VALUES ('OUTRO', 0, 'x')");
    auto other = conn->NewSession();
    EXPECT_EQ(One(*other, "select count(*) from korva.korva_session").AsInteger(), 0);
    auto st = conn->Prepare("select * from korva.korva_session where name like '*BDE*%' order by n_value");
    st->Execute();
    std::vector<std::string> names;
    while (st->Fetch()) names.push_back(st->Value(0).AsString());
    EXPECT_EQ(names, (std::vector<std::string>{"*BDE*USER NAME", "*BDE*LANGUAGE"}));
    auto del = conn->Prepare("delete korva.korva_session where name like '*BDE*%'");
    del->Execute();
    EXPECT_EQ(del->RowsAffected(), 2);
}

TEST_F(StoreTest, AuditBlockWritesItsRowAndCommits) {
    conn->StartTransaction();
    Exec(*conn,
         "begin\n begin\n  insert into KORVA.LOG_KORVA (USUARIO, DATA, FORM, ACTION, OBSERVACAO)\n"
         "    values (USER, sysdate, :form, :action, :log ); \n  commit;\n EXCEPTION WHEN others THEN\n   null;\n end;\nend;",
         {{"form", rtl::Variant("F_Teste")}, {"action", rtl::Variant("ALTERAR")}, {"log", rtl::Variant("campo x")}});
    EXPECT_FALSE(conn->InTransaction());
    auto other = conn->NewSession();
    EXPECT_EQ(Text(One(*other, "SELECT USUARIO || '/' || FORM || '/' || ACTION FROM KORVA.LOG_KORVA")), "DEMO/F_Teste/ALTERAR");
}

TEST_F(StoreTest, EdocParameterStatementWithOuterJoin) {
    Exec(*conn, "UPDATE KORVA_FIS.EMPRESA SET UF = 'MT' WHERE CODIGO_EMPRESA = 1");  // a state without a row
    auto st = conn->Prepare(
        "SELECT E.UF, KORVA.SO_NUMERO(E.CGC) CNPJ, P.IDENTIFICACAO_AMBIENTE_NFE Ambiente, ES.FUSO_HORARIO "
        "FROM KORVA_NFE.PARAMETROS P, KORVA_FIS.EMPRESA E, KORVA_MAT.ESTADO ES "
        "WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA AND P.CODIGO_EMPRESA = :P_CODIGO_EMPRESA AND E.UF = ES.UF (+)");
    st->Bind("P_CODIGO_EMPRESA", rtl::Variant(1.0), db::FieldType::Float);
    st->Execute();
    ASSERT_TRUE(st->Fetch());
    EXPECT_EQ(st->Columns()[2].name, "AMBIENTE");
    EXPECT_EQ(st->Value(1).AsString(), "11222333000181");
    EXPECT_EQ(st->Value(2).AsInteger(), 2);
    EXPECT_TRUE(st->Value(3).IsNull());
}

TEST_F(StoreTest, FrameLookupsRunAsWritten) {
    EXPECT_EQ(Text(One(*conn, "select UPPER(min(name)) NAME from KORVA.parameters")), "KORVA DEMONSTRAÇÃO");
    EXPECT_EQ(Text(One(*conn, "select user \"USER\" from dual")), "DEMO");
    EXPECT_EQ(Text(One(*conn, "Select nvl(cte_permitir_faturar,1) cte_permitir_faturar\n  from korva_rh.funcionario\n where username = TRIM(User) ")), "1");
    EXPECT_EQ(Text(One(*conn, "SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1\nAND (UF = 'PR')",
                       {{"1", rtl::Variant("2")}})),
              "Korva Filial Paraná");
    EXPECT_EQ(One(*conn, "SELECT KORVA_RH.SEQ_FUNCIONARIO.NEXTVAL SEQUENCIAL FROM DUAL").AsInteger(), 2);
}

// Every row of every table and the sequences' next numbers, as sorted text,
// dates with all their digits.
// A signed document's signature and certificate, which the key each
// process makes for the demo's suppliers writes, compared by what they sign.
std::string SemAssinatura(std::string texto) {
    for (const char* elemento : {"SignatureValue", "X509Certificate"}) {
        const std::string abre = std::string("<") + elemento + ">", fecha = std::string("</") + elemento + ">";
        for (size_t i = texto.find(abre); i != std::string::npos; i = texto.find(abre, i + abre.size())) {
            const size_t fim = texto.find(fecha, i);
            if (fim == std::string::npos) break;
            texto.replace(i + abre.size(), fim - i - abre.size(), "...");
        }
    }
    return texto;
}

std::vector<std::string> Content(ora::OracleConnection& c) {
    std::vector<std::string> lines;
    auto tables = c.Prepare("SELECT OWNER, TABLE_NAME FROM ALL_TABLES WHERE TEMPORARY = 'N' ORDER BY 1, 2");
    tables->Execute();
    while (tables->Fetch()) {
        const std::string name = tables->Value(0).AsString() + "." + tables->Value(1).AsString();
        auto rows = c.Prepare("SELECT * FROM " + name);
        rows->Execute();
        while (rows->Fetch()) {
            std::string line = name + ":";
            for (size_t i = 0; i < rows->Columns().size(); ++i) {
                rtl::Variant v = rows->Value(static_cast<int>(i));
                if (v.Type() == rtl::VarType::DateTime || v.Type() == rtl::VarType::Float) {
                    char buf[40];
                    snprintf(buf, sizeof buf, "%.17g", v.AsFloat());
                    line += buf;
                } else {
                    line += SemAssinatura(Text(v));
                }
                line += "|";
            }
            lines.push_back(line);
        }
    }
    auto seqs = c.Prepare("SELECT SEQUENCE_OWNER || '.' || SEQUENCE_NAME || '=' || LAST_NUMBER FROM ALL_SEQUENCES");
    seqs->Execute();
    while (seqs->Fetch()) lines.push_back(seqs->Value(0).AsString());
    std::sort(lines.begin(), lines.end());
    return lines;
}

void ExpectSameContent(ora::OracleConnection& copy, ora::OracleConnection& fresh, const std::string& file) {
    const std::vector<std::string> want = Content(fresh), got = Content(copy);
    EXPECT_EQ(got.size(), want.size()) << file;
    for (size_t i = 0; i < std::min(got.size(), want.size()); ++i)
        if (got[i] != want[i]) {
            ADD_FAILURE() << file << ": " << got[i] << "\n  a new store: " << want[i];
            return;
        }
}

// The templates this build made of today hold, copied at any time of the
// day, what new stores get from the scripts at that moment.
TEST(Store, CopiesOfTodaysTemplatesHoldWhatTheScriptsWrite) {
    const std::string folder = teste::PastaModelos();
    ASSERT_FALSE(folder.empty()) << "no store_templates folder in this build";
    rtl::ScopeExit noClock([] { ora::SetClock({}); });
    const double at = rtl::Date() + rtl::EncodeTime(23, 59, 58, 0);
    ora::SetClock([at] { return at; });
    // One store from the scripts serves both: the schema, then the demo data.
    auto fresh = server::OpenStore(":memory:", {{"USER NAME", "DEMO"}});
    for (bool demo : {false, true}) {
        std::string why;
        const std::string file = server::TemplateOfToday(folder, demo, &why);
        ASSERT_FALSE(file.empty()) << why;
        auto copy = server::OpenStoreCopy(file, {{"USER NAME", "DEMO"}});
        if (demo) server::LoadDemoData(*fresh);
        ExpectSameContent(*copy, *fresh, file);
    }
}

// A test's clock on another day gets a template of that day, made once in
// the build's folder (its content is checked as it is made), and a copy of
// it refuses to open on a third day.
TEST(Store, TheTemplateOfAnotherDayIsMadeOnceAndServesThatDayOnly) {
    const std::string folder = teste::PastaModelos();
    ASSERT_FALSE(folder.empty()) << "no store_templates folder in this build";
    rtl::ScopeExit noClock([] { ora::SetClock({}); });
    const double at = rtl::EncodeDate(2031, 2, 28) + rtl::EncodeTime(8, 15, 0, 0);
    ora::SetClock([at] { return at; });
    const std::string file = server::TemplateOfToday(folder, false);
    EXPECT_EQ(file, folder + "/schema-20310228.db");
    struct stat made;
    ASSERT_EQ(stat(file.c_str(), &made), 0);
    EXPECT_EQ(server::TemplateOfToday(folder, false), file);
    struct stat again;
    ASSERT_EQ(stat(file.c_str(), &again), 0);
    EXPECT_EQ(again.st_ino, made.st_ino);
    EXPECT_EQ(again.st_mtim.tv_nsec, made.st_mtim.tv_nsec);
    EXPECT_EQ(One(*server::OpenStoreCopy(file), "SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI') FROM DUAL").AsString(),
              "28/02/2031 08:15");
    ora::SetClock([at] { return at + 1; });
    try {
        server::OpenStoreCopy(file);
        ADD_FAILURE() << "a copy of another day's template";
    } catch (const db::EDatabaseError& e) {
        EXPECT_NE(e.Message.find("ORA-01157"), std::string::npos) << e.Message;
    }
}


// A password the process has seen match is accepted again without the slow
// derivation, and only while the store keeps the hash it matched.
TEST(Store, ARememberedPasswordCountsOnlyWhileTheStoreKeepsItsHash) {
    auto c = server::OpenStore(":memory:");
    const auto papel = [&](const std::string& senha) {
        try {
            server::CheckRolePassword(c->GetSession(), "KORVA_USER", &senha);
            return std::string("aceita");
        } catch (const db::EDatabaseError& e) {
            return std::string(e.Message.substr(0, 9));
        }
    };
    const auto logon = [&](const std::string& senha) {
        try {
            server::CheckLogon(*c, "ana", senha);
            return std::string("aceita");
        } catch (const db::EDatabaseError& e) {
            return std::string(e.Message.substr(0, 9));
        }
    };
    struct Passo {
        std::function<void()> antes;
        std::function<std::string(const std::string&)> confere;
        const char* senha;
        const char* esperado;
    };
    const Passo passos[] = {
        {[&] { server::SetRolePassword(*c, "KORVA_USER", "SENHA1"); }, papel, "SENHA1", "aceita"},
        {{}, papel, "senha1", "aceita"},  // remembered, in capitals as Oracle reads it
        {{}, papel, "OUTRA", "ORA-01979"},
        {[&] { server::SetRolePassword(*c, "KORVA_USER", "NOVA"); }, papel, "SENHA1", "ORA-01979"},
        {{}, papel, "NOVA", "aceita"},
        {[&] { server::SetPassword(*c, "ana", "pw1"); }, logon, "pw1", "aceita"},
        {{}, logon, "pw1", "aceita"},
        {{}, logon, "PW1", "ORA-01017"},
        {[&] { server::LockAccount(*c, "ana", true); }, logon, "pw1", "ORA-01017"},
        {[&] { server::SetPassword(*c, "ana", "pw2"); }, logon, "pw1", "ORA-01017"},
        {{}, logon, "pw2", "aceita"},
    };
    int n = 0;
    for (const Passo& p : passos) {
        if (p.antes) p.antes();
        EXPECT_EQ(p.confere(p.senha), p.esperado) << "step " << ++n;
    }
}

}  // namespace
}  // namespace servertest
