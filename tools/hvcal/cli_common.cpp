#include "cli_common.h"

#include "cli_help.h"

#include <ctime>
#include <map>
#include <regex>

namespace hvcal::cli {

void AddFormatOption(CLI::App& command, Format& format, bool withCsv) {
  std::vector<std::pair<std::string, Format>> choices{{"table", Format::Table},
                                                      {"json", Format::Json}};
  if (withCsv) choices.emplace_back("csv", Format::Csv);
  AddChoiceOption(command, "--format", format, choices,
                  withCsv ? "The answer as a table (the default), JSON or CSV"
                          : "The answer as a table (the default) or JSON");
}

Date ParseDate(const std::string& text, const std::string& what) {
  Date out;
  if (text == "today") {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    out.day = DayOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return out;
  }
  static const std::regex pattern(
      R"((\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2}))?)?)");
  std::smatch m;
  if (!std::regex_match(text, m, pattern)) {
    throw UsageError(what + ": '" + text +
                     "' is not a date (YYYY-MM-DD, YYYY-MM-DDTHH:MM or today)");
  }
  if (hv_day_from_ymd(std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), &out.day) != HV_OK) {
    throw UsageError(what + ": " + text + " is no day of the calendar (0100-01-01 .. 9999-12-31)");
  }
  if (m[4].matched) {
    const int h = std::stoi(m[4]), mi = std::stoi(m[5]), s = m[6].matched ? std::stoi(m[6]) : 0;
    if (h > 23 || mi > 59 || s > 59) throw UsageError(what + ": " + text + " is no time of day");
    out.seconds = h * 3600 + mi * 60 + s;
  }
  return out;
}

std::string FormatDay(hv_day d) {
  int32_t y = 0, m = 0, day = 0;
  hv_day_to_ymd(d, &y, &m, &day);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, day);
  return text;
}

std::string FormatDate(const Date& date) {
  std::string out = FormatDay(date.day);
  if (date.seconds < 0) return out;
  char time[32];
  const int h = date.seconds / 3600, m = date.seconds / 60 % 60, s = date.seconds % 60;
  if (s) {
    std::snprintf(time, sizeof time, "T%02d:%02d:%02d", h, m, s);
  } else {
    std::snprintf(time, sizeof time, "T%02d:%02d", h, m);
  }
  return out + time;
}

long long ParseWhole(const std::string& text, const std::string& what, long long low,
                     long long high) {
  size_t used = 0;
  long long value = 0;
  try {
    value = std::stoll(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (text.empty() || used != text.size() || value < low || value > high) {
    throw UsageError(what + ": '" + text + "' is not a whole number from " +
                     std::to_string(low) + " to " + std::to_string(high));
  }
  return value;
}

void YearSpan(const std::string& text, hv_day& first, hv_day& last) {
  const int year = static_cast<int>(ParseWhole(text, "YEAR", 100, 9999));
  first = DayOf(year, 1, 1);
  last = DayOf(year, 12, 31);
}

hv_day DayOf(int year, int month, int day) {
  hv_day d = 0;
  if (hv_day_from_ymd(year, month, day, &d) != HV_OK) {
    throw UsageError(std::to_string(year) + "-" + std::to_string(month) + "-" +
                     std::to_string(day) + " is no day of the calendar");
  }
  return d;
}

hv_day MonthEnd(int year, int month) {
  hv_day d = 0;
  for (int day = 31; day >= 28; --day) {
    if (hv_day_from_ymd(year, month, day, &d) == HV_OK) return d;
  }
  return DayOf(year, month, 28);
}

namespace {
int Part(hv_day d, int which) {
  int32_t ymd[3] = {0, 0, 0};
  hv_day_to_ymd(d, &ymd[0], &ymd[1], &ymd[2]);
  return ymd[which];
}
}  // namespace

int YearOf(hv_day d) { return Part(d, 0); }
int MonthOf(hv_day d) { return Part(d, 1); }
int DayOfMonth(hv_day d) { return Part(d, 2); }

const char* WeekdayName(int isoWeekday) {
  static const char* names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  return isoWeekday >= 1 && isoWeekday <= 7 ? names[isoWeekday - 1] : "?";
}

const char* MonthName(int month) {
  static const char* names[] = {"January", "February", "March",     "April",
                                "May",     "June",     "July",      "August",
                                "September", "October", "November", "December"};
  return month >= 1 && month <= 12 ? names[month - 1] : "?";
}

void CheckPeriodOrder(hv_day from, hv_day to) {
  if (to < from) throw UsageError("TO " + FormatDay(to) + " lies before FROM " + FormatDay(from));
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace hvcal::cli
