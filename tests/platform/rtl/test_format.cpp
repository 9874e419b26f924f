// Number formatting, parsing and rounding against the original platform's
// known answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/exception.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/variant.h"

using namespace rtl;

namespace {

// Row shared by the FormatFloat and FloatToStr tables; the latter leaves mask empty and does not
// use it.
struct FloatCase {
    const char* mask;
    double value;
    const char* expected;
};

TEST(FormatFloat, MaskLanguage) {
    // Sections split by semicolons serve positive, negative and zero values. The choice follows
    // the rounded value: -0.001 at two places is zero, so it takes the third section. The negative
    // section gets the value without its sign, so -12.345 becomes "(12,35)" with no minus.
    const FloatCase cases[] = {
        {"###,###,##0.00", 1234567.891, "1.234.567,89"},
        {",0.00;-,0.00", -5, "-5,00"},
        {"0.##", 2.5, "2,5"},
        {"0.##", 2, "2"},
        {"0.00", 0, "0,00"},
        {"#,##0.00", 0.5, "0,50"},
        {"#.##", 0.5, ",5"},
        {"#", 0, ""},
        {"0", 2.5, "3"},                         // half away from zero
        {"0", -2.5, "-3"},
        {"0.00", 1.005, "1,01"},                 // decimal digits, not the binary 1.00499...
        {"0.00", 0.125, "0,13"},
        {"0.00", -0.001, "0,00"},                // never "-0,00"
        {"0.00;(0.00)", -0.001, "0,00"},
        {"0.00;(0.00);'zero'", -0.001, "zero"},
        {"0.00;(0.00);'zero'", 0, "zero"},
        {"0.00;(0.00);'zero'", -12.345, "(12,35)"},
        {"0.00;;'zero'", -1.5, "-1,50"},          // empty negative section: the first one with a minus
        {"000000", 123, "000123"},
        {"#,##0", 1234567, "1.234.567"},
        {"#,##0", -1234, "-1.234"},
        {"R$ #,##0.00", 1234.5, "R$ 1.234,50"},
        {"\"Total: \"0.0", 3.14159, "Total: 3,1"},
        {"'#'0", 7, "#7"},
        {"00-00", 1234, "12-34"},
        {"0.00E+00", 1234.5, "1,23E+03"},
        {"0.00E+00", 0.00012345, "1,23E-04"},
        {"0.00E-00", 1234.5, "1,23E03"},
        {"0.0E+0", -0.5, "-5,0E-1"},
        {"0.000", 2.0005, "2,001"},
        {"0", 1e15, "1000000000000000"},
        {"#,##0.00", 999.995, "1.000,00"},
        {"0.0000", 1.23456789, "1,2346"},
        {"", 1.5, "1,5"},
        {",0.00", 1234.5, "1.234,50"},
        {"#,0.000", -0.0004, "0,000"},
        {"00#.###", 5.5, "005,5"},
        {"#0.0", 0.04, "0,0"},
        {"#,0.00;-#,0.00", -1234.567, "-1.234,57"},
        {"#,##0.00;(#,##0.00)", -1234.5, "(1.234,50)"},
        {"###,###,###,##0.00", 123456789012.345, "123.456.789.012,35"},
    };
    for (const auto& c : cases) {
        // Digits fill the places from the right around literal text: 1234 in "00-00" gives
        // "12-34". From the leftmost 0 on, each integer place prints, so "00#.###" shows 5.5 as
        // "005,5". "E+" writes the sign of the exponent in both cases, "E-" only when it is
        // negative.
        EXPECT_EQ(FormatFloat(c.mask, c.value), c.expected) << "mask " << c.mask << " value " << c.value;
    }
}

TEST(FormatFloat, InvariantSettings) {
    // In a mask the comma and point are fixed symbols for grouping and decimals; the settings
    // decide which characters are printed.
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, FormatSettings::Invariant()), "1,234.50");
    EXPECT_EQ(FormatFloat("0.00", 1.5, FormatSettings::Invariant()), "1.50");
    EXPECT_EQ(FloatToStr(0.1, FormatSettings::Invariant()), "0.1");
}

TEST(FormatFloat, SpecialValues) {
    // NaN and the infinities have no digits to place, so the mask has no effect on them.
    EXPECT_EQ(FormatFloat("0.00", NAN), "NAN");
    EXPECT_EQ(FormatFloat("0.00", INFINITY), "INF");
    EXPECT_EQ(FormatFloat("0.00", -INFINITY), "-INF");
}

