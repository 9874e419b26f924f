// Calendar routines, date formatting and parsing, and the clock service.
#include <gtest/gtest.h>

#include <limits>

#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"

using namespace rtl;

namespace {

TEST(DateTime, EncodeDecodeAroundTheEpoch) {
    // Day 0 is 1899-12-30, so 1900-01-01 is day 2 and the day before the epoch is -1.
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(2024, 1, 31), 45322);
    EXPECT_EQ(EncodeDate(1899, 12, 29), -1);
    // A time is a fraction of a day: 6 of 24 hours is 0.25.
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    int y, m, d, h, n, s, z;
    DecodeDateTime(EncodeDateTime(2024, 2, 29, 23, 59, 59, 999), y, m, d, h, n, s, z);
    EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, z}), (std::vector<int>{2024, 2, 29, 23, 59, 59, 999}));
    DecodeDate(EncodeDate(1, 1, 1), y, m, d);
    EXPECT_EQ((std::vector<int>{y, m, d}), (std::vector<int>{1, 1, 1}));
    // An impossible day or hour is refused, not carried over: 29 February 2023 does not become 1
    // March, and 24:00 does not become the next midnight.
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    // A century year is leap only when 400 divides it, hence 2000 but not 1900.
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
}

TEST(DateTime, NegativeValuesKeepTheTimeAsAbsoluteFraction) {
    // -1.25 is 1899-12-29 06:00, not 1899-12-28 18:00.
    int y, m, d, h, n, s, z;
    DecodeDateTime(-1.25, y, m, d, h, n, s, z);
    EXPECT_EQ((std::vector<int>{y, m, d, h}), (std::vector<int>{1899, 12, 29, 6}));
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
    // Noon on a day before the epoch is the day number minus 0.5: the fraction grows away from
    // zero, so adding it would name another day.
    EXPECT_DOUBLE_EQ(EncodeDateTime(1850, 6, 1, 12, 0, 0, 0), EncodeDate(1850, 6, 1) - 0.5);
    EXPECT_DOUBLE_EQ(TimeOf(-1.25), 0.25);
    EXPECT_DOUBLE_EQ(DateOf(-1.25), -1);
    // Spans cross the epoch on the real timeline.
    EXPECT_EQ(HourSpan(-1.25, 0.25), 24);
    // Both ends are 06:00, on 29 and 30 December, hence 24 hours. Subtracting the raw values gives
    // 1.5 days, or 36 hours, so spans and steps cannot work on the stored numbers directly.
    EXPECT_DOUBLE_EQ(IncHour(-1.25, 24), 0.25);
    // Plain subtraction would give 0.25 - 1 = -0.75, which reads as 18:00 on day 0. One day back
    // from 06:00 is -1.25.
    EXPECT_DOUBLE_EQ(IncHour(0.25, -24), -1.25);
}

TEST(DateTime, MillisecondRoundingCarriesIntoTheNextDay) {
    int y, m, d, h, n, s, z;
    // The time is 0.4 ms short of midnight and rounds to a full day of milliseconds. The date has
    // to be settled after that rounding, or the result would be 31 January at 24:00 or at 00:00.
    DecodeDateTime(EncodeDate(2024, 1, 31) + (MSecsPerDay - 0.4) / MSecsPerDay, y, m, d, h, n, s, z);
    EXPECT_EQ((std::vector<int>{m, d, h, n, s, z}), (std::vector<int>{2, 1, 0, 0, 0, 0}));
}

TEST(DateTime, InstantsOutsideTheCalendarAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // 2958466 is the day after 9999-12-31 and -693594 the day before 0001-01-01. NaN compares
    // false with both bounds, so a check made only of "below" and "above" tests would let it pass.
    for (double v : {1e15, -1e15, 2958466.0, -693594.0, nan, inf, -inf}) {
        SCOPED_TRACE(v);
        int y, m, d;
        EXPECT_THROW(FormatDateTime("dd/mm/yyyy", v), EConvertError);
        EXPECT_THROW(DecodeDate(v, y, m, d), EConvertError);
        EXPECT_THROW(DateTimeToUnix(v), EConvertError);
    }
    // The last two are the first second after 9999-12-31 23:59:59 and the last second before
    // 0001-01-01. The int64_t extremes stand for values on which arithmetic could overflow if done
    // before the range check.
    for (int64_t s : {INT64_MAX, INT64_MIN, int64_t(253402300800), int64_t(-62135596801)})
        EXPECT_THROW(UnixToDateTime(s), EConvertError) << s;
    // The calendar's own ends still convert.
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", EncodeDateTime(9999, 12, 31, 23, 59, 59, 0)), "31/12/9999 23:59:59");
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", EncodeDate(1, 1, 1)), "01/01/0001");
    EXPECT_EQ(UnixToDateTime(253402300799), EncodeDateTime(9999, 12, 31, 23, 59, 59, 0));
    EXPECT_EQ(UnixToDateTime(-62135596800), EncodeDate(1, 1, 1));
    EXPECT_EQ(DateTimeToUnix(EncodeDate(1, 1, 1)), -62135596800);
}

