// The hv_* interface with whatever a host may pass: keys, languages and names of any bytes
// (broken UTF-8 among them), days and counts across their whole types, week masks, batches
// whose output overlaps their input, and calendars outliving their database handle, on a
// small database with damaged rows. Nothing may crash or read out of bounds, every status
// must be one of the interface's, and every failure must say what it is.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "damaged_db.h"
#include "hvcalendar/calendar.h"

namespace {

// The input as days, counts and texts.
class Input : public hvfuzz::ValueReader {
 public:
  using ValueReader::ValueReader;
  // A day: mostly near the data, sometimes at the ends of the range or of int32.
  hv_day Day() {
    const uint8_t how = Take<uint8_t>();
    if (how < 200) return 19000 + Take<uint16_t>() % 6000;
    if (how < 230) return (how % 2 ? HV_DAY_MAX : HV_DAY_MIN) + Take<int8_t>();
    return Take<int32_t>();
  }
  int64_t Count() {
    const uint8_t how = Take<uint8_t>();
    if (how < 200) return Take<int16_t>() % 400;
    if (how < 220) return how % 2 ? INT64_MAX : INT64_MIN;
    return Take<int64_t>();
  }
  // A text: one of the known ones, or up to 24 bytes of the input.
  std::string Text() {
    static const char* known[] = {"XX", "xx", "Xland", "YY", "", "en", "ru", "following",
                                  "Modified-Following", "holiday", "X\xff", "\xc3"};
    const uint8_t how = Take<uint8_t>();
    if (how < 160) return known[how % (sizeof known / sizeof *known)];
    std::string text;
    for (size_t n = how % 25; n > 0 && !Done(); --n) text += static_cast<char>(Take<uint8_t>());
    return text;
  }
};

const std::string& DatabaseFile() {
  static const std::string file = hvfuzz::DamagedDatabaseDir() + "holidays.hdb";
  return file;
}

void Check(hv_status status) {
  const bool known = status == HV_OK || status == HV_OUTSIDE_DATA ||
                     (status <= HV_E_ARGUMENT && status >= HV_E_INTERNAL);
  if (!known || status == HV_E_INTERNAL || (status < HV_OK && hv_last_error()[0] == '\0')) {
    std::fprintf(stderr, "status %d with the message '%s'\n", status, hv_last_error());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  hv_db* db = nullptr;
  Check(hv_db_open(DatabaseFile().c_str(), nullptr, in.Take<uint8_t>() % 2, &db));
  if (!db) return 0;
  std::vector<hv_calendar*> calendars;
  for (int step = 0; step < 64 && !in.Done(); ++step) {
    hv_calendar* cal = calendars.empty() ? nullptr : calendars[in.Take<uint8_t>() % calendars.size()];
    const hv_day a = in.Day(), b = in.Day();
    hv_day out = 0;
    switch (in.Take<uint8_t>() % 16) {
      case 0: {  // a calendar, by any text, with a week of any flags
        uint8_t week[7];
        for (uint8_t& w : week) w = in.Take<uint8_t>() % 3;
        hv_calendar* opened = nullptr;
        const std::string key = in.Text();
        if (db) Check(hv_calendar_open(db, key.c_str(), in.Take<uint8_t>() % 2 ? week : nullptr, &opened));
        if (opened) calendars.push_back(opened);
        break;
      }
      case 1:  // the database handle goes; its calendars stay open
        hv_db_close(db);
        db = nullptr;
        break;
      case 2: {
        const std::string text = in.Text();
        const char* key = nullptr;
        if (db) Check(hv_db_find_key(db, text.c_str(), &key));
        if (key && std::strlen(key) == 0) std::abort();
        break;
      }
      case 3: {
        int32_t working = 0;
        if (cal) Check(hv_is_working_day(cal, a, &working));
        break;
      }
      case 4: {
        hv_counts c{};
        if (cal) Check(hv_count(cal, a, b, &c));
        break;
      }
      case 5:
        if (cal) Check(hv_add_working_days(cal, a, in.Count(), &out));
        break;
      case 6:
        if (cal) Check(hv_adjust(cal, a, in.Take<int32_t>() % 8, &out));
        break;
      case 7:
        if (cal) Check(in.Take<uint8_t>() % 2 ? hv_next_working_day(cal, a, &out)
                                              : hv_prev_working_day(cal, a, &out));
        break;
      case 8: {  // a batch whose output is its own input
        const size_t n = in.Take<uint8_t>() % 9;
        std::vector<hv_day> days(n + 1);
        std::vector<int64_t> offsets(n + 1);
        for (size_t i = 0; i < n; ++i) days[i] = in.Day(), offsets[i] = in.Count();
        if (cal) Check(hv_add_many(cal, days.data(), offsets.data(), n, in.Take<int32_t>() % 8, days.data()));
        break;
      }
      case 9: {
        const size_t n = in.Take<uint8_t>() % 9;
        std::vector<hv_day> first(n + 1), last(n + 1);
        std::vector<int64_t> working(n + 1);
        for (size_t i = 0; i < n; ++i) first[i] = in.Day(), last[i] = in.Day();
        if (cal) Check(hv_count_many(cal, first.data(), last.data(), n, working.data()));
        break;
      }
      case 10: {  // days of a period in a language of any bytes
        const std::string lang = in.Text();
        hv_day_list* list = nullptr;
        const bool all = in.Take<uint8_t>() % 2;
        if (cal && (!all || (b >= a && static_cast<int64_t>(b) - a < 4000))) {
          Check(all ? hv_all_days(cal, a, b, lang.c_str(), &list)
                    : hv_special_days(cal, a, b, lang.c_str(), &list));
        }
        if (list) {
          for (size_t i = 0; i < list->count; ++i) {
            if (!list->days[i].name || !list->days[i].row_key) std::abort();
          }
        }
        hv_day_list_free(list);
        break;
      }
      case 11: {
        hv_norm n{};
        if (cal) Check(hv_norm_get(cal, a, b, in.Take<double>(), &n));
        break;
      }
      case 12: {
        const std::string text = in.Text();
        hv_convention c = 0;
        hv_day_kind k = 0;
        Check(hv_convention_from_name(text.c_str(), &c));
        Check(hv_day_kind_from_name(text.c_str(), &k));
        (void)hv_convention_name(in.Take<int32_t>());
        (void)hv_day_kind_name(in.Take<int32_t>());
        break;
      }
      case 13: {
        int32_t y = 0, m = 0, d = 0;
        Check(hv_day_to_ymd(a, &y, &m, &d));
        Check(hv_day_from_ymd(in.Take<int32_t>(), in.Take<int32_t>(), in.Take<int32_t>(), &out));
        int64_t days = 0;
        Check(hv_days360(a, b, in.Take<uint8_t>() % 2, in.Take<uint8_t>() % 2, &days));
        (void)hv_weekday(a);
        break;
      }
      case 14: {
        hv_calendar_info info{};
        if (cal) Check(hv_calendar_info_get(cal, &info));
        break;
      }
      case 15: {
        size_t count = 0;
        hv_key_info key{};
        const char* code = nullptr;
        if (db) {
          Check(hv_db_key_count(db, &count));
          Check(hv_db_key_at(db, in.Take<uint8_t>(), &key));
          Check(hv_db_language_count(db, &count));
          Check(hv_db_language_at(db, in.Take<uint8_t>(), &code));
        }
        break;
      }
    }
  }
  for (hv_calendar* cal : calendars) hv_calendar_close(cal);
  hv_db_close(db);
  return 0;
}
