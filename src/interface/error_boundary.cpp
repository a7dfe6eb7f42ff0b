#include "interface/error_boundary.h"

#include <string>

#include "hvcalendar/hvcalendar.h"

namespace hv {
namespace {

struct ThreadError {
  int32_t kind = 0;
  std::string message;
};

ThreadError& CurrentError() {
  thread_local ThreadError error;
  return error;
}

}  // namespace

std::recursive_mutex& LibraryLock() {
  static std::recursive_mutex lock;
  return lock;
}

void ClearLastError() {
  ThreadError& e = CurrentError();
  e.kind = 0;
  e.message.clear();
}

void SetLastError(ErrorKind kind, const std::string& message) {
  ThreadError& e = CurrentError();
  e.kind = static_cast<int32_t>(kind);
  try {
    e.message = message;
  } catch (...) {
    e.message.clear();
  }
}

}  // namespace hv

extern "C" {

HV_API int32_t HVLastError(void) { return hv::CurrentError().kind; }

HV_API const char* HVLastErrorMessage(void) { return hv::CurrentError().message.c_str(); }

}
