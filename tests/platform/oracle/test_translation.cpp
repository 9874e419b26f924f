// Statement shapes of the dialect against the answers Oracle gives.
#include "oracle_test_util.h"

#include "platform/oracle/packages.h"
#include "platform/oracle/translator.h"
#include "platform/rtl/datetime.h"

namespace oratest {
namespace {

class Dialect : public OracleTest {
protected:
    void SetUp() override {
        OracleTest::SetUp();
        Exec("CREATE TABLE KORVA_FIS.EMPRESA (CODIGO_EMPRESA NUMBER(4) NOT NULL, RAZAO_SOCIAL VARCHAR2(60), "
             "UF CHAR(2), CGC VARCHAR2(18), DATA_CADASTRO DATE, CONSTRAINT PK_EMPRESA PRIMARY KEY (CODIGO_EMPRESA))");
        Exec("CREATE TABLE KORVA_MAT.ESTADO (UF CHAR(2) PRIMARY KEY, NOME VARCHAR2(40), FUSO_HORARIO VARCHAR2(6))");
        Exec("CREATE SEQUENCE KORVA.SEQ_TESTE START WITH 10 INCREMENT BY 5");
        Exec("INSERT INTO KORVA_MAT.ESTADO (UF, NOME, FUSO_HORARIO) VALUES ('SC', 'SANTA CATARINA', '-03:00')");
        Exec("insert into korva_fis.empresa (codigo_empresa, razao_social, uf, cgc, data_cadastro) "
             "values (1, 'Empresa Um', 'SC', '12.345.678/0001-90', TO_DATE('15/03/2024 10:30:00', 'DD/MM/YYYY HH24:MI:SS'))");
        Exec("insert into korva_fis.empresa (codigo_empresa, razao_social, uf) values (2, 'Empresa Dois', 'PR')");
        Exec("insert into korva_fis.empresa (codigo_empresa, razao_social, uf) values (3, NULL, 'SC')");
    }
};

TEST_F(Dialect, DualSysdateUserAndSchemasInAnyCase) {
    EXPECT_EQ(One("SELECT 'X' FROM DUAL"), "X");
    EXPECT_EQ(One("select dummy from korva.dual"), "X");
    EXPECT_EQ(One("select user \"USER\" from dual"), "KORVA");
    EXPECT_EQ(One("SELECT COUNT(*) FROM Korva_Fis.Empresa"), "3");
    auto cols = Columns("SELECT SYSDATE \"Data\" FROM DUAL");
    ASSERT_EQ(cols.size(), 1u);
    EXPECT_EQ(cols[0].name, "Data");
    EXPECT_EQ(cols[0].type, db::FieldType::DateTime);
    rtl::Variant now = Value("SELECT SYSDATE FROM DUAL");
    EXPECT_EQ(now.Type(), rtl::VarType::DateTime);
}

TEST_F(Dialect, ColumnNamesAsOracleReportsThem) {
    auto cols = Columns("select e.codigo_empresa, razao_social nome, uf \"Uf\", nvl(cgc, 'x'), 1+2, "
                        "KORVA.SEQ_TESTE.NEXTVAL SEQUENCIAL from korva_fis.empresa e where rownum = 1");
    std::vector<std::string> names;
    for (auto& c : cols) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"CODIGO_EMPRESA", "NOME", "Uf", "NVL(CGC,'X')", "1+2", "SEQUENCIAL"}));
    EXPECT_EQ(cols[0].type, db::FieldType::Integer);
    EXPECT_EQ(cols[1].type, db::FieldType::String);
    EXPECT_EQ(cols[1].size, 60);
    auto star = Columns("SELECT * FROM KORVA_FIS.EMPRESA");
    ASSERT_EQ(star.size(), 5u);
    EXPECT_EQ(star[4].name, "DATA_CADASTRO");
    EXPECT_EQ(star[4].type, db::FieldType::DateTime);
}

