// The edge every export goes through: the library-wide lock, the per-thread error
// channel, and no exception leaving the library.
#pragma once

#include <mutex>
#include <string>
#include <utility>

#include "interface/error.h"

namespace hv {

std::recursive_mutex& LibraryLock();

void ClearLastError();
void SetLastError(ErrorKind kind, const std::string& message);

// Runs body under the library lock with the thread's error cleared; any exception is
// recorded as the thread's error and `fallback` is returned instead.
template <class Result, class Body>
Result Guarded(Result fallback, Body&& body) {
  std::lock_guard<std::recursive_mutex> lock(LibraryLock());
  ClearLastError();
  try {
    return std::forward<Body>(body)();
  } catch (const Error& e) {
    SetLastError(e.kind(), e.what());
  } catch (const std::bad_alloc&) {
    SetLastError(ErrorKind::Internal, "out of memory");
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
