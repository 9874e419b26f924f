// Built-in functions against Oracle's documented answers, with the session
// in Brazilian NLS settings (decimal ",", group ".").
#include "oracle_test_util.h"

namespace oratest {
namespace {

class Functions : public OracleTest {};

TEST_F(Functions, TableOfExpressions) {
    struct Case {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"NVL(NULL, 5)", "5"},
        {"NVL2(NULL, 'a', 'b')", "b"},
        {"NVL2(1, 'a', 'b')", "a"},
        {"DECODE(2, 1, 'um', 2, 'dois', 'outro')", "dois"},
        {"DECODE(NULL, NULL, 'nulo', 'outro')", "nulo"},
        {"DECODE(9, 1, 'um')", "<null>"},
        {"NULLIF(1, 1)", "<null>"},
        {"COALESCE(NULL, NULL, 3)", "3"},
        {"CASE WHEN 1 = 2 THEN 'a' ELSE 'b' END", "b"},
        {"CASE 2 WHEN 1 THEN 'a' WHEN 2 THEN 'b' END", "b"},
        {"SUBSTR('ABCDEF', 0, 2)", "AB"},
        {"SUBSTR('ABCDEF', 2, 3)", "BCD"},
        {"SUBSTR('ABCDEF', -2)", "EF"},
        {"SUBSTR('ABCDEF', -3, 2)", "DE"},
        {"SUBSTR('ABC', 2, 0)", "<null>"},
        {"SUBSTR('Ação', 2, 2)", "çã"},
        {"INSTR('CORPORATE FLOOR', 'OR', 3, 2)", "14"},
        {"INSTR('CORPORATE FLOOR', 'OR', -3, 2)", "2"},
        {"INSTR('ABC', 'Z')", "0"},
        {"LPAD('7', 3, '0')", "007"},
        {"LPAD('ABCDEF', 3)", "ABC"},
        {"RPAD('AB', 5, '*-')", "AB*-*"},
        {"LENGTH('Ação')", "4"},
        {"LENGTH('')", "<null>"},
        {"UPPER('ação')", "AÇÃO"},
        {"LOWER('ÁRVORE')", "árvore"},
        {"INITCAP('the soap opera')", "The Soap Opera"},
        {"TRIM('  x  ')", "x"},
        {"TRIM(LEADING '0' FROM '00120')", "120"},
        {"TRIM(TRAILING '0' FROM '00120')", "0012"},
        {"LTRIM('xxyz', 'x')", "yz"},
        {"RTRIM('abc   ')", "abc"},
        {"REPLACE('JACK and JUE', 'J', 'BL')", "BLACK and BLUE"},
        {"REPLACE('abcabc', 'b')", "acac"},
        {"TRANSLATE('12.345.678/0001-90', '0123456789./-', '0123456789')", "12345678000190"},
        {"GREATEST(1, 5, 3)", "5"},
        {"LEAST('b', 'a')", "a"},
        {"GREATEST(1, NULL)", "<null>"},
        {"MOD(11, 4)", "3"},
        {"MOD(-11, 4)", "-3"},
        {"MOD(11, 0)", "11"},
        {"CHR(65) || CHR(66)", "AB"},
        {"ASCII('A')", "65"},
        {"7 / 2", "3.5"},
        {"ROUND(2.5)", "3"},
        {"ROUND(-2.5)", "-3"},
        {"ROUND(1.2345, 2)", "1.23"},
        {"ROUND(15.5, -1)", "20"},
        {"TRUNC(15.79, 1)", "15.7"},
        {"TRUNC(-15.79)", "-15"},
        {"TO_NUMBER('1.234,5', '9G999D9')", "1234.5"},
        {"TO_NUMBER('12,5')", "12.5"},
        {"TO_CHAR(1234.5, 'FM9990D000')", "1234,500"},
        {"TO_CHAR(1234567.891, '999G999G999G999D99')", "       1.234.567,89"},
        {"TO_CHAR(5, '09')", " 05"},
        {"TO_CHAR(-5, '09')", "-05"},
        {"TO_CHAR(0.5, 'FM990D00')", "0,50"},
        {"TO_CHAR(12, 'FM999D99')", "12,"},
        {"TO_CHAR(1234, '99')", "###"},
        {"TO_CHAR(1.5)", "1,5"},
        {"TO_CHAR(0.25)", ",25"},
        {"'Valor: ' || 10", "Valor: 10"},
        {"TO_CHAR(TO_DATE('05/02/2024 13:04:09', 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY HH24:MI:SS')", "05/02/2024 13:04:09"},
        {"TO_CHAR(TO_DATE('2024-03-07', 'RRRR-MM-DD'), 'RRRR-MM-DD')", "2024-03-07"},
        {"TO_CHAR(TO_DATE('07/03/2024', 'DD/MM/YYYY'), 'MONTH')", "MARÇO    "},
        {"TO_CHAR(TO_DATE('07/03/2024', 'DD/MM/YYYY'), 'FMMonth')", "Março"},
        {"TO_CHAR(TO_DATE('07/03/2024', 'DD/MM/YYYY'), 'FMDD/MM/YYYY')", "7/3/2024"},
        {"TO_CHAR(TO_DATE('07/03/2024', 'DD/MM/YYYY'), 'DY')", "QUI"},
        {"TO_CHAR(TO_DATE('07/03/24', 'DD/MM/RR'), 'YYYY')", "2024"},
        {"TO_CHAR(TO_DATE('07/03/95', 'DD/MM/RR'), 'YYYY')", "1995"},
        {"TO_CHAR(TRUNC(TO_DATE('15/03/2024 10:00', 'DD/MM/YYYY HH24:MI'), 'MM'), 'DD/MM/YYYY')", "01/03/2024"},
        {"TO_CHAR(TRUNC(TO_DATE('15/03/2024 10:00', 'DD/MM/YYYY HH24:MI')), 'DD/MM/YYYY HH24:MI')", "15/03/2024 00:00"},
        {"TO_CHAR(ROUND(TO_DATE('15/03/2024 13:00', 'DD/MM/YYYY HH24:MI')), 'DD/MM/YYYY')", "16/03/2024"},
        {"TO_CHAR(ADD_MONTHS(TO_DATE('31/01/2024', 'DD/MM/YYYY'), 1), 'DD/MM/YYYY')", "29/02/2024"},
        {"TO_CHAR(ADD_MONTHS(TO_DATE('29/02/2024', 'DD/MM/YYYY'), 12), 'DD/MM/YYYY')", "28/02/2025"},
        {"TO_CHAR(ADD_MONTHS(TO_DATE('30/04/2024', 'DD/MM/YYYY'), 1), 'DD/MM/YYYY')", "31/05/2024"},
        {"TO_CHAR(LAST_DAY(TO_DATE('10/02/2023', 'DD/MM/YYYY')), 'DD/MM/YYYY')", "28/02/2023"},
        {"MONTHS_BETWEEN(TO_DATE('02/02/1995','DD/MM/YYYY'), TO_DATE('01/01/1995','DD/MM/YYYY'))", "1.032258065"},
        {"MONTHS_BETWEEN(TO_DATE('31/03/2024','DD/MM/YYYY'), TO_DATE('29/02/2024','DD/MM/YYYY'))", "1"},
        {"TO_DATE('15/03/2024','DD/MM/YYYY') + 0.5 - TO_DATE('15/03/2024','DD/MM/YYYY')", "0.5"},
        {"EXTRACT(YEAR FROM TO_DATE('15/03/2024','DD/MM/YYYY'))", "2024"},
        {"TO_CHAR(DATE '2024-01-31', 'DD/MM/YYYY')", "31/01/2024"},
        {"'Data: ' || TO_DATE('05/02/2024','DD/MM/YYYY')", "Data: 05/02/24"},
    };
    for (auto& c : cases) {
        std::string sql = std::string("SELECT ") + c.expr + " FROM DUAL";
        std::string got;
        try {
            got = One(sql);
        } catch (const std::exception& e) {
            got = std::string("error: ") + e.what();
        }
        EXPECT_EQ(got, c.expected) << c.expr;
    }
}

TEST_F(Functions, DateValuedExpressionsAreDates) {
    auto cols = Columns("SELECT SYSDATE A, TO_DATE('01/01/2024','DD/MM/YYYY') B, TRUNC(SYSDATE) C, SYSDATE + 1 D, "
                        "ADD_MONTHS(SYSDATE, 1) E, LAST_DAY(SYSDATE) F, NVL(NULL, SYSDATE) G, "
                        "SYSDATE - SYSDATE H, TRUNC(1.5) I FROM DUAL");
    for (int i = 0; i < 7; ++i) EXPECT_EQ(cols[i].type, db::FieldType::DateTime) << cols[i].name;
    EXPECT_EQ(cols[7].type, db::FieldType::Float);
    EXPECT_EQ(cols[8].type, db::FieldType::Float);
}

TEST_F(Functions, NlsSettingsOfTheSessionApply) {
    Exec("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,'");
    EXPECT_EQ(One("SELECT TO_CHAR(1234.5, 'FM9G990D00') FROM DUAL"), "1,234.50");
    Exec("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD'");
    EXPECT_EQ(One("SELECT TO_CHAR(TO_DATE('2024-02-05')) FROM DUAL"), "2024-02-05");
    Exec("ALTER SESSION SET NLS_DATE_LANGUAGE = 'AMERICAN'");
    EXPECT_EQ(One("SELECT TO_CHAR(DATE '2024-03-07', 'FMMONTH') FROM DUAL"), "MARCH");
}

TEST_F(Functions, AggregatesAndWmConcat) {
    Exec("CREATE TABLE KORVA.T (K NUMBER, V VARCHAR2(10), N NUMBER(10,2))");
    Exec("INSERT INTO KORVA.T VALUES (1, 'a', 1.5)");
    Exec("INSERT INTO KORVA.T VALUES (1, 'b', 2.25)");
    Exec("INSERT INTO KORVA.T VALUES (2, 'c', NULL)");
    Rows r = Query("SELECT K, WM_CONCAT(V), SUM(N), COUNT(N), MAX(V) FROM KORVA.T GROUP BY K ORDER BY K");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], (std::vector<std::string>{"1", "a,b", "3.75", "2", "b"}));
    EXPECT_EQ(r[1], (std::vector<std::string>{"2", "c", "<null>", "0", "c"}));
    EXPECT_EQ(One("SELECT SUM(N) FROM KORVA.T WHERE K = 9"), "<null>");
}

