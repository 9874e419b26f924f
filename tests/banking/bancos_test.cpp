// Each bank's nosso-número check digit, free field and printed texts.
#include <gtest/gtest.h>

#include "platform/rtl/clock.h"
#include "titulos_teste.h"

using namespace gbCobranca;

namespace {

struct Caso {
    const char* banco;
    const char* digito;
    const char* campoLivre;
};

// The same slip (titulos_teste.h) for every bank; values worked out field by
// field from each bank's layout.
const Caso kCasos[] = {
    {"001", "0", "0000000000000000012345609"}, {"004", "0", "1234006789010123456009000"},
    {"021", "01", "0012345600000678901402110"}, {"033", "0", "9765432100000012345600009"},
    {"094", "1", "0000076543210000123456093"}, {"104", "0", "6543218000000000001234569"},
    {"133", "3", "1234090000012345600678900"}, {"208", "3", "1234090000012345600678900"},
    {"212", "3", "1234009123456700001234563"}, {"224", "3", "1234009123456700001234563"},
    {"237", "3", "1234090000012345600678900"}, {"246", "3", "1234009123456700001234563"},
    {"274", "3", "1234090000012345600678900"}, {"275", "9", "1234006789010000000123456"},
    {"329", "3", "1234090000012345600678900"}, {"336", "1", "0000076543210000123456093"},
    {"341", "3", "0090012345631234678900000"}, {"347", "5", "1234765432190000000123456"},
    {"356", "9", "1234006789090000000123456"}, {"399", "0", "0000123456012346789001001"},
    {"409", "0", "0425031012345000012345607"}, {"422", "1", "7012340006789080012345612"},
    {"453", "1", "0234123456789001234561000"}, {"457", "3", "1234090000012345600678900"},
    {"479", "0", "0076543210000000012345608"}, {"594", "3", "1234009123456700001234563"},
    {"604", "3", "1234009123456700001234563"}, {"637", "3", "1234009123456700001234563"},
    {"643", "3", "1234009123456700001234563"}, {"653", "6", "3000000123456112233440000"},
    {"707", "3", "1234009123456700001234563"}, {"745", "0", "3009001234567000001234560"},
    {"748", "8", "1900123456812340554321103"}, {"756", "0", "9123409654321801234560100"},
};

std::string CampoLivre(TgbTitulo& t) { return t.CodigoBarra()->Codigo.substr(19); }

}  // namespace

TEST(Bancos, CheckDigitAndFreeFieldOfEveryBank) {
    for (const Caso& c : kCasos) {
        TgbTitulo t;
        teste::Preencher(t, c.banco);
        EXPECT_EQ(t.DigitoNossoNumero(), c.digito) << c.banco;
        auto cb = t.CodigoBarra();
        EXPECT_EQ(cb->Codigo.size(), 44u) << c.banco;
        EXPECT_EQ(cb->Codigo.substr(19), c.campoLivre) << c.banco;
        EXPECT_EQ(cb->Codigo.substr(0, 3), c.banco);
        // The typed line gives back the same bar code.
        EXPECT_EQ(CodigoBarraDaLinhaDigitavel(cb->LinhaDigitavel()), cb->Codigo) << c.banco;
    }
}

TEST(Bancos, VariantsOfTheFreeField) {
    {   // 001 with a six-character agreement: nosso número of 11 digits.
        TgbTitulo t;
        teste::Preencher(t, "001");
        t.Cedente.CodigoConvenio = "123456";
        EXPECT_EQ(CampoLivre(t), "00000123456123407654321" "09");
    }
    {   // 033 with a nosso número longer than 7 characters: 12 digits.
        TgbTitulo t;
        teste::Preencher(t, "033");
        t.NossoNumero = "12345678";
        EXPECT_EQ(CampoLivre(t).substr(0, 20), "9765432100001234567" "8");
    }
    {   // 104 with a seven-position payee code: no payee check digit.
        TgbTitulo t;
        teste::Preencher(t, "104");
        t.Cedente.Cedente7posicoes = true;
        EXPECT_EQ(CampoLivre(t).substr(0, 7), "7654321");
    }
    {   // 399 without registration: julian date and nosso número less its last three.
        TgbTitulo t;
        teste::Preencher(t, "399");
        t.CobrancaRegistrada = 0;
        EXPECT_EQ(CampoLivre(t), "7654321" "0000000000123" "1234" "2");
    }
    {   // 748 with payee code zeros: the account number stands in for it.
        TgbTitulo t;
        teste::Preencher(t, "748");
        t.Cedente.CodigoCedente = "0";
        std::string campo = CampoLivre(t);
        EXPECT_EQ(campo.substr(17, 5), "67890");
    }
    {   // 756 with instalment 1 ends in 100; with 001 in 001.
        TgbTitulo t;
        teste::Preencher(t, "756");
        EXPECT_EQ(CampoLivre(t).substr(22), "100");
        t.Parcela = "001";
        EXPECT_EQ(CampoLivre(t).substr(22), "001");
    }
    {   // 336 printed through another variant ends in 4.
        TgbTitulo t;
        teste::Preencher(t, "336");
        t.TipoImpressaoBoleto = 1;
        EXPECT_EQ(CampoLivre(t).back(), '4');
    }
}

