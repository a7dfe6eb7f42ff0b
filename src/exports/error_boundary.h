// The edge every export goes through: the per-thread error channel, and no exception
// leaving the library. It takes no lock: calculations run in parallel, and the lifecycle
// calls serialise themselves in the store.
#pragma once

#include <new>
#include <string>
#include <utility>

#include "base/error.h"

namespace hv {

void ClearLastError();
void SetLastError(ErrorKind kind, const std::string& message);
// A message with no error: an answer given with a warning.
void SetNotice(const std::string& message);
// Out of memory: recorded without allocating.
void SetOutOfMemory();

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
