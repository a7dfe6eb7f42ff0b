#include "cli_country.h"

#include <map>

namespace hvcal::cli {
namespace {

int ParseFirstDayOfWeek(const std::string& text) {
  static const std::map<std::string, int> names{{"sun", 1}, {"sunday", 1}, {"mon", 2},
                                                {"monday", 2}, {"tue", 3}, {"tuesday", 3},
                                                {"wed", 4}, {"wednesday", 4}, {"thu", 5},
                                                {"thursday", 5}, {"fri", 6}, {"friday", 6},
                                                {"sat", 7}, {"saturday", 7}};
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '7') return text[0] - '0';
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto it = names.find(lower);
  if (it == names.end()) {
    throw UsageError("--first-day-of-week: '" + text +
                     "' is not 1 (Sunday) .. 7 (Saturday) or a day name");
  }
  return it->second;
}

TWorkWeekMask ParseWeek(const std::string& pattern) {
  try {
    return Week(pattern);
  } catch (const Error&) {
    throw UsageError("--week: '" + pattern + "' is not seven 0/1 characters, Monday first");
  }
}

}  // namespace

void AddCountryOptions(CLI::App& command, CountryArgs& args, bool withExclude) {
  command.add_option("--week", args.week,
                     "Working days, Monday first, e.g. 1111100 (default: the country's)");
  command.add_option("--lang", args.lang, "Language of the holiday names, e.g. ru (default en; \"\" names rows by their keys)");
  command.add_option("--first-day-of-week", args.firstDayOfWeek,
                     "1 (Sunday) .. 7 (Saturday), or mon .. sun (default: the country's)");
  if (withExclude) command.add_flag("--exclude-first", args.excludeFirst, "Leave the first date out");
  AddDbOption(command, args.dbDir);
}

CountrySession::CountrySession(const std::string& country, const CountryArgs& args) {
  // Check what the user typed before opening anything.
  const bool weekGiven = !args.week.empty();
  if (weekGiven) week_ = ParseWeek(args.week);
  const int firstDay = args.firstDayOfWeek.empty() ? 0 : ParseFirstDayOfWeek(args.firstDayOfWeek);

  module_ = OpenDatabase(args.dbDir);
  CountryWeek known;
  const bool hasRow = CountryOptions(country, known);
  if (!hasRow && HolidayCounts(country).AllCount == 0) {
    throw UsageError("no holidays or country row for '" + country + "' in " +
                     ResolveDbDir(args.dbDir) + "holidays.hdb");
  }
  if (!weekGiven) week_ = hasRow ? known.workDays : Week("1111100");
  options_.country = country;
  options_.CalcType = HV_CALC_CALENDAR;
  options_.CalcFirstDay = !args.excludeFirst;
  options_.FirstDayOfWeek = static_cast<uint8_t>(
      firstDay ? firstDay
               : hasRow && known.firstDayInWeek >= 1 && known.firstDayInWeek <= 7
                     ? known.firstDayInWeek
                     : 2);
  options_.GetHolidaysInfo = !args.lang.empty();
  options_.HolidaysInfoLang = args.lang;
}

const char* WeekdayName(unsigned isoWeekday) {
  static const char* names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  return isoWeekday >= 1 && isoWeekday <= 7 ? names[isoWeekday - 1] : "?";
}

}  // namespace hvcal::cli