TEST_F(Dialect, EmptyStringIsNull) {
    EXPECT_EQ(One("SELECT NVL('', 'vazio') FROM DUAL"), "vazio");
    EXPECT_EQ(One("SELECT COUNT(*) FROM DUAL WHERE '' IS NULL"), "1");
    Exec("UPDATE KORVA_FIS.EMPRESA SET CGC = :cgc WHERE CODIGO_EMPRESA = 2", {{"cgc", rtl::Variant("")}});
    EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA WHERE CGC IS NULL"), "2");
    EXPECT_EQ(One("SELECT 'a' || NULL || 'b' FROM DUAL"), "ab");
    EXPECT_EQ(One("SELECT NVL(SUBSTR('abc', 5), 'nada') FROM DUAL"), "nada");
}

TEST_F(Dialect, OuterJoinWithPlusSign) {
    Rows r = Query("SELECT E.CODIGO_EMPRESA, ES.NOME FROM KORVA_FIS.EMPRESA E, KORVA_MAT.ESTADO ES "
                   "WHERE E.UF = ES.UF (+) ORDER BY E.CODIGO_EMPRESA");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], (std::vector<std::string>{"1", "SANTA CATARINA"}));
    EXPECT_EQ(r[1], (std::vector<std::string>{"2", "<null>"}));
    // A constant condition on the outer table goes into the join.
    r = Query("SELECT E.CODIGO_EMPRESA, ES.NOME FROM KORVA_FIS.EMPRESA E, KORVA_MAT.ESTADO ES "
              "WHERE E.UF = ES.UF(+) AND ES.FUSO_HORARIO(+) = '-02:00' ORDER BY 1");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0][1], "<null>");
    EXPECT_NE(Error("SELECT 1 FROM KORVA_FIS.EMPRESA E, KORVA_MAT.ESTADO ES WHERE E.UF = ES.UF(+) OR 1 = 1"
                    ).find("ORA-01719"), std::string::npos);
}

TEST_F(Dialect, RownumIsAssignedBeforeOrderBy) {
    // The first row read (company 1) is then ordered: Oracle does not return the highest code.
    EXPECT_EQ(One("SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA WHERE ROWNUM <= 1 ORDER BY CODIGO_EMPRESA DESC"), "1");
    EXPECT_EQ(One("SELECT * FROM (SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA DESC) WHERE ROWNUM = 1"), "3");
    EXPECT_EQ(Query("SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA WHERE ROWNUM < 3").size(), 2u);
    EXPECT_EQ(Query("SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA WHERE ROWNUM > 1").size(), 0u);
    Rows r = Query("SELECT ROWNUM, CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA > 1");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1][0], "2");
}

TEST_F(Dialect, OrderByPutsNullsLast) {
    Rows r = Query("SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA ORDER BY RAZAO_SOCIAL");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[2][0], "3");
    r = Query("SELECT CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA ORDER BY RAZAO_SOCIAL DESC");
    EXPECT_EQ(r[0][0], "3");
}

TEST_F(Dialect, SequencesNextvalAndCurrval) {
    EXPECT_EQ(One("SELECT KORVA.SEQ_TESTE.NEXTVAL SEQUENCIAL FROM DUAL"), "10");
    EXPECT_EQ(One("SELECT seq_teste.nextval FROM DUAL"), "15");
    EXPECT_EQ(One("SELECT KORVA.SEQ_TESTE.CURRVAL FROM DUAL"), "15");
    Exec("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (KORVA.SEQ_TESTE.NEXTVAL, 'Nova')");
    EXPECT_EQ(One("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 20"), "Nova");
    EXPECT_NE(Error("SELECT KORVA.NAO_EXISTE.NEXTVAL FROM DUAL").find("ORA-02289"), std::string::npos);
    auto other = conn->NewSession();
    auto st = other->Prepare("SELECT KORVA.SEQ_TESTE.CURRVAL FROM DUAL");
    EXPECT_THROW(st->Execute(), db::EDatabaseError);  // CURRVAL belongs to the session
}