TEST_F(Functions, HexToRawGivesTheBytesIntoABlob) {
    Exec("CREATE TABLE KORVA.ARQ (ID NUMBER, DADOS BLOB)");
    Exec("INSERT INTO KORVA.ARQ VALUES (1, HEXTORAW('504B0304FF00'))");
    rtl::Variant v = Value("SELECT DADOS FROM KORVA.ARQ WHERE ID = 1");
    EXPECT_EQ(v.AsBytes(), (rtl::Bytes{0x50, 0x4B, 0x03, 0x04, 0xFF, 0x00}));
    // An odd digit count reads as with a leading 0.
    EXPECT_EQ(Value("SELECT HEXTORAW('abc') FROM DUAL").AsBytes(), (rtl::Bytes{0x0A, 0xBC}));
    EXPECT_EQ(One("SELECT HEXTORAW(NULL) FROM DUAL"), "<null>");
    EXPECT_NE(Error("SELECT HEXTORAW('4G') FROM DUAL").find("ORA-01465"), std::string::npos);
}

TEST_F(Functions, LikeIsCaseSensitiveAsOnOracle) {
    EXPECT_EQ(One("SELECT COUNT(*) FROM DUAL WHERE 'Korva' LIKE 'k%'"), "0");
    EXPECT_EQ(One("SELECT COUNT(*) FROM DUAL WHERE '*BDE*LANGUAGE' LIKE '*BDE*%'"), "1");
    EXPECT_EQ(One("SELECT COUNT(*) FROM DUAL WHERE 'A_B' LIKE 'A\\_B' ESCAPE '\\'"), "1");
}

}  // namespace
}  // namespace oratest
