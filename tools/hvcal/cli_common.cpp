#include "cli_common.h"

#include "db/day_math.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "hvcal_config.h"

namespace hvcal::cli {

TDateTime ParseDate(const std::string& text, const std::string& what) {
  static const std::regex pattern(
      R"((\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2}))?)?)");
  std::smatch m;
  if (!std::regex_match(text, m, pattern)) {
    throw UsageError(what + ": '" + text + "' is not a date (YYYY-MM-DD or YYYY-MM-DDTHH:MM)");
  }
  using namespace std::chrono;
  year_month_day ymd{year{std::stoi(m[1])}, month{static_cast<unsigned>(std::stoi(m[2]))},
                     day{static_cast<unsigned>(std::stoi(m[3]))}};
  if (!ymd.ok() || static_cast<int>(ymd.year()) < 100) {
    throw UsageError(what + ": " + text + " is no day of the calendar");
  }
  int h = m[4].matched ? std::stoi(m[4]) : 0;
  int mi = m[5].matched ? std::stoi(m[5]) : 0;
  int s = m[6].matched ? std::stoi(m[6]) : 0;
  if (h > 23 || mi > 59 || s > 59) throw UsageError(what + ": " + text + " is no time of day");
  return FromCivil(ymd) + (h * 3600 + mi * 60 + s) / 86400.0;
}

std::string FormatDate(TDateTime date) { return db::FormatDateTime(date); }

void CheckPeriodOrder(TDateTime from, TDateTime to) {
  if (ToSysDays(to) < ToSysDays(from)) {
    throw UsageError("TO " + FormatDate(to) + " lies before FROM " + FormatDate(from));
  }
}

void AddFormatOption(CLI::App& command, Format& format, bool withCsv) {
  std::map<std::string, Format> choices{{"table", Format::Table}, {"json", Format::Json}};
  if (withCsv) choices.emplace("csv", Format::Csv);
  command.add_option("--format", format, "Output format")
      ->transform(CLI::CheckedTransformer(choices, CLI::ignore_case))
      ->default_str("table");
}

void AddDbOption(CLI::App& command, std::string& dbDir) {
  command.add_option("--db", dbDir,
                     "Database directory (placed in front of holidays.hdb, so end it with /); "
                     "default: $HV_DB_DIR, else the installed data");
}

std::string ResolveDbDir(const std::string& option) {
  if (!option.empty()) return option;
  if (const char* env = std::getenv("HV_DB_DIR"); env && *env) return env;
  // Next to the program: <prefix>/bin/hvcal finds <prefix>/share/hvcalendar/.
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    auto dir = self.parent_path().parent_path() / "share" / "hvcalendar";
    if (std::filesystem::exists(dir / "holidays.hdb", ec)) return dir.string() + "/";
  }
  return HVCAL_INSTALLED_DATA_DIR "/";
}

std::unique_ptr<Module> OpenDatabase(const std::string& dbOption) {
  HVSetErrorDisplay([](void*, const char*) {}, nullptr);
  return std::make_unique<Module>(ResolveDbDir(dbOption));
}

}  // namespace hvcal::cli