TEST_F(Dialect, DeleteWithoutFromAndDmlBinds) {
    Exec("DELETE KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :c", {{"c", rtl::Variant(3)}});
    EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA"), "2");
    auto st = conn->Prepare("UPDATE KORVA_FIS.EMPRESA SET RAZAO_SOCIAL = UPPER(RAZAO_SOCIAL) WHERE UF = :UF");
    st->Bind("uf", rtl::Variant("SC"), db::FieldType::String);
    st->Execute();
    EXPECT_EQ(st->RowsAffected(), 1);
    // Text binds convert to the column's type, as the server converts them.
    EXPECT_EQ(One("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1", {{"1", rtl::Variant("1")}}),
              "EMPRESA UM");
}

TEST_F(Dialect, MergeUpdatesAndInserts) {
    Exec("MERGE INTO KORVA_MAT.ESTADO D USING (SELECT 'SC' UF, 'Santa Catarina' NOME FROM DUAL UNION ALL "
         "SELECT 'RS', 'Rio Grande do Sul' FROM DUAL) S ON (D.UF = S.UF) "
         "WHEN MATCHED THEN UPDATE SET D.NOME = S.NOME WHEN NOT MATCHED THEN INSERT (UF, NOME) VALUES (S.UF, S.NOME)");
    Rows r = Query("SELECT UF, NOME FROM KORVA_MAT.ESTADO ORDER BY UF");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], (std::vector<std::string>{"RS", "Rio Grande do Sul"}));
    EXPECT_EQ(r[1], (std::vector<std::string>{"SC", "Santa Catarina"}));
}

TEST_F(Dialect, AnalyticSumOver) {
    Rows r = Query("SELECT CODIGO_EMPRESA, SUM(CODIGO_EMPRESA) OVER () TOTAL, "
                   "COUNT(*) OVER (PARTITION BY UF) N FROM KORVA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0][1], "6");
    EXPECT_EQ(r[0][2], "2");
    EXPECT_EQ(r[1][2], "1");
}

TEST_F(Dialect, CatalogueViewAllTabColumns) {
    Rows r = Query("SELECT COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, NULLABLE FROM ALL_TAB_COLUMNS "
                   "WHERE OWNER = 'KORVA_FIS' AND TABLE_NAME = 'EMPRESA' ORDER BY COLUMN_ID");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0], (std::vector<std::string>{"CODIGO_EMPRESA", "NUMBER", "22", "4", "N"}));
    EXPECT_EQ(r[1], (std::vector<std::string>{"RAZAO_SOCIAL", "VARCHAR2", "60", "<null>", "Y"}));
    EXPECT_EQ(r[4][1], "DATE");
}

TEST_F(Dialect, SessionStatementsAreAccepted) {
    Exec("SET ROLE KORVA_USER IDENTIFIED BY SEGREDO");
    Exec("LOCK TABLE KORVA_FIS.EMPRESA IN EXCLUSIVE MODE");
    EXPECT_NE(Error("LOCK TABLE KORVA.NAO_EXISTE IN EXCLUSIVE MODE").find("ORA-00942"), std::string::npos);
}