TEST(FormatCurr, ExactFixedPoint) {
    EXPECT_EQ(FormatCurr("#,##0.00", Currency{12345675}), "1.234,57");  // 1234.5675
    // scaled counts ten-thousandths, so -1 is -0.0001, the smallest step a Currency can hold.
    EXPECT_EQ(FormatCurr("0.0000", Currency{-1}), "-0,0001");
    EXPECT_EQ(CurrToStr(Currency{15000}), "1,5");
    EXPECT_EQ(CurrToStr(Currency{-12345}), "-1,2345");
    EXPECT_EQ(CurrToStr(Currency{0}), "0");
    // 0.12345 is 1234.5 steps and goes to the even 1234; 0.12355 is 1235.5 steps and goes to 1236.
    EXPECT_EQ(Currency::FromDouble(0.12345).scaled, 1234);  // half even at 4 places
    EXPECT_EQ(Currency::FromDouble(0.12355).scaled, 1236);
    EXPECT_EQ(Currency::FromDouble(-2.5).scaled, -25000);
}

TEST(FloatToStr, FifteenSignificantDigits) {
    const FloatCase cases[] = {
        {"", 0, "0"},
        {"", 1.5, "1,5"},
        {"", -0.1, "-0,1"},
        {"", 0.1 + 0.2, "0,3"},
        {"", 1.0 / 3.0, "0,333333333333333"},
        {"", 123456789012345.0, "123456789012345"},
        {"", 1e15, "1E15"},
        {"", 1.5e20, "1,5E20"},
        {"", 0.0001, "0,0001"},
        {"", 0.00001, "0,00001"},
        {"", 0.000001, "1E-6"},
        {"", -1.25e-7, "-1,25E-7"},
        {"", 100, "100"},
        {"", 2.0 / 3.0 * 1000, "666,666666666667"},
    };
    // Fifteen digits hide binary noise: 0.1 + 0.2 is 0.30000000000000004 as a double but prints
    // "0,3". The exponent form begins at 1E15 and, for small values, below 0.00001.
    for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.expected) << c.value;
}

