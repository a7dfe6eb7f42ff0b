#include "abi/bstr_windows.h"

#include <windows.h>
#include <oleauto.h>

namespace hv::windows {

char16_t* AllocBstr(uint32_t length) {
  return reinterpret_cast<char16_t*>(SysAllocStringLen(nullptr, length));
}

void FreeBstr(char16_t* s) { SysFreeString(reinterpret_cast<BSTR>(s)); }

uint32_t BstrLength(const char16_t* s) {
  return SysStringLen(reinterpret_cast<BSTR>(const_cast<char16_t*>(s)));
}

}  // namespace hv::windows
