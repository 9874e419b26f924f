// Number formatting, parsing and rounding with fixed format settings.
// Everything goes through one decimal form of the value (its digits and a
// power of ten) so that a mask, RoundTo and Currency all round the digits a
// user reads, never the binary expansion; and nothing here calls the C
// library's locale-dependent conversions (Qt sets LC_NUMERIC at start-up),
// only std::to_chars/from_chars.
#include "platform/rtl/format.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"

namespace rtl {

// ---------------------------------------------------------------------------
// Settings

const FormatSettings& FormatSettings::PtBR() {
    // Built from the default member values of FormatSettings, which therefore are the pt-BR
    // settings. The object is created on the first call and shared by all callers as const.
    static const FormatSettings fs;
    return fs;
}

// The lambda fills an ordinary FormatSettings and the static keeps the result, so the assignments
// run once, on the first call, and later callers get the same const object.
const FormatSettings& FormatSettings::Invariant() {
    static const FormatSettings fs = [] {
        FormatSettings s;
        s.DecimalSeparator = '.';
        s.ThousandSeparator = ',';
        s.DateSeparator = '-';
        s.TimeSeparator = ':';
        s.ShortDateFormat = "yyyy-mm-dd";
        s.LongDateFormat = "yyyy-mm-dd";
        s.ShortTimeFormat = "hh:nn";
        s.LongTimeFormat = "hh:nn:ss";
        s.CurrencyString = "\xC2\xA4";  // the generic currency sign
        s.CurrencyFormat = 0;
        s.NegCurrFormat = 1;
        s.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        s.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                            "July",    "August",   "September", "October", "November", "December"};
        s.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        s.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                          "Saturday"};
        return s;
    }();
    return fs;
}

// Unlike the two above, this one is mutable and shared: a change made through the reference is
// seen by everyone who reads it afterwards. It starts out with the same values as PtBR() but is a
// separate object, so changing it leaves PtBR() alone.
FormatSettings& DefaultFormatSettings() {
    static FormatSettings fs;
    return fs;
}

// ---------------------------------------------------------------------------
// Decimal form: value = 0.digits x 10^exp, digits without leading or
// trailing zeros; no digits is zero.

namespace {

// 123.45 is digits "12345" with exp 3, 0.05 is "5" with exp -1, and 1200 is "12" with exp 4. The
// helpers below rely on this form being normalized, because the length of digits then tells where
// the last non-zero digit is.
struct Dec {
    bool neg = false;
    std::string digits;
    int exp = 0;
    bool IsZero() const { return digits.empty(); }
};

// Each leading zero removed moves the point one place, so exp drops with it; trailing zeros carry
// no value and leave exp alone. "0120" with exp 3 becomes "12" with exp 2, still 12. Zero ends
// with exp 0 and no sign, which is what keeps "-0" out of the texts.
void Normalize(Dec& d) {
    size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0') ++lead;
    d.digits.erase(0, lead);
    d.exp -= static_cast<int>(lead);
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) {
        d.exp = 0;
        d.neg = false;
    }
}

// The value at `sig` significant digits (correctly rounded from the binary).
Dec DecFromDouble(double v, int sig) {
    Dec d;
    // NaN and the infinities come back as zero here, so a caller that must tell them apart tests
    // for them first, as GeneralText does.
    if (v == 0 || !std::isfinite(v)) return d;
    d.neg = v < 0;
    char buf[64];
    // Scientific notation puts one digit before the point, so sig digits in total means a
    // precision of sig - 1. to_chars writes no terminator, hence the one stored at r.ptr before
    // strchr and atoi read the buffer.
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                           sig - 1);
    *r.ptr = 0;
    const char* e = std::strchr(buf, 'e');
    for (const char* p = buf; p < e; ++p)
        if (*p >= '0' && *p <= '9') d.digits += *p;
    // The text has its point after the first digit and Dec has it before, so the exponent is one
    // higher: 1.2345e+02 gives exp 3.
    d.exp = std::atoi(e + 1) + 1;
    Normalize(d);
    d.neg = v < 0 && !d.IsZero();
    return d;
}

// The digits rounding works on: 15 significant digits, or the shortest
// exact form once the integer part alone needs more.
Dec DecForRounding(double v) {
    // Fifteen digits hide the binary tail: 1.005 is stored slightly below that value, yet reads
    // here as "1005" with exp 1, so a half is seen as a half. From 1e15 on, fifteen digits could
    // no longer hold the units.
    if (std::fabs(v) < 1e15) return DecFromDouble(v, 15);
    Dec d;
    if (!std::isfinite(v)) return d;
    d.neg = v < 0;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    *r.ptr = 0;
    const char* e = std::strchr(buf, 'e');
    for (const char* p = buf; p < e; ++p)
        if (*p >= '0' && *p <= '9') d.digits += *p;
    d.exp = std::atoi(e + 1) + 1;
    Normalize(d);
    return d;
}

// Exact, with no double in between: scaled 12345 at scale 4 is "12345" with exp 5 - 4 = 1, that is
// 1.2345, and scaled 5 gets exp -3, that is 0.0005.
Dec DecFromScaled(int64_t scaled, int scale) {
    Dec d;
    if (scaled == 0) return d;
    d.neg = scaled < 0;
    // The negation is done in unsigned arithmetic because the smallest int64_t has no positive
    // counterpart; negating it as signed would overflow.
    const uint64_t u = scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
    d.digits = std::to_string(u);
    d.exp = static_cast<int>(d.digits.size()) - scale;
    Normalize(d);
    return d;
}

// The two modes differ only on an exact half. RoundTo and Currency::FromDouble use HalfEven;
// masks, Format and SimpleRoundTo use HalfAway.
enum class RoundMode { HalfEven, HalfAway };

