// The 44-digit bar code, the typed line and the bar picture.
#include <gtest/gtest.h>

#include "titulos_teste.h"

using namespace gbCobranca;

// Works one title through to known strings, so a field that moves or is padded differently shows
// up as a changed digit.
TEST(CodigoBarra, WorkedExampleOfBank237) {
    TgbTitulo t;
    auto& c = t.Cedente.ContaBancaria;
    c.Banco.SetCodigo("237");
    c.CodigoAgencia = "1234";
    c.NumeroConta = "12345";
    t.Carteira = "9";
    t.NossoNumero = "1";
    // 10 March 2025 is 16 days after 22 February 2025, the day with factor 1000, so the code
    // carries 1016.
    t.DataVencimento = rtl::EncodeDate(2025, 3, 10);
    t.ValorDocumento = teste::Reais(15050);
    auto cb = t.CodigoBarra();
    // Reads as bank 237, currency 9, general check digit 1, factor 1016 and amount 0000015050,
    // then 25 digits for the bank: branch 1234, wallet 09, nosso número 00000000001, account
    // 0012345 and a closing 0.
    EXPECT_EQ(cb->Codigo, "23791101600000150501234090000000000100123450");
    // The 25 bank digits are cut into 12340, 9000000000 and 0100123450. The first follows 2379,
    // and the groups end in their own check digits 5, 1 and 7. The general digit, factor and
    // amount come last.
    EXPECT_EQ(cb->LinhaDigitavel(), "23791.23405 90000.000001 01001.234507 1 10160000015050");
    EXPECT_EQ(CodigoBarraDaLinhaDigitavel(cb->LinhaDigitavel()), cb->Codigo);
    // Two reads give two objects with the same code.
    auto outro = t.CodigoBarra();
    EXPECT_NE(cb.get(), outro.get());
    EXPECT_EQ(cb->Codigo, outro->Codigo);
}

TEST(CodigoBarra, AmountAndFactorFields) {
    TgbTitulo t;
    teste::Preencher(t, "341");
    t.ValorDocumento = teste::Reais(123456);
    // The amount fills ten digits from index 9, zeros on the left; the factor fills four from
    // index 5.
    EXPECT_EQ(t.CodigoBarra()->Codigo.substr(9, 10), "0000123456");
    t.ValorDocumento = teste::Reais(0);
    EXPECT_EQ(t.CodigoBarra()->Codigo.substr(9, 10), "0000000000");
    t.DataVencimento = rtl::EncodeDate(2025, 2, 21);
    EXPECT_EQ(t.CodigoBarra()->Codigo.substr(5, 4), "9999");
    t.DataVencimento = rtl::EncodeDate(2025, 2, 22);
    EXPECT_EQ(t.CodigoBarra()->Codigo.substr(5, 4), "1000");
    t.DataVencimento = rtl::EncodeDate(1997, 10, 7);
    EXPECT_EQ(t.CodigoBarra()->Codigo.substr(5, 4), "0000");
}

TEST(CodigoBarra, RefusesWhatTheCodeCannotCarry) {
    TgbTitulo t;
    teste::Preencher(t, "341");
    t.DataVencimento = rtl::EncodeDate(1997, 10, 6);
    EXPECT_THROW(t.CodigoBarra(), rtl::Exception);
    t.DataVencimento = rtl::EncodeDate(2049, 10, 14);  // factor 10000
    EXPECT_THROW(t.CodigoBarra(), rtl::Exception);
    // Puts the date back in range, so that the refusals below can only come from the amount.
    t.DataVencimento = rtl::EncodeDate(2049, 10, 13);
    EXPECT_NO_THROW(t.CodigoBarra());
    // Ten nines fill the ten-digit amount field exactly; the next value needs an eleventh digit.
    t.ValorDocumento = teste::Reais(9999999999LL);
    EXPECT_NO_THROW(t.CodigoBarra());
    t.ValorDocumento = teste::Reais(10000000000LL);
    EXPECT_THROW(t.CodigoBarra(), rtl::Exception);
    t.ValorDocumento = teste::Reais(-1);
    EXPECT_THROW(t.CodigoBarra(), rtl::Exception);
    // A nosso número with a letter reaches the caller as a conversion error,
    // and the slip keeps its properties.
    t.ValorDocumento = teste::Reais(100);
    t.NossoNumero = "12A";
    EXPECT_THROW(t.CodigoBarra(), rtl::EConvertError);
    EXPECT_EQ(t.NossoNumero, "12A");
    // A letter in a field that no check digit reads is refused too.
    TgbTitulo u;
    teste::Preencher(u, "094");
    u.Cedente.CodigoCedente = "76543X1";
    EXPECT_THROW(u.CodigoBarra(), rtl::Exception);
}

