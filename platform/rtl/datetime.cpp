// Calendar arithmetic on TDateTime (days since 1899-12-30 as a double).
// Whole days map to the proleptic Gregorian calendar through a civil-day
// count; the time of day is the fraction. Before 1899-12-30 the value is
// negative and, as on the original platform, its fraction is still the
// absolute time of day: -1.25 is 1899-12-29 06:00, not 1899-12-28 18:00.
// Decoding rounds to the millisecond first, so 23:59:59.9996 is the next day.
#include "platform/rtl/datetime.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/rtl/clock.h"
#include "platform/rtl/exception.h"

namespace rtl {

namespace {

// Converts between TDateTime values, calendar fields, Unix seconds and ISO 8601 text. A value is
// read through ToStamp, which checks its range and splits it into a day and a time of day;
// DaysFromCivil and CivilFromDays translate days to and from year, month and day. Spans, and steps
// from days down to milliseconds, go through a linear millisecond count, because the raw double
// does not run evenly before day 0. Month and year steps work on the calendar fields instead.
constexpr int64_t MSecsPerDayI = 86400000;
// Civil day of 1899-12-30 counted from 1970-01-01.
constexpr int64_t DateDelta = 25569;

// Days from 1970-01-01 for a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // The year is counted from March, so the leap day falls at its end and January and February
    // belong to the year before. 1970-01-01 becomes year 1969, day 306: 4 * 146097 + 135080 -
    // 719468 = 0.
    y -= m <= 2;
    // Subtracting 399 turns division toward zero into a floor: year -1 lands in era -1, and yoe
    // stays within 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing, so the last day of a leap cycle does not spill into
    // the next year: day 1460 of an era gives 1459 / 365 = 3, not 4.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close a March-based year that began in the previous calendar year, so
    // they add one. This reads month, which must be set first.
    year = static_cast<int>(y + (month <= 2));
}

// The moment as whole milliseconds of a day number and a time of day,
// following the sign rule above.
struct Stamp {
    int64_t day;   // day number (days since 1899-12-30)
    int64_t msec;  // 0 .. MSecsPerDay-1
};

// The calendar the routines speak: 0001-01-01 00:00 to 9999-12-31 23:59:59.999.
// Outside it (and for NaN or infinity) the millisecond count would
// overflow, so such a value is refused rather than turned into a date.
constexpr double MinDateTime = -693593.0;
// Exclusive bound: this is the day number of 10000-01-01.
constexpr double MaxDateTime = 2958466.0;

[[noreturn]] void InvalidDateTime(double dt) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", dt);
    throw EConvertError(std::string("'") + buf + "' não é uma data e hora válida");
}

// The negated test also catches NaN, for which both comparisons are false. It must come before the
// cast, which is undefined for a value that does not fit in int64_t. -1.25 becomes -108000000 ms,
// then day -1 and 21600000 ms, 06:00.
Stamp ToStamp(TDateTime dt) {
    // The lower bound keeps a whole first day: before 0 the fraction is the
    // time of day, so 0001-01-01 12:00 is -693593.5.
    if (!(dt > MinDateTime - 1 && dt < MaxDateTime)) InvalidDateTime(dt);
    // Most times of day have no exact double, so truncating could lose a millisecond. Within the
    // accepted range the product stays below 2^53, where whole milliseconds are exact.
    const double scaled = std::nearbyint(dt * MSecsPerDay);
    const int64_t total = static_cast<int64_t>(scaled);
    Stamp s;
    s.day = total / MSecsPerDayI;  // truncates toward zero, as the date part does
    s.msec = std::llabs(total) % MSecsPerDayI;
    return s;
}

// Inverse of ToStamp. Expects msec as a time of day, not negative, and moves it away from zero on
// a negative day: day -1 with 21600000 ms gives -1.25.
TDateTime FromStamp(int64_t day, int64_t msec) {
    const double t = static_cast<double>(msec) / MSecsPerDay;
    return day < 0 ? static_cast<double>(day) - t : static_cast<double>(day) + t;
}

// Milliseconds on a continuous scale, for spans between moments.
int64_t ToLinearMs(TDateTime dt) {
    const Stamp s = ToStamp(dt);
    return s.day * MSecsPerDayI + s.msec;
}

TDateTime FromLinearMs(int64_t ms) {
    int64_t day = ms / MSecsPerDayI;
    int64_t rem = ms % MSecsPerDayI;
    // Division truncates toward zero, so a negative remainder is borrowed from the day before:
    // -64800000 ms gives day -1 and 21600000 ms.
    if (rem < 0) {
        rem += MSecsPerDayI;
        --day;
    }
    return FromStamp(day, rem);
}

