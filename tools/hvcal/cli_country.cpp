#include "cli_country.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>

#include "hvcal_config.h"
#include "hvcalendar/calendar.h"
#include "windows_host.h"

namespace hvcal::cli {
namespace {

// The option counts 1 = Sunday .. 7 = Saturday, as before; the result is ISO.
int ParseFirstDayOfWeek(const std::string& text) {
  static const std::map<std::string, int> names{
      {"mon", 1}, {"monday", 1}, {"tue", 2}, {"tuesday", 2}, {"wed", 3}, {"wednesday", 3},
      {"thu", 4}, {"thursday", 4}, {"fri", 5}, {"friday", 5}, {"sat", 6}, {"saturday", 6},
      {"sun", 7}, {"sunday", 7}};
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '7') {
    return text[0] == '1' ? 7 : text[0] - '1';
  }
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto it = names.find(lower);
  if (it == names.end()) {
    throw UsageError("--first-day-of-week: '" + text +
                     "' is not 1 (Sunday) .. 7 (Saturday) or a day name");
  }
  return it->second;
}

std::array<bool, 7> ParseWeek(const std::string& pattern) {
  if (pattern.size() != 7 || pattern.find_first_not_of("01") != std::string::npos) {
    throw UsageError("--week: '" + pattern + "' is not seven 0/1 characters, Monday first");
  }
  if (pattern == "0000000") throw UsageError("--week: '0000000' has no working day");
  std::array<bool, 7> week{};
  for (int i = 0; i < 7; ++i) week[i] = pattern[i] == '1';
  return week;
}

// One warning a run: the first answer that reaches outside the data says it for all.
void WarnOutsideData(const std::string& message) {
  static bool warned = false;
  if (warned) return;
  warned = true;
  std::cerr << "hvcal: warning: " << message << "\n";
}

bool gProvisional = false;

// Likewise for the provisional years; the JSON answers say it too.
void WarnProvisional(const std::string& message) {
  if (gProvisional) return;
  gProvisional = true;
  std::cerr << "hvcal: warning: " << message << "\n";
}

}  // namespace

void AddDbOption(CLI::App& command, std::string& db) {
  command.add_option("--db", db,
                     "The database: a directory holding holidays.hdb, the file itself, or a "
                     "postgresql:// URI it was pushed to (default: $HV_DB_DIR, else the "
                     "installed data); repeated, a list, later over earlier: --db BASE "
                     "--db LAYER opens a company's layer over the shipped keys")
      ->type_name("DIR|FILE|URI")
      ->multi_option_policy(CLI::MultiOptionPolicy::Join)
      ->delimiter('\n');
}

std::string ResolveDbPath(const std::string& option) {
  std::string path = option;
  if (path.empty()) path = Utf8Environment("HV_DB_DIR").value_or("");
  // A pushed database: the library reads the URI as it stands.
  if (hv_db_is_uri(path.c_str())) return path;
  std::error_code ec;
  if (path.empty()) {
    // Next to the program: <prefix>/bin/hvcal finds <prefix>/share/hvcalendar/.
    const std::string self = ProgramDirectory();
    const auto beside = PathFromUtf8(self).parent_path() / "share" / "hvcalendar";
    path = !self.empty() && std::filesystem::exists(beside / "holidays.hdb", ec)
               ? Utf8FromPath(beside)
               : HVCAL_INSTALLED_DATA_DIR;
  }
#ifdef _WIN32
  const bool endsInSeparator = path.back() == '/' || path.back() == '\\';
#else
  const bool endsInSeparator = path.back() == '/';
#endif
  if (endsInSeparator || std::filesystem::is_directory(PathFromUtf8(path), ec)) {
    return Utf8FromPath(PathFromUtf8(path) / "holidays.hdb");
  }
  return path;
}

