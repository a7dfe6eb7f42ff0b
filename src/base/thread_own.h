// ThreadOwn<T>(): the calling thread's own T, made on first use and destroyed when the
// thread ends.
//
//   struct Scratch { std::string text; };
//   Scratch& mine = hv::base::ThreadOwn<Scratch>();
//
// On Linux this is a C++ thread_local. On Windows the runtime (mingw-w64) frees a thread's
// thread_local storage at thread exit before it runs the destructors of the objects in it,
// so an object with a destructor is destroyed in freed memory: the exiting thread faults
// now and then, and a lock the runtime holds meanwhile is never released, so the process
// later hangs when it exits. There the object lives on the heap behind a fiber-local slot,
// whose callback Windows runs at thread exit before the thread's storage goes.
#pragma once

#include <new>

namespace hv::base {
namespace detail {

struct ThreadOwned {
  virtual ~ThreadOwned() = default;
};

template <typename T>
struct ThreadOwnedValue final : ThreadOwned {
  T value{};
};

#ifdef _WIN32
// A fiber-local slot whose value is deleted (as a ThreadOwned) when its thread ends;
// kNoThreadSlot when the process has none left.
constexpr unsigned long kNoThreadSlot = ~0UL;
unsigned long ThreadSlotMake();
ThreadOwned* ThreadSlotGet(unsigned long slot);
bool ThreadSlotSet(unsigned long slot, ThreadOwned* value);
#endif

}  // namespace detail

template <typename T>
T& ThreadOwn() {
#ifdef _WIN32
  static const unsigned long slot = detail::ThreadSlotMake();
  if (slot != detail::kNoThreadSlot) {
    if (auto* own = static_cast<detail::ThreadOwnedValue<T>*>(detail::ThreadSlotGet(slot))) {
      return own->value;
    }
    auto* own = new (std::nothrow) detail::ThreadOwnedValue<T>;
    if (own && detail::ThreadSlotSet(slot, own)) return own->value;
    delete own;
  }
  // No slot or no memory: the thread_local as on Linux, rather than no object at all.
#endif
  thread_local T value;
  return value;
}

}  // namespace hv::base
