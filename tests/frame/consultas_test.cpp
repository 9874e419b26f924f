// The frame's bind runners on the embedded store: an insert written from a
// table of columns, a one-value query and a command, with text, dates,
// numbers and nulls bound by their own types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Many rows through one insert: each row's own values and types are
// stored, whether a value turns null, text or a date from one row to the
// next, and a row of other columns is written as its own.
TEST_F(Consultas, RowsOfOneInsertStoreEachTheirOwnValues) {
    const rtl::TDateTime dia = rtl::EncodeDate(2026, 11, 19);
    InsercaoLinhas linhas;
    const std::vector<std::vector<ColunaValor>> rows = {
        {{"ID", rtl::Variant(1)}, {"NOME", rtl::Variant("Frigorífico")}, {"VALOR", rtl::Variant(10.5)}},
        {{"ID", rtl::Variant(2)}, {"NOME", rtl::Null()}, {"VALOR", rtl::Variant("7")}},
        {{"ID", rtl::Variant(3)}, {"NOME", rtl::Variant("Curtume")}, {"VALOR", rtl::Null()}},
        {{"ID", rtl::Variant(4)}, {"DATA", rtl::Variant::FromDateTime(dia)}},
        {{"ID", rtl::Variant(5)}, {"NOME", rtl::Variant("Laticínio")}, {"VALOR", rtl::Variant(1)}},
    };
    for (const auto& r : rows) linhas.Insere("T_BINDS", r);
    // The same columns with an expression of their own: a statement of its own.
    linhas.Insere("T_BINDS", {{"NOME", rtl::Variant("Granja")}}, {{"ID", ":BASE + 1"}}, {{"BASE", rtl::Variant(5)}});
    linhas.Insere("T_BINDS", {{"NOME", rtl::Variant("Abatedouro")}}, {{"ID", ":BASE + 1"}}, {{"BASE", rtl::Variant(6)}});
    auto linha = [](int id) {
        const Binds b = {{"I", rtl::Variant(id)}};
        auto texto = [&](const char* c) {
            const rtl::Variant v = ValorConsulta(std::string("SELECT ") + c + " FROM T_BINDS WHERE ID = :I", b);
            return v.IsNull() ? std::string("null") : v.AsString();
        };
        return texto("NOME") + "|" + texto("VALOR") + "|" + texto("TO_CHAR(DATA, 'DD/MM/YYYY')");
    };
    std::vector<std::string> guardadas;
    for (int id = 1; id <= 7; ++id) guardadas.push_back(linha(id));
    EXPECT_EQ(guardadas, (std::vector<std::string>{"Frigorífico|10,5|null", "null|7|null", "Curtume|null|null",
                                                   "null|null|19/11/2026", "Laticínio|1|null", "Granja|null|null",
                                                   "Abatedouro|null|null"}));
    EXPECT_EQ(ValorConsulta("SELECT COUNT(*) FROM T_BINDS").AsInteger(), 7);
}

// Keys past what one list of the server takes run in lots, every key in
// exactly one, each lot's list naming its own binds.
TEST_F(Consultas, ManyKeysRunInLotsTheServerAccepts) {
    std::vector<rtl::Variant> chaves;
    for (int id = 1; id <= 1201; ++id) {
        InsereLinha("T_BINDS", {{"ID", rtl::Variant(id)}, {"VALOR", rtl::Variant(id)}});
        chaves.emplace_back(id);
    }
    std::vector<int64_t> lotes;
    double soma = 0;
    PorLotes(chaves, "K", [&](const std::string& lista, const Binds& binds) {
        lotes.push_back(static_cast<int64_t>(binds.size()));
        EXPECT_EQ(lista.rfind(":K0, :K1, ", 0), 0u) << lista.substr(0, 40);
        soma += ValorConsulta("SELECT SUM(VALOR) FROM T_BINDS WHERE ID IN (" + lista + ")", binds).AsFloat();
    });
    EXPECT_EQ(lotes, (std::vector<int64_t>{500, 500, 201}));
    EXPECT_DOUBLE_EQ(soma, 1201.0 * 1202 / 2);
    // A lot size given: smaller lots, never above the server's limit.
    for (const auto& [lote, esperados] : {std::pair{size_t{400}, std::vector<int64_t>{400, 400, 400, 1}},
                                          std::pair{size_t{900}, std::vector<int64_t>{500, 500, 201}}}) {
        lotes.clear();
        soma = 0;
        PorLotes(
            chaves, "K",
            [&](const std::string& lista, const Binds& binds) {
                lotes.push_back(static_cast<int64_t>(binds.size()));
                soma += ValorConsulta("SELECT SUM(VALOR) FROM T_BINDS WHERE ID IN (" + lista + ")", binds).AsFloat();
            },
            lote);
        EXPECT_EQ(lotes, esperados) << lote;
        EXPECT_DOUBLE_EQ(soma, 1201.0 * 1202 / 2);
    }
    // No keys: nothing runs.
    PorLotes({}, "K", [&](const std::string&, const Binds&) { ADD_FAILURE() << "a lot without keys"; });
}

}  // namespace