TEST(Bancos, Bradesco) {
    TgbTitulo t;
    teste::Preencher(t, "237");
    // Bradesco's published example: wallet 19, nosso número 2 gives 8.
    t.Carteira = "19";
    t.NossoNumero = "2";
    EXPECT_EQ(t.DigitoNossoNumero(), "8");
    // Remainder 1 gives "P" and remainder 0 gives "0".
    t.Carteira = "00";
    t.NossoNumero = "6";   // 6 x 2 = 12 -> remainder 1
    EXPECT_EQ(t.DigitoNossoNumero(), "P");
    t.NossoNumero = "0";
    EXPECT_EQ(t.DigitoNossoNumero(), "0");

    // Through correspondent 707 the payee code replaces the account.
    t.Carteira = "09";
    t.NossoNumero = "123456";
    t.Cedente.ContaBancaria.BancoCorrespondente = "707";
    EXPECT_EQ(CampoLivre(t), "1234" "09" "00000123456" "7654321" "0");

    // Through correspondent 422 the current year enters the number.
    rtl::TestClock relogio(rtl::EncodeDate(2026, 5, 1));
    rtl::ScopedClock escopo(relogio);
    t.Cedente.ContaBancaria.BancoCorrespondente = "422";
    std::string alt = CalcularModulo11Alternativo("00123456");
    EXPECT_EQ(CampoLivre(t), "1234" "09" "26" "00123456" + alt + "0067890" "0");
    relogio.SetNow(rtl::EncodeDate(2027, 1, 1));
    EXPECT_EQ(CampoLivre(t).substr(6, 2), "27");

    std::string ag, nn, cart, esp, uso;
    ASSERT_TRUE(FormatarBoleto(t, ag, nn, cart, esp, uso));
    EXPECT_EQ(ag, "1234-5/7654321-8");
    EXPECT_EQ(nn, "09/2700123456" + CalcularModulo11Alternativo("123456") + "-" + t.DigitoNossoNumero());
    EXPECT_EQ(uso, "CIP130");
}

TEST(Bancos, PrintedTexts) {
    struct Caso {
        const char* banco;
        const char *ag, *nn, *cart, *esp, *uso;
    } casos[] = {
        {"001", "1234-5/07654321-8", "00000000000123456", "09", "DM", "USO"},
        {"104", "1234/654321-8", "00000000000123456-0", "09", "RC", "USO"},
        {"341", "1234/54321-8", "009/00123456-3", "009", "DM", "USO"},
        {"399", "1234/67890-01", "0000123456-0", "(carteira)", "", "USO"},
        {"453", "1234 01.0067890-1", "0123456-1", "CV", "DM", "0000000USO"},
        {"479", "1234/7654321", "        123456-0", "09 ", "DM", "USO"},
        {"756", "1234/654321" "8", "0123456", "9", "DM", "USO"},
        {"745", "1234/001234567", "0000123456-0", "(carteira)", "(espécie)", "USO"},
        {"094", "1234-5/7654321-8", "0000123456-1", "09", "DM", "0000USO"},
    };
    for (const auto& c : casos) {
        TgbTitulo t;
        teste::Preencher(t, c.banco);
        t.Cedente.ContaBancaria.UsoBanco = "  USO  ";
        std::string ag = "(agencia)", nn = "(nosso)", cart = "(carteira)", esp = "(espécie)", uso = "(uso)";
        ASSERT_TRUE(FormatarBoleto(t, ag, nn, cart, esp, uso)) << c.banco;
        EXPECT_EQ(ag, c.ag) << c.banco;
        EXPECT_EQ(nn, c.nn) << c.banco;
        EXPECT_EQ(cart, c.cart) << c.banco;
        EXPECT_EQ(esp, c.esp) << c.banco;
        EXPECT_EQ(uso, c.uso) << c.banco;
    }
    // A bank without a rule class leaves the caller's texts.
    TgbTitulo t;
    teste::Preencher(t, "999");
    std::string ag = "a", nn = "b", cart = "c", esp = "d", uso = "e";
    EXPECT_FALSE(FormatarBoleto(t, ag, nn, cart, esp, uso));
    EXPECT_EQ(ag + nn + cart + esp + uso, "abcde");
}

TEST(Bancos, SicoobAndRuralDigits) {
    TgbTitulo t;
    teste::Preencher(t, "453");
    // Sum of the weighted digits ending in 0 gives "0".
    t.Cedente.ContaBancaria.CodigoAgencia = "0";
    t.Cedente.ContaBancaria.TipoContrato = "0";
    t.Cedente.ContaBancaria.NumeroContrato = "0";
    t.Cedente.ContaBancaria.DigitoContrato = "0";
    t.NossoNumero = "0";
    EXPECT_EQ(t.DigitoNossoNumero(), "0");
    t.NossoNumero = "1";   // last weight 3: sum 3 -> 10 - 3 = 7
    EXPECT_EQ(t.DigitoNossoNumero(), "7");
}

TEST(Bancos, StubFileOperations) {
    TgbCobranca cob;
    TLinhas linhas;
    auto regra = CriarRegraBanco("001");
    try {
        regra->GerarRemessa(cob, linhas);
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message, "Geração de arquivo remessa não está disponível para o banco 001 - Banco do Brasil SA");
    }
    regra = CriarRegraBanco("275");
    try {
        regra->LerRetorno(cob, linhas);
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message, "Processamento de arquivo retorno não está disponível para o banco 356 - Banco Real S.A.");
    }
    regra = CriarRegraBanco("347");
    try {
        regra->LerRetorno(cob, linhas);
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message, "Processamento de arquivo remessa não está disponível para o banco 347 - SUDAMERIS");
    }
    EXPECT_FALSE(CriarRegraBanco("237")->GerarRemessa(cob, linhas));
    EXPECT_FALSE(CriarRegraBanco("756")->LerRetorno(cob, linhas));
}
