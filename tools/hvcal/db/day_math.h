// Calendar arithmetic and the date texts of the source format.
#pragma once

#include <optional>
#include <string>

namespace hvcal::db {

// Whether the civil calendar has this day (years of std::chrono's range only).
bool IsDate(int year, int month, int day);
// Saturday or Sunday.
bool IsWeekend(int year, int month, int day);

// A whole decimal number without sign; nullopt for anything else or beyond int.
std::optional<int> ParseNumber(const std::string& text);

// A decimal number without sign or exponent ("1", "0.5"); nullopt for anything else.
std::optional<double> ParseDecimal(const std::string& text);
// The shortest text that reads back as `value` ("1", "0.5").
std::string FormatDecimal(double value);

// "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM[:SS]", years 1..9999, as a TDateTime.
std::optional<double> ParseDateTime(const std::string& text);
// The inverse: the time of day only when there is one.
std::string FormatDateTime(double value);
// Midnight of a civil day as a TDateTime.
double DayValue(int year, int month, int day);

}  // namespace hvcal::db
