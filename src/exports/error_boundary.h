// The edge every export goes through: the per-thread error channel, and no exception
// leaving the library. It takes no lock: calculations run in parallel, and the lifecycle
// calls serialise themselves in the store.
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"

// The thread's error state is read by every call: kept in the library's static block of
// thread storage, it is one load instead of a call into the dynamic loader.
#if defined(__ELF__)
#define HV_FAST_THREAD_LOCAL [[gnu::tls_model("initial-exec")]]
#else
#define HV_FAST_THREAD_LOCAL
#endif

namespace hv {

namespace detail {
// 0: nothing recorded, so clearing is one test; else an error, a notice or a notice's parts.
HV_FAST_THREAD_LOCAL extern constinit thread_local uint8_t tErrorRecorded;
void ClearRecorded();
}  // namespace detail

inline void ClearLastError() {
  if (detail::tErrorRecorded != 0) [[unlikely]] detail::ClearRecorded();
}
void SetLastError(ErrorKind kind, const std::string& message);
// A message with no error: an answer given with a warning.
void SetNotice(const std::string& message);
// Out of memory: recorded without allocating.
void SetOutOfMemory();

// The notices of an answer about a key, kept as their parts: the texts are written only
// when the thread reads them, which most callers never do. `text` writes the notice of an
// answer outside the data (the years `first` to `last`), `provisionalText` that of one
// touching the provisional years from `provisionalFrom`; either may be null. A key too long
// for the room is written at once, from the caller's text.
struct NoticeParts {
  std::string (*text)(const NoticeParts&) = nullptr;
  std::string (*provisionalText)(const NoticeParts&) = nullptr;
  int32_t first = 0, last = 0, provisionalFrom = 0;
  std::string_view longKey;
  uint8_t keyLength = 0;
  char key[31] = {};
  std::string_view Key() const { return keyLength ? std::string_view(key, keyLength) : longKey; }
};
void SetNoticeLater(std::string (*text)(const NoticeParts&), std::string_view key,
                    int32_t first = 0, int32_t last = 0,
                    std::string (*provisionalText)(const NoticeParts&) = nullptr,
                    int32_t provisionalFrom = 0);
// The text of one notice of the thread's last answer: 1 outside the data, 2 provisional;
// "" when the answer carried none of that kind.
const char* LastNotice(int32_t flag);

// Runs body with the thread's error cleared; any exception is recorded as the thread's
// error and `fallback` is returned instead.
template <class Result, class Body>
Result Guarded(Result fallback, Body&& body) {
  ClearLastError();
  try {
    return std::forward<Body>(body)();
  } catch (const Error& e) {
    SetLastError(e.kind(), e.what());
  } catch (const std::bad_alloc&) {
    SetOutOfMemory();
  } catch (const std::exception& e) {
    SetLastError(ErrorKind::Internal, e.what());
  } catch (...) {
    SetLastError(ErrorKind::Internal, "unknown error");
  }
  return fallback;
}

template <class Body>
void GuardedVoid(Body&& body) {
  Guarded(0, [&] {
    std::forward<Body>(body)();
    return 0;
  });
}

}  // namespace hv