// Keeps `keep` leading digits (keep may be <= 0), rounding the rest away.
void RoundDigits(Dec& d, int keep, RoundMode mode) {
    // RoundPlaces passes exp + places as keep, the number of digits left of the cut: 123.456 at 2
    // places keeps 3 + 2 = 5 digits. If there are no more digits than that, nothing is dropped and
    // the value stays as it is.
    if (d.IsZero() || keep >= static_cast<int>(d.digits.size())) return;
    // A negative keep means the first digit lies at least one place beyond the one that decides,
    // so the value is under a tenth of the unit and rounds to zero in both modes: 0.004 at one
    // place has keep -1.
    if (keep < 0) {
        d = Dec{};
        return;
    }
    const char r = d.digits[keep];
    const bool rest = keep + 1 < static_cast<int>(d.digits.size());  // trailing zeros are stripped
    // With keep 0 nothing is kept, and the digit before the cut counts as an even 0. So 0.5 to the
    // units goes to 0 under HalfEven and to 1 under HalfAway.
    const char prev = keep > 0 ? d.digits[keep - 1] : '0';
    // Any digit left after a '5' is enough to make it more than a half, since normalized digits
    // end in a non-zero one. Only a lone '5' reaches the mode.
    bool up;
    if (r > '5') up = true;
    else if (r < '5') up = false;
    else if (rest) up = true;
    else up = mode == RoundMode::HalfAway || ((prev - '0') % 2 == 1);
    d.digits.resize(keep);
    if (up) {
        // The carry runs left through the nines. 9.99 at one place keeps "99", which turns into
        // "00"; the carry then falls off the front, a '1' is inserted and exp goes from 1 to 2,
        // giving 10. The same insertion turns 0.06 at one place, where no digit is kept, into 0.1.
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exp;
        }
    }
    const bool neg = d.neg;
    Normalize(d);
    d.neg = neg && !d.IsZero();
}

// Rounds to `places` decimals (negative: tens, hundreds...).
void RoundPlaces(Dec& d, int places, RoundMode mode) { RoundDigits(d, d.exp + places, mode); }

double DecToDouble(const Dec& d) {
    if (d.IsZero()) return 0.0;
    // Writes the form literally, such as "-0.12345e3", and lets from_chars pick the nearest
    // double. The point is always '.', whatever the format settings say.
    std::string s = (d.neg ? "-0." : "0.") + d.digits + "e" + std::to_string(d.exp);
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// Digit of the integer or fraction part: position 0 is the first decimal,
// -1 the units, -2 the tens...
char DigitAt(const Dec& d, int index) {
    // The index counts from the leading digit in d.digits: the units are at exp - 1 and the first
    // decimal is at exp. Positions outside the string read as '0', which supplies the zeros that
    // normalization stripped and those between the point and the first digit.
    if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
    return d.digits[index];
}

// Empty when the value is below 1, and callers depend on that to decide whether a "0" is shown.
// "12" with exp 4 gives "1200".
std::string IntDigits(const Dec& d) {
    std::string s;
    for (int i = 0; i < d.exp; ++i) s += DigitAt(d, i);
    return s;
}

// Cuts without rounding, so the value must already be rounded to count places if that matters.
// 0.05 with count 2 reads positions -1 and 0 and gives "05".
std::string FracDigits(const Dec& d, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += DigitAt(d, d.exp + i);
    return s;
}

std::string WithThousands(const std::string& digits, char sep) {
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[i];
        // pos is the number of digits still to come. A separator follows when that is a non-zero
        // multiple of three, so "1234567" is split after the 1 and after the 4 and never ends in a
        // separator.
        const int pos = n - 1 - i;
        if (pos > 0 && pos % 3 == 0) out += sep;
    }
    return out;
}

// Fixed notation with exactly `decimals` places (already rounded).
std::string FixedText(const Dec& d, int decimals, bool thousands, const FormatSettings& fs) {
    // The sign of d is ignored; callers place it themselves, because currency layouts put it in
    // different positions.
    std::string ip = IntDigits(d);
    if (ip.empty()) ip = "0";
    std::string out = thousands ? WithThousands(ip, fs.ThousandSeparator) : ip;
    if (decimals > 0) {
        out += fs.DecimalSeparator;
        out += FracDigits(d, decimals);
    }
    return out;
}

std::string TrimFrac(std::string frac) {
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    return frac;
}

// General notation with `precision` significant digits, as FloatToStr.
std::string GeneralText(double value, int precision, const FormatSettings& fs) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    Dec d = DecFromDouble(value, precision);
    if (d.IsZero()) return "0";
    std::string out = d.neg ? "-" : "";
    // The exponent form starts when the integer part has more digits than precision, or below
    // 0.00001. At precision 15, 1e14 is written out and 1e15 becomes "1E15"; 0.00001 has exp -4
    // and is written out, while 0.000001 has exp -5 and becomes "1E-6".
    if (d.exp > precision || d.exp < -4) {
        out += d.digits[0];
        if (d.digits.size() > 1) {
            out += fs.DecimalSeparator;
            out += d.digits.substr(1);
        }
        out += 'E';
        const int e = d.exp - 1;
        if (e < 0) out += '-';
        out += std::to_string(std::abs(e));
        return out;
    }
    std::string ip = IntDigits(d);
    out += ip.empty() ? "0" : ip;
    // Digits beyond the integer part. It is negative for a value such as 1200 ("12", exp 4), which
    // then gets neither separator nor decimals.
    const int count = static_cast<int>(d.digits.size()) - d.exp;
    const std::string frac = count > 0 ? TrimFrac(FracDigits(d, count)) : std::string();
    if (!frac.empty()) {
        out += fs.DecimalSeparator;
        out += frac;
    }
    return out;
}