TEST_F(Dialect, ErrorsCarryOracleCodes) {
    struct Case {
        const char* sql;
        const char* code;
    } cases[] = {
        {"INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (1)", "ORA-00001"},
        {"INSERT INTO KORVA_FIS.EMPRESA (RAZAO_SOCIAL) VALUES ('x')", "ORA-01400"},
        {"SELECT * FROM KORVA.NAO_EXISTE", "ORA-00942"},
        {"SELECT NAO_EXISTE FROM KORVA_FIS.EMPRESA", "ORA-00904"},
        {"SELECT 1/0 FROM DUAL", "ORA-01476"},
        {"SELECT TO_NUMBER('abc') FROM DUAL", "ORA-01722"},
        {"SELECT * FROM KORVA_FIS.EMPRESA CONNECT BY PRIOR X = Y", "ORA-03001"},
        {"SELEC 1 FROM DUAL", "ORA-00900"},
        {"SELECT FROM DUAL", "ORA-00900"},
        // Numbers of DDL outside what Oracle takes.
        {"CREATE SEQUENCE KORVA.SEQ_X START WITH 10000000000000000000000", "ORA-01426"},
        {"CREATE SEQUENCE KORVA.SEQ_X INCREMENT BY 99999999999999999999", "ORA-01426"},
        {"CREATE TABLE KORVA.T_X (A VARCHAR2(99999999999))", "ORA-00910"},
        {"CREATE TABLE KORVA.T_X (A VARCHAR2(99999999999999999999))", "ORA-01426"},
        {"CREATE TABLE KORVA.T_X (A VARCHAR2(40000))", "ORA-00910"},
        {"CREATE TABLE KORVA.T_X (A VARCHAR2(0))", "ORA-01723"},
        {"CREATE TABLE KORVA.T_X (A NUMBER(.5))", "ORA-02017"},
        {"CREATE TABLE KORVA.T_X (A NUMBER(1e3))", "ORA-02017"},
        {"CREATE TABLE KORVA.T_X (A NUMBER(39))", "ORA-01727"},
        {"CREATE TABLE KORVA.T_X (A NUMBER(10, 200))", "ORA-01728"},
    };
    for (auto& c : cases) EXPECT_NE(Error(c.sql).find(c.code), std::string::npos) << c.sql << " gave " << Error(c.sql);
    EXPECT_NE(Error("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (1)").find("KORVA_FIS"), std::string::npos);
}

TEST_F(Dialect, DdlNumbersBeyondIntThatOracleTakes) {
    // Values that fit int no more, but fit a sequence, are Oracle's own.
    Exec("CREATE SEQUENCE KORVA.SEQ_X START WITH 10000000000");
    EXPECT_EQ(One("SELECT KORVA.SEQ_X.NEXTVAL FROM DUAL"), "10000000000");
    Exec("CREATE TABLE KORVA.T_X (A NUMBER(38, -84), B VARCHAR2(32767))");
}

TEST_F(Dialect, UnsupportedConstructsNameThemselves) {
    std::string e = Error("SELECT * FROM KORVA_FIS.EMPRESA E RIGHT JOIN KORVA_MAT.ESTADO S ON S.UF = E.UF");
    EXPECT_NE(e.find("RIGHT OUTER JOIN"), std::string::npos) << e;
    e = Error("SELECT REGEXP_REPLACE(UF, 'S', 'x') FROM KORVA_FIS.EMPRESA");
    EXPECT_NE(e.find("REGEXP_REPLACE"), std::string::npos) << e;
}

TEST_F(Dialect, DateArithmeticAndComparisons) {
    EXPECT_EQ(One("SELECT TO_DATE('10/01/2024','DD/MM/YYYY') - TO_DATE('01/01/2024','DD/MM/YYYY') FROM DUAL"), "9");
    EXPECT_EQ(One("SELECT TO_CHAR(DATA_CADASTRO + 1, 'DD/MM/YYYY HH24:MI:SS') FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"),
              "16/03/2024 10:30:00");
    auto cols = Columns("SELECT DATA_CADASTRO + 1 D, TRUNC(DATA_CADASTRO) T, DATA_CADASTRO - DATA_CADASTRO N FROM KORVA_FIS.EMPRESA");
    EXPECT_EQ(cols[0].type, db::FieldType::DateTime);
    EXPECT_EQ(cols[1].type, db::FieldType::DateTime);
    EXPECT_EQ(cols[2].type, db::FieldType::Float);
    EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA WHERE DATA_CADASTRO >= :d",
                  {{"d", rtl::Variant::FromDateTime(rtl::EncodeDate(2024, 3, 15))}}),
              "1");
    EXPECT_EQ(One("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA WHERE DATA_CADASTRO > '14/03/2024'"), "1");
}

