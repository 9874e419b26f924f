// Date-times as the original platform kept them: a double holding days since
// 1899-12-30, the time of day as its fraction. Calendar routines work on
// that value; the clock itself is in clock.h so that tests can drive it.
#pragma once

#include <cstdint>
#include <string>

namespace rtl {

using TDateTime = double;

constexpr double MSecsPerDay = 86400000.0;

bool IsValidDate(int year, int month, int day);
bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);

// Raise EConvertError on an impossible date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);

void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec);

int YearOf(TDateTime dt);
int MonthOf(TDateTime dt);
int DayOf(TDateTime dt);
// 1 = Sunday ... 7 = Saturday, as the original's DayOfWeek.
int DayOfWeek(TDateTime dt);

TDateTime DateOf(TDateTime dt);  // time part dropped
TDateTime TimeOf(TDateTime dt);  // date part dropped

// Adds months keeping the day, clamped to the end of a shorter month.
TDateTime IncMonth(TDateTime dt, int months = 1);
TDateTime IncDay(TDateTime dt, int days = 1);
TDateTime IncYear(TDateTime dt, int years = 1);
TDateTime IncHour(TDateTime dt, int64_t hours = 1);
TDateTime IncMinute(TDateTime dt, int64_t minutes = 1);
TDateTime IncSecond(TDateTime dt, int64_t seconds = 1);
TDateTime IncMilliSecond(TDateTime dt, int64_t msecs = 1);

// Whole days between two moments (absolute value, partial days dropped).
int DaysBetween(TDateTime a, TDateTime b);
int64_t SecondsBetween(TDateTime a, TDateTime b);
int64_t MinutesBetween(TDateTime a, TDateTime b);
int64_t MilliSecondsBetween(TDateTime a, TDateTime b);
double HourSpan(TDateTime a, TDateTime b);

TDateTime StartOfTheMonth(TDateTime dt);
TDateTime EndOfTheMonth(TDateTime dt);  // last day, 23:59:59.999
TDateTime StartOfTheYear(TDateTime dt);
TDateTime EndOfTheYear(TDateTime dt);

// Unix seconds (UTC) to and from a date-time.
TDateTime UnixToDateTime(int64_t seconds);
int64_t DateTimeToUnix(TDateTime dt);

// ISO 8601: "2024-01-31T10:20:30-03:00". With a zone, the text is written
// with that offset in minutes; without one, no zone is written.
std::string DateToISO8601(TDateTime dt, int offsetMinutes);
std::string DateToISO8601Local(TDateTime dt);  // no zone suffix
// The system time zone's offset from UTC in minutes at a local wall time
// (-180 in Brasília), for writing local moments with their zone.
int LocalUtcOffsetMinutes(TDateTime localTime);
// Parses "yyyy-mm-dd", "yyyy-mm-ddThh:nn:ss[.zzz][Z|+hh:mm|-hh:mm]". The
// result is the wall-clock time as written; offsetMinutes receives the zone
// (0 for Z), hasOffset whether the text carried one.
bool TryISO8601ToDate(const std::string& text, TDateTime& out, int* offsetMinutes = nullptr,
                      bool* hasOffset = nullptr);
TDateTime ISO8601ToDate(const std::string& text);
// The same text brought to UTC by its offset (a text without zone is taken as UTC).
TDateTime ISO8601ToUTC(const std::string& text);

// The current moment, day and time of day as the installed clock reads them
// (see clock.h): local wall time.
TDateTime Now();
TDateTime Date();
TDateTime Time();

}  // namespace rtl