// ---- FormatFloat masks ----

struct MaskSection {
    // The section as written, quotes included. Analyse only counts its placeholders; Render walks
    // this text again to produce the output.
    std::string text;
    int intCount = 0;     // digit placeholders before the point
    int minInt = 0;       // from the first '0' to the point
    int decCount = 0;     // placeholders after the point
    int minDec = 0;       // up to the last '0' after the point
    bool thousands = false;
    bool sci = false;
};

// The result has one to three sections, and an empty one is kept as an empty string: "0;;'-'"
// gives "0", "" and "'-'". A ';' inside quotes is plain text. Quotes stay in the pieces because
// Analyse and Render need them to recognise literals.
std::vector<std::string> SplitSections(const std::string& mask) {
    std::vector<std::string> out(1);
    char quote = 0;
    for (char c : mask) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            // A third separator ends the scan, so whatever follows it is ignored.
            if (out.size() == 3) break;
            out.emplace_back();
            continue;
        }
        out.back() += c;
    }
    return out;
}

// For "#,##0.00" this finds intCount 4, the first '0' at index 3, hence minInt 1, and decCount and
// minDec both 2. For "0.0#" decCount is 2 and minDec 1, so the second decimal appears only when it
// is not zero.
MaskSection Analyse(const std::string& text) {
    MaskSection s;
    s.text = text;
    char quote = 0;
    bool afterPoint = false;
    int firstZero = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '0' || c == '#') {
            if (afterPoint) {
                ++s.decCount;
                if (c == '0') s.minDec = s.decCount;
            } else {
                // Only the first '0' is remembered: a '#' after it still counts as a required
                // digit, so "0##" has minInt 3.
                if (c == '0' && firstZero < 0) firstZero = s.intCount;
                ++s.intCount;
            }
        } else if (c == '.') {
            afterPoint = true;
        } else if (c == ',') {
            // One unquoted comma anywhere in the scanned section turns grouping on for the whole
            // integer part; its position does not matter.
            s.thousands = true;
        } else if ((c == 'E' || c == 'e') && i + 1 < text.size() &&
                   (text[i + 1] == '+' || text[i + 1] == '-')) {
            s.sci = true;
            break;  // the exponent's zeros are not digit placeholders
        }
    }
    s.minInt = firstZero >= 0 ? s.intCount - firstZero : 0;
    return s;
}

// The sign comes only from minus and value.neg is not looked at, because a negative section
// supplies its own marks. value arrives unrounded and is rounded here to the places of this
// section.
std::string Render(const MaskSection& s, const Dec& value, bool minus, const FormatSettings& fs) {
    std::string ip, dp;
    int exponent = 0;
    if (s.sci) {
        // An exponent mask fixes how many digits stand before the point. With "0.00E+00", 1234.5
        // is rounded to 1 + 2 = 3 digits, "123" with exp 4; exponent becomes 3 and exp is set to
        // 1, so the parts are "1" and "23" and the exponent prints as "E+03".
        const int P = std::max(s.intCount, 1);
        Dec d = value;
        RoundDigits(d, P + s.decCount, RoundMode::HalfAway);
        if (!d.IsZero()) {
            exponent = d.exp - P;
            d.exp = P;
        }
        ip = IntDigits(d);
        dp = FracDigits(d, s.decCount);
    } else {
        Dec d = value;
        RoundPlaces(d, s.decCount, RoundMode::HalfAway);
        ip = IntDigits(d);
        dp = FracDigits(d, s.decCount);
    }
    while (static_cast<int>(dp.size()) > s.minDec && !dp.empty() && dp.back() == '0') dp.pop_back();
    // Pads up to the first '0' of the mask. Without a '0' before the point nothing is added, so
    // 0.5 under "#.00" has no digit before the separator.
    if (static_cast<int>(ip.size()) < s.minInt) ip.insert(0, s.minInt - ip.size(), '0');

    std::string out;
    if (minus) out += '-';
    const int P = s.intCount;
    const int D = static_cast<int>(ip.size());
    auto putDigit = [&](int pos) {  // pos 0 = units
        out += ip[D - 1 - pos];
        // The digits at positions 3, 6 and so on are the last ones of their group, so the
        // separator goes right after them.
        if (s.thousands && pos > 0 && pos % 3 == 0) out += fs.ThousandSeparator;
    };
    int k = 0, j = 0;
    bool pointDone = false, intFlushed = false;
    // Runs on reaching the point, so ".00" with 12.5 writes "12" before the separator. A section
    // with neither placeholders nor a point prints just its literals.
    auto flushAllInt = [&]() {  // a mask without integer placeholders still shows the integer part
        if (!intFlushed && P == 0) {
            for (int pos = D - 1; pos >= 0; --pos) putDigit(pos);
            intFlushed = true;
        }
    };
    const std::string& t = s.text;
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '\'' || c == '"') {
            const size_t end = t.find(c, i + 1);
            // An unclosed quote takes the rest of the section as literal text.
            const size_t stop = end == std::string::npos ? t.size() : end;
            out.append(t, i + 1, stop - i - 1);
            i = stop;
            continue;
        }
        if ((c == '0' || c == '#') && !pointDone) {
            const int pos = P - 1 - k;
            // The first placeholder also writes the digits the mask has no room for, so a number
            // is never cut: 12345 under "00-00" gives "123-45".
            if (k == 0) {
                for (int q = D - 1; q > pos; --q) putDigit(q);
            }
            // A position beyond the available digits prints nothing. It can only be one the mask
            // does not require, since ip was already padded to minInt.
            if (pos < D) putDigit(pos);
            ++k;
        } else if (c == '0' || c == '#') {
            if (j < static_cast<int>(dp.size())) out += dp[j];
            ++j;
        } else if (c == '.') {
            if (!pointDone) {
                flushAllInt();
                // With every optional decimal trimmed the separator goes too: 5 under "0.##" is
                // "5".
                if (!dp.empty()) out += fs.DecimalSeparator;
                pointDone = true;
            }
        } else if (c == ',') {
            // only switches grouping on
        } else if (s.sci && (c == 'E' || c == 'e') && i + 1 < t.size() &&
                   (t[i + 1] == '+' || t[i + 1] == '-')) {
            pointDone = true;
            out += c;
            const char sign = t[i + 1];
            // "E+" shows the sign of both positive and negative exponents, "E-" only that of
            // negative ones. The zeros after it, at most four, set the minimum width of the
            // exponent.
            if (exponent < 0) out += '-';
            else if (sign == '+') out += '+';
            i += 2;
            int zeros = 0;
            while (i < t.size() && t[i] == '0' && zeros < 4) {
                ++zeros;
                ++i;
            }
            // Steps back onto the last character consumed, because the loop's own ++i moves past
            // it.
            --i;
            std::string e = std::to_string(std::abs(exponent));
            if (static_cast<int>(e.size()) < zeros) e.insert(0, zeros - e.size(), '0');
            out += e;
        } else {
            out += c;
        }
    }
    return out;
}