TEST(DateTime, IncMonthClampsToMonthEnd) {
    // A row holds the start date, the months to add and the expected date.
    struct Case {
        int y, m, d, months, ey, em, ed;
    } cases[] = {
        {2024, 1, 31, 1, 2024, 2, 29},  {2023, 1, 31, 1, 2023, 2, 28}, {2024, 3, 31, -1, 2024, 2, 29},
        {2024, 5, 31, 1, 2024, 6, 30},  {2024, 12, 15, 1, 2025, 1, 15}, {2024, 1, 15, -1, 2023, 12, 15},
        {2024, 2, 29, 12, 2025, 2, 28}, {2024, 1, 10, -25, 2021, 12, 10}, {2024, 8, 31, 0, 2024, 8, 31},
    };
    for (const auto& c : cases) {
        // A day the target month lacks becomes its last day: 31 January 2024 plus 1 gives 29
        // February. Years are crossed in both directions: January 2024 less 25 months is December
        // 2021. Zero months leaves the date as it is.
        EXPECT_EQ(IncMonth(EncodeDate(c.y, c.m, c.d), c.months), EncodeDate(c.ey, c.em, c.ed))
            << c.y << "-" << c.m << "-" << c.d << " + " << c.months;
    }
    // The time of day survives.
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDateTime(2024, 1, 31, 10, 30, 0, 0)),
                     EncodeDateTime(2024, 2, 29, 10, 30, 0, 0));
    // With no count given the step is one year, and 29 February lands on the 28th, as the 12-month
    // row above does.
    EXPECT_EQ(IncYear(EncodeDate(2024, 2, 29)), EncodeDate(2025, 2, 28));
}

TEST(DateTime, SpansAndMonthBounds) {
    const TDateTime a = EncodeDateTime(2024, 1, 1, 12, 0, 0, 0);
    // Only complete days count: this span is one second short of two days, so the answer is 1.
    EXPECT_EQ(DaysBetween(a, EncodeDateTime(2024, 1, 3, 11, 59, 59, 0)), 1);
    // The order of the two instants does not matter; the result stays positive, as it does for the
    // -61 minutes below.
    EXPECT_EQ(DaysBetween(EncodeDateTime(2024, 1, 3, 12, 0, 0, 0), a), 2);
    EXPECT_EQ(SecondsBetween(a, IncSecond(a, 90)), 90);
    EXPECT_EQ(MinutesBetween(a, IncMinute(a, -61)), 61);
    EXPECT_DOUBLE_EQ(StartOfTheMonth(EncodeDateTime(2024, 2, 17, 8, 0, 0, 0)), EncodeDate(2024, 2, 1));
    // The month ends at its last millisecond, not at the next midnight.
    EXPECT_DOUBLE_EQ(EndOfTheMonth(EncodeDate(2024, 2, 17)), EncodeDateTime(2024, 2, 29, 23, 59, 59, 999));
    EXPECT_DOUBLE_EQ(StartOfTheYear(EncodeDate(2024, 7, 4)), EncodeDate(2024, 1, 1));
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 31)), 4);  // a Wednesday
    // Days run from Sunday as 1 to Saturday as 7. 1899-12-24 is day number -6, and in C++ -6 % 7
    // is -6, so a plain remainder is not enough before the epoch.
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 24)), 1);
    EXPECT_EQ(DateTimeToUnix(EncodeDate(1970, 1, 2)), 86400);
    // Day 45322 less 25569, the day number of 1970-01-01, is 19753 days, and 19753 * 86400 =
    // 1706659200.
    EXPECT_DOUBLE_EQ(UnixToDateTime(1706659200), EncodeDate(2024, 1, 31));
    // Half a second before 1970 rounds down to -1; cutting the fraction off would give 0, the
    // wrong side of the epoch.
    EXPECT_EQ(DateTimeToUnix(EncodeDateTime(1969, 12, 31, 23, 59, 59, 500)), -1);
}