TEST(StrToFloat, PtBrText) {
    EXPECT_DOUBLE_EQ(StrToFloat("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloat("  -12,25  "), -12.25);
    EXPECT_DOUBLE_EQ(StrToFloat("1,5E3"), 1500);
    EXPECT_DOUBLE_EQ(StrToFloat(",5"), 0.5);
    EXPECT_DOUBLE_EQ(StrToFloat("5,"), 5);
    EXPECT_DOUBLE_EQ(StrToFloat("1.5", FormatSettings::Invariant()), 1.5);
    // Thousands separators are not accepted, so "1.234,56" fails, and so does "1.5", since the
    // point is not the decimal sign here. "NaN", "inf" and "0x10" are forms that strtod would
    // take, so the text cannot simply be handed to it.
    const char* bad[] = {"abc", "", ",", "-", "1.5", "NaN", "inf", "0x10", "1.234,56", "1,2,3", "1e", "--1", "1,5x", "E5"};
    for (const char* b : bad) {
        double d = 7;
        EXPECT_FALSE(TryStrToFloat(b, d)) << b;
        // A failed parse leaves the caller's variable untouched.
        EXPECT_EQ(d, 7);
        EXPECT_EQ(StrToFloatDef(b, -1), -1) << b;
    }
}

TEST(StrToFloat, BadTextRaisesConversionError) {
    try {
        StrToFloat("abc");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'abc' não é um número válido");
    }
}

TEST(StrToInt, RulesAndErrors) {
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt(" -42"), -42);
    // "$" and "0x" both introduce hexadecimal digits.
    EXPECT_EQ(StrToInt("$FF"), 255);
    EXPECT_EQ(StrToInt("0x10"), 16);
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(StrToIntDef("42 ", -1), -1);  // trailing blanks are not a number
    EXPECT_EQ(StrToIntDef("1,5", -1), -1);
    // 2147483648 is one more than a 32-bit int holds; the default comes back, not a wrapped
    // number.
    EXPECT_EQ(StrToIntDef("2147483648", -1), -1);  // out of range
    EXPECT_EQ(StrToIntDef("", -1), -1);
    try {
        StrToInt("abc");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'abc' não é um número inteiro válido");
    }
    EXPECT_EQ(IntToStr(-5), "-5");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    // The digit count is a minimum: it pads 255 to "00FF" but does not shorten -1, which is
    // written as 64 bits of two's complement.
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFFFFFFFFFF");
}

TEST(StrToBool, TextAndNumbers) {
    EXPECT_TRUE(StrToBool("True"));
    EXPECT_TRUE(StrToBool("true"));
    EXPECT_FALSE(StrToBool("FALSE"));
    EXPECT_TRUE(StrToBool("-1"));
    EXPECT_FALSE(StrToBool("0"));
    // "sim" is not a boolean text, so the default is returned; StrToBool raises for the same text.
    EXPECT_TRUE(StrToBoolDef("sim", true));
    EXPECT_THROW(StrToBool("sim"), EConvertError);
    // True is written as -1, which StrToBool reads back. The second argument asks for the word in
    // place of the number.
    EXPECT_EQ(BoolToStr(true), "-1");
    EXPECT_EQ(BoolToStr(false, true), "False");
}

// One input with the result under both tie rules. digit is a power of ten: -2 rounds to
// hundredths, 3 to thousands.
struct RoundCase {
    double value;
    int digit;
    double even;    // RoundTo / BankersRoundTo
    double simple;  // SimpleRoundTo
};

TEST(Rounding, HalfEvenAndHalfAwayOnDecimalDigits) {
    const RoundCase cases[] = {
        {0.125, -2, 0.12, 0.13},
        {0.135, -2, 0.14, 0.14},
        {1.005, -2, 1.00, 1.01},   // the binary value is below 1.005: its digits decide
        {2.675, -2, 2.68, 2.68},   // binary 2.67499999...: still a tie broken to even 8
        {2.665, -2, 2.66, 2.67},
        {-0.125, -2, -0.12, -0.13},
        {-2.5, 0, -2, -3},
        {2.5, 0, 2, 3},
        {3.5, 0, 4, 4},
        {1234567, 3, 1235000, 1235000},
        {1234500, 3, 1234000, 1235000},
        {1.23456, -4, 1.2346, 1.2346},
        {0.1 + 0.2, -1, 0.3, 0.3},
        {0.0049, -2, 0, 0},
        {0.005, -2, 0, 0.01},
        {99.995, -2, 100, 100},
    };
    for (const auto& c : cases) {
        // Only ties tell the two rules apart: 1234500 at 3 is 1234.5 thousands, so half even gives
        // 1234000 and half away from zero 1235000.
        EXPECT_DOUBLE_EQ(RoundTo(c.value, c.digit), c.even) << c.value << " at " << c.digit;
        EXPECT_DOUBLE_EQ(BankersRoundTo(c.value, c.digit), c.even);
        EXPECT_DOUBLE_EQ(SimpleRoundTo(c.value, c.digit), c.simple) << c.value << " at " << c.digit;
    }
}

// SimpleRoundTo as a decimal reading: the value's 15 significant digits,
// rounded half away from zero at the place, the nearest double of the
// result. Written out with texts, digit by digit.
double RoundedFromDigits(double v, int places) {
    // Zero leaves early as positive zero, even for -0.0, because the caller compares bits.
    if (v == 0) return 0.0;
    char b[40];
    // This yields one digit, the point, fourteen more digits and the exponent: 1.005 becomes
    // "1.00500000000000e+00". The sign is left out and put back at the end.
    std::snprintf(b, sizeof b, "%.14e", std::fabs(v));
    // b[0] is the first digit, and b + 2 steps over the point.
    const std::string digits = std::string(1, b[0]) + std::string(b + 2, 14);
    const int e = std::atoi(b + 17);  // digit i weighs 10^(e - i)
    // keep counts the leading digits that survive. For 1.005 at 2 places e is 0 and keep is 3:
    // "100" stays, the next digit is 5, kept becomes "101" and the text "0.101e1" is 1.01.
    const int keep = e + places + 1;
    // The first digit lies at least two places past the last one kept, so the value is under half
    // a unit: 0.0004 at 2 places has keep -1.
    if (keep < 0) return 0.0;
    // There are only 15 digits; when keep is 15 or more, nothing is cut off and no rounding
    // follows.
    std::string kept = digits.substr(0, static_cast<size_t>(std::min(keep, 15)));
    int top = e;  // the weight of kept's first digit, as 10^top
    if (keep < 15 && digits[static_cast<size_t>(keep)] >= '5') {
        // With keep 0 the first digit itself decides. 0.005 at 2 places has no kept digits, but
        // its 5 rounds up to one unit of the last place: "0.1e-1", or 0.01.
        if (kept.empty()) {
            kept = "1";
            top = -places;
        } else {
            // The carry runs leftward over nines. 99.995 at 2 places keeps "9999", which turns to
            // "0000"; a 1 goes in front and top rises from 1 to 2, giving "0.10000e3", or 100.
            size_t i = kept.size();
            while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
            if (i == 0) {
                kept.insert(kept.begin(), '1');
                ++top;
            } else {
                ++kept[i - 1];
            }
        }
    }
    // Reached with kept still empty when the value is below half a unit, such as 0.0049 at 2
    // places. Negative values also give positive zero here.
    if (kept.find_first_not_of('0') == std::string::npos) return 0.0;
    const std::string text = (v < 0 ? "-0." : "0.") + kept + "e" + std::to_string(top + 1);
    // strtod picks the double nearest to the decimal text, so no error creeps in from multiplying
    // or dividing by a power of ten.
    return std::strtod(text.c_str(), nullptr);
}

TEST(Rounding, SimpleRoundToIsTheDecimalRoundingOfTheValuesDigits) {
    // Hand-picked ties, carries and extremes. 0.49999999999999994 reads as 0.500000000000000 at 15
    // digits, so it rounds to 1 at 0 places.
    std::vector<double> values = {0.005,  -0.005, 1.005,  2.675, 99.995, 0.125, 1e-20, 5e-16, 0.49999999999999994,
                                  0.5,    1.5,    2.5,    -2.5,  123456789.125, 999999999999999.9, 12345678901234.5,
                                  4.35,   0.285,  1.0e-7, 7.000000000000001};
    // The fixed seed gives the same values on each run, so a failure can be repeated. It must not
    // be zero, because shifts and xors would then yield zero forever.
    uint64_t seed = 0x9e3779b97f4a7c15ULL;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    for (int i = 0; i < 20000; ++i) {
        const uint64_t r = next();
        double v;
        switch (i % 4) {
            case 0: v = static_cast<double>(static_cast<int64_t>(r % 100000000)) / 1000.0; break;  // amounts, mills
            // Multiples of 0.005, so odd ones are exact decimal ties at two places.
            case 1: v = static_cast<double>(static_cast<int64_t>(r % 20000000)) / 200.0; break;    // half cents
            // r >> 11 keeps 53 bits, the precision of a double, and ldexp scales them into [0, 1).
            // The power of ten runs from -7 to 14, which spreads the sizes widely.
            case 2: v = std::ldexp(static_cast<double>(r >> 11), -53) * std::pow(10.0, static_cast<int>(r % 22) - 7); break;
            default: v = static_cast<double>(r % 1000000) * 0.001 * 1.1; break;  // products of two amounts
        }
        values.push_back(r & 1 ? -v : v);
    }
    for (double v : values)
        for (int places = 0; places <= 10; ++places) {
            const double got = SimpleRoundTo(v, -places);
            const double want = RoundedFromDigits(v, places);
            // Comparing bytes demands the very same double and, unlike ==, tells -0.0 from 0.0.
            ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0)
                << std::setprecision(17) << v << " at " << places << " places: " << got << ", not " << want;
        }
}