TEST_F(Dialect, ClobAndBlobReadAndWrittenWhole) {
    Exec("CREATE TABLE KORVA.ANEXO (ID NUMBER, TEXTO CLOB, DADOS BLOB)");
    std::string big(100000, 'a');
    rtl::Bytes bytes = {0, 1, 2, 255, 0, 7};
    Exec("INSERT INTO KORVA.ANEXO (ID, TEXTO, DADOS) VALUES (1, :t, :b)", {{"t", rtl::Variant(big)}, {"b", rtl::Variant(bytes)}});
    auto cols = Columns("SELECT TEXTO, DADOS, DBMS_LOB.GETLENGTH(TEXTO) L FROM KORVA.ANEXO");
    EXPECT_EQ(cols[0].type, db::FieldType::Memo);
    EXPECT_EQ(cols[1].type, db::FieldType::Blob);
    EXPECT_EQ(Value("SELECT TEXTO FROM KORVA.ANEXO").AsString(), big);
    EXPECT_EQ(Value("SELECT DADOS FROM KORVA.ANEXO").AsBytes(), bytes);
    EXPECT_EQ(One("SELECT DBMS_LOB.GETLENGTH(TEXTO) FROM KORVA.ANEXO"), "100000");
    // A BLOB's length in bytes, also of one that spans many pages, and of none.
    Exec("INSERT INTO KORVA.ANEXO (ID, TEXTO, DADOS) VALUES (2, 'ção', :b)",
         {{"b", rtl::Variant(rtl::Bytes(300000, 0x5A))}});
    Exec("INSERT INTO KORVA.ANEXO (ID) VALUES (3)");
    EXPECT_EQ(One("SELECT DBMS_LOB.GETLENGTH(DADOS) FROM KORVA.ANEXO WHERE ID = 1"), "6");
    EXPECT_EQ(One("SELECT DBMS_LOB.GETLENGTH(DADOS) || '/' || DBMS_LOB.GETLENGTH(TEXTO) FROM KORVA.ANEXO WHERE ID = 2"),
              "300000/3");
    EXPECT_EQ(One("SELECT NVL(DBMS_LOB.GETLENGTH(DADOS), -1) FROM KORVA.ANEXO WHERE ID = 3"), "-1");
}

TEST_F(Dialect, TranslationIsCachedPerText) {
    std::string sql = "SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :c";
    EXPECT_EQ(One(sql, {{"c", rtl::Variant(1)}}), "Empresa Um");
    EXPECT_EQ(One(sql, {{"c", rtl::Variant(2)}}), "Empresa Dois");
    // Savepoints run from their cached translation again, name and all.
    conn->StartTransaction();
    for (int round = 0; round < 2; ++round) {
        Exec("SAVEPOINT antes_da_troca");
        Exec("UPDATE KORVA_FIS.EMPRESA SET UF = 'RS' WHERE CODIGO_EMPRESA = 1");
        Exec("ROLLBACK TO SAVEPOINT antes_da_troca");
        EXPECT_EQ(One("SELECT UF FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"), "SC");
    }
    conn->Rollback();
}

// Each token's text is a view of one copy of the statement, rewritten in
// place (names upper-cased, doubled quotes undone): what follows a literal
// must keep its own text, and a word is a keyword only when whole and
// unquoted.
TEST_F(Dialect, TokensKeepTheirTextAroundLiteralsNamesAndSymbols) {
    Rows rows = Query("select 'it''s' a, 'x''''y' b, razao_social \"FROM\", fuso_horario selected "
                      "from korva_fis.empresa e, korva_mat.estado s "
                      "where s.uf ( + ) = e.uf and e.codigo_empresa != 2 and e.codigo_empresa ^= 3 "
                      "and 'a:b' || '' = 'a:b' and e.razao_social like :Nome || '%' and :NOME is not null",
                      {{"nome", rtl::Variant("Empresa")}});
    EXPECT_EQ(rows, (Rows{{"it's", "x''y", "Empresa Um", "-03:00"}}));
    auto cols = Columns("SELECT 'it''s' || uf, uf \"select\", 10 / 4 FROM KORVA_FIS.EMPRESA WHERE ROWNUM = 1");
    std::vector<std::string> names;
    for (auto& c : cols) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"'IT''S'||UF", "select", "10/4"}));
    EXPECT_EQ(One("SELECT 10 / 4 FROM DUAL"), "2.5");
}

}  // namespace
}  // namespace oratest

