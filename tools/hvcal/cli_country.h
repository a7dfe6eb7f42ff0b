// What the calendar commands share: the country, its week, the language of the names, the
// database. The module object lives as long as the CountrySession.
#pragma once

#include <memory>
#include <string>

#include "cli_common.h"

namespace hvcal::cli {

struct CountryArgs {
  std::string week;            // "1111100"; empty: the country's
  std::string lang = "en";     // language of the names; empty: row keys, no holidays listed
  std::string firstDayOfWeek;  // 1 = Sunday, 2 = Monday ... 7, or mon .. sun; empty: the country's
  bool excludeFirst = false;
  std::string dbDir;
};

// Adds --week, --lang, --first-day-of-week and --db; --exclude-first when withExclude.
void AddCountryOptions(CLI::App& command, CountryArgs& args, bool withExclude);

class CountrySession {
 public:
  // Opens the database and looks the country up; throws UsageError for a key that has
  // neither holidays nor a Country row, and hvcal::Error when the database does not open.
  CountrySession(const std::string& country, const CountryArgs& args);

  const Options& options() const { return options_; }
  TWorkWeekMask week() const { return week_; }
  // 1 = Sunday, 2 = Monday ... 7 = Saturday.
  int firstDayOfWeek() const { return options_.FirstDayOfWeek; }

 private:
  std::unique_ptr<Module> module_;
  Options options_;
  TWorkWeekMask week_{};
};

// "Mon" .. "Sun" for 1 .. 7.
const char* WeekdayName(unsigned isoWeekday);

}  // namespace hvcal::cli