std::string FormatDec(const std::string& mask, const Dec& value, const FormatSettings& fs) {
    const std::vector<std::string> texts = SplitSections(mask);
    int index = 0;
    bool minus = false;
    if (value.neg) {
        // A non-empty second section formats negatives on its own terms, with no automatic '-'. If
        // it is missing or empty, the first section is used and the minus is added in front.
        if (texts.size() >= 2 && !texts[1].empty()) index = 1;
        else minus = true;
    }
    MaskSection s = Analyse(texts[index]);
    // The probe is rounded as the chosen section would show it, only to learn whether anything is
    // left. -0.004 under "0.00" leaves nothing and is printed as plain zero. Render is given the
    // unrounded value, so no digit is rounded twice.
    Dec probe = value;
    if (s.sci) RoundDigits(probe, std::max(s.intCount, 1) + s.decCount, RoundMode::HalfAway);
    else RoundPlaces(probe, s.decCount, RoundMode::HalfAway);
    if (probe.IsZero()) {
        // Zero, or a value that rounds to zero: the zero section, never "-0,00".
        index = texts.size() == 3 && !texts[2].empty() ? 2 : 0;
        s = Analyse(texts[index]);
        return Render(s, Dec{}, false, fs);
    }
    return Render(s, value, minus, fs);
}

[[noreturn]] void BadFloat(const std::string& text) {
    throw EConvertError("'" + text + "' não é um número válido");
}

[[noreturn]] void BadInteger(const std::string& text) {
    throw EConvertError("'" + text + "' não é um número inteiro válido");
}

// The cast matters where char is signed: bytes of UTF-8 text above 0x7F would be negative and
// count as blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Checks the grammar of a decimal number and rewrites it for from_chars.
bool NormalizeNumber(const std::string& text, char decimal, std::string& out) {
    // Accepts blanks around an optional sign, digits, one decimal separator and an exponent.
    // Thousands separators are not accepted: with ',' as decimal, "1.234,56" stops at the '.' and
    // fails. After a false return, out may hold a partial text.
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    out.clear();
    size_t i = b;
    if (i < e && (text[i] == '+' || text[i] == '-')) {
        // Only '-' is copied, since from_chars refuses a leading '+'.
        if (text[i] == '-') out += '-';
        ++i;
    }
    int digits = 0;
    while (i < e && text[i] >= '0' && text[i] <= '9') {
        out += text[i++];
        ++digits;
    }
    if (i < e && text[i] == decimal) {
        ++i;
        std::string frac;
        while (i < e && text[i] >= '0' && text[i] <= '9') frac += text[i++];
        digits += static_cast<int>(frac.size());
        if (!frac.empty()) out += "." + frac;  // "5," is 5
    }
    // There must be a digit on at least one side of the separator: ",5" and "5," pass, a lone ","
    // does not.
    if (digits == 0) return false;
    if (i < e && (text[i] == 'e' || text[i] == 'E')) {
        out += 'e';
        ++i;
        if (i < e && (text[i] == '+' || text[i] == '-')) out += text[i++];
        int ed = 0;
        while (i < e && text[i] >= '0' && text[i] <= '9') {
            out += text[i++];
            ++ed;
        }
        if (ed == 0) return false;
    }
    return i == e;
}

}  // namespace

// ---------------------------------------------------------------------------
// Currency

Currency Currency::FromDouble(double v) {
    // The limit is the int64_t maximum divided by 10000, without its fraction. The largest double
    // below it may round up to 922337203685477, and that times 10000 still fits in scaled.
    if (!std::isfinite(v) || std::fabs(v) >= 922337203685477.0)
        throw EConvertError("Valor grande demais para um número de ponto flutuante");
    Dec d = DecForRounding(v);
    RoundPlaces(d, 4, RoundMode::HalfEven);
    int64_t scaled = 0;
    // Reads the integer digits and exactly four decimals as one integer, with DigitAt filling in
    // zeros: 1.5 has exp 1, so five digits are read and scaled is 15000.
    for (int i = 0; i < d.exp + 4; ++i) scaled = scaled * 10 + (DigitAt(d, i) - '0');
    Currency c;
    c.scaled = d.neg ? -scaled : scaled;
    return c;
}

// ---------------------------------------------------------------------------
// Rounding