std::string Two(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Returns 0 for a month outside 1..12 instead of reading past the table.
int DaysInAMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInAMonth(year, month);
}

// Writes out only on success. DaysFromCivil does not check its input, so without the test
// 2023-02-30 would come out as 2 March.
bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
    if (!IsValidDate(year, month, day)) return false;
    out = static_cast<double>(DaysFromCivil(year, month, day) + DateDelta);
    return true;
}

// Refuses hour 24 and second 60, and leaves out untouched then.
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out) {
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 ||
        msec > 999)
        return false;
    out = static_cast<double>(((hour * 60 + min) * 60 + sec) * 1000 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime r;
    if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Dia, mês ou ano fora do calendário");
    return r;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime r;
    if (!TryEncodeTime(hour, min, sec, msec, r))
        throw EConvertError("Hora, minuto ou segundo fora do relógio");
    return r;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
    const TDateTime d = EncodeDate(year, month, day);
    const TDateTime t = EncodeTime(hour, min, sec, msec);
    // Adding on a negative day would give another moment: -1 + 0.25 is -0.75, which reads as
    // 1899-12-30 18:00.
    return d < 0 ? d - t : d + t;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
    CivilFromDays(ToStamp(dt).day - DateDelta, year, month, day);
}

void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec) {
    int64_t ms = ToStamp(dt).msec;
    msec = static_cast<int>(ms % 1000);
    ms /= 1000;
    sec = static_cast<int>(ms % 60);
    ms /= 60;
    min = static_cast<int>(ms % 60);
    hour = static_cast<int>(ms / 60);
}

void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec) {
    DecodeDate(dt, year, month, day);
    DecodeTime(dt, hour, min, sec, msec);
}

int YearOf(TDateTime dt) {
    int y, m, d;
    DecodeDate(dt, y, m, d);
    return y;
}

int MonthOf(TDateTime dt) {
    int y, m, d;
    DecodeDate(dt, y, m, d);
    return m;
}

int DayOf(TDateTime dt) {
    int y, m, d;
    DecodeDate(dt, y, m, d);
    return d;
}

int DayOfWeek(TDateTime dt) {
    // 1899-12-30 was a Saturday (7).
    const int64_t day = ToStamp(dt).day;
    // Day 0 gives 6 and so 7; day 1 gives 0 and so 1. The remainder keeps the sign of a negative
    // day, so day -7 gives -1 and is raised to 6, again a Saturday.
    int64_t r = (day + 6) % 7;
    if (r < 0) r += 7;
    return static_cast<int>(r) + 1;
}

TDateTime DateOf(TDateTime dt) { return static_cast<double>(ToStamp(dt).day); }

// Not negative even before day 0: -1.25 gives 0.25.
TDateTime TimeOf(TDateTime dt) { return static_cast<double>(ToStamp(dt).msec) / MSecsPerDay; }

// Steps on a month index, year * 12 + month - 1, so crossing a year needs no special case.
// 2024-01-31 plus 1 gives index 24289, February 2024, and the day is cut to 29. One more step from
// there gives 29 March, not 31. A resulting year outside 1..9999 raises EConvertError in
// EncodeDate.
TDateTime IncMonth(TDateTime dt, int months) {
    int y, m, d;
    DecodeDate(dt, y, m, d);
    const Stamp s = ToStamp(dt);
    int64_t total = static_cast<int64_t>(y) * 12 + (m - 1) + months;
    // Rounds down for a negative index too, which keeps nm within 1..12.
    int ny = static_cast<int>(total >= 0 ? total / 12 : (total - 11) / 12);
    int nm = static_cast<int>(total - static_cast<int64_t>(ny) * 12) + 1;
    const int dim = DaysInAMonth(ny, nm);
    if (d > dim) d = dim;
    TDateTime date = EncodeDate(ny, nm, d);
    // EncodeDate yields a whole number, so the cast is exact. FromStamp puts the time back by the
    // sign of the new day, which may differ from the old one.
    return FromStamp(static_cast<int64_t>(date), s.msec);
}

// 29 February becomes 28 February when the target year is not a leap year.
TDateTime IncYear(TDateTime dt, int years) { return IncMonth(dt, years * 12); }

