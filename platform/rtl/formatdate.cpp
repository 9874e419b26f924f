// Date and time to text and back, with the format settings' names and
// separators. FormatDateTime follows the original's token rules, including
// its quirk that "m" right after an hour token (letters only count, so
// "hh:mm" qualifies) means minutes. Parsing follows the order of
// ShortDateFormat and its two-digit-year window.
#include <cctype>
#include <string>

#include "platform/rtl/clock.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"

namespace rtl {

namespace {

// Turns date-times into text by walking a mask, and text into date-times by scanning it from left
// to right. The public formatters end in AppendFormat, which calls itself for tokens that stand
// for a whole stored format. ScanDate and ScanTime move an index past what they accept, and the
// Try functions then require that only blanks remain. The raising and defaulting forms wrap the
// Try functions, which write their result only on success. Nothing is kept between calls, but a
// date with a short or missing year depends on the clock.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// A text that ends before word does is a mismatch, so callers need no length check of their own.
bool StartsNoCase(const std::string& s, size_t i, const char* word) {
    for (size_t k = 0; word[k]; ++k) {
        if (i + k >= s.size() || Upper(s[i + k]) != Upper(word[k])) return false;
    }
    return true;
}

// Fills up to width but never cuts: Pad(7, 3) is "007" and Pad(2024, 2) stays "2024", which is why
// two-digit years pass through y % 100 first.
std::string Pad(int v, int width) {
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return s;
}

// Whether the rest of the mask asks for a 12-hour clock.
bool Uses12Hour(const std::string& m, size_t from) {
    // The quote character that opened the current literal, 0 outside one. An am/pm within quotes
    // is plain text and must not switch the clock to 12 hours.
    char quote = 0;
    for (size_t i = from; i < m.size(); ++i) {
        const char c = m[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == 'a' || c == 'A') {
            if (StartsNoCase(m, i, "am/pm") || StartsNoCase(m, i, "a/p") || StartsNoCase(m, i, "ampm"))
                return true;
        }
    }
    return false;
}

// Appends to out rather than returning text, so nested formats continue the same string. Each case
// must advance i itself before it continues, or the loop would not end.
void AppendFormat(std::string& out, const std::string& m, TDateTime dt, const FormatSettings& fs,
                  int depth) {
    // Stops formats that name themselves, such as a ShortDateFormat containing "ddddd". The
    // caller's mask runs at depth 0, so two nested levels still print and a third adds nothing.
    if (depth > 2) return;  // c, ddddd, t inside the settings' own formats
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(dt, y, mo, d, h, mi, s, ms);
    // The last letter token, not the last character: separators and quoted text leave it alone, so
    // in "h'h'mm" the m still follows an hour.
    char last = 0;
    size_t i = 0;
    int twelve = -1;  // whether an am/pm token follows the first hour token, looked up once
    // Length of the run of one letter at i, in either case. c must be upper case, because mask
    // characters are compared after Upper.
    auto count = [&](char c) {
        size_t n = 1;
        while (i + n < m.size() && Upper(m[i + n]) == c) ++n;
        return static_cast<int>(n);
    };
    while (i < m.size()) {
        const char raw = m[i];
        char token = Upper(raw);
        if (token >= 'A' && token <= 'Z') {
            // The change comes before last is set, so in "hh:mm mm" the first run is minutes and
            // leaves last at N, which makes the second run the month.
            if (token == 'M' && last == 'H') token = 'N';
            last = token;
        }
        switch (token) {
            case '\'':
            case '"': {
                const size_t end = m.find(raw, i + 1);
                // An unclosed quote makes the rest of the mask literal; i then lands one past the
                // end, which also ends the loop.
                const size_t stop = end == std::string::npos ? m.size() : end;
                out.append(m, i + 1, stop - i - 1);
                i = stop + 1;
                continue;
            }
            case 'Y': {
                const int n = count('Y');
                out += n <= 2 ? Pad(y % 100, 2) : Pad(y, 4);
                i += n;
                continue;
            }
            case 'M': {
                const int n = count('M');
                if (n == 1) out += std::to_string(mo);
                else if (n == 2) out += Pad(mo, 2);
                else if (n == 3) out += fs.ShortMonthNames[mo - 1];
                else out += fs.LongMonthNames[mo - 1];
                i += n;
                continue;
            }
            case 'D': {
                const int n = count('D');
                // DayOfWeek starts at 1 for Sunday, the name arrays at index 0.
                const int dow = DayOfWeek(dt) - 1;
                if (n == 1) out += std::to_string(d);
                else if (n == 2) out += Pad(d, 2);
                else if (n == 3) out += fs.ShortDayNames[dow];
                else if (n == 4) out += fs.LongDayNames[dow];
                else if (n == 5) AppendFormat(out, fs.ShortDateFormat, dt, fs, depth + 1);
                else AppendFormat(out, fs.LongDateFormat, dt, fs, depth + 1);
                i += n;
                continue;
            }
            case 'H': {
                const int n = count('H');
                int hour = h;
                // Decided at the first hour token and kept for this mask only; a nested time
                // format decides from its own text. On the 12-hour clock 0 shows as 12 and 13 as
                // 1.
                if (twelve < 0) twelve = Uses12Hour(m, i) ? 1 : 0;
                if (twelve == 1) {
                    hour = h % 12;
                    if (hour == 0) hour = 12;
                }
                out += n == 1 ? std::to_string(hour) : Pad(hour, 2);
                i += n;
                continue;
            }
            case 'N': {
                const int n = count(Upper(raw));  // "m" turned minutes counts its own letter
                out += n == 1 ? std::to_string(mi) : Pad(mi, 2);
                i += n;
                continue;
            }
            case 'S': {
                const int n = count('S');
                out += n == 1 ? std::to_string(s) : Pad(s, 2);
                i += n;
                continue;
            }
            case 'Z': {
                const int n = count('Z');
                // With 7 ms, "z" prints "7" and "zzz" prints "007".
                out += n < 3 ? std::to_string(ms) : Pad(ms, 3);
                i += n;
                continue;
            }
            case 'T': {
                const int n = count('T');
                AppendFormat(out, n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, dt, fs, depth + 1);
                i += n;
                continue;
            }
            case 'C': {
                AppendFormat(out, fs.ShortDateFormat, dt, fs, depth + 1);
                // Milliseconds do not count here: half a second past midnight still prints as a
                // date alone.
                if (h != 0 || mi != 0 || s != 0) {
                    out += ' ';
                    AppendFormat(out, fs.LongTimeFormat, dt, fs, depth + 1);
                }
                i += 1;
                continue;
            }
            case 'A': {
                if (StartsNoCase(m, i, "am/pm")) {
                    out += h < 12 ? fs.TimeAMString : fs.TimePMString;
                    i += 5;
                } else if (StartsNoCase(m, i, "a/p")) {
                    // This mark copies the case of its first letter in the mask, while the other
                    // two take their text from fs.
                    const bool lower = raw == 'a';
                    out += h < 12 ? (lower ? 'a' : 'A') : (lower ? 'p' : 'P');
                    i += 3;
                } else if (StartsNoCase(m, i, "ampm")) {
                    out += h < 12 ? fs.TimeAMString : fs.TimePMString;
                    i += 4;
                } else {
                    out += raw;
                    ++i;
                }
                continue;
            }
            case '/':
                out += fs.DateSeparator;
                ++i;
                continue;
            case ':':
                out += fs.TimeSeparator;
                ++i;
                continue;
            default:
                out += raw;
                ++i;
                continue;
        }
    }
}

// Reads an unsigned number of at most `maxDigits` digits.
bool Number(const std::string& t, size_t& i, int& value, int& digits, int maxDigits = 9) {
    // The cap keeps value inside an int, as nine digits reach at most 999999999. Further digits
    // stay unread for the caller to trip over: with a cap of 2, "123" gives 12 and leaves "3".
    // Leading zeros count in digits, so a year typed "0024" has length 4 and is not taken as a
    // short one.
    digits = 0;
    value = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9' && digits < maxDigits) {
        value = value * 10 + (t[i++] - '0');
        ++digits;
    }
    return digits > 0;
}

void Blanks(const std::string& t, size_t& i) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
}

