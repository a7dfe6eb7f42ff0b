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

struct NoticeParts;

namespace detail {
// Nothing recorded, so clearing is one test; an error or a notice written out; a notice
// kept as its parts (tNotice).
enum : uint8_t { kNothing = 0, kRecorded = 1, kPartsOnly = 2 };
HV_FAST_THREAD_LOCAL extern constinit thread_local uint8_t tErrorRecorded;
void ClearRecorded();
}  // namespace detail

inline void ClearLastError() {
  // Parts only, as every other answer of a run may leave: nothing written to clear, and the
  // parts stay for an answer that repeats them. No branch on it: it would mispredict.
  if (detail::tErrorRecorded == detail::kRecorded) [[unlikely]] detail::ClearRecorded();
  detail::tErrorRecorded = detail::kNothing;
}
void SetLastError(ErrorKind kind, const std::string& message);
// A message with no error: an answer given with a warning.
void SetNotice(const std::string& message);
// Out of memory: recorded without allocating.
void SetOutOfMemory();

// The notices of an answer about a key, kept as their parts: the texts are written only
// when the thread reads them, which most callers never do. `text` writes the notice of an
// answer outside the data (the years `first` to `last`), `provisionalText` that of one
// touching the provisional years from `provisionalFrom`; `which` says which of them the
// answer carries (1 outside, 2 provisional, as HV_OUTSIDE_DATA and HV_PROVISIONAL), so that
// the next answer of the same key only sets it. A key too long for the room is written at
// once, from the caller's text.
struct NoticeParts {
  std::string (*text)(const NoticeParts&) = nullptr;
  std::string (*provisionalText)(const NoticeParts&) = nullptr;
  int32_t first = 0, last = 0, provisionalFrom = 0;
  std::string_view longKey;
  uint8_t keyLength = 0;
  char key[31] = {};
  // Who set them (a handle's number, never reused; 0 for none): a later answer with the
  // same parts from the same handle only marks them again (NoticeAgain).
  uint64_t source = 0;
  uint8_t which = 0;
  std::string_view Key() const { return keyLength ? std::string_view(key, keyLength) : longKey; }
};

namespace detail {
// The parts of the thread's last notice kept unwritten; valid while source is not 0.
HV_FAST_THREAD_LOCAL extern constinit thread_local NoticeParts tNotice;
}  // namespace detail

void SetNoticeLater(std::string (*text)(const NoticeParts&), std::string_view key,
                    int32_t first = 0, int32_t last = 0,
                    std::string (*provisionalText)(const NoticeParts&) = nullptr,
                    int32_t provisionalFrom = 0, uint64_t source = 0, uint8_t which = 3);
// Whether the thread keeps the parts that `source` set with this outside text: then an
// answer's notices are only marked (MarkNotices), nothing copied.
inline bool NoticeKept(uint64_t source, std::string (*text)(const NoticeParts&)) {
  return source != 0 && detail::tNotice.source == source && detail::tNotice.text == text;
}
// The kept parts as the notices of this answer (none when `which` is 0), without a branch.
// Only right after ClearLastError, with nothing recorded since.
inline void MarkNotices(uint8_t which) {
  detail::tNotice.which = which;
  detail::tErrorRecorded = which ? detail::kPartsOnly : detail::kNothing;
}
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
