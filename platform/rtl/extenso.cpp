// Portuguese amounts in words. Values up to 999 trilhões; negative amounts
// are written with "menos" in front. Zero is "zero reais".
#include "platform/rtl/extenso.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"

namespace rtl {

namespace {

const char* const Units[] = {"zero",  "um",    "dois",    "três",      "quatro",    "cinco",  "seis",
                             "sete",  "oito",  "nove",    "dez",       "onze",      "doze",   "treze",
                             "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char* const Tens[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta",
                            "oitenta", "noventa"};
const char* const Hundreds[] = {"", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos",
                                "seiscentos", "setecentos", "oitocentos", "novecentos"};

// 1..999
std::string Group(int n) {
    if (n == 100) return "cem";
    std::string out;
    const int h = n / 100, rest = n % 100;
    if (h) out = Hundreds[h];
    if (rest) {
        if (!out.empty()) out += " e ";
        if (rest < 20) {
            out += Units[rest];
        } else {
            out += Tens[rest / 10];
            if (rest % 10) out += std::string(" e ") + Units[rest % 10];
        }
    }
    return out;
}

struct Scale {
    const char* singular;
    const char* plural;
};
const Scale Scales[] = {{"", ""}, {"mil", "mil"}, {"milhão", "milhões"}, {"bilhão", "bilhões"},
                        {"trilhão", "trilhões"}};
// The first whole number the scale table cannot say: 10^15.
constexpr long long kLimite = 1000000000000000LL;

// Words of a whole number and whether it ends in an exact million or more
// (which then takes "de" before the currency).
std::string Words(long long value, bool& exactMillions) {
    exactMillions = false;
    if (value == 0) return "zero";
    std::vector<int> groups;  // least significant first
    for (long long v = value; v > 0; v /= 1000) groups.push_back(static_cast<int>(v % 1000));
    int lowest = 0;
    while (groups[lowest] == 0) ++lowest;
    exactMillions = lowest >= 2;
    std::string out;
    for (int i = static_cast<int>(groups.size()) - 1; i >= 0; --i) {
        const int g = groups[i];
        if (g == 0) continue;
        std::string part;
        if (i == 1 && g == 1) part = "mil";  // "mil", never "um mil"
        else {
            part = Group(g);
            if (i > 0) part += std::string(" ") + (g == 1 ? Scales[i].singular : Scales[i].plural);
        }
        if (!out.empty()) {
            // The last group is joined by "e" when below a hundred or a round hundred.
            const bool last = i == lowest;
            out += last && (g < 100 || g % 100 == 0) ? " e " : ", ";
        }
        out += part;
    }
    return out;
}

}  // namespace

std::string NumeroPorExtenso(long long value) {
    // The scale table ends at trilhões; the bound also keeps -value from
    // overflowing on the most negative integer.
    if (value <= -kLimite || value >= kLimite)
        throw EConvertError("Number out of range for words: " + std::to_string(value));
    bool exact;
    if (value < 0) return "menos " + Words(-value, exact);
    return Words(value, exact);
}

std::string TExtenso::GetExtenso(double value) const {
    if (!std::isfinite(value) || std::fabs(value) >= static_cast<double>(kLimite))
        throw EConvertError("Amount out of range for words: " + FloatToStr(value));
    const double rounded = SimpleRoundTo(std::fabs(value), -2);
    const long long cents = static_cast<long long>(std::llround(rounded * 100));
    const long long whole = cents / 100;
    const int c = static_cast<int>(cents % 100);
    std::string out = value < 0 && cents != 0 ? "menos " : "";
    if (whole == 0 && c == 0) return "zero " + MoedaPlural;
    if (whole > 0) {
        bool exact;
        out += Words(whole, exact);
        out += exact ? " de " : " ";
        out += whole == 1 ? MoedaSingular : MoedaPlural;
    }
    if (c > 0) {
        if (whole > 0) out += " e ";
        bool exact;
        out += Words(c, exact) + " " + (c == 1 ? CentavoSingular : CentavoPlural);
    }
    return out;
}

std::string TExtenso::Text() const { return GetExtenso(Value); }

std::string ValorPorExtenso(double value) { return TExtenso().GetExtenso(value); }

}  // namespace rtl