double RoundTo(double value, int digit) {
    // digit is a power of ten, the opposite sign of a count of places: -2 rounds to hundredths and
    // 2 to hundreds. A half goes to the even neighbour, so 2.665 at -2 is 2.66, 2.675 is 2.68, and
    // 1250 at 2 is 1200.
    if (!std::isfinite(value)) return value;
    Dec d = DecForRounding(value);
    RoundPlaces(d, -digit, RoundMode::HalfEven);
    return DecToDouble(d);
}

double BankersRoundTo(double value, int digit) { return RoundTo(value, digit); }

namespace {

// SimpleRoundTo at 0 to 15 decimal places of a value under 1e15, without
// the decimal text: the same 15 significant digits as an integer, rounded
// half away from zero at the place, then one division by the exact power
// of ten, which IEEE rounds correctly as the text's conversion does. False
// where the digits do not fit (the general path then answers).
bool RoundToPlaces(double value, int places, double& out) {
    static constexpr uint64_t kTen[] = {1ULL,
                                        10ULL,
                                        100ULL,
                                        1000ULL,
                                        10000ULL,
                                        100000ULL,
                                        1000000ULL,
                                        10000000ULL,
                                        100000000ULL,
                                        1000000000ULL,
                                        10000000000ULL,
                                        100000000000ULL,
                                        1000000000000ULL,
                                        10000000000000ULL,
                                        100000000000000ULL,
                                        1000000000000000ULL};
    // Written as a negated comparison so that NaN is turned away as well.
    if (places < 0 || places > 15 || !(std::fabs(value) < 1e15)) return false;
    if (value == 0) {
        out = 0.0;
        return true;
    }
    // An amount whose scaled value is small and clear of a half: its 15
    // digits are within 1e-8 of it there, so they round to the integer it
    // rounds to, and the division is the same.
    const double ten = static_cast<double>(kTen[places]);  // exact up to 10^15
    if (const double scaled = value * ten; std::fabs(scaled) < 1e7) {
        const double whole = std::trunc(scaled);
        // Near a half the product cannot be trusted to show the side: 1.005 * 100 comes out just
        // under 100.5. Such values go on to the digits below. For the others the tie rule of
        // nearbyint has no influence, so 12.347 at 2 places is 1234.7, then 1235, then 12.35.
        if (std::fabs(std::fabs(scaled - whole) - 0.5) > 1e-6) {
            const double r = std::nearbyint(scaled);
            // A negative value that rounds to nothing would give -0.0; it is returned as plain
            // 0.0.
            out = r == 0 ? 0.0 : r / ten;
            return true;
        }
    }
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    // Confirms the layout the fixed indexes rely on: one digit, the point at 1, fourteen digits
    // from 2 to 15, 'e' at 16 and the exponent's sign at 17.
    if (r.ec != std::errc() || r.ptr - buf < 18 || buf[1] != '.' || buf[16] != 'e') return false;
    uint64_t n = static_cast<uint64_t>(buf[0] - '0');
    for (int i = 2; i < 16; ++i) n = n * 10 + static_cast<uint64_t>(buf[i] - '0');
    int e10 = 0;
    // from_chars takes a '-' but not a '+', so a '+' is stepped over.
    if (std::from_chars(buf + 17 + (buf[17] == '+'), r.ptr, e10).ec != std::errc()) return false;
    // value = n * 10^k; the digits past `places` are dropped, rounding half
    // away from zero, and what is left is kept * 10^-div.
    const int k = e10 - 14;
    const int drop = -places - k;
    uint64_t kept = n;
    int div = -k;
    if (drop > 15) {
        kept = 0;  // n < 10^15 <= half of 10^drop
    } else if (drop > 0) {
        const uint64_t unit = kTen[drop];
        // For 1.005 at 2 places n is 100500000000000 and k is -14, so drop is 12 and unit 10^12. n
        // / unit is 100, and twice the remainder equals unit, so kept is 101. With div 2 the
        // result is 1.01.
        kept = n / unit + ((n % unit) * 2 >= unit ? 1 : 0);
        div = places;
    }
    if (kept == 0) {
        out = 0.0;
        return true;
    }
    // div is negative when the fifteen digits round up to 1e15: 999999999999999.9 gives k = 1. The
    // caller then takes the general path.
    if (div < 0 || div > 15) return false;
    // Both exact (fewer than 2^53, a power of ten up to 10^15): one
    // correctly rounded division, as the decimal text's conversion.
    const double q = static_cast<double>(kept) / static_cast<double>(kTen[div]);
    out = value < 0 ? -q : q;
    return true;
}

}  // namespace

double SimpleRoundTo(double value, int digit) {
    if (!std::isfinite(value)) return value;
    if (double fast; RoundToPlaces(value, -digit, fast)) return fast;
    Dec d = DecForRounding(value);
    RoundPlaces(d, -digit, RoundMode::HalfAway);
    return DecToDouble(d);
}

int64_t Round(double value) {
    // The bound lies just under the int64_t maximum of about 9.223e18, so the casts below cannot
    // go out of range.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        throw EConvertError("Operação inválida com número de ponto flutuante");
    const double f = std::fabs(value - std::trunc(value));
    // Values clear of a half take the direct way. Those near one, and all from 1e15 up, go through
    // the decimal digits with half to even: 2.5 gives 2 and 3.5 gives 4. 3.4999999999999996 reads
    // as 3.5 at fifteen digits and also gives 4, where nearbyint alone would give 3.
    if (std::fabs(value) < 1e15 && std::fabs(f - 0.5) > 1e-6)
        return static_cast<int64_t>(std::nearbyint(value));
    return static_cast<int64_t>(RoundTo(value, 0));
}

// Works on the binary value, not on its fifteen digits, so 2.9999999999999996 gives 2. The cut is
// toward zero: -2.7 gives -2.
int64_t Trunc(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        throw EConvertError("Operação inválida com número de ponto flutuante");
    return static_cast<int64_t>(value);
}