namespace oratest {
namespace {

class Queries : public OracleTest {
protected:
    void SetUp() override {
        OracleTest::SetUp();
        Exec("CREATE TABLE KORVA_MAT.NOTA (ID NUMBER(9) PRIMARY KEY, EMPRESA NUMBER(4), VALOR NUMBER(12,2), DATA DATE)");
        Exec("CREATE TABLE KORVA_MAT.ITEM (NOTA NUMBER(9), VALOR NUMBER(12,2))");
        for (int i = 1; i <= 4; ++i) {
            Exec("INSERT INTO KORVA_MAT.NOTA VALUES (:i, :e, :v, TO_DATE('01/01/2024','DD/MM/YYYY') + :i)",
                 {{"i", rtl::Variant(i)}, {"e", rtl::Variant(1 + i % 2)}, {"v", rtl::Variant(i * 10)}});
            Exec("INSERT INTO KORVA_MAT.ITEM VALUES (:i, 1)", {{"i", rtl::Variant(i)}});
        }
        Exec("INSERT INTO KORVA_MAT.ITEM VALUES (1, 2)");
    }
};

TEST_F(Queries, CorrelatedSubqueriesJoinsAndGroups) {
    Rows r = Query("SELECT N.ID, (SELECT SUM(I.VALOR) FROM KORVA_MAT.ITEM I WHERE I.NOTA = N.ID) TOTAL_ITENS "
                   "FROM KORVA_MAT.NOTA N WHERE EXISTS (SELECT 1 FROM KORVA_MAT.ITEM I WHERE I.NOTA = N.ID AND I.VALOR > 1) ");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0], (std::vector<std::string>{"1", "3"}));
    r = Query("SELECT EMPRESA, COUNT(*) QTD, SUM(VALOR) TOTAL FROM KORVA_MAT.NOTA GROUP BY EMPRESA HAVING COUNT(*) > 1 ORDER BY EMPRESA");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], (std::vector<std::string>{"1", "2", "60"}));
    r = Query("SELECT N.ID FROM KORVA_MAT.NOTA N INNER JOIN KORVA_MAT.ITEM I ON I.NOTA = N.ID WHERE I.VALOR = 2 "
              "UNION SELECT 9 FROM DUAL MINUS SELECT 9 FROM DUAL ORDER BY 1");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][0], "1");
}

TEST_F(Queries, WithClauseAndInLists) {
    Rows r = Query("WITH GRANDES AS (SELECT ID, DATA FROM KORVA_MAT.NOTA WHERE VALOR >= 30) "
                   "SELECT G.ID, TO_CHAR(G.DATA, 'DD/MM') D FROM GRANDES G WHERE G.ID IN (3, 4, 5) ORDER BY G.ID DESC");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], (std::vector<std::string>{"4", "05/01"}));
    auto cols = Columns("WITH G AS (SELECT DATA FROM KORVA_MAT.NOTA) SELECT * FROM G");
    EXPECT_EQ(cols[0].type, db::FieldType::DateTime);
}

