// Optional SQL sections, the SQL text routines and the session's key-list
// table on the embedded store.
#include <gtest/gtest.h>

#include <memory>

#include "banco_fixture.h"
#include "frame/U_KORVA.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "server/store.h"

using namespace korva;

namespace {

// The text comes back with each line ended by CR LF, so expected strings carry a final "\r\n" even
// where the query was given without one.
std::string Sql(const db::Query& q) { return q.SQL.Text(); }

}  // namespace

TEST(TrechosSQL, SwitchingOffAndOnRoundTrips) {
    db::Query q;
    const std::string stored = "select * from t where 1=1 /*DATA(I)*/ and d >= :d1 /*DATA(F)*/\r\n";
    q.SQL.SetText(stored);
    AlternaTrechosSQL(q, {"DATA"}, false);
    EXPECT_EQ(Sql(q), "select * from t where 1=1 /*DATA(R) and d >= ::d1 DATA(R)*/\r\n");
    EXPECT_EQ(q.ParamCount(), 0);  // the switched-off parameter is not parsed
    AlternaTrechosSQL(q, {"DATA"}, true);
    EXPECT_EQ(Sql(q), stored);
    // Equal text alone would not show this: the count proves that the parameters were parsed again
    // from the restored SQL.
    EXPECT_EQ(q.ParamCount(), 1);
}

TEST(TrechosSQL, Cases) {
    struct Case {
        const char* nome;
        std::vector<std::string> nomes;
        bool ligar;
        const char* antes;
        const char* depois;
    };
    // A switch acts on sections in the opposite state, (I) for off and (R) for on, so repeating a
    // call has no further effect. In the last case the only (F) stands before the (I), so no
    // complete section follows and even ":a" keeps its single colon.
    const Case cases[] = {
        {"a section twice is switched in both places", {"A"}, false,
         "x /*A(I)*/ a = :p /*A(F)*/ y /*A(I)*/ b = :p /*A(F)*/",
         "x /*A(R) a = ::p A(R)*/ y /*A(R) b = ::p A(R)*/"},
        {"switching on an active section changes nothing", {"A"}, true,
         "x /*A(I)*/ a = :p /*A(F)*/", "x /*A(I)*/ a = :p /*A(F)*/"},
        {"switching off an inactive section changes nothing", {"A"}, false,
         "x /*A(R) a = ::p A(R)*/", "x /*A(R) a = ::p A(R)*/"},
        {"a \"::\" outside sections is kept", {"A"}, true,
         "select '::' c from t /*A(R) where a = ::p A(R)*/",
         "select '::' c from t /*A(I)*/ where a = :p /*A(F)*/"},
        {"other names are left alone", {"A"}, false,
         "/*A(I)*/ a = :a /*A(F)*/ /*B(I)*/ b = :b /*B(F)*/",
         "/*A(R) a = ::a A(R)*/ /*B(I)*/ b = :b /*B(F)*/"},
        {"several names in order", {"A", "B"}, false,
         "/*A(I)*/ a = :a /*A(F)*/ /*B(I)*/ b = :b /*B(F)*/",
         "/*A(R) a = ::a A(R)*/ /*B(R) b = ::b B(R)*/"},
        {"a missing name leaves the text", {"Z"}, false, "/*A(I)*/ a = :a /*A(F)*/",
         "/*A(I)*/ a = :a /*A(F)*/"},
        {"names are case-sensitive", {"a"}, false, "/*A(I)*/ a = :a /*A(F)*/",
         "/*A(I)*/ a = :a /*A(F)*/"},
        {"an end before its start ends the switch", {"A"}, false,
         "/*A(F)*/ x /*A(I)*/ a = :a", "/*A(F)*/ x /*A(I)*/ a = :a"},
    };
    // A new query for each case keeps the text and parameters of one case out of the next.
    for (const Case& c : cases) {
        db::Query q;
        q.SQL.SetText(c.antes);
        AlternaTrechosSQL(q, c.nomes, c.ligar);
        EXPECT_EQ(Sql(q), std::string(c.depois) + "\r\n") << c.nome;
    }
}

// With the marks on lines of their own, the comment opens on the third line and closes on the
// fifth. The switch therefore has to match across lines and still leave the count at five.
TEST(TrechosSQL, MultiLineSectionsKeepTheirLinesAndParameterValues) {
    db::Query q;
    q.SQL.Add("select * from t");
    q.SQL.Add(" where k = :k");
    q.SQL.Add("/*F1(I)*/");
    q.SQL.Add("   and a = :a");
    q.SQL.Add("/*F1(F)*/");
    q.ParamByName("k").SetAsInteger(7);
    AlternaTrechosSQL(q, {"F1"}, false);
    ASSERT_EQ(q.SQL.Count(), 5);
    EXPECT_EQ(q.SQL[2], "/*F1(R)");
    EXPECT_EQ(q.SQL[3], "   and a = ::a");
    EXPECT_EQ(q.SQL[4], "F1(R)*/");
    // Only k remains, because "::a" inside the switched-off section is not a parameter.
    ASSERT_EQ(q.ParamCount(), 1);
    EXPECT_EQ(q.ParamByName("k").AsInteger(), 7);  // kept through the re-parse
}