TEST(Rounding, IntegerRoutines) {
    // Round sends ties to the even neighbour, so 2.5 gives 2, while FormatFloat with the mask "0"
    // gives 3.
    EXPECT_EQ(Round(2.5), 2);
    EXPECT_EQ(Round(3.5), 4);
    EXPECT_EQ(Round(-2.5), -2);
    EXPECT_EQ(Round(2.4999), 2);
    EXPECT_EQ(Round(-2.6), -3);
    // Trunc and Int cut toward zero and Frac keeps the sign, so Int and Frac of a value add up to
    // it again.
    EXPECT_EQ(Trunc(-2.9), -2);
    EXPECT_DOUBLE_EQ(Frac(-2.25), -0.25);
    EXPECT_DOUBLE_EQ(Int(-2.75), -2);
    // Neither value fits an integer, and converting it in C++ would be undefined, so an error is
    // raised.
    EXPECT_THROW(Round(1e300), EConvertError);
    EXPECT_THROW(Trunc(NAN), EConvertError);
}

TEST(Format, PrintfLikeWithPtBr) {
    struct Case {
        const char* fmt;
        std::vector<Variant> args;
        const char* expected;
    };
    const Case cases[] = {
        {"%s tem %d itens", {"Nota", 3}, "Nota tem 3 itens"},
        {"%.2f", {1234.567}, "1234,57"},
        {"%f", {1.0 / 3.0}, "0,33"},
        {"%n", {1234567.891}, "1.234.567,89"},
        {"%.0n", {1234.5}, "1.235"},
        {"%m", {1234.5}, "R$ 1.234,50"},
        {"%m", {-5.0}, "-R$ 5,00"},
        {"%x", {255}, "FF"},
        {"%.4x", {255}, "00FF"},
        {"%5d|%-5d|", {42, 42}, "   42|42   |"},
        {"%.3d", {7}, "007"},
        {"%.3s", {"ação!"}, "açã"},
        {"%6s", {"ação"}, "  ação"},
        {"%1:s %0:s %s", {"a", "b"}, "b a b"},
        {"%*d", {4, 7}, "   7"},
        {"100%%", {}, "100%"},
        {"%.2f", {-0.001}, "0,00"},
        {"%e", {1234.5}, "1,23450000000000E+003"},
        {"%g", {0.5}, "0,5"},
        {"%d", {int64_t(-9000000000)}, "-9000000000"},
    };
    // An index moves the position for what follows: after "%0:s" the plain "%s" takes argument 1,
    // hence "b a b". Width and precision of texts count characters, not bytes, so "%.3s" cuts
    // "ação!" to "açã". A "*" takes its number from the arguments, ahead of the value.
    for (const auto& c : cases) EXPECT_EQ(Format(c.fmt, c.args), c.expected) << c.fmt;
    // A value with a fraction is refused for "%d", not cut to 1. Too few arguments and an unknown
    // conversion letter raise the same error.
    EXPECT_THROW(Format("%d", {1.5}), EConvertError);
    EXPECT_THROW(Format("%d %d", {1}), EConvertError);
    EXPECT_THROW(Format("%q", {1}), EConvertError);
    EXPECT_EQ(Format("%.2f", {1.5}, FormatSettings::Invariant()), "1.50");
}

