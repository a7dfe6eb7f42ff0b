// The hv_* handles as hvcal holds them: a database, a calendar of one key, day lists.
// A status below HV_OK becomes an exception; HV_OUTSIDE_DATA a warning on standard error.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli_common.h"

namespace hvcal::cli {

// Throws for a status below HV_OK with the library's message: HV_E_ARGUMENT as a usage
// error, every other as a data error. Warns once per run for HV_OUTSIDE_DATA.
hv_status Check(hv_status status);
// One warning line on standard error.
void Warn(const std::string& text);

class Database {
 public:
  // The file at `path`; a missing file or a store fault is a DataError.
  explicit Database(const std::string& path);
  hv_db* get() const { return db_.get(); }
  std::vector<hv_key_info> Keys() const;
  std::vector<std::string> Languages() const;

 private:
  std::unique_ptr<hv_db, void (*)(hv_db*)> db_{nullptr, hv_db_close};
};

// Frees a day list when it goes.
using DayList = std::unique_ptr<hv_day_list, void (*)(hv_day_list*)>;

class Calendar {
 public:
  // An unknown key is a UsageError naming the closest keys; a key typed as the exact name
  // of one key ("Germany") opens that key. `week` NULL keeps the key's own.
  Calendar(std::shared_ptr<Database> db, const std::string& key, const uint8_t* week,
           std::string lang);

  const hv_calendar* get() const { return cal_.get(); }
  const hv_calendar_info& info() const { return info_; }
  const std::string& lang() const { return lang_; }

  bool Working(hv_day d) const;
  hv_counts Count(hv_day first, hv_day last) const;
  hv_day Add(hv_day from, int64_t n) const;
  hv_day Adjust(hv_day d, hv_convention convention) const;
  hv_day Next(hv_day d) const;
  hv_day Prev(hv_day d) const;
  DayList Special(hv_day first, hv_day last) const;
  DayList All(hv_day first, hv_day last) const;
  hv_norm Norm(hv_day first, hv_day last, double weekHours) const;

 private:
  std::shared_ptr<Database> db_;  // the calendar's names live in it
  std::unique_ptr<hv_calendar, void (*)(hv_calendar*)> cal_{nullptr, hv_calendar_close};
  hv_calendar_info info_{};
  std::string lang_;
};

}  // namespace hvcal::cli