TEST(TextoSQL, SubstituiTexto) {
    struct Case {
        const char *texto, *antigo, *novo, *esperado;
    };
    // The search runs once from left to right: in "aaa" the first "aa" becomes "b", and the single
    // "a" left over is too short to match, giving "ba". An empty search text returns the input
    // unchanged.
    const Case cases[] = {
        {"aaa", "aa", "b", "ba"},
        {"abc", "", "x", "abc"},
        {"a.b.c", ".", "..", "a..b..c"},  // the inserted text is not searched again
        {"AbA", "a", "x", "AbA"},          // case-sensitive
        {"", "a", "b", ""},
        {"/*FILTRO*/", "/*FILTRO*/", "and x = 1", "and x = 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SubstituiTexto(c.texto, c.antigo, c.novo), c.esperado) << c.texto;
}

TEST(TextoSQL, SubstituiTextoSQLRewritesEveryLine) {
    db::Query q;
    q.SQL.Add("select a from t");
    q.SQL.Add("where 1=1 /*FILTRO*/");
    q.SQL.Add("/*FILTRO*/ order by a");
    SubstituiTextoSQL(q, "/*FILTRO*/", "and a = :a");
    ASSERT_EQ(q.SQL.Count(), 3);
    EXPECT_EQ(q.SQL[0], "select a from t");
    EXPECT_EQ(q.SQL[1], "where 1=1 and a = :a");
    EXPECT_EQ(q.SQL[2], "and a = :a order by a");
    // The replaced mark held no parameter, so finding "a" shows that the new text was parsed after
    // the replacement.
    EXPECT_NE(q.Params.FindParam("a"), nullptr);
}

// Each line is trimmed and joined to the next with one blank. CR, LF and CR LF all count as one
// line end, and a line end after the last line adds no blank.
TEST(TextoSQL, LinesAndFields) {
    EXPECT_EQ(TextoEmUmaLinha("  a \r\n b  "), "a b");
    EXPECT_EQ(TextoEmUmaLinha("a\n\nb"), "a  b");  // an empty line leaves two blanks
    EXPECT_EQ(TextoEmUmaLinha("a\rb\r\nc\n"), "a b c");
    EXPECT_EQ(TextoEmUmaLinha(""), "");

    using V = std::vector<std::string>;
    EXPECT_EQ(QuebraTexto("1;2;;3", ";"), (V{"1", "2", "", "3"}));
    // The second argument is a set of separator characters and not one separator string: "," and
    // ";" both cut here.
    EXPECT_EQ(QuebraTexto("a,b;c", ",;"), (V{"a", "b", "c"}));
    EXPECT_EQ(QuebraTexto("a;\r\nb;c\nd", ";"), (V{"a", "b", "cd"}));  // lines glued
    // A separator always has a field on each side, even an empty one, while an empty text gives no
    // field at all.
    EXPECT_EQ(QuebraTexto(";", ";"), (V{"", ""}));
    // In UTF-8 "§" is C2 A7 and "ç" is C3 A7, so a search by single bytes would cut the "ç" in
    // half. Separators have to be matched as whole characters.
    EXPECT_EQ(QuebraTexto("ação§b", "§"), (V{"ação", "b"}));
    EXPECT_EQ(QuebraTexto("", ";"), V{});
    EXPECT_EQ(QuebraTexto("abc", ""), V{"abc"});
}

// The condition is converted to a boolean first: zero is false, another number such as 2.5 is
// true, and the texts "True" and "False" are read as words. Null and other texts raise an
// exception and choose neither value.
TEST(TextoSQL, EscolheValorAndNomeMes) {
    EXPECT_EQ(EscolheValor(true, "s", "n"), rtl::Variant("s"));
    EXPECT_EQ(EscolheValor(0, "s", "n"), rtl::Variant("n"));
    EXPECT_EQ(EscolheValor(2.5, 1, 2), rtl::Variant(1));
    EXPECT_EQ(EscolheValor("False", 1, 2), rtl::Variant(2));
    EXPECT_EQ(EscolheValor("True", 1, 2), rtl::Variant(1));
    EXPECT_THROW(EscolheValor(rtl::Null(), 1, 2), rtl::EVariantError);
    EXPECT_THROW(EscolheValor("x", 1, 2), rtl::Exception);

    const char* meses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                           "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(NomeMes(static_cast<uint8_t>(m)), meses[m - 1]);
}

// Reads the key-list table with a query of its own, so the tests see the stored rows without
// relying on the routines they check.
class Sessao : public frametest::BancoDeTeste {
protected:
    // (NUMERO, DATA, CARACTER) of the list's rows, as texts.
    std::vector<std::vector<std::string>> Rows(int lista) {
        db::Query q("Data_Base");
        // Sorting by all three value columns makes the result independent of the order of
        // insertion.
        q.SQL.Add("select NUMERO, DATA, CARACTER from KORVA.CLAUSULA_IN where CHAVE = :c order by NUMERO, DATA, CARACTER");
        q.ParamByName("c").SetAsInteger(lista);
        q.Open();
        std::vector<std::vector<std::string>> rows;
        // A null becomes the word "null", which sets an unused column apart from an empty text.
        for (; !q.Eof(); q.Next())
            rows.push_back({q.Fields(0).IsNull() ? "null" : q.Fields(0).AsString(),
                            q.Fields(1).IsNull() ? "null" : q.Fields(1).AsString(),
                            q.Fields(2).IsNull() ? "null" : q.Fields(2).AsString()});
        return rows;
    }
};

TEST_F(Sessao, ClausulaInPutsEachValueTypeInItsColumn) {
    struct Case {
        rtl::Variant valor;
        std::vector<std::string> linha;
    };
    const rtl::TDateTime dia = rtl::EncodeDateTime(2024, 3, 15, 10, 30, 0, 0);
    // Integer, floating and currency values share NUMERO, and the two other columns stay null. The
    // expected texts have a decimal comma and the day first, so 1234.5 reads "1234,5".
    const Case cases[] = {
        {rtl::Variant(42), {"42", "null", "null"}},
        {rtl::Variant(1234.5), {"1234,5", "null", "null"}},
        {rtl::Variant(rtl::Currency::FromDouble(7.25)), {"7,25", "null", "null"}},
        {rtl::Variant::FromDateTime(dia), {"null", "15/03/2024 10:30:00", "null"}},
        {rtl::Variant("ABC-1"), {"null", "null", "ABC-1"}},
    };
    int lista = 1;
    for (const Case& c : cases) {
        // Each case has its own list number and clears it first, so exactly one row is expected
        // whatever the table held before.
        LimpaClausulaIn(lista);
        InsereClausulaIn(lista, c.valor);
        auto rows = Rows(lista);
        ASSERT_EQ(rows.size(), 1u) << c.valor.TypeName();
        EXPECT_EQ(rows[0], c.linha) << c.valor.TypeName();
        ++lista;
    }
}

TEST_F(Sessao, ClausulaInRefusesOtherTypesBeforeSending) {
    for (const rtl::Variant& v : {rtl::Variant(true), rtl::Null(), rtl::Variant(), rtl::Variant(rtl::Bytes{1, 2})}) {
        try {
            InsereClausulaIn(9, v);
            // Reached only when no exception came; the failure is recorded and the loop goes on
            // with the next type.
            ADD_FAILURE() << v.TypeName();
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message, "Tipo de dado inválido!") << v.TypeName();
        }
    }
    // The refusal has to come before the insert: none of the four values may leave a row in list
    // 9.
    EXPECT_TRUE(Rows(9).empty());
}

TEST_F(Sessao, LimpaClausulaInClearsOnlyItsOwnList) {
    InsereClausulaIn(1, 10);
    InsereClausulaIn(1, 11);
    InsereClausulaIn(2, 20);
    LimpaClausulaIn(1);
    EXPECT_TRUE(Rows(1).empty());
    EXPECT_EQ(Rows(2).size(), 1u);
}

TEST_F(Sessao, SwitchedOffSectionsRunWithoutTheirParameters) {
    InsereClausulaIn(3, 5);
    InsereClausulaIn(3, 6);
    db::Query q("Data_Base");
    q.SQL.Add("select count(*) N from KORVA.CLAUSULA_IN where CHAVE = :c");
    q.SQL.Add("/*MIN(I)*/ and NUMERO >= :minimo /*MIN(F)*/");
    AlternaTrechosSQL(q, {"MIN"}, false);
    // Only "c" is set. "minimo" is no parameter while its section is off, so the query opens
    // without a value for it and counts both rows, 5 and 6.
    q.ParamByName("c").SetAsInteger(3);
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 2);

    AlternaTrechosSQL(q, {"MIN"}, true);
    EXPECT_FALSE(q.Active());  // the new text closes the open query
    EXPECT_EQ(q.ParamByName("c").AsInteger(), 3);  // kept through the switch
    // With the section back on its parameter needs a value: 6 leaves out the row with 5, so the
    // count falls from 2 to 1.
    q.ParamByName("minimo").SetAsFloat(6);
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 1);
}
