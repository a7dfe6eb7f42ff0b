// The memory of result records that the host releases: WideStrings and dynamic arrays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#include "hvcalendar/hvcalendar.h"

namespace hv {

// The longest WideString, in code units: its byte length and a header fit 32 bits.
inline constexpr uint32_t kMaxWideStringUnits = (uint32_t{0xFFFFFFFF} - 16) / 2;

// A WideString of length code units copied from text (zeroed when text is NULL).
char16_t* AllocWideString(const char16_t* text, uint32_t length);
// A WideString holding text; NULL for the empty text. Throws on out of memory.
char16_t* NewWideString(std::u16string_view text);
void FreeWideString(char16_t* s);  // NULL is fine
uint32_t WideStringLength(const char16_t* s);  // code units; 0 for NULL
// WideStrings made at once; each is the host's to free on its own, as any other. Count
// each text, Allocate, then Place each in the same order (NULL for an empty text).
// Allocate throws on out of memory; once it has succeeded, Place never fails. On Linux
// they share one block that the last of them to be freed releases; on Windows each is a
// BSTR of its own, which hosts free with SysFreeString.
class WideStringBlock {
 public:
#ifdef _WIN32
  WideStringBlock() = default;
  WideStringBlock(const WideStringBlock&) = delete;
  WideStringBlock& operator=(const WideStringBlock&) = delete;
  ~WideStringBlock();  // frees the strings allocated and not placed
  void Count(std::u16string_view text) {
    if (text.empty()) return;
    tooLong_ |= text.size() > kMaxWideStringUnits;
    lengths_.push_back(static_cast<uint32_t>(std::min<size_t>(text.size(), kMaxWideStringUnits)));
  }
#else
  void Count(std::u16string_view text) {
    if (text.empty()) return;
    // The header, the units and a NUL, in steps of 8 bytes; the length is checked by Allocate.
    bytes_ += (8 + (std::min<size_t>(text.size(), kMaxWideStringUnits) + 1) * 2 + 7) & ~size_t{7};
    tooLong_ |= text.size() > kMaxWideStringUnits;
    ++live_;
  }
#endif
  void Allocate();
  char16_t* Place(std::u16string_view text);

 private:
  bool tooLong_ = false;
#ifdef _WIN32
  std::vector<uint32_t> lengths_;
  std::vector<char16_t*> strings_;
  size_t placed_ = 0;
#else
  size_t bytes_ = 8, live_ = 0, at_ = 8;
  char* block_ = nullptr;
#endif
};
std::u16string_view WideStringView(const char16_t* s);

// Dynamic arrays. Appending grows the capacity geometrically, so filling a list costs
// amortised constant time per element.
int64_t DynLength(const void* array);
// New elements are zeroed, unless `zeroNew` is false: then the caller writes every byte of
// them before the host sees the array.
void DynSetLength(void** array, int64_t length, uint32_t elementSize, bool zeroNew = true);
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
void DynResize(T*& array, int64_t length, bool zeroNew = true) {
  void* raw = array;
  DynSetLength(&raw, length, sizeof(T), zeroNew);
  array = static_cast<T*>(raw);
}

}  // namespace hv
