// Amounts in words as the receipts and print layouts write them.
#include <gtest/gtest.h>

#include <limits>

#include "platform/rtl/exception.h"
#include "platform/rtl/extenso.h"

using namespace rtl;

namespace {

TEST(Extenso, AmountsInWords) {
    struct Case {
        double value;
        const char* words;
    } cases[] = {
        {1, "um real"},
        {2, "dois reais"},
        {0.01, "um centavo"},
        {0.45, "quarenta e cinco centavos"},
        {1.01, "um real e um centavo"},
        {100, "cem reais"},
        {101, "cento e um reais"},
        {123.45, "cento e vinte e três reais e quarenta e cinco centavos"},
        {1000, "mil reais"},
        {1001, "mil e um reais"},
        {1100, "mil e cem reais"},
        {1120, "mil, cento e vinte reais"},
        {2500, "dois mil e quinhentos reais"},
        {1234, "mil, duzentos e trinta e quatro reais"},
        {15016, "quinze mil e dezesseis reais"},
        {1000000, "um milhão de reais"},
        {2000000, "dois milhões de reais"},
        {3000000000.0, "três bilhões de reais"},
        {1000001, "um milhão e um reais"},
        {1200000, "um milhão e duzentos mil reais"},
        {1234567.89,
         "um milhão, duzentos e trinta e quatro mil, quinhentos e sessenta e sete reais e oitenta e nove centavos"},
        {1000000.50, "um milhão de reais e cinquenta centavos"},
        {14.14, "quatorze reais e quatorze centavos"},
        {0.995, "um real"},   // rounded to cents first, half away from zero
        {0.005, "um centavo"},
        {0, "zero reais"},
        {-2, "menos dois reais"},
    };
    // The last group is joined with "e" when it is below 100 or a round hundred, as in "mil e um"
    // and "mil e cem", and with a comma otherwise, as in "mil, cento e vinte". "de" comes before
    // the currency only after whole millions or billions: 1000000 has it, 1000001 does not. A
    // single thousand is "mil", without "um".
    for (const auto& c : cases) EXPECT_EQ(ValorPorExtenso(c.value), c.words) << c.value;
}

TEST(Extenso, ComponentWithCurrencyNames) {
    TExtenso e;
    e.Value = 21.5;
    EXPECT_EQ(e.Text(), "vinte e um reais e cinquenta centavos");
    e.MoedaSingular = "dólar";
    e.MoedaPlural = "dólares";
    // GetExtenso takes its amount as an argument but uses the currency names set on the component,
    // here the singular.
    EXPECT_EQ(e.GetExtenso(1), "um dólar");
    EXPECT_THROW(e.GetExtenso(1e16), EConvertError);
    // The plain number routine adds no currency name.
    EXPECT_EQ(NumeroPorExtenso(999), "novecentos e noventa e nove");
    EXPECT_EQ(NumeroPorExtenso(-20), "menos vinte");
}

TEST(Extenso, RefusesWhatItCannotSay) {
    // Trillions are the highest group with a name, so fifteen nines is the largest number that can
    // be said; 10^15 is refused with either sign.
    EXPECT_EQ(NumeroPorExtenso(999999999999999LL),
              "novecentos e noventa e nove trilhões, novecentos e noventa e nove bilhões, novecentos e noventa e "
              "nove milhões, novecentos e noventa e nove mil, novecentos e noventa e nove");
    EXPECT_EQ(NumeroPorExtenso(-1000000000000LL), "menos um trilhão");
    // The smallest value is written as a subtraction because its digits alone do not fit a long
    // long. Negating it overflows, so the range has to be checked before the sign is dropped.
    for (long long v : {1000000000000000LL, -1000000000000000LL, 9223372036854775807LL, -9223372036854775807LL - 1})
        EXPECT_THROW(NumeroPorExtenso(v), EConvertError) << v;
    for (double v : {1e15, -1e15, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_THROW(ValorPorExtenso(v), EConvertError) << v;
}

}  // namespace
