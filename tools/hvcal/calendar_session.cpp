#include "calendar_session.h"

#include <cctype>
#include <cstdlib>
#include <iostream>

namespace hvcal::cli {

void Warn(const std::string& text) { std::cerr << "hvcal: warning: " << text << "\n"; }

hv_status Check(hv_status status) {
  // One warning a run: the first answer that reaches outside the data says it for all.
  static bool warned = false;
  if (status == HV_OUTSIDE_DATA && !warned) {
    warned = true;
    Warn(hv_last_error());
  }
  if (status >= HV_OK) return status;
  const std::string message = hv_last_error();
  if (status == HV_E_ARGUMENT) throw UsageError(message);
  throw DataError(message.empty() ? "status " + std::to_string(status) : message);
}

Database::Database(const std::string& path) {
  // The password of an encrypted database, as the library's other interface reads it.
  const char* password = std::getenv("HV_DB_PASSWORD");
  hv_db* db = nullptr;
  Check(hv_db_open(path.c_str(), password, 0, &db));
  db_.reset(db);
}

std::vector<hv_key_info> Database::Keys() const {
  size_t n = 0;
  Check(hv_db_key_count(db_.get(), &n));
  std::vector<hv_key_info> keys(n);
  for (size_t i = 0; i < n; ++i) Check(hv_db_key_at(db_.get(), i, &keys[i]));
  return keys;
}

std::vector<std::string> Database::Languages() const {
  size_t n = 0;
  Check(hv_db_language_count(db_.get(), &n));
  std::vector<std::string> out;
  for (size_t i = 0; i < n; ++i) {
    const char* code = nullptr;
    Check(hv_db_language_at(db_.get(), i, &code));
    out.emplace_back(code);
  }
  return out;
}

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The one key whose name is `typed`, ignoring case; "" when none or several.
std::string KeyNamed(const Database& db, const std::string& typed) {
  std::string found;
  for (const hv_key_info& k : db.Keys()) {
    if (Lower(k.name) != Lower(typed)) continue;
    if (!found.empty()) return "";
    found = k.key;
  }
  return found;
}

}  // namespace

Calendar::Calendar(std::shared_ptr<Database> db, const std::string& key, const uint8_t* week,
                   std::string lang)
    : db_(std::move(db)), lang_(std::move(lang)) {
  hv_calendar* cal = nullptr;
  hv_status status = hv_calendar_open(db_->get(), key.c_str(), week, &cal);
  if (status == HV_E_NOT_FOUND) {
    const std::string message = hv_last_error();
    const std::string named = KeyNamed(*db_, key);
    if (named.empty()) throw UsageError(message);
    status = hv_calendar_open(db_->get(), named.c_str(), week, &cal);
  }
  Check(status);
  cal_.reset(cal);
  Check(hv_calendar_info_get(cal_.get(), &info_));
}

bool Calendar::Working(hv_day d) const {
  int32_t working = 0;
  Check(hv_is_working_day(get(), d, &working));
  return working != 0;
}

hv_counts Calendar::Count(hv_day first, hv_day last) const {
  hv_counts c{};
  Check(hv_count(get(), first, last, &c));
  return c;
}

hv_day Calendar::Add(hv_day from, int64_t n) const {
  hv_day out = 0;
  Check(hv_add_working_days(get(), from, n, &out));
  return out;
}

hv_day Calendar::Adjust(hv_day d, hv_convention convention) const {
  hv_day out = 0;
  Check(hv_adjust(get(), d, convention, &out));
  return out;
}

hv_day Calendar::Next(hv_day d) const {
  hv_day out = 0;
  Check(hv_next_working_day(get(), d, &out));
  return out;
}

hv_day Calendar::Prev(hv_day d) const {
  hv_day out = 0;
  Check(hv_prev_working_day(get(), d, &out));
  return out;
}

DayList Calendar::Special(hv_day first, hv_day last) const {
  hv_day_list* list = nullptr;
  Check(hv_special_days(get(), first, last, lang_.c_str(), &list));
  return DayList(list, hv_day_list_free);
}

DayList Calendar::All(hv_day first, hv_day last) const {
  hv_day_list* list = nullptr;
  Check(hv_all_days(get(), first, last, lang_.c_str(), &list));
  return DayList(list, hv_day_list_free);
}

hv_norm Calendar::Norm(hv_day first, hv_day last, double weekHours) const {
  hv_norm n{};
  Check(hv_norm_get(get(), first, last, weekHours, &n));
  return n;
}

}  // namespace hvcal::cli
