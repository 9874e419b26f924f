// Number and date formatting and parsing with fixed format settings. The
// global default is the pt-BR set (decimal ",", thousands ".", dates
// dd/mm/yyyy, Portuguese month and day names) and is never taken from the
// process locale; Invariant() is the "." form that XML and peers use.
// Rounding routines live here too, because formatting rounds the same way.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/variant.h"

namespace rtl {

struct FormatSettings {
    char DecimalSeparator = ',';
    char ThousandSeparator = '.';
    char DateSeparator = '/';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "dd/mm/yyyy";
    std::string LongDateFormat = "dddd, d' de 'mmmm' de 'yyyy";
    std::string ShortTimeFormat = "hh:nn";
    std::string LongTimeFormat = "hh:nn:ss";
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    std::string CurrencyString = "R$";
    // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    int CurrencyFormat = 2;
    // 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", ... 8 "-1 $", 9 "-$ 1", as the original numbered them.
    int NegCurrFormat = 9;
    int CurrencyDecimals = 2;
    char ListSeparator = ';';
    // Years written with two digits fall within 50 years of the current one.
    int TwoDigitYearCenturyWindow = 50;
    std::array<std::string, 12> ShortMonthNames{"jan", "fev", "mar", "abr", "mai", "jun",
                                                "jul", "ago", "set", "out", "nov", "dez"};
    std::array<std::string, 12> LongMonthNames{"janeiro", "fevereiro", "março",    "abril",
                                               "maio",    "junho",     "julho",    "agosto",
                                               "setembro", "outubro",  "novembro", "dezembro"};
    // Sunday first, as DayOfWeek counts.
    std::array<std::string, 7> ShortDayNames{"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
    std::array<std::string, 7> LongDayNames{"domingo",      "segunda-feira", "terça-feira",
                                            "quarta-feira", "quinta-feira",  "sexta-feira",
                                            "sábado"};

    static const FormatSettings& PtBR();
    // "." decimal, no thousands, ISO dates "yyyy-mm-dd", English names.
    static const FormatSettings& Invariant();
};

// The settings every routine uses when none is passed. Starts as pt-BR.
// Changing it is meant for start-up only; it is not synchronised.
FormatSettings& DefaultFormatSettings();

// ---- Rounding ------------------------------------------------------------
// All decimal rounding works on the value's decimal digits, taken at 15
// significant digits (what FloatToStr shows), not on its binary expansion:
// 1.005 is 1.00500000000000 and rounds as that text does. So
// BankersRoundTo(1.005, -2) = 1.00 (half to even) and SimpleRoundTo(1.005, -2)
// = 1.01 (half away from zero), whatever the binary double below 1.005 says.

// Delphi's RoundTo: digit is the power of ten to round to (-2 = cents,
// 3 = thousands); ties go to the even digit.
double RoundTo(double value, int digit);
double BankersRoundTo(double value, int digit);  // the same, by its rule's name
// Ties away from zero: SimpleRoundTo(2.345, -2) = 2.35, SimpleRoundTo(-2.5, 0) = -3.
double SimpleRoundTo(double value, int digit = -2);
// To the nearest integer, ties to even (Round(2.5) = 2, Round(3.5) = 4). Raises
// EConvertError when the result does not fit 64 bits.
int64_t Round(double value);
int64_t Trunc(double value);
double Frac(double value);
double Int(double value);

// ---- Numbers -------------------------------------------------------------
// The full mask language: 0 # , . E+00 E-00, quoted literals '..' "..",
// up to three sections positive;negative;zero. Values are rounded half away
// from zero to the mask's decimals; a value that rounds to zero never shows
// a minus sign.
std::string FormatFloat(const std::string& mask, double value,
                        const FormatSettings& fs = DefaultFormatSettings());
std::string FormatCurr(const std::string& mask, Currency value,
                       const FormatSettings& fs = DefaultFormatSettings());
// 15 significant digits, no thousands; scientific beyond that range ("1E20").
std::string FloatToStr(double value, const FormatSettings& fs = DefaultFormatSettings());
// Up to four decimals, trailing zeros dropped.
std::string CurrToStr(Currency value, const FormatSettings& fs = DefaultFormatSettings());
std::string IntToStr(int64_t value);
std::string IntToHex(int64_t value, int digits = 1);

// Raise EConvertError "'abc' is not a valid floating point value". Leading and
// trailing blanks are allowed, thousands separators are not.
double StrToFloat(const std::string& text, const FormatSettings& fs = DefaultFormatSettings());
bool TryStrToFloat(const std::string& text, double& out,
                   const FormatSettings& fs = DefaultFormatSettings());
double StrToFloatDef(const std::string& text, double def,
                     const FormatSettings& fs = DefaultFormatSettings());
Currency StrToCurr(const std::string& text, const FormatSettings& fs = DefaultFormatSettings());
Currency StrToCurrDef(const std::string& text, Currency def,
                      const FormatSettings& fs = DefaultFormatSettings());
bool TryStrToCurr(const std::string& text, Currency& out,
                  const FormatSettings& fs = DefaultFormatSettings());
// Decimal and "$"/"0x" hexadecimal; leading blanks allowed. Raise EConvertError
// "'abc' is not a valid integer value" (also when out of range).
int StrToInt(const std::string& text);
int StrToIntDef(const std::string& text, int def);
bool TryStrToInt(const std::string& text, int& out);
int64_t StrToInt64(const std::string& text);
int64_t StrToInt64Def(const std::string& text, int64_t def);
bool TryStrToInt64(const std::string& text, int64_t& out);
// "True"/"False" in any case, or a number (non-zero is true).
bool StrToBool(const std::string& text);
bool StrToBoolDef(const std::string& text, bool def);
bool TryStrToBool(const std::string& text, bool& out);
std::string BoolToStr(bool value, bool useBoolStrs = false);  // "-1"/"0", or "True"/"False"

// ---- Dates ---------------------------------------------------------------
// d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz t tt
// c am/pm a/p ampm / : and quoted literals; m right after h or hh is minutes.
std::string FormatDateTime(const std::string& mask, TDateTime dt,
                           const FormatSettings& fs = DefaultFormatSettings());
std::string DateToStr(TDateTime dt, const FormatSettings& fs = DefaultFormatSettings());
std::string TimeToStr(TDateTime dt, const FormatSettings& fs = DefaultFormatSettings());
// The date, plus the long time unless it is midnight.
std::string DateTimeToStr(TDateTime dt, const FormatSettings& fs = DefaultFormatSettings());

// Dates in the order of ShortDateFormat ("31/01/2024", "31/1/24", "31/01"
// for the current year). Raise EConvertError "'x' is not a valid date".
TDateTime StrToDate(const std::string& text, const FormatSettings& fs = DefaultFormatSettings());
bool TryStrToDate(const std::string& text, TDateTime& out,
                  const FormatSettings& fs = DefaultFormatSettings());
TDateTime StrToDateDef(const std::string& text, TDateTime def,
                       const FormatSettings& fs = DefaultFormatSettings());
// "hh:nn[:ss[.zzz]]" with optional am/pm.
TDateTime StrToTime(const std::string& text, const FormatSettings& fs = DefaultFormatSettings());
bool TryStrToTime(const std::string& text, TDateTime& out,
                  const FormatSettings& fs = DefaultFormatSettings());
// A date, a time, or a date followed by a time.
TDateTime StrToDateTime(const std::string& text,
                        const FormatSettings& fs = DefaultFormatSettings());
bool TryStrToDateTime(const std::string& text, TDateTime& out,
                      const FormatSettings& fs = DefaultFormatSettings());
TDateTime StrToDateTimeDef(const std::string& text, TDateTime def,
                           const FormatSettings& fs = DefaultFormatSettings());

// ---- Format ----------------------------------------------------------------
// printf-like, as the original's Format: %[index:][-][width][.prec]type with
// d u e f g n m s x p and %%. "*" takes width or precision from the
// arguments. f/n/m default to 2 decimals (CurrencyDecimals for m); n and m
// group thousands. Raises EConvertError on a missing or mismatched argument.
std::string Format(const std::string& fmt, const std::vector<Variant>& args,
                   const FormatSettings& fs = DefaultFormatSettings());

}  // namespace rtl