TEST(DateTime, Iso8601WithZones) {
    const TDateTime dt = EncodeDateTime(2024, 1, 31, 10, 20, 30, 0);
    // The offset is in minutes and only labels the time: the clock fields are written as passed,
    // not shifted.
    EXPECT_EQ(DateToISO8601(dt, -180), "2024-01-31T10:20:30-03:00");
    EXPECT_EQ(DateToISO8601(dt, 0), "2024-01-31T10:20:30+00:00");
    EXPECT_EQ(DateToISO8601(dt, 330), "2024-01-31T10:20:30+05:30");
    EXPECT_EQ(DateToISO8601Local(IncMilliSecond(dt, 5)), "2024-01-31T10:20:30.005");
    struct Case {
        const char* text;
        TDateTime value;
        int offset;
        bool zone;
    } cases[] = {
        {"2024-01-31T10:20:30-03:00", dt, -180, true},
        {"2024-01-31T10:20:30Z", dt, 0, true},
        {"2024-01-31T10:20:30+0530", dt, 330, true},
        {"2024-01-31T10:20:30", dt, 0, false},
        {"2024-01-31T10:20:30.5-03:00", IncMilliSecond(dt, 500), -180, true},
        {"2024-01-31", EncodeDate(2024, 1, 31), 0, false},
    };
    for (const auto& c : cases) {
        TDateTime v = 0;
        int off = 99;
        // has starts as the opposite of the expected answer and off at 99, so the parser must
        // write both even when the text carries no zone.
        bool has = !c.zone;
        ASSERT_TRUE(TryISO8601ToDate(c.text, v, &off, &has)) << c.text;
        // The value is the time as written, with the offset reported beside it: 10:20:30-03:00
        // yields 10:20:30 and -180.
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        EXPECT_EQ(off, c.offset) << c.text;
        EXPECT_EQ(has, c.zone) << c.text;
    }
    // This one does apply the offset: 22:00 less -3 hours is 01:00 of the next day, here in the
    // next month.
    EXPECT_DOUBLE_EQ(ISO8601ToUTC("2024-01-31T22:00:00-03:00"), EncodeDateTime(2024, 2, 1, 1, 0, 0, 0));
    for (const char* bad : {"2024-02-30", "2024-01-31T25:00:00", "31/01/2024", "2024-01-31T10:20:30+", ""}) {
        TDateTime v;
        EXPECT_FALSE(TryISO8601ToDate(bad, v)) << bad;
    }
    EXPECT_THROW(ISO8601ToDate("x"), EConvertError);
}

TEST(DateTime, LocalOffsetFollowsTheProcessZone) {
    const char* old = getenv("TZ");
    // The text is copied because later setenv calls may invalidate the pointer that getenv
    // returned.
    const std::string saved = old ? old : "";
    // POSIX counts hours west of Greenwich as positive, so "BRT3" means -180 minutes. tzset makes
    // the C library read the variable again.
    setenv("TZ", "BRT3", 1);  // a POSIX rule: no zone database needed
    tzset();
    EXPECT_EQ(LocalUtcOffsetMinutes(EncodeDateTime(2024, 1, 31, 10, 0, 0, 0)), -180);
    setenv("TZ", "UTC0", 1);
    tzset();
    EXPECT_EQ(LocalUtcOffsetMinutes(EncodeDateTime(2024, 1, 31, 10, 0, 0, 0)), 0);
    // old serves here only to tell "was set" from "was not set"; the value comes from the copy.
    // The zone belongs to the whole process, so later tests would otherwise run in UTC.
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST(FormatDateTime, Tokens) {
    const TDateTime dt = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
    struct Case {
        const char* mask;
        const char* expected;
    } cases[] = {
        {"dd/mm/yyyy hh:nn", "05/03/2024 14:07"},
        {"d/m/yy", "5/3/24"},
        {"ddd dddd", "ter terça-feira"},
        {"mmm mmmm", "mar março"},
        {"hh:mm", "14:07"},  // m after h is minutes
        {"h:n:s.z", "14:7:9.45"},
        {"hh:nn:ss.zzz", "14:07:09.045"},
        {"h am/pm", "2 PM"},
        {"hh:nn a/p", "02:07 p"},
        {"c", "05/03/2024 14:07:09"},
        {"ddddd", "05/03/2024"},
        {"dddddd", "terça-feira, 5 de março de 2024"},
        {"t", "14:07"},
        {"tt", "14:07:09"},
        {"yyyy'mm'dd", "2024mm05"},
        {"\"Dia\" d", "Dia 5"},
        {"yyyymmdd", "20240305"},
        {"ddmmyyyyhhmmss", "05032024140709"},  // mm after hh: minutes, also with no separator
        {"hhmmss", "140709"},
        {"dd/mm/yy hh:nn:ss:zzz", "05/03/24 14:07:09:045"},
        {"dd/mm/yyyy h:nn", "05/03/2024 14:07"},
    };
    // With am/pm in the mask the hour runs to twelve, 14 becoming 2, although the marker follows
    // the h; the formatter must know of it before writing the hour. Quoted text is copied, so 'mm'
    // between quotes is not a month.
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.mask, dt), c.expected) << c.mask;
    // "c" leaves the time out when it is exactly midnight, and so does DateTimeToStr below.
    EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 3, 5)), "05/03/2024");
    // Hour 0 is written as 12 on the twelve-hour clock.
    EXPECT_EQ(FormatDateTime("hh am/pm", EncodeTime(0, 30, 0, 0)), "12 AM");
    // The slash in a mask stands for the date separator of the settings, which is a dash in the
    // invariant ones.
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", dt, FormatSettings::Invariant()), "05-03-2024");
    EXPECT_EQ(DateToStr(dt), "05/03/2024");
    EXPECT_EQ(TimeToStr(dt), "14:07:09");
    EXPECT_EQ(DateTimeToStr(dt), "05/03/2024 14:07:09");
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), "05/03/2024");
}