TEST(Format, IndexWidthAndPrecisionAreBoundedBeforeTheyOverflow) {
    // At the bound the format still works.
    EXPECT_EQ(Format("%4096d", {1}).size(), 4096u);
    // A width taken from the arguments obeys the same bound of 4096 as one written in the format.
    EXPECT_EQ(Format("%*s", {4096, "x"}).size(), 4096u);
    // Past it, however many digits, the conversion error, never a wrapped
    // width or a text of billions of characters.
    const std::vector<std::pair<std::string, std::vector<Variant>>> refused = {
        {"%4097d", {1}},
        {"%99999999999d", {1}},
        {"%2000000000d", {1}},
        {"%3333333333333333333333333333333333:s", {"a"}},
        {"%4097:s", {"a"}},
        {"%.99999999999d", {1}},
        {"%.2000000000s", {"a"}},
        {"%*d", {int64_t(2000000000), 1}},
        {"%*d", {int64_t(-5000000000), 1}},
        {"%.*x", {int64_t(1) << 40, 1}},
    };
    // Values that fit an int, such as 2000000000, are refused as well. Those given through "*"
    // need checking before any narrowing: 1 << 40 cut to 32 bits is 0, which would pass for a
    // valid precision.
    for (const auto& [fmt, args] : refused) EXPECT_THROW(Format(fmt, args), EConvertError) << fmt;
}

