// Amounts in words in Portuguese, as written by hand on receipts and
// cheques: "mil e cem reais", "cento e vinte e três reais e quarenta e cinco
// centavos", "um milhão de reais". Groups are joined by ", " except that
// the last one takes "e" when it is below one hundred or a round hundred
// ("dois mil e quinhentos"). The amount is rounded to cents first (half
// away from zero, on its decimal digits).
#pragma once

#include <string>

namespace rtl {

// A whole number in words, masculine ("um", "dois", "duzentos").
std::string NumeroPorExtenso(long long value);

// With the currency names of TExtenso's defaults: real/reais, centavo/centavos.
std::string ValorPorExtenso(double value);

// The amount-in-words component: set Value, read Text.
class TExtenso {
public:
    double Value = 0;
    std::string MoedaSingular = "real";
    std::string MoedaPlural = "reais";
    std::string CentavoSingular = "centavo";
    std::string CentavoPlural = "centavos";

    std::string Text() const;
    std::string GetExtenso(double value) const;
};

}  // namespace rtl
