// What the hvcal commands share: the failures and their exit statuses, dates, formats.
#pragma once

#include <CLI/CLI.hpp>
#include <stdexcept>
#include <string>

#include "hvcalendar/calendar.hpp"

namespace hvcal::cli {

// Exit statuses, the same for every command: 0 done, 1 a "no" answer (hvcal is), 2 usage,
// 3 bad data, source, database or store.
enum ExitStatus { kDone = 0, kNo = 1, kUsage = 2, kData = 3 };

// A failure the user caused (a bad argument, an unknown key): one line, exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The database, its data or a source is at fault: one line, exit status 3.
class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown after a command printed a "no" answer (hvcal is on a day off): exit status 1.
struct NoAnswer {};

enum class Format { Table, Json, Csv };
// Adds --format with the given choices; default table.
void AddFormatOption(CLI::App& command, Format& format, bool withCsv);

// A date as the user gave it: a day, and the time of day when one was written.
struct Date {
  hv_day day = 0;
  int seconds = -1;  // seconds since midnight; -1 when no time was given
};

// "today", "2024-03-01" or "2024-03-01T15:30[:45]"; throws UsageError naming `what`.
Date ParseDate(const std::string& text, const std::string& what);
// hvcal counts days as the C interface's day numbers; the library's C++ API takes them as
// std::chrono days.
inline hvcalendar::Day AsDay(hv_day d) { return hvcalendar::FromDayNumber(d); }
inline hv_day AsNumber(hvcalendar::Day d) { return hvcalendar::DayNumber(d); }

// "2024-03-01"
std::string FormatDay(hv_day d);
inline std::string FormatDay(hvcalendar::Day d) { return FormatDay(AsNumber(d)); }
// "2024-03-01", with "T15:30" (or "T15:30:45") when the date carries a time.
std::string FormatDate(const Date& date);
// A whole number within [low, high]; throws UsageError naming `what`.
long long ParseWhole(const std::string& text, const std::string& what, long long low,
                     long long high);
// The first and last day of a year, as YYYY.
void YearSpan(const std::string& text, hv_day& first, hv_day& last);
// A civil date known to exist.
hv_day DayOf(int year, int month, int day);
// The last day of a month.
hv_day MonthEnd(int year, int month);
int YearOf(hv_day d);
int MonthOf(hv_day d);
int DayOfMonth(hv_day d);
// "Mon" .. "Sun" for 1 .. 7 (ISO).
const char* WeekdayName(int isoWeekday);
inline const char* WeekdayName(hvcalendar::Day d) { return WeekdayName(hv_weekday(AsNumber(d))); }
const char* MonthName(int month);
// A period must not end before it starts: throws UsageError.
void CheckPeriodOrder(hv_day from, hv_day to);

// A text as a CSV field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text);

}  // namespace hvcal::cli
