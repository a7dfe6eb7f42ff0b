// Every key's working days of each year 2000-2040, through hv_*, in one process: a line
// "KEY YEAR COUNT DIGEST STATUS" per key and year, DIGEST a hash of which days of the year
// work, STATUS hv_count's (1: outside the key's data).
// scripts/test runs it on Linux and on Windows (under wine) and compares the two outputs.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cinttypes>
#include <cstdio>

#include "hvcalendar/calendar.h"

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "all_keys_working_days: %s: %s\n", what, hv_last_error());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: all_keys_working_days DATABASE\n");
    return 2;
  }
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);  // lines end in LF, as on Linux
#endif
  hv_db* db = nullptr;
  if (hv_db_open(argv[1], nullptr, 0, &db) != HV_OK) return Fail(argv[1]);
  size_t keys = 0;
  if (hv_db_key_count(db, &keys) != HV_OK) return Fail("key count");
  for (size_t k = 0; k < keys; ++k) {
    hv_key_info info{};
    if (hv_db_key_at(db, k, &info) != HV_OK) return Fail("key");
    hv_calendar* cal = nullptr;
    if (hv_calendar_open(db, info.key, nullptr, &cal) != HV_OK) return Fail(info.key);
    for (int32_t year = 2000; year <= 2040; ++year) {
      hv_day first = 0, last = 0;
      hv_day_from_ymd(year, 1, 1, &first);
      hv_day_from_ymd(year, 12, 31, &last);
      hv_counts counts{};
      // Years outside the data answer too, with a notice (HV_OUTSIDE_DATA), printed.
      const hv_status status = hv_count(cal, first, last, &counts);
      if (status < HV_OK) return Fail(info.key);
      uint64_t digest = 1469598103934665603ull;  // FNV-1a over the days' flags
      for (hv_day d = first; d <= last; ++d) {
        int32_t working = 0;
        if (hv_is_working_day(cal, d, &working) < HV_OK) return Fail(info.key);
        digest = (digest ^ static_cast<uint64_t>(working != 0)) * 1099511628211ull;
      }
      std::printf("%s %" PRId32 " %" PRId64 " %016" PRIx64 " %" PRId32 "\n", info.key, year,
                  counts.working_days, digest, status);
    }
    hv_calendar_close(cal);
  }
  hv_db_close(db);
  return 0;
}