TEST(StrToDate, PtBrOrderAndYearWindow) {
    // The clock is fixed because short years and missing years are filled in from today's date.
    TestClock clock(EncodeDate(2026, 6, 1));
    ScopedClock use(clock);
    struct Case {
        const char* text;
        int y, m, d;
    } cases[] = {
        {"31/01/2024", 2024, 1, 31}, {"1/2/2024", 2024, 2, 1}, {" 31/01/24 ", 2024, 1, 31},
        {"31/01/80", 1980, 1, 31},   {"31/01/75", 2075, 1, 31}, {"15/03", 2026, 3, 15},
    };
    // Two-digit years fall in a hundred-year window that moves with the clock: in 2026, 80 means
    // 1980 but 75 means 2075. "15/03" takes the current year, 2026.
    for (const auto& c : cases) EXPECT_EQ(StrToDate(c.text), EncodeDate(c.y, c.m, c.d)) << c.text;
    for (const char* bad : {"x", "31/02/2024", "2024-01-31", "31/01/2024 10:00", "", "31/13/2024"}) {
        TDateTime d;
        EXPECT_FALSE(TryStrToDate(bad, d)) << bad;
    }
    try {
        StrToDate("x");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'x' não é uma data válida");
    }
    EXPECT_EQ(StrToDateDef("x", 1.0), 1.0);
    // The settings also decide the field order: the same text is refused above, where the day
    // comes first.
    EXPECT_EQ(StrToDate("2024-01-31", FormatSettings::Invariant()), EncodeDate(2024, 1, 31));
    EXPECT_DOUBLE_EQ(StrToDateTime("31/01/2024 10:20:30"), EncodeDateTime(2024, 1, 31, 10, 20, 30, 0));
    EXPECT_DOUBLE_EQ(StrToDateTime("31/01/2024 10:20"), EncodeDateTime(2024, 1, 31, 10, 20, 0, 0));
    EXPECT_DOUBLE_EQ(StrToTime("10:20:30"), EncodeTime(10, 20, 30, 0));
    EXPECT_DOUBLE_EQ(StrToTime("2:05 PM"), EncodeTime(14, 5, 0, 0));
    EXPECT_THROW(StrToTime("25:00"), EConvertError);
    EXPECT_THROW(StrToDateTime("31/01/2024 x"), EConvertError);
}

TEST(Clock, TestClockDrivesNowAndDate) {
    TestClock clock(EncodeDateTime(2024, 1, 31, 23, 59, 0, 0));
    {
        ScopedClock use(clock);
        EXPECT_DOUBLE_EQ(Now(), EncodeDateTime(2024, 1, 31, 23, 59, 0, 0));
        const int64_t t0 = MonotonicMs();
        Sleep(90 * 1000);  // returns at once, the clock moves
        EXPECT_EQ(MonotonicMs() - t0, 90000);
        // 23:59:00 plus 90 seconds is 00:00:30 on 1 February, so date and time both move.
        EXPECT_DOUBLE_EQ(Date(), EncodeDate(2024, 2, 1));
        EXPECT_DOUBLE_EQ(Time(), EncodeTime(0, 0, 30, 0));
        clock.SetNow(EncodeDate(2020, 5, 5));
        EXPECT_EQ(MonotonicMs() - t0, 90000);  // wall time set, monotonic untouched
        EXPECT_DOUBLE_EQ(GetClock().Today(), EncodeDate(2020, 5, 5));
    }
    int64_t seen = 0;
    clock.OnAdvance = [&](int64_t ms) { seen += ms; };
    // The clock can be advanced while it is not installed; the callback gets milliseconds, 2
    // seconds arriving as 2000.
    clock.AdvanceSeconds(2);
    EXPECT_EQ(seen, 2000);
    EXPECT_NE(&GetClock(), &clock);
    // SetClock keeps the pointer and has no scope to undo it, so ResetClock must run before the
    // local clock is destroyed.
    SetClock(&clock);
    EXPECT_EQ(&GetClock(), &clock);
    ResetClock();
    EXPECT_GT(Now(), EncodeDate(2024, 1, 1));  // the system clock again
}

}  // namespace