TEST(FormatSettings, DefaultIsPtBrNotTheProcessLocale) {
    const FormatSettings& fs = DefaultFormatSettings();
    EXPECT_EQ(fs.DecimalSeparator, ',');
    EXPECT_EQ(fs.ThousandSeparator, '.');
    EXPECT_EQ(fs.ShortDateFormat, "dd/mm/yyyy");
    EXPECT_EQ(fs.LongTimeFormat, "hh:nn:ss");
    // The name lists start at 0, so index 2 is March and day 0 is Sunday, whereas DayOfWeek
    // numbers Sunday as 1.
    EXPECT_EQ(fs.LongMonthNames[2], "março");
    EXPECT_EQ(fs.LongDayNames[0], "domingo");
    // Whatever LC_NUMERIC says, the settings decide.
    const char* previous = setlocale(LC_NUMERIC, nullptr);
    // Copied because the next setlocale call may overwrite the returned text.
    std::string saved = previous ? previous : "C";
    // setlocale returns null for a locale the machine lacks. The German one, with its decimal
    // comma, is tried first; if neither exists the checks are skipped.
    if (setlocale(LC_NUMERIC, "de_DE.UTF-8") || setlocale(LC_NUMERIC, "C.UTF-8")) {
        EXPECT_EQ(FormatFloat("0.00", 1.5, FormatSettings::Invariant()), "1.50");
        EXPECT_DOUBLE_EQ(StrToFloat("2.25", FormatSettings::Invariant()), 2.25);
    }
    // The locale belongs to the whole process, and strtod in RoundedFromDigits expects a decimal
    // point, so it has to be put back.
    setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace

namespace {

TEST(Exceptions, HierarchyAndSilentAbort) {
    try {
        Abort();
        FAIL();
    } catch (const Exception& e) {
        // Abort is caught through the base class, and the cast shows that a handler can still tell
        // it from a real error.
        EXPECT_NE(dynamic_cast<const EAbort*>(&e), nullptr);
        EXPECT_EQ(e.Message, "Operation aborted");
    }
    const EConvertError c("x");
    // what() gives the message through a std::exception reference too, so general handlers see the
    // same text.
    EXPECT_STREQ(static_cast<const std::exception&>(c).what(), "x");
    // EPathError is a kind of EInOutError, so a handler for the latter catches both.
    EXPECT_THROW(throw EPathError("p"), EInOutError);
    EXPECT_THROW(StrToDate("x"), Exception);
}

}  // namespace

// What a clerk reads when a typed text does not convert: the runtime's own
// words, in Portuguese, with the text typed.
TEST(ConversionErrors, ReachTheClerkInPortugueseWithTheTypedText) {
    // quando labels the case in failure output, converte performs the conversion that must fail,
    // and mensagem is the whole expected text.
    struct Caso {
        const char* quando;
        std::function<void()> converte;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"número", [] { StrToFloat("abc"); }, "'abc' não é um número válido"},
        {"inteiro", [] { StrToInt64("12A"); }, "'12A' não é um número inteiro válido"},
        {"data", [] { StrToDate("31/02/2027"); }, "'31/02/2027' não é uma data válida"},
        {"data e hora", [] { StrToDateTime("31/02/2027"); }, "'31/02/2027' não é uma data e hora válida"},
        {"hora", [] { StrToTime("25:61"); }, "'25:61' não é uma hora válida"},
        {"ISO 8601", [] { ISO8601ToDate("2027-02-31"); }, "'2027-02-31' não é uma data e hora válida"},
        {"lógico", [] { StrToBool("talvez"); }, "'talvez' não é um valor lógico válido"},
        {"data composta", [] { EncodeDate(2027, 2, 31); }, "Dia, mês ou ano fora do calendário"},
        {"hora composta", [] { EncodeTime(24, 0, 0, 0); }, "Hora, minuto ou segundo fora do relógio"},
        {"arredondamento", [] { Round(std::nan("")); }, "Operação inválida com número de ponto flutuante"},
        {"moeda", [] { Currency::FromDouble(1e300); }, "Valor grande demais para um número de ponto flutuante"},
        {"variante", [] { Null().AsFloat(); }, "Não foi possível converter o valor do tipo (Null) no tipo (Double)"},
    };
    for (const Caso& c : casos) {
        try {
            c.converte();
            // ADD_FAILURE records the failure and goes on, so the remaining cases still run; FAIL
            // would leave the test here.
            ADD_FAILURE() << c.quando << ": converteu";
        } catch (const Exception& e) {
            // The handler takes the base class, so a row pins down the message and not the
            // exception type. The comparison is exact, quotes and accents included.
            EXPECT_EQ(e.Message, c.mensagem) << c.quando;
        }
    }
}
