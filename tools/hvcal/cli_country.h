// What the calendar commands share: the database, the key, its week, the language of the
// names.
#pragma once

#include <memory>
#include <string>

#include "calendar_session.h"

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
std::shared_ptr<Database> OpenDatabase(const std::string& option);

// Adds --week, --lang, --first-day-of-week and --db; --exclude-first when withExclude.
void AddCountryOptions(CLI::App& command, CountryArgs& args, bool withExclude);

struct Country {
  std::unique_ptr<Calendar> calendar;
  int firstDayOfWeek = 1;  // of the grids: 1 Monday .. 7 Sunday
  // The day's name to print: in --lang, or the row's key when --lang is "".
  std::string NameOf(const hv_day_info& d) const;
  bool byKeys = false;
};

// Checks the options, then opens the database and the key.
Country OpenCountry(const std::string& key, const CountryArgs& args);

}  // namespace hvcal::cli
