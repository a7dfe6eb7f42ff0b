#include "exports/error_boundary.h"

#include <cstring>
#include <string>

#include "hvcalendar/calendar.h"
#include "hvcalendar/hvcalendar.h"

namespace hv {
namespace {

enum : uint8_t { kNothing = 0, kRecorded = 1, kPartsOnly = 2 };

struct ThreadError {
  int32_t kind = 0;
  std::string message;
  const char* fixed = nullptr;  // a static text, used when no memory is left for one
};

ThreadError& CurrentError() {
  thread_local ThreadError error;
  return error;
}

// A notice not yet written: set on the hot path, so next to the state.
HV_FAST_THREAD_LOCAL constinit thread_local NoticeParts tNotice;

constexpr const char* kOutOfMemory = "out of memory";

// Writes the pending notice's text, once, when the thread first reads it.
void WritePendingNotice() {
  if (detail::tErrorRecorded != kPartsOnly) return;
  ThreadError& e = CurrentError();
  e.kind = 0;
  try {
    e.message = tNotice.text(tNotice);
    e.fixed = nullptr;
  } catch (...) {
    e.message.clear();
    e.fixed = kOutOfMemory;
  }
  detail::tErrorRecorded = kRecorded;
}

}  // namespace

namespace detail {

HV_FAST_THREAD_LOCAL constinit thread_local uint8_t tErrorRecorded = kNothing;

void ClearRecorded() {
  if (tErrorRecorded == kRecorded) {
    ThreadError& e = CurrentError();
    e.kind = 0;
    e.message.clear();
    e.fixed = nullptr;
  }
  tErrorRecorded = kNothing;
}

}  // namespace detail

void SetOutOfMemory() {
  detail::tErrorRecorded = kRecorded;
  ThreadError& e = CurrentError();
  e.kind = static_cast<int32_t>(ErrorKind::Internal);
  e.message.clear();
  e.fixed = kOutOfMemory;
}

void SetNotice(const std::string& message) {
  SetLastError(ErrorKind::Internal, message);
  CurrentError().kind = 0;
}

void SetNoticeLater(std::string (*text)(const NoticeParts&), std::string_view key,
                    int32_t first, int32_t last) {
  if (key.empty() || key.size() > sizeof tNotice.key) {
    NoticeParts now;
    now.text = text;
    now.first = first;
    now.last = last;
    now.longKey = key;
    SetNotice(text(now));
    return;
  }
  tNotice.text = text;
  tNotice.first = first;
  tNotice.last = last;
  tNotice.keyLength = static_cast<uint8_t>(key.size());
  std::memcpy(tNotice.key, key.data(), key.size());
  detail::tErrorRecorded = kPartsOnly;
}

void SetLastError(ErrorKind kind, const std::string& message) {
  detail::tErrorRecorded = kRecorded;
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

HV_API int32_t HVLastError(void) {
  // A notice is no error: its kind is 0 whether or not its text is written yet.
  return hv::detail::tErrorRecorded == hv::kRecorded ? hv::CurrentError().kind : 0;
}

HV_API const char* HVLastErrorMessage(void) {
  if (hv::detail::tErrorRecorded == hv::kNothing) return "";
  hv::WritePendingNotice();
  const hv::ThreadError& e = hv::CurrentError();
  return e.fixed ? e.fixed : e.message.c_str();
}

HV_API const char* hv_last_error(void) { return HVLastErrorMessage(); }

}