// The fraction keeps the sign of the value: -2.75 gives -0.75.
double Frac(double value) { return value - std::trunc(value); }

double Int(double value) { return std::trunc(value); }

// ---------------------------------------------------------------------------
// Numbers to text

std::string FormatFloat(const std::string& mask, double value, const FormatSettings& fs) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // An empty mask means the general form with up to 15 significant digits, not an empty text.
    if (mask.empty()) return FloatToStr(value, fs);
    return FormatDec(mask, DecForRounding(value), fs);
}

std::string FormatCurr(const std::string& mask, Currency value, const FormatSettings& fs) {
    if (mask.empty()) return CurrToStr(value, fs);
    // The mask is applied to the stored integer, so a large amount keeps all four decimals, which
    // a double might not.
    return FormatDec(mask, DecFromScaled(value.scaled, 4), fs);
}

// Fifteen digits drop the binary noise: 0.1 + 0.2 is written as 0.3 with the separator of fs.
std::string FloatToStr(double value, const FormatSettings& fs) { return GeneralText(value, 15, fs); }

// Never uses an exponent, however large the amount. The decimals are exact and lose their trailing
// zeros, so 12.5000 keeps a single one.
std::string CurrToStr(Currency value, const FormatSettings& fs) {
    const Dec d = DecFromScaled(value.scaled, 4);
    if (d.IsZero()) return "0";
    std::string ip = IntDigits(d);
    std::string out = d.neg ? "-" : "";
    out += ip.empty() ? "0" : ip;
    const std::string frac = TrimFrac(FracDigits(d, 4));
    if (!frac.empty()) {
        out += fs.DecimalSeparator;
        out += frac;
    }
    return out;
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

// A negative value is written as its 64-bit two's complement, so -1 is sixteen F's. digits is a
// minimum width and never cuts: 255 with 4 is "00FF".
std::string IntToHex(int64_t value, int digits) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<uint64_t>(value), 16);
    std::string s(buf, r.ptr);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (static_cast<int>(s.size()) < digits) s.insert(0, digits - s.size(), '0');
    return s;
}

// ---------------------------------------------------------------------------
// Text to numbers

