// The memory of result records that the host releases: WideStrings and dynamic arrays.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "hvcalendar/hvcalendar.h"

namespace hv {

// A WideString of length code units copied from text (zeroed when text is NULL).
char16_t* AllocWideString(const char16_t* text, uint32_t length);
// A WideString holding text; NULL for the empty text. Throws on out of memory.
char16_t* NewWideString(std::u16string_view text);
void FreeWideString(char16_t* s);
std::u16string_view WideStringView(const char16_t* s);

// Dynamic arrays. Appending grows the capacity geometrically, so filling a list costs
// amortised constant time per element.
int64_t DynLength(const void* array);
void DynSetLength(void** array, int64_t length, uint32_t elementSize);
void DynFree(void** array);

// Releases every string and array inside a record and leaves its array fields NULL.
void ReleaseResultCalc(HVRResultCalc& res);
void ReleaseResultCalc2(HVRResultCalc2& res);

template <class T>
void DynAppend(T*& array, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  void* raw = array;
  int64_t n = DynLength(raw);
  DynSetLength(&raw, n + 1, sizeof(T));
  array = static_cast<T*>(raw);
  std::memcpy(&array[n], &value, sizeof(T));
}

template <class T>
void DynResize(T*& array, int64_t length) {
  void* raw = array;
  DynSetLength(&raw, length, sizeof(T));
  array = static_cast<T*>(raw);
}

}  // namespace hv