enum class Order { DMY, MDY, YMD };

// The first d, m or y decides and the rest is not looked at: "dd/mm/yyyy" gives DMY, "yyyy-mm-dd"
// gives YMD.
Order DateOrder(const std::string& f) {
    for (char c : f) {
        const char u = Upper(c);
        if (u == 'D') return Order::DMY;
        if (u == 'M') return Order::MDY;
        if (u == 'Y') return Order::YMD;
    }
    return Order::DMY;
}

// Leaves i after the last number read and lets the caller judge what follows. On failure i may
// already have moved, so a caller that tries another reading must start over.
bool ScanDate(const std::string& t, size_t& i, TDateTime& out, const FormatSettings& fs) {
    Blanks(t, i);
    int n[3], len[3];
    int count = 0;
    for (; count < 3; ++count) {
        if (count > 0) {
            // A missing separator ends the date instead of failing it, which lets "31/01 10:00"
            // through with count 2. A separator with no number behind it does fail.
            if (i >= t.size() || t[i] != fs.DateSeparator) break;
            ++i;
        }
        if (!Number(t, i, n[count], len[count])) return false;
    }
    if (count < 2) return false;
    const Order order = DateOrder(fs.ShortDateFormat);
    int y, m, d, ylen = 4;
    const bool needYear = count == 2 || (order == Order::YMD ? len[0] : len[2]) <= 2;
    const int currentYear = needYear ? YearOf(Now()) : 0;
    if (count == 2) {
        y = currentYear;
        if (order == Order::MDY || order == Order::YMD) {
            m = n[0];
            d = n[1];
        } else {
            d = n[0];
            m = n[1];
        }
    } else if (order == Order::DMY) {
        d = n[0], m = n[1], y = n[2], ylen = len[2];
    } else if (order == Order::MDY) {
        m = n[0], d = n[1], y = n[2], ylen = len[2];
    } else {
        y = n[0], m = n[1], d = n[2], ylen = len[0];
    }
    if (count == 3 && ylen <= 2) {
        // Places a short year in the hundred years that start at base. With current year 2024 and
        // window 50, base is 1974: 80 becomes 1980, while 24 first becomes 1924, falls below base
        // and moves to 2024. A window of 0 keeps the current century.
        int base = currentYear - fs.TwoDigitYearCenturyWindow;
        y += base / 100 * 100;
        if (fs.TwoDigitYearCenturyWindow > 0 && y < base) y += 100;
    }
    return TryEncodeDate(y, m, d, out);
}

