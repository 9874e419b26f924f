// Field fitting, check digits, due-date factor and masks of the slip engine.
#include <gtest/gtest.h>

#include "banking/slip/gbCobranca.h"
#include "platform/rtl/datetime.h"

using namespace gbCobranca;

TEST(AjustarCampo, FitsUpperCasesAndReplaces) {
    struct Caso {
        const char* texto;
        int tamanho;
        bool esquerda;
        char fill;
        const char* esperado;
    } casos[] = {
        {"ação", 6, false, '0', "00ACAO"},
        {"12345", 3, false, '0', "345"},
        {"AB", 4, true, ' ', "AB  "},
        {"AB", 4, false, '#', "  AB"},          // a fill that is no letter or digit becomes a blank
        {"  x  ", 3, true, '0', "X00"},          // trimmed before fitting
        {"abcdef", 3, true, ' ', "ABC"},         // left-aligned keeps the first characters
        {"Indústria São João", 30, true, ' ', "INDUSTRIA SAO JOAO            "},
        {"ÀÁÂÃÄ ÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜ", 25, true, ' ', "AAAAA CEEEEIIIINOOOOOUUUU"},
        {"Å?Æ", 3, true, '0', "   "},           // no plain letter: a blank, and "?" too
        {"L1\r\nL2\r\n", 8, true, ' ', "L1  L2  "},  // inner line breaks become blanks
        {"", 3, false, '0', "000"},
        {"5", 2, false, 'x', "X5"},             // a letter fill is upper-cased too
    };
    for (const auto& c : casos)
        EXPECT_EQ(AjustarCampo(c.texto, c.tamanho, c.esquerda, c.fill), c.esperado) << c.texto;
}

TEST(Modulos, Modulo10And11Tables) {
    EXPECT_EQ(CalcularModulo11("237", 9, false), "2");
    EXPECT_EQ(CalcularModulo11("237", 9, true), "9");
    EXPECT_EQ(CalcularModulo11("001", 9, false), "9");
    EXPECT_EQ(CalcularModulo11("104", 9, false), "0");
    EXPECT_EQ(CalcularModulo11("341", 9, false), "7");
    EXPECT_EQ(CalcularModulo11("", 9, false), "0");
    EXPECT_EQ(CalcularModulo11("", 9, true), "0");
    EXPECT_EQ(CalcularModulo10(""), "0");
    // Itaú's published example: branch 0057, account 12345, wallet 110,
    // nosso número 12345678 has check digit 8.
    EXPECT_EQ(CalcularModulo10("00571234511012345678"), "8");
    // A product of two digits adds its digits: 8 x 2 = 16 counts 7.
    EXPECT_EQ(CalcularModulo10("8"), "3");
    // Bradesco's published example: wallet 19, nosso número 00000000002, digit 8.
    EXPECT_EQ(CalcularModulo11("1900000000002", 7, true), "3");
    EXPECT_EQ(CalcularModulo11Alternativo("0"), "1");   // remainder 0
    EXPECT_EQ(CalcularModulo11Alternativo("6"), "0");   // 6 x 2 = 12, remainder 1
    EXPECT_EQ(CalcularModulo11Alternativo("2"), "7");   // remainder 4
}

TEST(Modulos, NonDigitRaisesConversionError) {
    EXPECT_THROW(CalcularModulo10("12A4"), rtl::EConvertError);
    EXPECT_THROW(CalcularModulo11("12 4", 9, false), rtl::EConvertError);
}

TEST(FatorVencimento, AroundTheRestart) {
    struct Caso {
        int a, m, d;
        const char* fator;
    } casos[] = {
        {1997, 10, 7, "0"},       {2000, 7, 3, "1000"},     {2025, 2, 21, "9999"},
        {2025, 2, 22, "1000"},    {2025, 2, 23, "1001"},    {2025, 3, 10, "1016"},
        {2049, 10, 13, "9999"},   {2049, 10, 14, "10000"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CalcularFatorVencimento(rtl::EncodeDate(c.a, c.m, c.d)), c.fator) << c.a << "-" << c.m << "-" << c.d;
    // A time of day does not change the factor.
    EXPECT_EQ(CalcularFatorVencimento(rtl::EncodeDate(2025, 2, 22) + 0.99), "1000");
}

TEST(Mascaras, DocumentsAndPostalCode) {
    EXPECT_EQ(AplicarMascara("!000\\.000\\.000\\-00;0; ", "12345678901"), "123.456.789-01");
    EXPECT_EQ(AplicarMascara("!##\\.###\\.###\\/####\\-##;0; ", "12345678000199"), "12.345.678/0001-99");
    EXPECT_EQ(AplicarMascara("#####\\-##;0; ", "12345678"), "12345-678");
    EXPECT_EQ(RetirarZerosEsquerda("000123"), "123");
    EXPECT_EQ(RetirarZerosEsquerda("0000"), "");
    EXPECT_EQ(RetirarZerosEsquerda("00-5"), "-5");
}

TEST(DigitosBancarios, Asbace) {
    // From the right, weights 2,1: 3x2=6, 2x1=2, 1x2=2 -> 10 -> digit 0.
    EXPECT_EQ(PrimeiroDigitoASBACE("123"), "0");
    std::string duplo = DuploDigitoASBACE("00123456000006789014021");
    ASSERT_EQ(duplo.size(), 2u);
    // The pair is valid: modulo 11 (weights 2..7) of text + pair's first
    // digit never leaves remainder 1.
    EXPECT_NE(CalcularModulo11("00123456000006789014021" + duplo.substr(0, 1), 7, true), "1");
}
