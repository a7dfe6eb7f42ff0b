#include "base/thread_own.h"

#include <windows.h>

namespace hv::base::detail {
namespace {

void WINAPI DeleteThreadOwned(void* value) { delete static_cast<ThreadOwned*>(value); }

}  // namespace

unsigned long ThreadSlotMake() {
  const DWORD slot = FlsAlloc(DeleteThreadOwned);
  return slot == FLS_OUT_OF_INDEXES ? kNoThreadSlot : slot;
}

ThreadOwned* ThreadSlotGet(unsigned long slot) {
  return static_cast<ThreadOwned*>(FlsGetValue(slot));
}

bool ThreadSlotSet(unsigned long slot, ThreadOwned* value) {
  return FlsSetValue(slot, value) != FALSE;
}

}  // namespace hv::base::detail