hvcalendar::Database OpenDatabase(const std::string& option) {
  // The password of an encrypted database, as the library's other interface reads it.
  const std::string password = Utf8Environment("HV_DB_PASSWORD").value_or("");
  if (option.find('\n') == std::string::npos) {
    return hvcalendar::Database(ResolveDbPath(option), password);
  }
  // --db given more than once: the databases as a list, later over earlier.
  std::vector<std::string> paths;
  size_t start = 0;
  for (;;) {
    const size_t end = option.find('\n', start);
    paths.push_back(ResolveDbPath(option.substr(start, end == std::string::npos ? end : end - start)));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return hvcalendar::Database(paths, password);
}

namespace {

// An unknown key is the user's mistake; every other failure is the data's.
template <class Body>
auto KeyedByUser(Body&& body) {
  try {
    return body();
  } catch (const hvcalendar::Error& e) {
    if (e.status() == hvcalendar::Status::not_found) throw UsageError(e.what());
    throw;
  }
}

}  // namespace

std::string FindKey(const hvcalendar::Database& db, const std::string& text) {
  return KeyedByUser([&] { return db.FindKey(text); });
}

hvcalendar::Calendar OpenCalendar(const hvcalendar::Database& db, const std::string& key,
                                  const std::optional<std::array<bool, 7>>& week) {
  hvcalendar::Calendar cal = KeyedByUser([&] {
    return week ? hvcalendar::Calendar(db, key, *week) : hvcalendar::Calendar(db, key);
  });
  cal.OnOutsideData(WarnOutsideData);
  cal.OnProvisional(WarnProvisional);
  return cal;
}

bool AnsweredProvisional() { return gProvisional; }

void AddCountryOptions(CLI::App& command, CountryArgs& args, bool withExclude) {
  command.add_option("--week", args.week,
                     "Working days, Monday first, e.g. 1111100 (default: the key's)")
      ->type_name("PATTERN");
  command.add_option("--lang", args.lang,
                     "Language of the names, e.g. ru (default en; falls back to its base "
                     "language, fr for fr-FR, then the country's, then English; \"\" prints "
                     "the rows' keys)")
      ->type_name("CODE");
  command.add_option("--first-day-of-week", args.firstDayOfWeek,
                     "1 (Sunday) .. 7 (Saturday), or mon .. sun (default: the key's)")
      ->type_name("DAY");
  if (withExclude) {
    command.add_flag("--exclude-first", args.excludeFirst, "Leave the first date out");
  }
  AddDbOption(command, args.db);
}

std::string Country::NameOf(const hvcalendar::DayInfo& d) const {
  return byKeys ? d.row_key : d.name;
}

hvcalendar::DayList Country::All(hv_day first, hv_day last) const {
  return calendar->AllDays(AsDay(first), AsDay(last), lang);
}

hvcalendar::DayList Country::Special(hv_day first, hv_day last) const {
  return calendar->SpecialDays(AsDay(first), AsDay(last), lang);
}

Country OpenCountry(const std::string& key, const CountryArgs& args) {
  // What the user typed is checked before anything is opened.
  std::optional<std::array<bool, 7>> week;
  if (!args.week.empty()) week = ParseWeek(args.week);
  const int firstDay = args.firstDayOfWeek.empty() ? 0 : ParseFirstDayOfWeek(args.firstDayOfWeek);
  Country out;
  out.calendar.emplace(OpenCalendar(OpenDatabase(args.db), key, week));
  out.info = out.calendar->Info();
  out.lang = args.lang;
  const int own = out.info.first_day_of_week;
  out.firstDayOfWeek = firstDay ? firstDay : own >= 1 && own <= 7 ? own : 1;
  out.byKeys = args.lang.empty();
  return out;
}

CountryPeriod OpenCountryPeriod(const std::vector<std::string>& positionals, const CountryArgs& args) {
  const Date from = ParseDate(positionals.at(1), "FROM");
  const Date to = ParseDate(positionals.at(2), "TO");
  CheckPeriodOrder(from.day, to.day);
  return {OpenCountry(positionals.at(0), args), from.day, to.day};
}

}  // namespace hvcal::cli
