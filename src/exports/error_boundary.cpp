#include "exports/error_boundary.h"

#include <string>

#include "hvcalendar/calendar.h"
#include "hvcalendar/hvcalendar.h"

namespace hv {
namespace {

struct ThreadError {
  int32_t kind = 0;
  std::string message;
  const char* fixed = nullptr;  // a static text, used when no memory is left for one
};

ThreadError& CurrentError() {
  thread_local ThreadError error;
  return error;
}

// Whether the thread's error may hold anything: most calls succeed, and clearing an error
// that is clear then costs one plain thread-local read rather than the error's
// constructed-once check.
thread_local bool errorSet = false;

constexpr const char* kOutOfMemory = "out of memory";

}  // namespace

void ClearLastError() {
  if (!errorSet) return;
  errorSet = false;
  ThreadError& e = CurrentError();
  e.kind = 0;
  e.message.clear();
  e.fixed = nullptr;
}

void SetOutOfMemory() {
  errorSet = true;
  ThreadError& e = CurrentError();
  e.kind = static_cast<int32_t>(ErrorKind::Internal);
  e.message.clear();
  e.fixed = kOutOfMemory;
}

void SetNotice(const std::string& message) {
  SetLastError(ErrorKind::Internal, message);
  CurrentError().kind = 0;
}

void SetLastError(ErrorKind kind, const std::string& message) {
  errorSet = true;
  ThreadError& e = CurrentError();
  e.kind = static_cast<int32_t>(kind);
  try {
    e.message = message;
    e.fixed = nullptr;
  } catch (...) {
    e.message.clear();
    e.fixed = kOutOfMemory;
  }
}

}  // namespace hv

extern "C" {

HV_API int32_t HVLastError(void) { return hv::CurrentError().kind; }

HV_API const char* HVLastErrorMessage(void) {
  const hv::ThreadError& e = hv::CurrentError();
  return e.fixed ? e.fixed : e.message.c_str();
}

HV_API const char* hv_last_error(void) { return HVLastErrorMessage(); }

}