// A lone hour is a time only with a half-day mark: "3 pm" is accepted, "3" is not.
bool ScanTime(const std::string& t, size_t& i, TDateTime& out, const FormatSettings& fs) {
    Blanks(t, i);
    int h, mi = 0, s = 0, ms = 0, len;
    if (!Number(t, i, h, len, 2)) return false;
    bool hasMinutes = false;
    if (i < t.size() && t[i] == fs.TimeSeparator) {
        ++i;
        if (!Number(t, i, mi, len, 2)) return false;
        hasMinutes = true;
        if (i < t.size() && t[i] == fs.TimeSeparator) {
            ++i;
            if (!Number(t, i, s, len, 2)) return false;
            if (i < t.size() && (t[i] == '.' || t[i] == fs.DecimalSeparator)) {
                ++i;
                if (!Number(t, i, ms, len, 3)) return false;
                // The digits are a decimal fraction of a second, so they are scaled by how many
                // were typed: ".5" becomes 500 and ".05" becomes 50.
                for (int k = len; k < 3; ++k) ms *= 10;
            }
        }
    }
    // Looks ahead with a copy, so i moves only once a mark is found and the hour fits it.
    size_t j = i;
    Blanks(t, j);
    int half = 0;  // 1 am, 2 pm
    auto word = [&](const std::string& w) {
        // An empty setting would match anywhere as a prefix of length 0, turning every time into
        // am, hence the test.
        if (!w.empty() && StartsNoCase(t, j, w.c_str())) {
            j += w.size();
            return true;
        }
        return false;
    };
    // Longer spellings go first: if "A" were tried before "AM", the M would be left over and fail
    // the end check.
    if (word(fs.TimeAMString) || word("AM") || word("A")) half = 1;
    else if (word(fs.TimePMString) || word("PM") || word("P")) half = 2;
    if (half) {
        if (h < 1 || h > 12) return false;
        // 12 is the zero hour of its half: 12 am becomes 0, 12 pm becomes 0 + 12 = 12, and 3 pm
        // becomes 15.
        if (h == 12) h = 0;
        if (half == 2) h += 12;
        i = j;
    } else if (!hasMinutes) {
        return false;
    }
    return TryEncodeTime(h, mi, s, ms, out);
}

