#include "exports/calendar_access.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/thread_own.h"
#include "exports/error_boundary.h"

namespace hv::exports {
namespace {

struct ThreadCache {
  uint64_t moduleId = 0;
  std::shared_ptr<store::Module> module;
  // Hosts ask for one or two keys; a handful is plenty.
  std::vector<std::pair<std::u16string, std::shared_ptr<const core::Calendar>>> calendars;
  std::vector<std::pair<std::u16string, std::shared_ptr<const core::Calendar>>> wholeCalendars;
};

ThreadCache& Cache() { return base::ThreadOwn<ThreadCache>(); }

// The calendar the thread asked for last, as plain data in the library's static thread
// storage: a call on the same key of the same module reads it without a lookup. The cache
// above holds the calendar; the slot is emptied whenever the cache lets go of it.
struct LastCalendar {
  uint64_t moduleId = 0;  // 0: empty
  const core::Calendar* calendar = nullptr;
  uint8_t keyLength = 0;
  char16_t key[15] = {};
};
HV_FAST_THREAD_LOCAL constinit thread_local LastCalendar tLast;

ThreadCache& CurrentCache() {
  ThreadCache& cache = Cache();
  const uint64_t id = store::CurrentModuleId();
  if (id == 0 || id != cache.moduleId) {
    tLast.moduleId = 0;
    cache.calendars.clear();
    cache.wholeCalendars.clear();
    cache.module = store::CurrentModule();  // HV_ERR_NO_MODULE when freed meanwhile
    cache.moduleId = cache.module->Id();
  }
  return cache;
}

void Remember(uint64_t moduleId, std::u16string_view key, const core::Calendar& calendar) {
  if (key.size() > std::size(tLast.key)) return;
  tLast.moduleId = moduleId;
  tLast.calendar = &calendar;
  tLast.keyLength = static_cast<uint8_t>(key.size());
  std::copy(key.begin(), key.end(), tLast.key);
}

}  // namespace

store::Module& ModuleForCall() { return *CurrentCache().module; }

const core::Calendar& CalendarForCall(std::u16string_view key) {
  if (tLast.moduleId != 0 && tLast.moduleId == store::CurrentModuleId() &&
      key == std::u16string_view(tLast.key, tLast.keyLength)) {
    return *tLast.calendar;
  }
  ThreadCache& cache = CurrentCache();
  for (auto& [k, calendar] : cache.calendars) {
    if (k == key) {
      Remember(cache.moduleId, key, *calendar);
      return *calendar;
    }
  }
  std::shared_ptr<const core::Calendar> calendar = cache.module->CalendarFor(key);
  if (cache.calendars.size() >= 8) {
    if (tLast.calendar == cache.calendars.front().second.get()) tLast.moduleId = 0;
    cache.calendars.erase(cache.calendars.begin());
  }
  cache.calendars.emplace_back(std::u16string(key), calendar);
  Remember(cache.moduleId, key, *calendar);
  return *calendar;
}

const core::Calendar& WholeCalendarForCall(std::u16string_view key, const core::Calendar& dated) {
  if (dated.RowsAnsweredThrough() == core::kLastSupportedDay) return dated;
  // The module `dated` came from, whatever is current now: the two answer alike up to
  // its end.
  ThreadCache& cache = Cache();
  for (auto& [k, whole] : cache.wholeCalendars) {
    if (k == key) return *whole;
  }
  std::shared_ptr<const core::Calendar> whole = cache.module->WholeCalendarFor(key);
  if (cache.wholeCalendars.size() >= 8) cache.wholeCalendars.erase(cache.wholeCalendars.begin());
  cache.wholeCalendars.emplace_back(std::u16string(key), whole);
  return *whole;
}

}  // namespace hv::exports
