// oleaut32's BSTRs, the WideStrings of a Windows build. Kept apart from the public headers:
// windows.h declares a GetVersion of its own, which the compatibility interface exports too.
#pragma once

#include <cstdint>

namespace hv::windows {

char16_t* AllocBstr(uint32_t length);  // NULL when memory runs out; contents unset
void FreeBstr(char16_t* s);
uint32_t BstrLength(const char16_t* s);

}  // namespace hv::windows