TEST(CodigoBarra, GeneralCheckDigitIsNeverZero) {
    // Among many slips some must hit the remainders 0, 1 and 10, whose
    // digit is 1; the digit must always match the modulo-11 rule.
    int uns = 0;
    for (int nn = 1; nn <= 60; ++nn) {
        TgbTitulo t;
        teste::Preencher(t, "341");
        t.NossoNumero = std::to_string(nn);
        std::string codigo = t.CodigoBarra()->Codigo;
        // Drops the check digit at index 4, because the digit is calculated over the other 43.
        std::string semDv = codigo.substr(0, 4) + codigo.substr(5);
        int resto = std::stoi(CalcularModulo11(semDv, 9, true));
        // With true, CalcularModulo11 gives the remainder itself: remainder 9 means digit 11 - 9 =
        // 2. Remainders 0 and 1 would give 11 and 10, which do not fit one position.
        char esperado = (resto == 0 || resto == 1 || resto == 10) ? '1' : static_cast<char>('0' + 11 - resto);
        EXPECT_EQ(codigo[4], esperado) << nn;
        EXPECT_NE(codigo[4], '0');
        if (resto <= 1 || resto == 10) ++uns;
    }
    // Without a slip on a special remainder the loop would prove nothing about the forced 1.
    EXPECT_GT(uns, 0);
}

TEST(CodigoBarra, TypedLineShape) {
    TgbTitulo t;
    teste::Preencher(t, "001");
    std::string linha = t.CodigoBarra()->LinhaDigitavel();
    // 47 digits, 3 dots and 4 blanks make 54. The positions below count from 1, hence p - 1.
    ASSERT_EQ(linha.size(), 54u);
    int digitos = 0;
    for (char ch : linha) digitos += (ch >= '0' && ch <= '9');
    EXPECT_EQ(digitos, 47);
    for (int p : {6, 18, 31}) EXPECT_EQ(linha[p - 1], '.') << p;
    for (int p : {12, 25, 38, 40}) EXPECT_EQ(linha[p - 1], ' ') << p;
}

TEST(CodigoBarra, TypedLineWithAWrongDigitIsRefused) {
    const std::string linha = "23791.23405 90000.000001 01001.234507 1 10160000015050";
    for (std::size_t pos : {10u, 23u, 36u, 38u}) {  // the four check digits
        std::string errada = linha;
        // A 9 wraps to 0, so the character stays a digit and the refusal comes from the check, not
        // from a stray character.
        errada[pos] = errada[pos] == '9' ? '0' : static_cast<char>(errada[pos] + 1);
        EXPECT_THROW(CodigoBarraDaLinhaDigitavel(errada), rtl::Exception) << pos;
    }
    EXPECT_THROW(CodigoBarraDaLinhaDigitavel("2379123405"), rtl::Exception);
}

TEST(CodigoBarra, AsbaceKeyOfBank021) {
    TgbTitulo t;
    teste::Preencher(t, "021");
    auto cb = t.CodigoBarra();
    EXPECT_EQ(t.ChaveASBACE, cb->Codigo.substr(19));
    EXPECT_EQ(t.ChaveASBACE.size(), 25u);
    t.Cedente.ContaBancaria.Banco.SetCodigo("341");
    // Called for its side effect: building the code also sets ChaveASBACE on the title, and for
    // bank 341 it empties the key left by bank 021.
    t.CodigoBarra();
    EXPECT_EQ(t.ChaveASBACE, "");
}

TEST(CodigoBarra, BarPatternAndPicture) {
    TgbCobCodBar cb;
    cb.Codigo = "23791101600000150501234090000000000100123450";
    std::string padrao = cb.MontarBarras();
    EXPECT_EQ(padrao.size(), 4u + 44 * 5 + 3);
    EXPECT_EQ(padrao.substr(0, 4), "0000");
    EXPECT_EQ(padrao.substr(padrao.size() - 3), "100");
    // "23": 2 = 01001 (bars), 3 = 11000 (spaces), interleaved.
    EXPECT_EQ(padrao.substr(4, 10), "0111000010");
    report::Image img = cb.Imagem();
    // Narrow elements of 1 pixel and wide ones of 3 add up to it: start 4, 44 digits of 9 (three
    // narrow, two wide) and stop 5 give 405.
    EXPECT_EQ(img.Width(), 405);
    EXPECT_EQ(img.Height(), 50);
    EXPECT_TRUE(img.IsDark(0, 0));    // starts with a bar
    EXPECT_FALSE(img.IsDark(1, 0));   // then a narrow space

    TgbCobCodBar impar;
    impar.Codigo = "123";
    EXPECT_EQ(impar.MontarBarras().size(), 4u + 4 * 5 + 3);  // a leading zero is added

    TgbCobCodBar errado;
    errado.Codigo = "12X4";
    // A character that is no digit gives the text "Erro" and an empty picture instead of an
    // exception.
    EXPECT_EQ(errado.MontarBarras(), "Erro");
    EXPECT_EQ(errado.Imagem().Width(), 0);
}
