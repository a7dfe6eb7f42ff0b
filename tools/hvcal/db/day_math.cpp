#include "day_math.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <regex>

#include "hvcalendar/hvcalendar.hpp"

namespace hvcal::db {

namespace {

// The civil day, not checked (ok() says whether it exists); a field beyond what
// std::chrono's types hold gives month 0, which is no day.
std::chrono::year_month_day Civil(int year, int month, int day) {
  auto in = [](int value, int low, int high) { return value >= low && value <= high; };
  if (!in(year, -32767, 32767) || !in(month, 0, 255) || !in(day, 0, 255)) {
    return std::chrono::year{1} / std::chrono::month(0) / std::chrono::day(1);
  }
  return std::chrono::year{year} / std::chrono::month(static_cast<unsigned>(month)) /
         std::chrono::day(static_cast<unsigned>(day));
}

}  // namespace

bool IsDate(int year, int month, int day) { return Civil(year, month, day).ok(); }

bool IsWeekend(int year, int month, int day) {
  const std::chrono::weekday w{std::chrono::sys_days{Civil(year, month, day)}};
  return w == std::chrono::Saturday || w == std::chrono::Sunday;
}

std::optional<int> ParseNumber(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {};
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return {};
  return value;
}

std::optional<double> ParseDecimal(const std::string& text) {
  static const std::regex pattern(R"(\d+(\.\d+)?)");
  if (!std::regex_match(text, pattern)) return {};
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return {};
  return value;
}

std::string FormatDecimal(double value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

double DayValue(int year, int month, int day) { return FromCivil(Civil(year, month, day)); }

std::optional<double> ParseDateTime(const std::string& text) {
  static const std::regex pattern(R"((\d{4})-(\d{2})-(\d{2})(?:T(\d{2}):(\d{2})(?::(\d{2}))?)?)");
  std::smatch m;
  if (!std::regex_match(text, m, pattern)) return {};
  int y = std::stoi(m[1]), mo = std::stoi(m[2]), d = std::stoi(m[3]);
  if (y < 1 || !IsDate(y, mo, d)) return {};
  int h = m[4].matched ? std::stoi(m[4]) : 0;
  int mi = m[5].matched ? std::stoi(m[5]) : 0;
  int s = m[6].matched ? std::stoi(m[6]) : 0;
  if (h > 23 || mi > 59 || s > 59) return {};
  using namespace std::chrono;
  return FromTimePoint(sys_days{Civil(y, mo, d)} + hours{h} + minutes{mi} + seconds{s});
}

std::string FormatDateTime(double value) {
  using namespace std::chrono;
  auto t = ToTimePoint(value);
  auto day = floor<days>(t);
  year_month_day ymd{day};
  long long secs = duration_cast<seconds>(t - day + milliseconds{500}).count();
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  std::string out = buffer;
  if (secs > 0) {
    if (secs % 60 == 0) {
      std::snprintf(buffer, sizeof buffer, "T%02lld:%02lld", secs / 3600, secs / 60 % 60);
    } else {
      std::snprintf(buffer, sizeof buffer, "T%02lld:%02lld:%02lld", secs / 3600,
                    secs / 60 % 60, secs % 60);
    }
    out += buffer;
  }
  return out;
}

}  // namespace hvcal::db