TEST_F(Queries, TableFunctionsAndKeyListJoins) {
    ora::RegisterTableFunction("TESTE.PKG_LISTA.NUMEROS", {"P_ATE"}, {"NUMERO", "TEXTO"},
                               [](ora::Session&, const std::vector<rtl::Variant>& a) {
                                   ora::TableResult t;
                                   for (int i = 1; i <= a[0].AsInt(); ++i)
                                       t.rows.push_back({rtl::Variant(i), rtl::Variant("n" + std::to_string(i))});
                                   return t;
                               });
    Rows r = Query("SELECT N.ID, T.TEXTO FROM KORVA_MAT.NOTA N, TABLE(TESTE.PKG_LISTA.NUMEROS(:ate)) T "
                   "WHERE T.NUMERO = N.ID ORDER BY N.ID",
                   {{"ate", rtl::Variant(2)}});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1], (std::vector<std::string>{"2", "n2"}));
}


// A cursor's form leaves large BLOBs in their rows only where a rowid names
// the row: a plain column of the outermost query's one table.
TEST(LobCursor, OnlyAPlainBlobColumnOfOneTableIsReadByRowid) {
    ora::Catalog cat;
    ora::TableMeta& t = cat.tables["KORVA_FIN$ANEXO"];
    t.key = "KORVA_FIN$ANEXO";
    t.owner = "KORVA_FIN";
    t.name = "ANEXO";
    t.kind = "TABLE";
    t.columns = {{"ID", "NUMBER", 0, 10, 0}, {"NOME", "VARCHAR2", 40}, {"CONTEUDO", "BLOB"}};
    ora::TableMeta& v = cat.tables["KORVA_FIN$VW_ANEXO"] = t;
    v.key = "KORVA_FIN$VW_ANEXO";
    v.kind = "VIEW";
    struct Caso {
        const char* sql;
        int item;  // the column read by rowid, -1 for none
    };
    const Caso casos[] = {
        {"SELECT NOME, CONTEUDO FROM KORVA_FIN.ANEXO WHERE ID = :ID", 1},
        {"SELECT A.CONTEUDO ARQUIVO, A.ID FROM KORVA_FIN.ANEXO A ORDER BY A.ID", 0},
        {"SELECT * FROM KORVA_FIN.ANEXO", -1},
        {"SELECT ID, NOME FROM KORVA_FIN.ANEXO", -1},
        {"SELECT DISTINCT CONTEUDO FROM KORVA_FIN.ANEXO", -1},
        {"SELECT NVL(CONTEUDO, NULL) C FROM KORVA_FIN.ANEXO", -1},
        {"SELECT A.CONTEUDO FROM KORVA_FIN.ANEXO A, KORVA_FIN.ANEXO B WHERE A.ID = B.ID", -1},
        {"SELECT CONTEUDO FROM KORVA_FIN.ANEXO UNION ALL SELECT CONTEUDO FROM KORVA_FIN.ANEXO", -1},
        {"SELECT CONTEUDO FROM KORVA_FIN.VW_ANEXO", -1},
        {"SELECT (SELECT CONTEUDO FROM KORVA_FIN.ANEXO WHERE ID = 1) C FROM DUAL", -1},
    };
    for (const Caso& c : casos) {
        auto tr = ora::TranslateSql(c.sql, cat);
        if (c.item < 0) {
            EXPECT_TRUE(tr->lobSql.empty()) << c.sql << "\n" << tr->lobSql;
            EXPECT_TRUE(tr->lobColumns.empty()) << c.sql;
            continue;
        }
        ASSERT_EQ(tr->lobColumns.size(), 1u) << c.sql;
        EXPECT_EQ(tr->lobColumns[0].item, c.item) << c.sql;
        EXPECT_EQ(tr->lobColumns[0].table, "KORVA_FIN$ANEXO") << c.sql;
        EXPECT_EQ(tr->lobColumns[0].column, "CONTEUDO") << c.sql;
        EXPECT_NE(tr->lobSql.find("THEN _rowid_ END FROM"), std::string::npos) << c.sql << "\n" << tr->lobSql;
    }
}

}  // namespace
}  // namespace oratest
