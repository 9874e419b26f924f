// Item ICMS on the embedded server: the shares of the header discount and
// expenses with their residue on the invoice's largest item, the base with
// reduction, IPI, freight and list value, the untaxed and deferral-only
// branches, the tax-included branch abroad and the rounding of amounts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "banco_fixture.h"
#include "frame/U_KORVA.h"
#include "platform/db/database.h"
#include "server/store.h"

using namespace korva;

namespace {

// Runs the item tax calculation and its residue adjustment on a test database and compares the
// resulting amounts with fixed figures. An Item carries the arguments of one call: Calcula passes
// its fields, and the results are read back from the same object. The table tests start each case
// from a fresh Item, so no result reaches the next case. Tests about residues and about a company
// abroad first insert the invoice, item or configuration rows they depend on; the others work from
// the arguments alone.
class IcmsItem : public frametest::BancoDeTeste {};

// The arguments of one call, with the item editor's usual flags.
struct Item {
    // The defaults describe a taxed item of 1000 that is the whole of a 1000 invoice, at 18% and
    // with no extras, which gives a base of 1000 and a tax of 180. The rate and the reduction are
    // results as well as inputs, because an untaxed item comes back with both at 0.
    double aliquota = 18, reducao = 0, base = 0;
    double descontoNota = 0, valor = 1000, totalNota = 1000, despesasNota = 0, frete = 0, ipiBase = 0;
    double tipoTributacao = 1, ajusta = 0;
    // The shares start at -1, a value no case expects after a successful call, so a share that was
    // not written shows up. The zero-total test relies on the same mark to see that a failed call
    // wrote nothing.
    double descontoItem = -1, despesasItem = -1, valorICMS = 0;
    double recalcula = 1, calculaValor = 1, nota = 1, item = 1, ignoraDesconto = 0, somenteDiferimento = 0;
    double diferido = 0, valorDescontoItem = 0, modalidade = 0, pauta = 0;
    const rtl::Variant* pais = nullptr;  // the company's country given by the caller