TDateTime IncDay(TDateTime dt, int days) {
    return FromLinearMs(ToLinearMs(dt) + static_cast<int64_t>(days) * MSecsPerDayI);
}

TDateTime IncHour(TDateTime dt, int64_t hours) {
    return FromLinearMs(ToLinearMs(dt) + hours * 3600000);
}

TDateTime IncMinute(TDateTime dt, int64_t minutes) {
    return FromLinearMs(ToLinearMs(dt) + minutes * 60000);
}

TDateTime IncSecond(TDateTime dt, int64_t seconds) {
    return FromLinearMs(ToLinearMs(dt) + seconds * 1000);
}

TDateTime IncMilliSecond(TDateTime dt, int64_t msecs) {
    return FromLinearMs(ToLinearMs(dt) + msecs);
}

// Subtracting the doubles fails across day 0: -1.25 and 0.25 are 24 hours apart but differ by 1.5.
int64_t MilliSecondsBetween(TDateTime a, TDateTime b) {
    return std::llabs(ToLinearMs(a) - ToLinearMs(b));
}

// Counts full 24-hour periods, not changes of date: 23:00 to 01:00 the next day is 0.
int DaysBetween(TDateTime a, TDateTime b) {
    return static_cast<int>(MilliSecondsBetween(a, b) / MSecsPerDayI);
}

int64_t SecondsBetween(TDateTime a, TDateTime b) { return MilliSecondsBetween(a, b) / 1000; }

int64_t MinutesBetween(TDateTime a, TDateTime b) { return MilliSecondsBetween(a, b) / 60000; }

double HourSpan(TDateTime a, TDateTime b) {
    return static_cast<double>(MilliSecondsBetween(a, b)) / 3600000.0;
}

TDateTime StartOfTheMonth(TDateTime dt) {
    int y, m, d;
    DecodeDate(dt, y, m, d);
    return EncodeDate(y, m, 1);
}

TDateTime EndOfTheMonth(TDateTime dt) {
    int y, m, d;
    DecodeDate(dt, y, m, d);
    return EncodeDateTime(y, m, DaysInAMonth(y, m), 23, 59, 59, 999);
}

TDateTime StartOfTheYear(TDateTime dt) { return EncodeDate(YearOf(dt), 1, 1); }

TDateTime EndOfTheYear(TDateTime dt) { return EncodeDateTime(YearOf(dt), 12, 31, 23, 59, 59, 999); }

TDateTime UnixToDateTime(int64_t seconds) {
    // 0001-01-01 and 10000-01-01 in Unix seconds.
    constexpr int64_t First = -62135596800LL, End = 253402300800LL;
    // Tested before the multiplication by 1000 below, which could overflow on a far-off count.
    if (seconds < First || seconds >= End) InvalidDateTime(static_cast<double>(seconds) / 86400 + DateDelta);
    return FromLinearMs((seconds + DateDelta * 86400) * 1000);
}