// Takes i by value, so TryStrToDateTime can test for the end and still scan a time from the same
// place.
bool AtEnd(const std::string& t, size_t i) {
    Blanks(t, i);
    return i == t.size();
}

}  // namespace

std::string FormatDateTime(const std::string& mask, TDateTime dt, const FormatSettings& fs) {
    std::string out;
    AppendFormat(out, mask.empty() ? std::string("c") : mask, dt, fs, 0);
    return out;
}

std::string DateToStr(TDateTime dt, const FormatSettings& fs) {
    return FormatDateTime(fs.ShortDateFormat, dt, fs);
}

std::string TimeToStr(TDateTime dt, const FormatSettings& fs) {
    return FormatDateTime(fs.LongTimeFormat, dt, fs);
}

std::string DateTimeToStr(TDateTime dt, const FormatSettings& fs) { return FormatDateTime("c", dt, fs); }

bool TryStrToDate(const std::string& text, TDateTime& out, const FormatSettings& fs) {
    size_t i = 0;
    TDateTime d;
    if (!ScanDate(text, i, d, fs) || !AtEnd(text, i)) return false;
    out = d;
    return true;
}

TDateTime StrToDate(const std::string& text, const FormatSettings& fs) {
    TDateTime d;
    if (!TryStrToDate(text, d, fs)) throw EConvertError("'" + text + "' não é uma data válida");
    return d;
}

TDateTime StrToDateDef(const std::string& text, TDateTime def, const FormatSettings& fs) {
    TDateTime d;
    return TryStrToDate(text, d, fs) ? d : def;
}

bool TryStrToTime(const std::string& text, TDateTime& out, const FormatSettings& fs) {
    size_t i = 0;
    TDateTime t;
    if (!ScanTime(text, i, t, fs) || !AtEnd(text, i)) return false;
    out = t;
    return true;
}

TDateTime StrToTime(const std::string& text, const FormatSettings& fs) {
    TDateTime t;
    if (!TryStrToTime(text, t, fs)) throw EConvertError("'" + text + "' não é uma hora válida");
    return t;
}

// When no date is found, the whole text is read again from its start as a time: "10:30" gives the
// date scan just one number and ends up there. Once a date is found, the rest must be blank or a
// valid time.
bool TryStrToDateTime(const std::string& text, TDateTime& out, const FormatSettings& fs) {
    size_t i = 0;
    TDateTime d;
    if (ScanDate(text, i, d, fs)) {
        if (AtEnd(text, i)) {
            out = d;
            return true;
        }
        TDateTime t;
        if (!ScanTime(text, i, t, fs) || !AtEnd(text, i)) return false;
        // Before day 0 the fraction still counts forward from midnight, so it is added to the
        // magnitude: day -1 at 06:00 is -1.25, whereas d + t would give -0.75, a time on day 0.
        out = d < 0 ? d - t : d + t;
        return true;
    }
    return TryStrToTime(text, out, fs);
}

TDateTime StrToDateTime(const std::string& text, const FormatSettings& fs) {
    TDateTime t;
    if (!TryStrToDateTime(text, t, fs))
        throw EConvertError("'" + text + "' não é uma data e hora válida");
    return t;
}

TDateTime StrToDateTimeDef(const std::string& text, TDateTime def, const FormatSettings& fs) {
    TDateTime t;
    return TryStrToDateTime(text, t, fs) ? t : def;
}

}  // namespace rtl
