// TO_CHAR / TO_DATE / TO_NUMBER with Oracle's format models and the
// session's NLS settings (decimal and group characters, date language).
#include <cmath>
#include <cstring>

#include "platform/oracle/engine.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/strings.h"

namespace ora {

namespace {

// Name tables stay in upper case UTF-8 and calendar order, so month mo is at index mo - 1.
// FormatDate lowers the case on output, and ParseDate raises the input to upper case before
// comparing, so a mixed-case entry here could not be matched on input.
const char* kMonthsPt[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                           "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
const char* kMonPt[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
const char* kMonthsEn[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                           "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* kMonEn[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// Weekday tables start at Sunday, index 0, to fit the dow value in FormatDate. Both languages must
// keep the same order because one index serves either table.
const char* kDaysPt[] = {"DOMINGO",      "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
                         "QUINTA-FEIRA", "SEXTA-FEIRA",   "SÁBADO"};
const char* kDyPt[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};
const char* kDaysEn[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
const char* kDyEn[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

// The search is a case-sensitive substring test, so "AMERICAN" is found inside a longer setting.
// Any value with neither word, an empty one included, selects the Portuguese names. ParseDate does
// not call this and tries both languages.
bool English(const Session& s) {
    std::string l = s.Nls("NLS_DATE_LANGUAGE");
    return l.find("AMERICAN") != std::string::npos || l.find("ENGLISH") != std::string::npos;
}

// Applies the letter case of the format element: "MONTH", "Month", "month".
std::string CaseLike(const std::string& upperWord, const std::string& elem) {
    bool firstUp = isupper(static_cast<unsigned char>(elem[0]));
    bool secondUp = elem.size() > 1 && isupper(static_cast<unsigned char>(elem[1]));
    if (firstUp && secondUp) return upperWord;
    std::string r;
    bool first = true;
    for (size_t i = 0; i < upperWord.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(upperWord[i]);
        // A letter such as Ç is two bytes, 0xC3 0x87, and tolower works on single bytes, so the
        // pair is handled together. Adding 0x20 to the second byte gives the lower-case letter:
        // 0x87 becomes 0xA7, and "MARÇO" under "Month" becomes "Março". The extra ++i steps over
        // that second byte.
        if (c == 0xC3 && i + 1 < upperWord.size()) {  // Latin-1 letters in UTF-8
            unsigned char d = static_cast<unsigned char>(upperWord[i + 1]);
            r += static_cast<char>(c);
            r += static_cast<char>((first && firstUp) ? d : (d >= 0x80 && d <= 0x9E ? d + 0x20 : d));
            ++i;
            first = false;
            continue;
        }
        if (first && firstUp) r += static_cast<char>(c);
        else r += static_cast<char>(tolower(c));
        // The letter after a hyphen or blank counts as a first letter again, which gives compound
        // day names a capital in both halves.
        first = (c == '-' || c == ' ');
    }
    return r;
}

// The width is measured with rtl::Length rather than s.size(), because the accented table words
// hold more bytes than letters. Text already at or past the width is returned uncut.
std::string Pad(std::string s, size_t width) {
    const size_t n = static_cast<size_t>(rtl::Length(s));
    if (n < width) s.append(width - n, ' ');
    return s;
}

// Zeros are added to the absolute value and the sign goes in front afterwards, so -5 at width 4
// gives "-0005", with the sign outside the width. Under FM no zeros are added. A value longer than
// width keeps all its digits.
std::string Num(int v, int width, bool fm) {
    std::string s = std::to_string(v < 0 ? -v : v);
    if (!fm)
        while (static_cast<int>(s.size()) < width) s = "0" + s;
    return (v < 0 ? "-" : "") + s;
}

// Only the format side is raised to upper case, so elem must be passed in upper case. The length
// test comes first so that an element cut off by the end of the format is a mismatch and not a
// read past the string.
bool Match(const std::string& f, size_t i, const char* elem) {
    size_t n = strlen(elem);
    if (i + n > f.size()) return false;
    for (size_t k = 0; k < n; ++k)
        if (toupper(static_cast<unsigned char>(f[i + k])) != elem[k]) return false;
    return true;
}

}  // namespace

// Walks the format from left to right and appends the text for one element, quoted literal or
// punctuation mark per pass. An empty format falls back to the session's NLS_DATE_FORMAT. A letter
// that starts no known element raises ORA-01821.
std::string FormatDate(double dt, const std::string& fmtIn, const Session& s) {
    std::string fmt = fmtIn.empty() ? s.Nls("NLS_DATE_FORMAT") : fmtIn;
    int y, mo, d, h, mi, se, ms;
    // Oracle DATE holds whole seconds: round the fraction once.
    double rounded = std::floor(dt * 86400.0 + 0.5) / 86400.0;
    // Rounding can carry into the next minute or day, so the fields are decoded from the rounded
    // value and not from dt. The added 1e-9 day, about 0.09 ms, keeps a fraction stored just below
    // a whole second from decoding as the second before.
    rtl::DecodeDateTime(rounded + 1e-9, y, mo, d, h, mi, se, ms);
    int dow = rtl::DayOfWeek(rounded) - 1;  // 0 = Sunday
    bool en = English(s);
    bool fm = false;
    std::string out;
    size_t i = 0;
    while (i < fmt.size()) {
        char c = fmt[i];
        // Quoted text is copied without its quotes. With no closing quote, the rest of the format
        // is taken as the literal and i ends past the format, which stops the loop.
        if (c == '"') {
            size_t j = fmt.find('"', i + 1);
            if (j == std::string::npos) j = fmt.size();
            out += fmt.substr(i + 1, j - i - 1);
            i = j + 1;
            continue;
        }
        std::string elem;
        // On a match, take advances i and stores the element as written in elem, whose case
        // CaseLike needs later. The chain below stops at the first match, so longer elements must
        // be tested before their prefixes: YYYY before YY, MONTH before MON, DDD and DAY before D,
        // HH24 before HH, SSSSS before SS.
        auto take = [&](const char* e) {
            if (Match(fmt, i, e)) {
                elem = fmt.substr(i, strlen(e));
                i += strlen(e);
                return true;
            }
            return false;
        };
        if (take("FM")) {
            // FM is a switch that holds until the next FM: "FMDD FMMM" on 5 March gives "5 03".
            fm = !fm;
        } else if (take("YYYY") || take("RRRR")) {
            out += Num(y, 4, fm);
        } else if (take("YYY")) {
            out += Num(y % 1000, 3, fm);
        } else if (take("YY") || take("RR")) {
            out += Num(y % 100, 2, fm);
        } else if (take("MONTH")) {
            std::string m = (en ? kMonthsEn : kMonthsPt)[mo - 1];
            m = CaseLike(m, elem);
            // Without FM, names are filled with blanks to the longest name in the table, so
            // columns line up. Nine fits both month tables, while the longest day name is 9
            // letters in English and 13 in Portuguese.
            out += fm ? m : Pad(m, 9);
        } else if (take("MON")) {
            out += CaseLike((en ? kMonEn : kMonPt)[mo - 1], elem);
        } else if (take("MM")) {
            out += Num(mo, 2, fm);
        } else if (take("DDD")) {
            // The difference from 1 January is zero-based, hence the + 1: 1 February is 31 days
            // later and prints as 032.
            int doy = static_cast<int>(std::floor(rounded) - rtl::EncodeDate(y, 1, 1)) + 1;
            out += Num(doy, 3, fm);
        } else if (take("DAY")) {
            std::string n = CaseLike((en ? kDaysEn : kDaysPt)[dow], elem);
            out += fm ? n : Pad(n, en ? 9 : 13);
        } else if (take("DY")) {
            out += CaseLike((en ? kDyEn : kDyPt)[dow], elem);
        } else if (take("DD")) {
            out += Num(d, 2, fm);
        } else if (take("D")) {
            out += std::to_string(dow + 1);
        } else if (take("HH24")) {
            out += Num(h, 2, fm);
        } else if (take("HH12") || take("HH")) {
            // Hours 0 and 12 both print as 12, and 13 prints as 01.
            int h12 = h % 12 == 0 ? 12 : h % 12;
            out += Num(h12, 2, fm);
        } else if (take("MI")) {
            out += Num(mi, 2, fm);
        } else if (take("SSSSS")) {
            // Seconds since midnight: 01:02:03 is 3600 + 120 + 3 and prints as 03723.
            out += Num(h * 3600 + mi * 60 + se, 5, fm);
        } else if (take("SS")) {
            out += Num(se, 2, fm);
        } else if (take("AM") || take("PM")) {
            // AM and PM in the format are interchangeable, since the hour decides which text is
            // written. The result is in upper case whatever the case of the element.
            out += h < 12 ? "AM" : "PM";
        } else if (take("A.M.") || take("P.M.")) {
            out += h < 12 ? "A.M." : "P.M.";
        } else if (take("Q")) {
            out += std::to_string((mo - 1) / 3 + 1);
        } else if (take("WW")) {
            // Weeks are counted from 1 January whatever weekday that is. doy is zero-based here,
            // so 1 to 7 January fall in week 1 and 8 January (7 / 7 + 1) begins week 2.
            int doy = static_cast<int>(std::floor(rounded) - rtl::EncodeDate(y, 1, 1));
            out += Num(doy / 7 + 1, 2, fm);
        } else if (take("J")) {
            out += std::to_string(static_cast<int64_t>(std::floor(rounded)) + 2415019);
        } else if (isalpha(static_cast<unsigned char>(c))) {
            throw db::EDatabaseError("ORA-01821: date format not recognized", 1821);
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Reads text under control of the format, with p as the position in text and i as the position in
// the format. Bad input returns false and puts the Oracle message in *err when err is not null,
// while an unknown format element throws. out is written only on success. Month and day names are
// accepted in Portuguese or English whatever the session's language.
bool ParseDate(const std::string& text, const std::string& fmtIn, const Session& s, double& out, std::string* err) {
    std::string fmt = fmtIn.empty() ? s.Nls("NLS_DATE_FORMAT") : fmtIn;
    double now = 0;
    int cy, cm, cd;
    {
        time_t t = time(nullptr);
        struct tm lt;
        localtime_r(&t, &lt);
        cy = lt.tm_year + 1900;
        cm = lt.tm_mon + 1;
        cd = lt.tm_mday;
        (void)now;
        (void)cd;
    }
    // Fields the format or the input leaves out keep these values: the current local year and
    // month, day 1, midnight.
    int y = cy, mo = cm, d = 1, h = 0, mi = 0, se = 0;
    bool pm = false, hasAmPm = false;
    size_t p = 0;
    auto fail = [&](const char* msg) {
        if (err) *err = msg;
        return false;
    };
    auto skipSpaces = [&] {
        while (p < text.size() && text[p] == ' ') ++p;
    };
    // Reads at most maxDigits digits, so fields without separators can be told apart: "05032024"
    // under DDMMYYYY yields 05, 03 and 2024. A minus sign is taken only for four-digit fields,
    // which is why the checks on minutes and seconds below test just the upper limit. v is left
    // alone when no digit is found.
    auto readNum = [&](int maxDigits, int& v) {
        skipSpaces();
        bool neg = false;
        if (p < text.size() && text[p] == '-' && maxDigits >= 4) {
            neg = true;
            ++p;
        }
        size_t start = p;
        int r = 0;
        while (p < text.size() && p - start < static_cast<size_t>(maxDigits) && isdigit(static_cast<unsigned char>(text[p])))
            r = r * 10 + (text[p++] - '0');
        if (p == start) return false;
        v = neg ? -r : r;
        return true;
    };
    // Compares the input at p with each name in turn. On failure p has moved past blanks at most,
    // so callers can try another table from the same place.
    auto readName = [&](const char* const* names, int count, int& idx) {
        skipSpaces();
        for (int k = 0; k < count; ++k) {
            size_t n = strlen(names[k]);
            if (p + n <= text.size()) {
                std::string part = text.substr(p, n);
                for (auto& ch : part) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
                // accented letters compared as written (upper case in the tables)
                std::string cand = names[k];
                std::string up;
                for (size_t q = 0; q < part.size(); ++q) {
                    unsigned char ch = static_cast<unsigned char>(part[q]);
                    // toupper works on single bytes, so the second byte of an accented letter is
                    // raised by hand: ç, 0xC3 0xA7, becomes 0xC3 0x87 and then equals the Ç in
                    // "MARÇO".
                    if (q > 0 && static_cast<unsigned char>(part[q - 1]) == 0xC3 && ch >= 0xA0 && ch <= 0xBE) ch -= 0x20;
                    up += static_cast<char>(ch);
                }
                if (up == cand) {
                    idx = k;
                    p += n;
                    return true;
                }
            }
        }
        return false;
    };
    size_t i = 0;
    while (i < fmt.size()) {
        char c = fmt[i];
        auto take = [&](const char* e) {
            if (Match(fmt, i, e)) {
                i += strlen(e);
                return true;
            }
            return false;
        };
        if (c == '"') {
            size_t j = fmt.find('"', i + 1);
            if (j == std::string::npos) j = fmt.size();
            size_t n = j - i - 1;
            // A quoted literal must appear in the input exactly, case included, unlike
            // punctuation, which is matched loosely further down.
            if (text.compare(p, n, fmt, i + 1, n) != 0) return fail("ORA-01861: literal does not match format string");
            p += n;
            i = j + 1;
            continue;
        }
        // Both modifiers are accepted and skipped, and neither changes how the input is read.
        if (take("FM") || take("FX")) continue;
        if (take("YYYY") || take("SYYYY")) {
            if (!readNum(4, y)) return fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
        } else if (take("RRRR")) {
            size_t start = p;
            if (!readNum(4, y)) return fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
            // A year of one or two digits goes to the century window: 49 becomes 2049 and 50
            // becomes 1950. Longer years are kept as written.
            if (p - start <= 2) y = y < 50 ? 2000 + y : 1900 + y;
        } else if (take("RR") || take("YY")) {
            // A four-digit year is accepted where the picture has two digits.
            bool rr = toupper(static_cast<unsigned char>(fmt[i - 1])) == 'R';
            size_t start = p;
            if (!readNum(4, y)) return fail("ORA-01858: a non-numeric character was found where a numeric was expected");
            if (p - start <= 2) y = rr ? (y < 50 ? 2000 + y : 1900 + y) : cy / 100 * 100 + y;
        } else if (take("MONTH")) {
            int k;
            if (!readName(kMonthsPt, 12, k) && !readName(kMonthsEn, 12, k)) return fail("ORA-01843: not a valid month");
            mo = k + 1;
        } else if (take("MON")) {
            int k;
            if (!readName(kMonPt, 12, k) && !readName(kMonEn, 12, k)) return fail("ORA-01843: not a valid month");
            mo = k + 1;
        } else if (take("MM")) {
            if (!readNum(2, mo)) return fail("ORA-01858: a non-numeric character was found where a numeric was expected");
            if (mo < 1 || mo > 12) return fail("ORA-01843: not a valid month");
        } else if (take("DDD")) {
            int doy;
            if (!readNum(3, doy)) return fail("ORA-01858: a non-numeric character was found where a numeric was expected");
            // The day of the year is held as a day of January and resolved after the loop by
            // adding d - 1 to 1 January. Day 60 of a leap year is 1 January plus 59 days, 29
            // February.
            mo = 1;
            d = doy;
        } else if (take("DAY") || take("DY")) {
            int k;
            // Full names must be tried before the short ones, or "SEGUNDA-FEIRA" would match "SEG"
            // and leave "UNDA-FEIRA" unread. The day found is not used in building the date.
            if (!readName(kDaysPt, 7, k) && !readName(kDaysEn, 7, k) && !readName(kDyPt, 7, k) && !readName(kDyEn, 7, k))
                return fail("ORA-01846: not a valid day of the week");
        } else if (take("DD")) {
            if (!readNum(2, d)) return fail("ORA-01858: a non-numeric character was found where a numeric was expected");
        } else if (take("HH24")) {
            if (!readNum(2, h)) return fail("ORA-01858: a non-numeric character was found where a numeric was expected");
            if (h > 23) return fail("ORA-01850: hour must be between 0 and 23");
        } else if (take("HH12") || take("HH")) {
            if (!readNum(2, h)) return fail("ORA-01858: a non-numeric character was found where a numeric was expected");
            if (h < 1 || h > 12) return fail("ORA-01849: hour must be between 1 and 12");
        } else if (take("MI")) {
            if (!readNum(2, mi)) return fail("ORA-01858: a non-numeric character was found where a numeric was expected");
            if (mi > 59) return fail("ORA-01851: minutes must be between 0 and 59");
        } else if (take("SS")) {
            if (!readNum(2, se)) return fail("ORA-01858: a non-numeric character was found where a numeric was expected");
            if (se > 59) return fail("ORA-01852: seconds must be between 0 and 59");
        } else if (take("AM") || take("PM")) {
            skipSpaces();
            hasAmPm = true;
            if (p + 2 <= text.size()) {
                std::string m = text.substr(p, 2);
                // Only the first letter is looked at, and two characters are consumed. The hour is
                // adjusted after the loop because the marker may come before the hour in the
                // format.
                pm = toupper(static_cast<unsigned char>(m[0])) == 'P';
                p += 2;
            }
        } else if (isalpha(static_cast<unsigned char>(c))) {
            throw db::EDatabaseError("ORA-01821: date format not recognized", 1821);
        } else {
            // Punctuation in the format matches any punctuation (or none) in the input.
            ++i;
            // At most one character of input is consumed, and none if a letter or digit stands
            // there, so "20240315" is read by YYYY-MM-DD as well as "2024/03/15".
            if (p < text.size() && !isalnum(static_cast<unsigned char>(text[p]))) ++p;
        }
        // "2024-05" under YYYY-MM-DD stops here after the month and gives 1 May 2024 at midnight.
        if (p >= text.size()) {
            // The input may end before the format: the rest takes defaults.
            bool rest = true;
            for (size_t k = i; k < fmt.size(); ++k)
                if (isalpha(static_cast<unsigned char>(fmt[k]))) rest = false;
            (void)rest;
            break;
        }
    }
    skipSpaces();
    // Trailing blanks are allowed, but any other text left once the format is used up is an error.
    if (p < text.size()) return fail("ORA-01830: date format picture ends before converting entire input string");
    if (hasAmPm) {
        // 12 PM stays 12 and 12 AM becomes 0; the other PM hours gain 12, so 3 PM is 15.
        if (pm && h < 12) h += 12;
        if (!pm && h == 12) h = 0;
    }
    if (y == 0) return fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    if (d < 1 || d > (mo == 1 && d > 31 ? 366 : rtl::DaysInAMonth(y, mo))) {
        if (!(mo == 1 && d <= 366 && d > 31))
            return fail("ORA-01847: day of month must be between 1 and last day of month");
    }
    double date;
    if (d > 31) date = rtl::EncodeDate(y, 1, 1) + (d - 1);
    else if (!rtl::TryEncodeDate(y, mo, d, date)) return fail("ORA-01847: day of month must be between 1 and last day of month");
    // The time of day is stored as a fraction of a day: 06:00:00 is 21600 / 86400, or 0.25.
    out = date + (h * 3600 + mi * 60 + se) / 86400.0;
    return true;
}

// Integers are printed from iv and not from v, because a double cannot hold every 64-bit integer
// exactly.
std::string NumberText(double v, bool isInt, int64_t iv, const Session& s) {
    if (isInt) return std::to_string(iv);
    if (std::isnan(v) || std::isinf(v)) return v > 0 ? "~" : "-~";
    char buf[64];
    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 prints as .3 and not as
    // 0.30000000000000004. The %g form turns to an exponent below 1e-4 or once the exponent
    // reaches 15, which the next branch handles.
    snprintf(buf, sizeof buf, "%.15g", v);
    std::string r = buf;
    if (r.find('e') != std::string::npos || r.find('E') != std::string::npos) {
        // Oracle writes large or tiny values in scientific notation as well.
        std::string nls = s.Nls("NLS_NUMERIC_CHARACTERS");
        char dec = nls.empty() ? '.' : nls[0];
        for (auto& ch : r)
            if (ch == '.') ch = dec;
        for (auto& ch : r)
            if (ch == 'e') ch = 'E';
        return r;
    }
    // Oracle drops the leading zero of a fraction: TO_CHAR(0.5) is ".5".
    if (r.rfind("0.", 0) == 0) r = r.substr(1);
    else if (r.rfind("-0.", 0) == 0) r = "-" + r.substr(2);
    // The decimal character is replaced last because the leading-zero test above looks for a
    // literal '.'.
    std::string nls = s.Nls("NLS_NUMERIC_CHARACTERS");
    char dec = nls.empty() ? '.' : nls[0];
    for (auto& ch : r)
        if (ch == '.') ch = dec;
    return r;
}

// Strips the modifiers from the ends of the picture, rounds the value to the picture's decimals,
// lays the digits into the positions and adds sign and currency at the end. The stripping order
// matters: FM is looked for at the very front, then S, and what remains after the currency must be
// digit positions and separators.
std::string FormatNumber(double v, const std::string& fmtIn, const Session& s) {
    std::string fmt = rtl::AsciiUpperCase(fmtIn);
    std::string nls = s.Nls("NLS_NUMERIC_CHARACTERS");
    char decChar = nls.size() >= 1 ? nls[0] : '.';
    char grpChar = nls.size() >= 2 ? nls[1] : ',';
    bool fm = false;
    if (fmt.rfind("FM", 0) == 0) {
        fm = true;
        fmt = fmt.substr(2);
    }
    bool signS = false, signMI = false, signPR = false;
    bool leadS = false;
    if (!fmt.empty() && fmt[0] == 'S') {
        signS = leadS = true;
        fmt = fmt.substr(1);
    } else if (fmt.size() >= 1 && fmt.back() == 'S') {
        signS = true;
        fmt.pop_back();
    }
    if (fmt.size() >= 2 && fmt.compare(fmt.size() - 2, 2, "MI") == 0) {
        signMI = true;
        fmt.resize(fmt.size() - 2);
    }
    if (fmt.size() >= 2 && fmt.compare(fmt.size() - 2, 2, "PR") == 0) {
        signPR = true;
        fmt.resize(fmt.size() - 2);
    }
    std::string currency;
    if (!fmt.empty() && (fmt[0] == '$' || fmt[0] == 'L')) {
        currency = fmt[0] == '$' ? "$" : "R$";
        fmt = fmt.substr(1);
    }
    // This test comes before the general picture check so that known but unsupported models report
    // ORA-03001 instead of ORA-01481.
    if (fmt.find('E') != std::string::npos || fmt.find('X') != std::string::npos || fmt.find('V') != std::string::npos)
        throw db::EDatabaseError("ORA-03001: unimplemented feature: number format " + fmtIn +
                                     " is not supported by the embedded server",
                                 3001);
    // Split integer and fraction parts of the picture.
    size_t decPos = std::string::npos;
    // The first D or point splits the picture. Its position is kept because D later prints the
    // session's decimal character and '.' prints a point.
    for (size_t i = 0; i < fmt.size(); ++i)
        if (fmt[i] == 'D' || fmt[i] == '.') {
            decPos = i;
            break;
        }
    std::string ipic = decPos == std::string::npos ? fmt : fmt.substr(0, decPos);
    std::string fpic = decPos == std::string::npos ? "" : fmt.substr(decPos + 1);
    for (char ch : ipic + fpic)
        if (ch != '9' && ch != '0' && ch != ',' && ch != 'G' && ch != 'D' && ch != '.')
            throw db::EDatabaseError("ORA-01481: invalid number format model", 1481);
    int fdigits = 0;
    for (char ch : fpic)
        if (ch == '9' || ch == '0') ++fdigits;
    bool neg = v < 0;
    double a = std::fabs(v);
    // Round half away from zero at the picture's precision.
    double scale = std::pow(10.0, fdigits);
    // The value is scaled to an integer before rounding. The extra 1e-9 makes up for products that
    // fall just short of a half: 1.005 * 100 is 100.49999999999999 in binary, and with it the
    // result is 101, printed as 1.01.
    double scaled = std::floor(a * scale + 0.5 + 1e-9);
    char buf[128];
    snprintf(buf, sizeof buf, "%.0f", scaled);
    // Zeros are put in front until there is at least one digit more than the decimals, so the
    // split below cannot run short: 0.05 with two decimals scales to "5", becomes "005" and splits
    // into "0" and "05".
    std::string digits = buf;
    while (static_cast<int>(digits.size()) <= fdigits) digits = "0" + digits;
    std::string idig = digits.substr(0, digits.size() - fdigits);
    std::string fdig = digits.substr(digits.size() - fdigits);
    // A zero integer part counts as no digits, so it takes up no '9' position and the picture
    // alone decides whether a zero is shown.
    if (idig == "0") idig = "";
    int ipicDigits = 0;
    for (char ch : ipic)
        if (ch == '9' || ch == '0') ++ipicDigits;
    // A number too large for the picture becomes a row of '#' as long as the picture plus the sign
    // position, less the two letters of FM: 1000 under "999" gives "####".
    if (static_cast<int>(idig.size()) > ipicDigits) {
        return std::string(fmtIn.size() + 1 - (fm ? 2 : 0), '#');
    }
    // Integer part, right to left.
    size_t firstZero = ipic.find('0');
    std::string ires;
    int di = static_cast<int>(idig.size()) - 1;
    int pos = static_cast<int>(ipic.size()) - 1;
    bool started = true;
    for (; pos >= 0; --pos) {
        char ch = ipic[pos];
        // From the first '0' in the picture rightwards, positions without a digit print a zero: 5
        // under "0999" gives "0005".
        bool forced = firstZero != std::string::npos && static_cast<size_t>(pos) >= firstZero;
        if (ch == '9' || ch == '0') {
            if (di >= 0) ires = idig[di--] + ires;
            else if (forced) ires = "0" + ires;
            else {
                ires = " " + ires;
                started = false;
            }
        } else {  // group separator
            // A separator appears only if digits remain to its left or zeros are forced there;
            // otherwise a blank keeps the width. Under "9G999", 1234 shows the separator and 12
            // does not. G prints the session's group character and ',' prints a comma.
            if (di >= 0 || forced) ires = std::string(1, ch == 'G' ? grpChar : ',') + ires;
            else ires = " " + ires;
        }
    }
    (void)started;
    // With no integer digits and a '9' picture, Oracle writes "0" only when
    // the fraction is empty.
    if (idig.empty() && firstZero == std::string::npos && fdigits == 0) {
        // Zero under "999" has left three blanks at this point, and the last one becomes the
        // digit: "  0".
        if (!ires.empty()) ires.back() = '0';
        else ires = "0";
    }
    std::string fres;
    if (decPos != std::string::npos) {
        fres = std::string(1, fmt[decPos] == 'D' ? decChar : '.');
        int fi = 0;
        for (char ch : fpic) {
            if (ch == '9' || ch == '0') fres += fdig[fi++];
            else fres += ch == 'G' ? grpChar : ',';
        }
        if (fm) {
            // FM drops trailing zeros held by '9' positions.
            size_t keep = fres.size();
            for (int k = static_cast<int>(fpic.size()) - 1; k >= 0; --k) {
                // fres starts with the decimal character, so position k of fpic is at k + 1 in
                // fres. The scan stops at the first nonzero digit or '0' position. The decimal
                // character itself stays: 5 under "FM999D99" gives "5" followed by it.
                if (fpic[k] == '9' && fres[k + 1] == '0') keep = k + 1;
                else break;
            }
            fres.resize(keep);
        }
    }
    std::string body = ires + fres;
    // The sign goes right before the first digit.
    size_t firstNonBlank = body.find_first_not_of(' ');
    if (firstNonBlank == std::string::npos) firstNonBlank = body.size();
    std::string lead = body.substr(0, firstNonBlank);
    std::string rest = body.substr(firstNonBlank);
    std::string sign;
    std::string r;
    bool isZero = scaled == 0;
    // The sign follows the rounded value, so -0.001 with two decimals prints without a minus.
    if (isZero) neg = false;
    if (signS) {
        sign = neg ? "-" : "+";
        r = leadS ? lead + sign + currency + rest : lead + currency + rest + sign;
    } else if (signMI) {
        r = lead + currency + rest + (neg ? "-" : " ");
    } else if (signPR) {
        // Positive numbers get a blank in place of each bracket, so both signs take the same
        // width.
        r = neg ? lead + "<" + currency + rest + ">" : lead + " " + currency + rest + " ";
    } else {
        // One position is kept for the sign: blank when positive.
        r = lead + (neg ? "-" : " ") + currency + rest;
    }
    if (fm) {
        // FM also removes the blank kept for a plus sign and the blanks from unused positions, so
        // trimming waits until the sign is in place.
        size_t b = r.find_first_not_of(' ');
        size_t e = r.find_last_not_of(' ');
        r = b == std::string::npos ? "" : r.substr(b, e - b + 1);
    }
    return r;
}

// Rewrites the text into the form strtod reads and converts it. The format tells only whether
// group characters may occur and whether it has a literal point; digit positions are not compared
// with the input. out may be written even when false is returned, so callers must use it only
// after true.
bool ParseNumber(const std::string& textIn, const std::string& fmt, const Session& s, double& out) {
    std::string nls = s.Nls("NLS_NUMERIC_CHARACTERS");
    char decChar = nls.size() >= 1 ? nls[0] : '.';
    char grpChar = nls.size() >= 2 ? nls[1] : ',';
    std::string text;
    size_t b = textIn.find_first_not_of(" \t\r\n");
    size_t e = textIn.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return false;
    text = textIn.substr(b, e - b + 1);
    std::string f = rtl::AsciiUpperCase(fmt);
    bool groups = f.find('G') != std::string::npos || f.find(',') != std::string::npos;
    bool fmtDot = f.find('.') != std::string::npos;
    // norm uses '.' for the decimal whatever the session says. With ',' as decimal and '.' as
    // group character, "1.234,56" under "9G999D99" becomes "1234.56". Without a group mark in the
    // format, group characters are not dropped.
    std::string norm;
    int decs = 0;
    for (char c : text) {
        if (c == decChar && !(fmtDot && c != '.')) {
            norm += '.';
            ++decs;
        } else if (groups && (c == grpChar || c == ',')) {
            continue;
        } else if (c == '.' && decChar != '.') {
            // "1.5" where the session's decimal is ",": accepted when it can only be a decimal point.
            norm += '.';
            ++decs;
        } else if (c == '$') {
            continue;
        } else {
            norm += c;
        }
    }
    // Two decimal marks make the text invalid.
    if (decs > 1 || norm.empty()) return false;
    if (norm == "-" || norm == "+" || norm == ".") return false;
    char* end = nullptr;
    out = strtod(norm.c_str(), &end);
    if (!end || *end != '\0') {
        // trailing sign ("10-")
        if (end && std::string(end) == "-" ) {
            out = -out;
            return true;
        }
        return false;
    }
    // strtod also accepts words such as "inf" and "nan" and hexadecimal text such as "0x1F", which
    // are not numbers here, so the characters are checked after a full conversion. Exponents such
    // as "1e5" pass.
    for (char c : norm)
        if (!(isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    return true;
}

}  // namespace ora