bool TryStrToFloat(const std::string& text, double& out, const FormatSettings& fs) {
    std::string n;
    if (!NormalizeNumber(text, fs.DecimalSeparator, n)) return false;
    double v = 0;
    auto r = std::from_chars(n.data(), n.data() + n.size(), v);
    // The whole text must be consumed and the result must be in range; "1e999" fails here although
    // its grammar is right. out is written only on success.
    if (r.ec != std::errc() || r.ptr != n.data() + n.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

double StrToFloat(const std::string& text, const FormatSettings& fs) {
    double v;
    // v has no value until the call succeeds; BadFloat does not return, so it is never read unset.
    if (!TryStrToFloat(text, v, fs)) BadFloat(text);
    return v;
}

double StrToFloatDef(const std::string& text, double def, const FormatSettings& fs) {
    double v;
    return TryStrToFloat(text, v, fs) ? v : def;
}

bool TryStrToCurr(const std::string& text, Currency& out, const FormatSettings& fs) {
    std::string n;
    if (!NormalizeNumber(text, fs.DecimalSeparator, n)) return false;
    double v = 0;
    auto r = std::from_chars(n.data(), n.data() + n.size(), v);
    // The same bound that FromDouble checks, tested first so that an amount too large returns
    // false instead of throwing. Decimals beyond the fourth are not an error: FromDouble rounds
    // them half to even.
    if (r.ec != std::errc() || !std::isfinite(v) || std::fabs(v) >= 922337203685477.0) return false;
    out = Currency::FromDouble(v);
    return true;
}

Currency StrToCurrDef(const std::string& text, Currency def, const FormatSettings& fs) {
    Currency c;
    return TryStrToCurr(text, c, fs) ? c : def;
}

Currency StrToCurr(const std::string& text, const FormatSettings& fs) {
    Currency c;
    if (!TryStrToCurr(text, c, fs)) BadFloat(text);
    return c;
}

// Accepts leading blanks, one sign and a '$' or "0x" prefix; "-$10" is -16. Trailing blanks make
// it fail, because the digits must reach the end of the text.
bool TryStrToInt64(const std::string& text, int64_t& out) {
    size_t i = 0;
    const size_t e = text.size();
    while (i < e && IsBlank(text[i])) ++i;
    bool neg = false;
    if (i < e && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
    int base = 10;
    if (i < e && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < e && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Catches an empty text, a lone sign and a prefix with no digits after it.
    if (i >= e) return false;
    uint64_t v = 0;
    // Parsing into an unsigned value makes from_chars refuse a second sign, so "--5" fails, and
    // leaves room for the magnitude of the smallest int64_t.
    auto r = std::from_chars(text.data() + i, text.data() + e, v, base);
    if (r.ec != std::errc() || r.ptr != text.data() + e) return false;
    if (base == 16 && !neg) {
        out = static_cast<int64_t>(v);  // "$FFFFFFFFFFFFFFFF" is -1, as the original read it
        return true;
    }
    if (neg) {
        // A negative number may have a magnitude one above INT64_MAX, which is exactly the
        // smallest int64_t; the unsigned subtraction below yields it without signed overflow.
        if (v > static_cast<uint64_t>(INT64_MAX) + 1) return false;
        out = static_cast<int64_t>(0 - v);
    } else {
        if (v > static_cast<uint64_t>(INT64_MAX)) return false;
        out = static_cast<int64_t>(v);
    }
    return true;
}

bool TryStrToInt(const std::string& text, int& out) {
    int64_t v;
    // The range test is made on the 64-bit value, for hexadecimal too: "$FFFFFFFF" reads as
    // 4294967295 and is refused, not taken as -1.
    if (!TryStrToInt64(text, v) || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

int StrToInt(const std::string& text) {
    int v;
    if (!TryStrToInt(text, v)) BadInteger(text);
    return v;
}

int StrToIntDef(const std::string& text, int def) {
    int v;
    return TryStrToInt(text, v) ? v : def;
}

int64_t StrToInt64(const std::string& text) {
    int64_t v;
    if (!TryStrToInt64(text, v)) BadInteger(text);
    return v;
}

int64_t StrToInt64Def(const std::string& text, int64_t def) {
    int64_t v;
    return TryStrToInt64(text, v) ? v : def;
}

bool TryStrToBool(const std::string& text, bool& out) {
    std::string t;
    for (char c : text) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t b = t.find_first_not_of(" \t");
    size_t e = t.find_last_not_of(" \t");
    // A text of blanks alone becomes empty and fails every test below, so it is not read as false.
    t = b == std::string::npos ? "" : t.substr(b, e - b + 1);
    if (t == "true") {
        out = true;
        return true;
    }
    if (t == "false") {
        out = false;
        return true;
    }
    double v;
    // Trying both settings lets either ',' or '.' be the decimal separator. Any number other than
    // zero is true, so the "-1" and "0" written by BoolToStr read back correctly.
    if (TryStrToFloat(t, v, FormatSettings::PtBR()) || TryStrToFloat(t, v, FormatSettings::Invariant())) {
        out = v != 0;
        return true;
    }
    return false;
}

bool StrToBool(const std::string& text) {
    bool b;
    if (!TryStrToBool(text, b)) throw EConvertError("'" + text + "' não é um valor lógico válido");
    return b;
}

bool StrToBoolDef(const std::string& text, bool def) {
    bool b;
    return TryStrToBool(text, b) ? b : def;
}

std::string BoolToStr(bool value, bool useBoolStrs) {
    if (useBoolStrs) return value ? "True" : "False";
    return value ? "-1" : "0";
}

// ---------------------------------------------------------------------------
// Format

namespace {

[[noreturn]] void BadFormat(const std::string& spec) {
    throw EConvertError("Formato '" + spec + "' inválido ou incompatível com o argumento");
}

// The largest argument index, width or precision a format takes: far above
// any line or field a screen or layout formats.
constexpr int kMaxFormatNumber = 4096;

// Expects an amount already rounded to decimals. The sign is taken off before the digits are
// written and then placed by the pattern: with the Invariant settings, -1234.5 at 2 decimals uses
// pattern 1 and puts '-' before the symbol and "1,234.50". An amount rounded to zero carries no
// sign and uses the positive layout.
std::string CurrencyText(const Dec& rounded, int decimals, const FormatSettings& fs) {
    Dec a = rounded;
    a.neg = false;
    const std::string n = FixedText(a, decimals, true, fs);
    const std::string& c = fs.CurrencyString;
    if (!rounded.neg) {
        switch (fs.CurrencyFormat) {
            case 0: return c + n;
            case 1: return n + c;
            case 3: return n + " " + c;
            // Also serves pattern 2 and any value outside the known range, as the last case of the
            // second switch does for pattern 9.
            default: return c + " " + n;
        }
    }
    switch (fs.NegCurrFormat) {
        case 0: return "(" + c + n + ")";
        case 1: return "-" + c + n;
        case 2: return c + "-" + n;
        case 3: return c + n + "-";
        case 4: return "(" + n + c + ")";
        case 5: return "-" + n + c;
        case 6: return n + "-" + c;
        case 7: return n + c + "-";
        case 8: return "-" + n + " " + c;
        case 10: return n + " " + c + "-";
        case 11: return c + " " + n + "-";
        case 12: return c + " -" + n;
        case 13: return n + "- " + c;
        case 14: return "(" + c + " " + n + ")";
        case 15: return "(" + n + " " + c + ")";
        default: return "-" + c + " " + n;
    }
}

}  // namespace

// A specifier is read in the fixed order index and ':', '-', width, '.' and precision, then the
// type letter in either case. The argument's type must suit the letter; nothing is converted from
// text to number.
std::string Format(const std::string& fmt, const std::vector<Variant>& args, const FormatSettings& fs) {
    std::string out;
    // The argument the next specifier takes. An explicit index moves it and later specifiers carry
    // on from there, so "%1:s %s" uses arguments 1 and 2, counted from 0.
    size_t argIndex = 0;
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%') {
            out += fmt[i];
            continue;
        }
        const size_t start = i++;
        if (i < fmt.size() && fmt[i] == '%') {
            out += '%';
            continue;
        }
        // Digits of an index, width or precision; one past the bound is
        // refused before it can overflow or ask for a gigantic text.
        auto digits = [&](size_t& at, int& value) -> bool {
            bool any = false;
            value = 0;
            while (at < fmt.size() && fmt[at] >= '0' && fmt[at] <= '9') {
                value = value * 10 + (fmt[at++] - '0');
                any = true;
                // Checked after each digit, so value never goes past 40969 and cannot overflow
                // however long the run is.
                if (value > kMaxFormatNumber) BadFormat(fmt.substr(start, at - start));
            }
            return any;
        };
        auto readNumber = [&](int& value) -> bool {
            if (i < fmt.size() && fmt[i] == '*') {
                ++i;
                // A '*' uses up an argument of its own, ahead of the one being formatted, and that
                // argument must be an integer.
                if (argIndex >= args.size() || args[argIndex].Type() != VarType::Integer)
                    BadFormat(fmt.substr(start, i - start));
                const int64_t v = args[argIndex++].AsInteger();
                // Negative numbers within the bound pass: a negative width then pads nothing, and
                // a negative precision acts as if none was given.
                if (v > kMaxFormatNumber || v < -kMaxFormatNumber) BadFormat(fmt.substr(start, i - start));
                value = static_cast<int>(v);
                return true;
            }
            return digits(i, value);
        };
        int n = 0;
        bool left = false;
        int width = -1, prec = -1;
        {
            // The digits may be an index or a width, and only a ':' after them tells which. They
            // are read through the copy j, so without a ':' i has not moved and the width is read
            // from the same place.
            size_t j = i;
            int index = 0;
            if (digits(j, index) && j < fmt.size() && fmt[j] == ':') {
                argIndex = static_cast<size_t>(index);
                i = j + 1;
            }
        }
        if (i < fmt.size() && fmt[i] == '-') {
            left = true;
            ++i;
        }
        if (readNumber(n)) width = n;
        if (i < fmt.size() && fmt[i] == '.') {
            ++i;
            // A '.' with no number after it is precision 0, which differs from no precision at
            // all: "%.f" shows no decimals and "%f" shows two.
            if (readNumber(n)) prec = n;
            else prec = 0;
        }
        if (i >= fmt.size()) BadFormat(fmt.substr(start));
        const char type = static_cast<char>(std::tolower(static_cast<unsigned char>(fmt[i])));
        const std::string spec = fmt.substr(start, i - start + 1);
        if (argIndex >= args.size()) throw EConvertError("No argument for format '" + spec + "'");
        const Variant& a = args[argIndex++];
        std::string piece;
        switch (type) {
            case 'd':
            case 'u': {
                if (a.Type() != VarType::Integer) BadFormat(spec);
                int64_t v = a.AsInteger();
                // For 'u' a negative value is reduced to its low 32 bits, so -1 prints as
                // 4294967295.
                if (type == 'u' && v < 0) v = static_cast<int64_t>(static_cast<uint32_t>(v));
                // Adding 1 before negating keeps the smallest int64_t from overflowing; the 1ULL
                // then restores the magnitude in unsigned arithmetic. For -5 that is 4 + 1.
                std::string digits = std::to_string(v < 0 ? -(v + 1) + 1ULL : static_cast<uint64_t>(v));
                // Precision is a minimum number of digits and leaves out the sign: -42 with "%.5d"
                // gives "-00042".
                if (prec > 0 && static_cast<int>(digits.size()) < prec) digits.insert(0, prec - digits.size(), '0');
                piece = (v < 0 ? "-" : "") + digits;
                break;
            }
            case 'x': {
                if (a.Type() != VarType::Integer) BadFormat(spec);
                piece = IntToHex(a.AsInteger(), prec > 0 ? prec : 1);
                break;
            }
            case 'p': {
                if (a.Type() != VarType::Integer) BadFormat(spec);
                piece = IntToHex(a.AsInteger(), 16);
                break;
            }
            case 'f':
            case 'n':
            case 'm':
            case 'e':
            case 'g': {
                if (!a.IsNumeric()) BadFormat(spec);
                // A Currency argument keeps its exact decimals; other numeric types go through the
                // digits of a double. The 'g' form does not use d and formats the double directly.
                Dec d = a.Type() == VarType::Currency ? DecFromScaled(a.AsCurrency().scaled, 4)
                                                      : DecForRounding(a.AsFloat());
                if (type == 'g') {
                    piece = GeneralText(a.AsFloat(), prec > 0 && prec < 18 ? prec : 15, fs);
                } else if (type == 'e') {
                    // Here precision counts all significant digits, the one before the point
                    // included: 1234.5 with "%.3e" has mantissa digits 1, 2 and 3 and the exponent
                    // "E+003".
                    const int digits = prec > 0 && prec < 18 ? prec : 15;
                    RoundDigits(d, digits, RoundMode::HalfAway);
                    int e = d.IsZero() ? 0 : d.exp - 1;
                    // Putting the point after the first digit makes FracDigits start at the second
                    // one. The real exponent was saved in e on the line before.
                    d.exp = 1;
                    std::string m = d.neg ? "-" : "";
                    m += DigitAt(d, 0);
                    if (digits > 1) {
                        m += fs.DecimalSeparator;
                        m += FracDigits(d, digits - 1);
                    }
                    std::string es = std::to_string(std::abs(e));
                    if (es.size() < 3) es.insert(0, 3 - es.size(), '0');
                    piece = m + "E" + (e < 0 ? "-" : "+") + es;
                } else {
                    const int decimals = prec >= 0 ? prec : (type == 'm' ? fs.CurrencyDecimals : 2);
                    // Rounding comes before the sign is read, so -0.001 with "%.2f" has become
                    // zero and prints without a '-'.
                    RoundPlaces(d, decimals, RoundMode::HalfAway);
                    if (type == 'm') {
                        piece = CurrencyText(d, decimals, fs);
                    } else {
                        piece = (d.neg ? "-" : "") + FixedText(d, decimals, type == 'n', fs);
                    }
                }
                break;
            }
            case 's': {
                piece = a.AsString();
                if (prec >= 0) piece = Copy(piece, 1, prec);
                break;
            }
            default:
                BadFormat(spec);
        }
        const size_t len = static_cast<size_t>(Length(piece));
        // Width is a minimum: a longer piece is written whole. Padding is always spaces, on the
        // left unless '-' was given.
        if (width > 0 && static_cast<size_t>(width) > len) {
            const std::string pad(static_cast<size_t>(width) - len, ' ');
            piece = left ? piece + pad : pad + piece;
        }
        out += piece;
    }
    return out;
}

}  // namespace rtl