// Takes dt as UTC and applies no zone. One millisecond before 1970 gives -(1000 / 1000) = -1, and
// exactly one second before gives -(1999 / 1000) = -1.
int64_t DateTimeToUnix(TDateTime dt) {
    const int64_t ms = ToLinearMs(dt) - DateDelta * MSecsPerDayI;
    // Floor so that moments before 1970 fall on the earlier second.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

TDateTime Now() { return GetClock().Now(); }

// Date and Time each read the clock anew, so a pair of calls can straddle midnight; take both
// parts from one Now when they must agree.
TDateTime Date() { return DateOf(GetClock().Now()); }

TDateTime Time() { return TimeOf(GetClock().Now()); }

namespace {

std::string IsoBody(TDateTime dt) {
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(dt, y, mo, d, h, mi, s, ms);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", y, mo, d, h, mi, s);
    std::string r = buf;
    // Zero milliseconds are left out, so the text has 19 or 23 characters.
    if (ms != 0) {
        std::snprintf(buf, sizeof buf, ".%03d", ms);
        r += buf;
    }
    return r;
}

}  // namespace

// Appends the offset without shifting dt, which must already be in that zone. The sign is written
// apart from the absolute value, so -30 gives -00:30.
std::string DateToISO8601(TDateTime dt, int offsetMinutes) {
    std::string r = IsoBody(dt);
    const int a = std::abs(offsetMinutes);
    r += offsetMinutes < 0 ? '-' : '+';
    r += Two(a / 60) + ":" + Two(a % 60);
    return r;
}

std::string DateToISO8601Local(TDateTime dt) { return IsoBody(dt); }

int LocalUtcOffsetMinutes(TDateTime localTime) {
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(localTime, y, mo, d, h, mi, s, ms);
    tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    // -1 lets mktime work out whether daylight saving applies at that wall time.
    t.tm_isdst = -1;
    const time_t when = mktime(&t);
    tm local{};
    // A moment the C library cannot convert counts as offset 0.
    if (when == static_cast<time_t>(-1) || !localtime_r(&when, &local)) return 0;
    return static_cast<int>(local.tm_gmtoff / 60);
}

namespace {

// Reads exactly count digits; i and out change only on success.
bool ReadDigits(const std::string& s, size_t& i, int count, int& out) {
    if (i + count > s.size()) return false;
    int v = 0;
    for (int k = 0; k < count; ++k) {
        const char c = s[i + k];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    i += count;
    out = v;
    return true;
}

}  // namespace

// Walks the text once with i, testing it against the size before each read. The outputs are
// written only after the whole text has parsed and its fields have passed the calendar and clock
// checks, so a failure leaves the caller's values alone. Without a zone the offset is 0 and
// hasOffset false.
bool TryISO8601ToDate(const std::string& text, TDateTime& out, int* offsetMinutes,
                      bool* hasOffset) {
    size_t i = 0;
    int y, mo, d, h = 0, mi = 0, s = 0, ms = 0;
    if (!ReadDigits(text, i, 4, y) || i >= text.size() || text[i++] != '-' ||
        !ReadDigits(text, i, 2, mo) || i >= text.size() || text[i++] != '-' ||
        !ReadDigits(text, i, 2, d))
        return false;
    bool zone = false;
    int offset = 0;
    if (i < text.size()) {
        if (text[i] != 'T' && text[i] != 't' && text[i] != ' ') return false;
        ++i;
        if (!ReadDigits(text, i, 2, h) || i >= text.size() || text[i++] != ':' ||
            !ReadDigits(text, i, 2, mi))
            return false;
        if (i < text.size() && text[i] == ':') {
            ++i;
            if (!ReadDigits(text, i, 2, s)) return false;
            if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
                ++i;
                // Any number of fraction digits; the first three are milliseconds.
                int digits = 0;
                ms = 0;
                while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
                    // Later digits are dropped, not rounded: .1239 gives 123.
                    if (digits < 3) ms = ms * 10 + (text[i] - '0');
                    ++digits;
                    ++i;
                }
                if (digits == 0) return false;
                // Scales a short fraction up to milliseconds: .5 reads as 5 and becomes 500.
                for (int k = digits; k < 3; ++k) ms *= 10;
            }
        }
        if (i < text.size()) {
            const char c = text[i];
            if (c == 'Z' || c == 'z') {
                zone = true;
                ++i;
            } else if (c == '+' || c == '-') {
                ++i;
                int oh, om = 0;
                if (!ReadDigits(text, i, 2, oh)) return false;
                if (i < text.size() && text[i] == ':') ++i;
                // The minutes may be left out: -03 gives -180.
                if (i < text.size() && !ReadDigits(text, i, 2, om)) return false;
                if (oh > 23 || om > 59) return false;
                // The sign covers hours and minutes together, so -03:30 is -210.
                offset = (oh * 60 + om) * (c == '-' ? -1 : 1);
                zone = true;
            } else {
                return false;
            }
        }
        if (i != text.size()) return false;
    }
    TDateTime date, time;
    if (!TryEncodeDate(y, mo, d, date) || !TryEncodeTime(h, mi, s, ms, time)) return false;
    out = date < 0 ? date - time : date + time;
    if (offsetMinutes) *offsetMinutes = offset;
    if (hasOffset) *hasOffset = zone;
    return true;
}

// Discards the offset: a text ending in 10:20:30-03:00 gives 10:20:30.
TDateTime ISO8601ToDate(const std::string& text) {
    TDateTime r;
    if (!TryISO8601ToDate(text, r)) throw EConvertError("'" + text + "' não é uma data e hora válida");
    return r;
}

TDateTime ISO8601ToUTC(const std::string& text) {
    TDateTime r;
    int offset = 0;
    bool has = false;
    if (!TryISO8601ToDate(text, r, &offset, &has))
        throw EConvertError("'" + text + "' não é uma data e hora válida");
    // Wall time is UTC plus the offset, so the offset is taken away: 10:20:30-03:00 has offset
    // -180 and becomes 13:20:30.
    return IncMinute(r, -offset);
}

}  // namespace rtl
