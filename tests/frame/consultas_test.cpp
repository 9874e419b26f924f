// The frame's bind runners on the embedded store: an insert written from a
// table of columns, a one-value query and a command, with text, dates,
// numbers and nulls bound by their own types.
#include <gtest/gtest.h>

#include "banco_fixture.h"
#include "frame/U_Consultas.h"
#include "platform/rtl/datetime.h"

using namespace korva;

namespace {

class Consultas : public frametest::BancoDeTeste {
protected:
    void SetUp() override {
        BancoDeTeste::SetUp();
        Exec("CREATE TABLE T_BINDS (ID NUMBER, NOME VARCHAR2(40), DATA DATE, VALOR NUMBER)");
    }
};

TEST_F(Consultas, AnInsertFromColumnsStoresEachValueWithItsType) {
    const rtl::TDateTime dia = rtl::EncodeDate(2024, 2, 29);
    InsereLinha("T_BINDS",
                {{"NOME", rtl::Variant("Açougue São João")},
                 {"DATA", rtl::Variant::FromDateTime(dia)},
                 {"VALOR", rtl::Null()}},
                {{"ID", ":BASE + 1"}}, {{"BASE", rtl::Variant(41)}});
    InsereLinha("T_BINDS", {{"ID", rtl::Variant(7)}, {"NOME", rtl::Variant()}, {"VALOR", rtl::Variant(12.5)}});

    // A date bound as a date finds the row; text comes back as stored.
    EXPECT_EQ(ValorConsulta("SELECT NOME FROM T_BINDS WHERE DATA = :D", {{"D", rtl::Variant::FromDateTime(dia)}})
                  .AsString(),
              "Açougue São João");
    EXPECT_EQ(ValorConsulta("SELECT ID FROM T_BINDS WHERE NOME = :N", {{"N", rtl::Variant("Açougue São João")}})
                  .AsInteger(),
              42);
    // A null and an unassigned value are both stored as null.
    EXPECT_TRUE(ValorConsulta("SELECT VALOR FROM T_BINDS WHERE ID = :I", {{"I", rtl::Variant(42)}}).IsNull());
    EXPECT_TRUE(ValorConsulta("SELECT NOME FROM T_BINDS WHERE ID = :I", {{"I", rtl::Variant(7)}}).IsNull());
    EXPECT_DOUBLE_EQ(ValorConsulta("SELECT VALOR FROM T_BINDS WHERE ID = 7").AsFloat(), 12.5);
}

TEST_F(Consultas, ACommandTellsTheRowsItTouchedAndAQueryWithoutRowsIsNull) {
    for (int id : {1, 2, 3}) InsereLinha("T_BINDS", {{"ID", rtl::Variant(id)}, {"VALOR", rtl::Variant(id * 10)}});
    EXPECT_EQ(ExecutaComando("UPDATE T_BINDS SET VALOR = VALOR + :A WHERE ID >= :DE", {{"A", rtl::Variant(1)}, {"DE", rtl::Variant(2)}}),
              2);
    EXPECT_DOUBLE_EQ(ValorConsulta("SELECT SUM(VALOR) FROM T_BINDS").AsFloat(), 62);
    EXPECT_EQ(ExecutaComando("DELETE FROM T_BINDS WHERE ID = :I", {{"I", rtl::Variant(99)}}), 0);
    EXPECT_TRUE(ValorConsulta("SELECT ID FROM T_BINDS WHERE ID = :I", {{"I", rtl::Variant(99)}}).IsNull());
}

}  // namespace
