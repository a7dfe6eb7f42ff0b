// hv_*: the version, days, and databases.

#include <cstdlib>
#include <cstring>

#include "base/file_path.h"
#include "core/civil.h"
#include "base/quote.h"
#include "exports/hv/handles.h"

using hv::exports::DayArg;
using hv::exports::DayOut;
using hv::exports::HvGuarded;
using hv::exports::Need;

extern "C" {

// HV_PROJECT_VERSION comes from the top CMakeLists.txt.
HV_API const char* hv_version(void) { return HV_PROJECT_VERSION; }

HV_API hv_status hv_day_from_ymd(int32_t year, int32_t month, int32_t day, hv_day* out) {
  return HvGuarded([&]() -> hv_status {
    hv_day& result = Need(out, "out");
    using namespace std::chrono;
    const year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                             std::chrono::day{static_cast<unsigned>(day)}};
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || !ymd.ok()) {
      hv::Fail(hv::ErrorKind::Argument, "no such date: " + std::to_string(year) + "-" +
                                            std::to_string(month) + "-" + std::to_string(day));
    }
    result = DayOut(sys_days{ymd});
    return HV_OK;
  });
}

HV_API hv_status hv_day_to_ymd(hv_day d, int32_t* year, int32_t* month, int32_t* day) {
  return HvGuarded([&]() -> hv_status {
    const std::chrono::year_month_day ymd{DayArg(d)};
    Need(year, "year") = static_cast<int>(ymd.year());
    Need(month, "month") = static_cast<int32_t>(static_cast<unsigned>(ymd.month()));
    Need(day, "day") = static_cast<int32_t>(static_cast<unsigned>(ymd.day()));
    return HV_OK;
  });
}

HV_API int32_t hv_weekday(hv_day d) {
  if (d < HV_DAY_MIN || d > HV_DAY_MAX) return 0;
  return static_cast<int32_t>(hv::core::IsoWeekday(hv::core::Day{std::chrono::days{d}}));
}

HV_API hv_status hv_db_open(const char* path, const char* password, uint32_t flags, hv_db** out) {
  return HvGuarded([&]() -> hv_status {
    hv_db*& result = Need(out, "out");
    const std::string file = hv::exports::NeedText(path, "path");
    auto db = std::make_unique<hv_db>();
    db->path = file;
    if (hv::store::IsPostgresUri(file)) {
      db->pushed = std::make_unique<hv::store::PushedDatabase>(file, password ? password : "");
      db->Refresh();
    } else {
      if (hv::KindOfPath(file) == hv::PathKind::Missing) {
        hv::Fail(hv::ErrorKind::NotFound, "no holiday database " + hv::Quoted(file, hv::kQuotedPathBytes) + ": no such file");
      }
      auto module = std::make_shared<hv::store::Module>(0, file, password ? password : "");
      if (module->OpenError()) hv::Fail(hv::ErrorKind::Store, *module->OpenError());
      db->current = std::make_shared<hv::exports::DbContents>(std::move(module));
    }
    if (flags & HV_OPEN_CHECK) {  // HV_DB_CHECK=1 has the module check every open itself
      hv::store::Module& module = *db->current->module;
      auto hold = module.Lock();
      module.connection.QuickCheck();
      module.connection.SetCheckOnOpen(true);
    }
    result = db.release();
    return HV_OK;
  });
}

HV_API hv_status hv_db_open_list(const char* const* paths, size_t count, const char* password,
                                 uint32_t flags, hv_db** out) {
  return HvGuarded([&]() -> hv_status {
    hv_db*& result = Need(out, "out");
    Need(paths, "paths");
    if (count == 0) hv::Fail(hv::ErrorKind::Argument, "an empty list of databases");
    std::vector<std::unique_ptr<hv_db>> opened;
    for (size_t i = 0; i < count; ++i) {
      hv_db* one = nullptr;
      const hv_status status = hv_db_open(paths[i], password, flags, &one);
      if (status != HV_OK) return status;  // its message stands; those opened close
      opened.emplace_back(one);
    }
    std::unique_ptr<hv_db> top = std::move(opened.back());
    opened.pop_back();
    top->below = std::move(opened);
    result = top.release();
    return HV_OK;
  });
}

HV_API void hv_db_close(hv_db* db) { delete db; }

HV_API hv_status hv_db_refresh(hv_db* db, int32_t* changed) {
  return HvGuarded([&]() -> hv_status {
    int32_t& result = Need(changed, "changed");
    result = Need(db, "database").Refresh() ? 1 : 0;
    return HV_OK;
  });
}

HV_API hv_status hv_db_key_count(hv_db* db, size_t* count) {
  return HvGuarded([&]() -> hv_status {
    Need(count, "count") = Need(db, "database").Listed()->Keys().size();
    return HV_OK;
  });
}

HV_API hv_status hv_db_key_at(hv_db* db, size_t index, hv_key_info* out) {
  return HvGuarded([&]() -> hv_status {
    const auto contents = Need(db, "database").Listed();
    hv_key_info& info = Need(out, "out");
    const std::vector<hv::store::KeyRow>& keys = contents->Keys();
    if (index >= keys.size()) hv::Fail(hv::ErrorKind::Argument, "no key at that index");
    const hv::store::KeyRow& k = keys[index];
    info.key = k.key.c_str();
    info.name = k.name.c_str();
    info.parent = k.parent.c_str();
    info.first_day_of_week = hv::exports::IsoFirstDayOfWeek(k.firstDayOfWeek);
    std::memcpy(info.week, k.week, 7);
    return HV_OK;
  });
}

HV_API hv_status hv_db_language_count(hv_db* db, size_t* count) {
  return HvGuarded([&]() -> hv_status {
    Need(count, "count") = Need(db, "database").Listed()->Languages().size();
    return HV_OK;
  });
}

HV_API hv_status hv_db_language_at(hv_db* db, size_t index, const char** code) {
  return HvGuarded([&]() -> hv_status {
    const auto contents = Need(db, "database").Listed();
    const std::vector<std::string>& languages = contents->Languages();
    if (index >= languages.size()) hv::Fail(hv::ErrorKind::Argument, "no language at that index");
    Need(code, "code") = languages[index].c_str();
    return HV_OK;
  });
}

}
