// The net amount of a payable today (the clock pinned) and the charge
// fields that keep fine/interest and discount pairs exclusive.
#include "platform/rtl/clock.h"
#include "tests/payables/registro_apoio.h"

namespace registro_teste {
namespace {

using korva::F_Titulo_Pagar_Detalhe;
using Detalhe = korva::TF_Titulo_Pagar_Detalhe;

class Liquido : public RegistroTitulos {
protected:
    // Payable 5401 of 1000 in edit: fine 20, interest 1 a day, slip fee 2.50,
    // originally due on Saturday 01/03/2025.
    db::Query& Titulo1000() {
        Titulo(5401);
        Form(5401);
        db::Query& t = *F_Titulo_Pagar_Detalhe->MainTable;
        t.Edit();
        t.FieldByName("VALOR").SetAsFloat(1000);
        t.FieldByName("MULTA").SetAsFloat(20);
        t.FieldByName("MORA_DIARIA").SetAsFloat(1);
        t.FieldByName("TAXA_BOLETO").SetAsFloat(2.5);
        t.FieldByName("DATA_VENCIMENTO_ORIGINAL").SetValue(rtl::Variant::FromDateTime(rtl::EncodeDate(2025, 3, 1)));
        return t;
    }
    double Em(int dia, int mes) {
        clock.SetNow(rtl::EncodeDateTime(2025, mes, dia, 9, 0, 0, 0));
        return F_Titulo_Pagar_Detalhe->ValorLiquidoHoje();
    }
    rtl::TestClock clock;
    rtl::ScopedClock relogio{clock};
};

TEST_F(Liquido, TheWeekendDueDateTheMondayAfterAndTheTuesday) {
    db::Query& t = Titulo1000();
    EXPECT_DOUBLE_EQ(Em(3, 3), 1002.50);
    EXPECT_DOUBLE_EQ(Em(4, 3), 1025.50);
    // Nine days after, on a Monday: counted from the Monday after the Saturday.
    EXPECT_DOUBLE_EQ(Em(10, 3), 1000 + 20 + 7 + 2.5);
    t.FieldByName("DATA_BAIXA").SetValue(rtl::Variant::FromDateTime(rtl::EncodeDate(2025, 3, 2)));
    EXPECT_DOUBLE_EQ(Em(4, 3), 0);
}

TEST_F(Liquido, TheDiscountsByKindAndWithARebate) {
    db::Query& t = Titulo1000();
    t.FieldByName("DATA_VENCIMENTO_ORIGINAL").SetValue(rtl::Variant::FromDateTime(rtl::EncodeDate(2025, 3, 15)));
    t.FieldByName("TAXA_BOLETO").SetAsFloat(0);
    t.FieldByName("DESCONTO").SetAsFloat(10);
    t.FieldByName("DATA_DESCONTO").SetValue(rtl::Variant::FromDateTime(rtl::EncodeDate(2025, 3, 10)));
    t.FieldByName("DESC_TIPO_DESCONTO").SetAsString("%");
    EXPECT_DOUBLE_EQ(Em(10, 3), 900);
    t.FieldByName("DESC_TIPO_DESCONTO").SetAsString("$");
    EXPECT_DOUBLE_EQ(Em(10, 3), 990);
    // A rebate of 50 with a discount of 10 and a daily one of 2 for 5 days: only the 10.
    t.FieldByName("ABATIMENTO").SetAsFloat(50);
    t.FieldByName("DESCONTO_DIARIO").SetAsFloat(2);
    EXPECT_DOUBLE_EQ(Em(10, 3), 940);
    t.FieldByName("ABATIMENTO").SetAsFloat(0);
    EXPECT_DOUBLE_EQ(Em(10, 3), 980);
}

// Without an original due date nothing is late and nothing is early.
TEST_F(Liquido, NoOriginalDueDateCarriesNoChargesByTheDay) {
    db::Query& t = Titulo1000();
    t.FieldByName("DATA_VENCIMENTO_ORIGINAL").Clear();
    t.FieldByName("DESCONTO_DIARIO").SetAsFloat(2);
    EXPECT_DOUBLE_EQ(Em(4, 3), 1002.50);
}

TEST_F(Liquido, CentsTieToEven) {
    EXPECT_DOUBLE_EQ(Detalhe::ArredondaCentavos(0.125), 0.12);
    EXPECT_DOUBLE_EQ(Detalhe::ArredondaCentavos(0.375), 0.38);
    EXPECT_DOUBLE_EQ(Detalhe::ArredondaCentavos(110.0), 110.0);
}

// A fixed interest clears the daily one; a daily discount clears the discount and its date.
TEST_F(Liquido, TheChargePairsClearEachOther) {
    db::Query& t = Titulo1000();
    auto& d = *F_Titulo_Pagar_Detalhe;
    t.FieldByName("JUROS_MORA").SetAsFloat(0.1);
    t.FieldByName("VALOR_JUROS").SetAsFloat(15);
    d.DBEdit12->OnExit(d.DBEdit12);
    EXPECT_EQ(t.FieldByName("MORA_DIARIA").AsFloat(), 0);
    EXPECT_EQ(t.FieldByName("JUROS_MORA").AsFloat(), 0);
    t.FieldByName("JUROS_MORA").SetAsFloat(0.2);
    d.dbMoraPerc->OnExit(d.dbMoraPerc);
    EXPECT_DOUBLE_EQ(t.FieldByName("MORA_DIARIA").AsFloat(), 2);
    EXPECT_EQ(t.FieldByName("VALOR_JUROS").AsFloat(), 0);
    t.FieldByName("DESCONTO").SetAsFloat(10);
    t.FieldByName("DATA_DESCONTO").SetValue(rtl::Variant::FromDateTime(rtl::EncodeDate(2025, 2, 20)));
    t.FieldByName("DESCONTO_DIARIO").SetAsFloat(1);
    d.DBEdit16->OnExit(d.DBEdit16);
    EXPECT_EQ(t.FieldByName("DESCONTO").AsFloat(), 0);
    EXPECT_TRUE(t.FieldByName("DATA_DESCONTO").IsNull());
}

// Leaving the value of a new payable in dollars: the national values at
// today's rate, the quotation panel at the rate of the emission date.
TEST_F(Liquido, TheValueOfANewForeignPayableAtTodaysAndTheEmissionsRate) {
    Executa("INSERT INTO KORVA_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA_COTACAO, VALOR) VALUES (2, TRUNC(SYSDATE) - 10, 5)");
    Executa("INSERT INTO KORVA_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA_COTACAO, VALOR) VALUES (2, TRUNC(SYSDATE), 5.5)");
    Titulo(5401);
    Form(5401);
    auto& d = *F_Titulo_Pagar_Detalhe;
    db::Query& t = *d.MainTable;
    t.Insert();
    t.FieldByName("CODIGO_INDICE").SetAsInteger(2);
    t.FieldByName("DATA_EMISSAO").SetValue(rtl::Variant::FromDateTime(Hoje() - 5));
    t.FieldByName("VALOR").SetAsFloat(100);
    d.DBEdit7->OnExit(d.DBEdit7);
    EXPECT_DOUBLE_EQ(t.FieldByName("VALOR_TOTAL").AsFloat(), 100);
    EXPECT_DOUBLE_EQ(t.FieldByName("VALOR_TITULO").AsFloat(), 550);
    EXPECT_DOUBLE_EQ(t.FieldByName("VALOR_ATUALIZADO").AsFloat(), 550);
    EXPECT_DOUBLE_EQ(t.FieldByName("COTACAO_HOJE").AsFloat(), 5);
    EXPECT_DOUBLE_EQ(t.FieldByName("VALOR_CAMBIO").AsFloat(), 5);
    EXPECT_EQ(d.txtCotacaoHoje->Caption(), "5,00");
}

}  // namespace
}  // namespace registro_teste
