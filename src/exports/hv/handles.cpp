#include "exports/hv/handles.h"

const std::vector<std::string>& hv::exports::DbContents::Languages() {
  std::call_once(languagesOnce, [this] { languages = hv::store::ReadLanguages(*module); });
  return languages;
}

std::shared_ptr<hv::exports::DbContents> hv_db::Current() {
  std::lock_guard<std::mutex> hold(lock);
  return current;
}

bool hv_db::Refresh() {
  std::lock_guard<std::mutex> hold(lock);
  if (!pushed || pushed->Version() == pushedVersion) return false;
  auto contents = std::make_shared<hv::exports::DbContents>();
  std::string version;
  contents->module = pushed->Load(0, &version);
  contents->keys = hv::store::ReadKeys(*contents->module);
  if (current) replaced.push_back(std::move(current));
  current = std::move(contents);
  pushedVersion = std::move(version);
  return true;
}

namespace hv::exports {

hv_status StatusOf(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Argument: return HV_E_ARGUMENT;
    case ErrorKind::NotFound: return HV_E_NOT_FOUND;
    case ErrorKind::Store:
    case ErrorKind::NoModule:
    case ErrorKind::IO: return HV_E_STORE;
    case ErrorKind::Convert:
    case ErrorKind::DateEncode:
    case ErrorKind::Range: return HV_E_DATA;
    case ErrorKind::Limit: return HV_E_LIMIT;
    case ErrorKind::Internal: return HV_E_INTERNAL;
  }
  return HV_E_INTERNAL;
}

hv_status OutsideData(const std::string& message) {
  SetNotice(message);
  return HV_OUTSIDE_DATA;
}

void FailDayArg(hv_day d, const char* what) {
  Fail(ErrorKind::Argument,
       std::string(what) + " " + std::to_string(d) + " lies outside 0100-01-01 .. 9999-12-31");
}

void FailNull(const char* what) { Fail(ErrorKind::Argument, std::string("NULL ") + what); }

int32_t IsoFirstDayOfWeek(int32_t stored) {
  if (stored == 1) return 7;
  return stored >= 2 && stored <= 7 ? stored - 1 : 1;
}

}  // namespace hv::exports