    // The arguments are positional and nearly all of them are doubles, so two swapped fields would
    // still compile. Keep this order in step with the declaration of CalculaICMSItem.
    void Calcula() {
        CalculaICMSItem(aliquota, reducao, base, descontoNota, valor, totalNota, despesasNota, frete, ipiBase,
                        tipoTributacao, ajusta, descontoItem, despesasItem, valorICMS, recalcula, calculaValor, nota,
                        item, ignoraDesconto, somenteDiferimento, diferido, valorDescontoItem, modalidade, pauta, pais);
    }
};

// ---- the residue of the apportionment on the largest item

struct ItemSalvo {
    double valorTotal;
    const char* desconto;  // the saved shares, "NULL" when not saved yet
    const char* despesas;
};

// One invoice with its saved items, and the shares expected for one of them.
struct CasoRateio {
    const char* nome;
    std::vector<ItemSalvo> itens;  // keys 1, 2, ... in this order
    double descontoNota, despesasNota;
    // Counts from 1, as the inserted keys do, so the value of the item is found at itens[item -
    // 1].
    int item;          // the item computed
    double ajusta;     // 1 in the item editor
    double descontoEsperado, despesasEsperadas;
};

// Each share is header amount * item value / invoice total, rounded to cents. A discount of 10
// over 1000 gives 3.33 to each of the three items, 9.99 in all, and the largest takes the missing
// cent: 3.34. Expenses of 20 give 6.67 three times, 20.01 in all, so the largest goes down to
// 6.66.
TEST_F(IcmsItem, ResidueOfTheSharesGoesToTheLargestItemOnly) {
    // The last row has a single item whose share is 3.33 of a discount of 10. The remaining 6.67
    // is not pushed onto it, because the adjustment needs another item to compare with.
    const CasoRateio casos[] = {
        {"largest item takes the cent left over",
         {{333.33, "3.33", "NULL"}, {333.33, "3.33", "NULL"}, {333.34, "NULL", "NULL"}}, 10, 0, 3, 1, 3.34, 0},
        {"smaller item keeps its own share",
         {{333.33, "NULL", "NULL"}, {333.33, "3.33", "NULL"}, {333.34, "NULL", "NULL"}}, 10, 0, 1, 1, 3.33, 0},
        {"nothing left over once every other share is saved",
         {{333.33, "3.33", "NULL"}, {333.33, "3.33", "NULL"}, {333.34, "3.34", "NULL"}}, 10, 0, 1, 1, 3.33, 0},
        {"expenses shares over the header give the excess back",
         {{333.33, "NULL", "6.67"}, {333.33, "NULL", "6.67"}, {333.34, "NULL", "NULL"}}, 0, 20, 3, 1, 0, 6.66},
        {"discount and expenses residues together",
         {{333.33, "3.33", "6.67"}, {333.33, "3.33", "6.67"}, {333.34, "NULL", "NULL"}}, 10, 20, 3, 1, 3.34, 6.66},
        {"the mapping screens do not adjust",
         {{333.33, "3.33", "NULL"}, {333.33, "3.33", "NULL"}, {333.34, "NULL", "NULL"}}, 10, 0, 3, 0, 3.33, 0},
        {"the invoice's only item has nothing to compare with",
         {{333.34, "NULL", "NULL"}}, 10, 0, 1, 1, 3.33, 0},
    };
    for (const CasoRateio& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case uses invoice 7 and item keys from 1 again. Rows left from a case with three
        // items would otherwise collide with the new keys, and would give the single item of the
        // last case others to be compared with.
        Exec("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
        Exec("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        Exec("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, TOTAL_PRODUTOS, DESCONTOS, DESPESAS_ACESSORIAS)"
             " VALUES (7, 1000, " + std::to_string(c.descontoNota) + ", " + std::to_string(c.despesasNota) + ")");
        // The saved shares go into the SQL as bare text, so "NULL" becomes a real null and "3.33"
        // a number.
        for (size_t i = 0; i < c.itens.size(); ++i)
            Exec("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, VALOR_MERCADORIA,"
                 " VALOR_TOTAL, DESCONTO_NOTA, DESPESAS_ACESSORIAS) VALUES (" + std::to_string(i + 1) + ", 7, " +
                 std::to_string(c.itens[i].valorTotal) + ", " + std::to_string(c.itens[i].valorTotal) + ", " +
                 c.itens[i].desconto + ", " + c.itens[i].despesas + ")");
        Item it;
        // Only the item value is replaced. The invoice total stays at its default of 1000, which
        // has to agree with the TOTAL_PRODUTOS inserted above.
        it.valor = c.itens[c.item - 1].valorTotal;
        it.descontoNota = c.descontoNota;
        it.despesasNota = c.despesasNota;
        it.ajusta = c.ajusta;
        it.nota = 7;
        it.item = c.item;
        // A rate of 0 keeps the tax out of the picture, as only the shares are checked here.
        it.aliquota = 0;
        it.Calcula();
        EXPECT_NEAR(it.descontoItem, c.descontoEsperado, 1e-9);
        EXPECT_NEAR(it.despesasItem, c.despesasEsperadas, 1e-9);
    }
}

// Calls the adjustment directly with a share already worked out. Item 31 has 1.00 saved and item
// 32, the larger, brings 1.5, which leaves 0.50 of the header's 3 and raises the share to 2.00.
TEST_F(IcmsItem, AdjustingAloneMovesTheResidueOfTheGivenShares) {
    Exec("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, TOTAL_PRODUTOS) VALUES (3, 300)");
    Exec("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, VALOR_TOTAL, DESCONTO_NOTA)"
         " VALUES (31, 3, 100, 1.00)");
    Exec("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, VALOR_TOTAL, DESCONTO_NOTA)"
         " VALUES (32, 3, 200, NULL)");
    double desconto = 1.5, despesas = 0;
    // The header discount of 3 comes from the argument; the inserted invoice row sets no discount.
    // The header expenses are 0, so that share must stay at 0.
    AjustaDiferencaRateio(desconto, despesas, 200, 3, 0, 32, 3);
    EXPECT_NEAR(desconto, 2.0, 1e-9);
    EXPECT_EQ(despesas, 0);
    // Neither header amount positive: no row, nothing changes.
    desconto = 1.5;
    AjustaDiferencaRateio(desconto, despesas, 200, 0, 0, 32, 3);
    EXPECT_EQ(desconto, 1.5);
}

// ---- base and value

struct CasoICMS {
    const char* nome;
    Item entrada;
    // The state expected after the call. Rate and reduction are listed because the untaxed branch
    // sets them to 0.
    double aliquota, reducao, base, valorICMS, desconto, despesas;
};

// Starts from the default Item and applies the given changes, so each table row names only what
// differs from the plain taxed item.
Item Com(std::function<void(Item&)> f) {
    Item it;
    f(it);
    return it;
}

// The base is gross value less discount share, plus IPI, expenses share and freight, then reduced.
// With 100 of discount and 10% of reduction, (1000 - 100) * 0.9 = 810 and 18% of it is 145.80. An
// item of 450 with 50 of its own discount has a gross of 500, so a header discount of 10 over 1000
// takes 5 and leaves 495.
TEST_F(IcmsItem, BaseAndValueOfTheItem) {
    // The rounding rows use a rate of 100 so that the tax equals the base before rounding: 0.125
    // gives 0.12 and 0.375 gives 0.38. 1.015 is stored slightly below its decimal value and gives
    // 1.01. The deferred part is applied after rounding, so 33.33% off 180 stays at 120.006.
    const CasoICMS casos[] = {
        {"plain taxed item", Com([](Item&) {}), 18, 0, 1000, 180, 0, 0},
        {"IPI, expenses and freight join the base",
         Com([](Item& i) { i.ipiBase = 100; i.despesasNota = 30; i.frete = 50; }), 18, 0, 1180, 212.4, 0, 30},
        {"the discount share leaves the base", Com([](Item& i) { i.descontoNota = 100; }), 18, 0, 900, 162, 100, 0},
        {"reduction after the discount",
         Com([](Item& i) { i.descontoNota = 100; i.reducao = 10; }), 18, 10, 810, 145.8, 100, 0},
        {"ignoring the discount keeps it in the base",
         Com([](Item& i) { i.descontoNota = 100; i.reducao = 10; i.ignoraDesconto = 1; }), 18, 10, 900, 162, 100, 0},
        {"the item's own discount counts in the gross value",
         Com([](Item& i) { i.valor = 450; i.valorDescontoItem = 50; i.descontoNota = 10; }), 18, 0, 495, 89.1, 5, 0},
        {"the list value takes the place of the item value",
         Com([](Item& i) { i.valor = 100; i.totalNota = 100; i.modalidade = 1; i.pauta = 120; }), 18, 0, 120, 21.6, 0, 0},
        {"modality 1 without a list value keeps the item value",
         Com([](Item& i) { i.valor = 100; i.totalNota = 100; i.modalidade = 1; }), 18, 0, 100, 18, 0, 0},
        {"a base already set is kept without recompute",
         Com([](Item& i) { i.base = 400; i.recalcula = 0; }), 18, 0, 400, 72, 0, 0},
        {"no gross value leaves the base of a taxed item",
         Com([](Item& i) { i.valor = 0; i.frete = 10; }), 18, 0, 0, 0, 0, 0},
        {"untaxed item: rate and reduction go, the base is still computed",
         Com([](Item& i) { i.tipoTributacao = 2; i.reducao = 10; i.valor = 200; i.valorICMS = 9; }), 0, 0, 200, 0, 0, 0},
        {"untaxed item without gross value still gets its freight as base",
         Com([](Item& i) { i.tipoTributacao = 2; i.valor = 0; i.frete = 10; }), 0, 0, 10, 0, 0, 0},
        {"deferral only: the value on the base as given",
         Com([](Item& i) { i.tipoTributacao = 2; i.somenteDiferimento = 1; i.base = 400; i.aliquota = 12; }), 12, 0, 400, 48, 0, 0},
        {"deferral only with half deferred",
         Com([](Item& i) { i.tipoTributacao = 2; i.somenteDiferimento = 1; i.base = 400; i.aliquota = 12; i.diferido = 50; }),
         12, 0, 400, 24, 0, 0},
        {"a deferral flag other than 0 or 1 counts as taxed",
         Com([](Item& i) { i.tipoTributacao = 2; i.somenteDiferimento = 2; }), 18, 0, 1000, 180, 0, 0},
        {"fully deferred", Com([](Item& i) { i.diferido = 100; }), 18, 0, 1000, 0, 0, 0},
        {"a third deferred, not rounded", Com([](Item& i) { i.diferido = 33.33; }), 18, 0, 1000, (1 - 33.33 / 100) * 180, 0, 0},
        {"without computing the value neither it nor the deferral changes",
         Com([](Item& i) { i.calculaValor = 0; i.valorICMS = 7.77; i.diferido = 50; }), 18, 0, 1000, 7.77, 0, 0},
        {"untaxed without computing the value keeps it",
         Com([](Item& i) { i.tipoTributacao = 2; i.calculaValor = 0; i.valorICMS = 7.77; }), 0, 0, 1000, 7.77, 0, 0},
        // Amounts round half to even on their binary value.
        {"a half cent goes to the even cent",
         Com([](Item& i) { i.tipoTributacao = 2; i.somenteDiferimento = 1; i.base = 0.125; i.aliquota = 100; }), 100, 0, 0.125, 0.12, 0, 0},
        {"the other half cent goes up to the even cent",
         Com([](Item& i) { i.tipoTributacao = 2; i.somenteDiferimento = 1; i.base = 0.375; i.aliquota = 100; }), 100, 0, 0.375, 0.38, 0, 0},
        {"a value just below the half stays below",
         Com([](Item& i) { i.tipoTributacao = 2; i.somenteDiferimento = 1; i.base = 1.015; i.aliquota = 100; }), 100, 0, 1.015, 1.01, 0, 0},
    };
    for (const CasoICMS& c : casos) {
        SCOPED_TRACE(c.nome);
        // Works on a copy because the call writes its results into the Item and the table is
        // const.
        Item it = c.entrada;
        it.Calcula();
        EXPECT_DOUBLE_EQ(it.aliquota, c.aliquota);
        EXPECT_DOUBLE_EQ(it.reducao, c.reducao);
        EXPECT_NEAR(it.base, c.base, 1e-9);
        EXPECT_NEAR(it.valorICMS, c.valorICMS, 1e-9);
        EXPECT_NEAR(it.descontoItem, c.desconto, 1e-9);
        EXPECT_NEAR(it.despesasItem, c.despesas, 1e-9);
    }
}

// Here the item value already contains the tax. At 10%, 1000.40 / 11 rounds to 90.95 and leaves
// 909.45. In national currency the amounts are whole units, so 1000 splits into 91 and 909. An
// invoice counts as national when its CODIGO_INDICE equals MOEDA_NACIONAL, as invoice 1 does and
// invoice 2 does not.
TEST_F(IcmsItem, AbroadTheTaxIsTakenOutOfTheBaseInTheInvoicesCurrency) {
    Exec("INSERT INTO KORVA.CONFIG_KORVA (CODIGO_PAIS_EMPRESA, MOEDA_NACIONAL) VALUES (5860, 1)");
    Exec("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_INDICE) VALUES (1, 1)");
    Exec("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_INDICE) VALUES (2, 2)");
    struct Caso {
        const char* nome;
        double nota, aliquota, base, valorICMS;
        const rtl::Variant* pais;  // none: read from the configuration
    };
    // The country a caller read once stands for the configuration's.
    const rtl::Variant exterior(5860), brasil(1058);
    // The last row passes a home country although the configuration says abroad. The argument
    // wins: the base stays at 1000.40 and the tax is 10% of it, 100.04.
    const Caso casos[] = {
        {"national currency rounds to whole units", 1, 10, 909, 91, nullptr},
        {"a foreign currency keeps cents", 2, 10, 909.45, 90.95, nullptr},
        {"an invoice that is not there rounds as a foreign currency", 99, 10, 909.45, 90.95, nullptr},
        {"rate 0 leaves the rounded base whole", 1, 0, 1000, 0, nullptr},
        {"the country given abroad, national currency", 1, 10, 909, 91, &exterior},
        {"the country given abroad, foreign currency", 2, 10, 909.45, 90.95, &exterior},
        {"a country given at home adds the tax to the base", 1, 10, 1000.40, 100.04, &brasil},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Item it;
        it.valor = 1000.40;
        it.totalNota = 1000.40;
        it.nota = c.nota;
        it.aliquota = c.aliquota;
        it.pais = c.pais;
        it.Calcula();
        EXPECT_NEAR(it.base, c.base, 1e-9);
        EXPECT_NEAR(it.valorICMS, c.valorICMS, 1e-9);
    }
}

// The IVA of a company abroad: the tax-included amount split into tax and net base.
TEST_F(IcmsItem, TheIvaIsTakenOutOfTheTaxIncludedAmountAndADeferralHalvesIt) {
    // The configured country selects the tax-included branch, since these cases leave pais null.
    Exec("INSERT INTO KORVA.CONFIG_KORVA (CODIGO_PAIS_EMPRESA, MOEDA_NACIONAL) VALUES (5860, 1)");
    Exec("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_INDICE) VALUES (1, 1)");
    Exec("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_INDICE) VALUES (2, 2)");
    struct Caso {
        const char* nome;
        double nota, valor, aliquota, diferido, base, imposto;
    } casos[] = {
        {"foreign currency, 1100.00 at 10", 2, 1100, 10, 0, 1000, 100},
        {"national currency, 1234 at 10 (112.18)", 1, 1234, 10, 0, 1122, 112},
        {"national currency, 5 at 100: 2.5 halves to even", 1, 5, 100, 0, 3, 2},
        {"a deferral of 50 halves the tax, not the base", 2, 1100, 10, 50, 1000, 50},
    };
    // The base is what remains after the full tax, even when part of it is deferred: 1100 at 10%
    // splits into 1000 and 100, and a deferral of 50 cuts only the tax to 50. At 100%, 5 splits at
    // 2.5, which rounds to the even 2 and leaves a base of 3.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Item it;
        it.valor = c.valor;
        it.totalNota = c.valor;
        it.nota = c.nota;
        it.aliquota = c.aliquota;
        it.diferido = c.diferido;
        it.Calcula();
        EXPECT_NEAR(it.base, c.base, 1e-9);
        EXPECT_NEAR(it.valorICMS, c.imposto, 1e-9);
    }
}

TEST_F(IcmsItem, ZeroInvoiceTotalFailsAndLeavesTheItemAsItWas) {
    // Tries the header discount and then the header expenses, since either one alone needs the
    // division by the invoice total.
    for (bool desconto : {true, false}) {
        Item it;
        it.totalNota = 0;
        (desconto ? it.descontoNota : it.despesasNota) = 10;
        it.base = 55;
        it.valorICMS = 9.9;
        // The division has to fail before any result is written. The checks below hold the call to
        // that: base, tax, shares and rate keep the values they had.
        EXPECT_THROW(it.Calcula(), EZeroDivide);
        EXPECT_EQ(it.base, 55);
        EXPECT_EQ(it.valorICMS, 9.9);
        EXPECT_EQ(it.descontoItem, -1);
        EXPECT_EQ(it.despesasItem, -1);
        EXPECT_EQ(it.aliquota, 18);
    }
    // Without header amounts the total is never divided by.
    Item it;
    it.totalNota = 0;
    EXPECT_NO_THROW(it.Calcula());
    EXPECT_NEAR(it.valorICMS, 180, 1e-9);
}

}  // namespace
