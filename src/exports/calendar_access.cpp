#include "exports/calendar_access.h"

#include <string>
#include <utility>
#include <vector>

namespace hv::exports {
namespace {

struct ThreadCache {
  uint64_t moduleId = 0;
  std::shared_ptr<store::Module> module;
  // Hosts ask for one or two keys; a handful is plenty.
  std::vector<std::pair<std::u16string, std::shared_ptr<const core::Calendar>>> calendars;
};

ThreadCache& Cache() {
  thread_local ThreadCache cache;
  return cache;
}

ThreadCache& CurrentCache() {
  ThreadCache& cache = Cache();
  const uint64_t id = store::CurrentModuleId();
  if (id == 0 || id != cache.moduleId) {
    cache.calendars.clear();
    cache.module = store::CurrentModule();  // HV_ERR_NO_MODULE when freed meanwhile
    cache.moduleId = cache.module->Id();
  }
  return cache;
}

}  // namespace

store::Module& ModuleForCall() { return *CurrentCache().module; }

const core::Calendar& CalendarForCall(std::u16string_view key) {
  ThreadCache& cache = CurrentCache();
  for (auto& [k, calendar] : cache.calendars) {
    if (k == key) return *calendar;
  }
  std::shared_ptr<const core::Calendar> calendar = cache.module->CalendarFor(key);
  if (cache.calendars.size() >= 8) cache.calendars.erase(cache.calendars.begin());
  cache.calendars.emplace_back(std::u16string(key), calendar);
  return *calendar;
}

}  // namespace hv::exports
