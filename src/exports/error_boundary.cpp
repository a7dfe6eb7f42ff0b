#include "exports/error_boundary.h"

#include <cstring>
#include <string>

#include "base/thread_own.h"
#include "hvcalendar/calendar.h"
#include "hvcalendar/hvcalendar.h"

namespace hv {
namespace {

using detail::kNothing;
using detail::kPartsOnly;
using detail::kRecorded;
using detail::tNotice;

struct ThreadError {
  int32_t kind = 0;
  std::string message;
  const char* fixed = nullptr;  // a static text, used when no memory is left for one
  std::string outside, provisional;  // the notices of an answer, each alone
};

ThreadError& CurrentError() { return base::ThreadOwn<ThreadError>(); }

constexpr const char* kOutOfMemory = "out of memory";

// Writes a notice's texts: each alone, and the message that joins them.
void WriteNotice(const NoticeParts& parts) {
  ThreadError& e = CurrentError();
  e.kind = 0;
  try {
    e.outside = parts.text && (parts.which & 1) ? parts.text(parts) : std::string();
    e.provisional = parts.provisionalText && (parts.which & 2) ? parts.provisionalText(parts)
                                                               : std::string();
    e.message = e.outside.empty() || e.provisional.empty() ? e.outside + e.provisional
                                                           : e.outside + "; " + e.provisional;
    e.fixed = nullptr;
  } catch (...) {
    e.message.clear();
    e.outside.clear();
    e.provisional.clear();
    e.fixed = kOutOfMemory;
  }
  detail::tErrorRecorded = kRecorded;
}

// Writes the pending notice's text, once, when the thread first reads it.
void WritePendingNotice() {
  if (detail::tErrorRecorded != kPartsOnly) return;
  WriteNotice(tNotice);
}

}  // namespace

namespace detail {

HV_FAST_THREAD_LOCAL constinit thread_local uint8_t tErrorRecorded = kNothing;
// A notice not yet written: set on the hot path, so next to the state.
HV_FAST_THREAD_LOCAL constinit thread_local NoticeParts tNotice;

void ClearRecorded() {
  if (tErrorRecorded == kRecorded) {
    ThreadError& e = CurrentError();
    e.kind = 0;
    e.message.clear();
    e.outside.clear();
    e.provisional.clear();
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
                    int32_t first, int32_t last,
                    std::string (*provisionalText)(const NoticeParts&), int32_t provisionalFrom,
                    uint64_t source, uint8_t which) {
  if (key.empty() || key.size() > sizeof tNotice.key) {
    NoticeParts now;
    now.text = text;
    now.provisionalText = provisionalText;
    now.first = first;
    now.last = last;
    now.provisionalFrom = provisionalFrom;
    now.which = which;
    now.longKey = key;
    WriteNotice(now);
    return;
  }
  tNotice.text = text;
  tNotice.provisionalText = provisionalText;
  tNotice.first = first;
  tNotice.last = last;
  tNotice.provisionalFrom = provisionalFrom;
  tNotice.keyLength = static_cast<uint8_t>(key.size());
  std::memcpy(tNotice.key, key.data(), key.size());
  tNotice.source = source;
  tNotice.which = which;
  detail::tErrorRecorded = kPartsOnly;
}

const char* LastNotice(int32_t flag) {
  if (detail::tErrorRecorded == kNothing) return "";
  WritePendingNotice();
  const ThreadError& e = CurrentError();
  if (e.kind != 0) return "";
  if (e.fixed) return e.fixed;
  if (flag == HV_OUTSIDE_DATA) return e.outside.c_str();
  if (flag == HV_PROVISIONAL) return e.provisional.c_str();
  return "";
}

void SetLastError(ErrorKind kind, const std::string& message) {
  detail::tErrorRecorded = kRecorded;
  ThreadError& e = CurrentError();
  e.kind = static_cast<int32_t>(kind);
  e.outside.clear();
  e.provisional.clear();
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

HV_API int32_t HV_STDCALL HVLastError(void) {
  // A notice is no error: its kind is 0 whether or not its text is written yet.
  return hv::detail::tErrorRecorded == hv::kRecorded ? hv::CurrentError().kind : 0;
}

HV_API const char* HV_STDCALL HVLastErrorMessage(void) {
  if (hv::detail::tErrorRecorded == hv::kNothing) return "";
  hv::WritePendingNotice();
  const hv::ThreadError& e = hv::CurrentError();
  return e.fixed ? e.fixed : e.message.c_str();
}

HV_API const char* hv_last_error(void) { return HVLastErrorMessage(); }

HV_API const char* hv_last_notice(hv_status flag) { return hv::LastNotice(flag); }

}
