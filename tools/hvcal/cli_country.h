// What the calendar commands share: the database, the key, its week, the language of the
// names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli_common.h"

namespace hvcal::cli {

struct CountryArgs {
  std::string week;            // "1111100"; empty: the key's
  std::string lang = "en";     // language of the names; "": the rows' keys
  std::string firstDayOfWeek;  // 1 = Sunday, 2 = Monday ... 7, or mon .. sun; empty: the key's
  bool excludeFirst = false;
  std::string db;
};

// Adds --db DIR|FILE. Resolved: --db, else $HV_DB_DIR, else the data beside the program,
// else the installed data; a directory means its holidays.hdb.
void AddDbOption(CLI::App& command, std::string& db);
std::string ResolveDbPath(const std::string& option);
// The database of --db, an encrypted one with the password of HV_DB_PASSWORD.
hvcalendar::Database OpenDatabase(const std::string& option);
// The key `text` means, as the database writes it ("de", "Germany" -> "DE"); an unknown
// one is a UsageError naming the closest keys.
std::string FindKey(const hvcalendar::Database& db, const std::string& text);
// The calendar of a key or a name ("de-by", "Bavaria"): an unknown one is a UsageError
// naming the closest keys. The first of its answers that reaches outside the data prints
// a warning (one a run). `week` empty keeps the key's own.
hvcalendar::Calendar OpenCalendar(const hvcalendar::Database& db, const std::string& key,
                                  const std::optional<std::array<bool, 7>>& week = {});

// Whether an answer of this run touched a provisional year (the data projected from rules,
// not yet decreed): JSON answers say so in "provisional".
bool AnsweredProvisional();

// Adds --week, --lang, --first-day-of-week and --db; --exclude-first when withExclude.
void AddCountryOptions(CLI::App& command, CountryArgs& args, bool withExclude);

struct Country {
  std::optional<hvcalendar::Calendar> calendar;
  hvcalendar::CalendarInfo info;
  std::string lang;        // of the names asked for
  int firstDayOfWeek = 1;  // of the grids: 1 Monday .. 7 Sunday
  bool byKeys = false;
  // The day's name to print: in --lang, or the row's key when --lang is "".
  std::string NameOf(const hvcalendar::DayInfo& d) const;
  // The days of [first, last]: all of them, or those that are no plain day of the week.
  hvcalendar::DayList All(hv_day first, hv_day last) const;
  hvcalendar::DayList Special(hv_day first, hv_day last) const;
};

// Checks the options, then opens the database and the key.
Country OpenCountry(const std::string& key, const CountryArgs& args);

// The COUNTRY FROM TO of a period command (positionals[0..2]): the dates and their order are
// checked before the key is opened.
struct CountryPeriod {
  Country country;
  hv_day from = 0, to = 0;
};
CountryPeriod OpenCountryPeriod(const std::vector<std::string>& positionals, const CountryArgs& args);

}  // namespace hvcal::cli
