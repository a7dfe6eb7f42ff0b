#include "abi/abi_memory.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "hvcalendar/hvcalendar.h"
#include "base/error.h"

namespace hv {
namespace {

// In front of the first element of a dynamic array; 16 bytes keep elements aligned.
struct ArrayHeader {
  int64_t capacity;
  int64_t length;
};

ArrayHeader* HeaderOf(const void* array) {
  return reinterpret_cast<ArrayHeader*>(static_cast<char*>(const_cast<void*>(array)) -
                                        sizeof(ArrayHeader));
}

constexpr uint32_t kMaxStringUnits = (std::numeric_limits<uint32_t>::max() - 16) / 2;

}  // namespace

char16_t* AllocWideString(const char16_t* text, uint32_t length) {
  if (length > kMaxStringUnits) Fail(ErrorKind::Argument, "text too long");
  size_t bytes = sizeof(uint32_t) + (static_cast<size_t>(length) + 1) * sizeof(char16_t);
  char* block = static_cast<char*>(std::malloc(bytes));
  if (!block) throw std::bad_alloc();
  uint32_t byteLength = length * static_cast<uint32_t>(sizeof(char16_t));
  std::memcpy(block, &byteLength, sizeof byteLength);
  char16_t* s = reinterpret_cast<char16_t*>(block + sizeof(uint32_t));
  if (text) {
    std::memcpy(s, text, length * sizeof(char16_t));
  } else {
    std::memset(s, 0, length * sizeof(char16_t));
  }
  s[length] = u'\0';
  return s;
}

char16_t* NewWideString(std::u16string_view text) {
  if (text.empty()) return nullptr;
  if (text.size() > kMaxStringUnits) Fail(ErrorKind::Argument, "text too long");
  return AllocWideString(text.data(), static_cast<uint32_t>(text.size()));
}

void FreeWideString(char16_t* s) {
  if (s) std::free(reinterpret_cast<char*>(s) - sizeof(uint32_t));
}

std::u16string_view WideStringView(const char16_t* s) {
  return s ? std::u16string_view(s, HVSysStringLen(s)) : std::u16string_view();
}

int64_t DynLength(const void* array) { return array ? HeaderOf(array)->length : 0; }

void DynSetLength(void** array, int64_t length, uint32_t elementSize) {
  if (length < 0) Fail(ErrorKind::Range, "negative array length");
  if (elementSize == 0) Fail(ErrorKind::Argument, "element size 0");
  if (length == 0) {
    DynFree(array);
    return;
  }
  const int64_t maxLength =
      static_cast<int64_t>((std::numeric_limits<size_t>::max() / 2 - sizeof(ArrayHeader)) /
                           elementSize);
  if (length > maxLength) Fail(ErrorKind::Argument, "array length too large");

  ArrayHeader* header = *array ? HeaderOf(*array) : nullptr;
  int64_t oldLength = header ? header->length : 0;
  int64_t capacity = header ? header->capacity : 0;
  if (length > capacity) {
    // Geometric growth from 8: a list appended to entry by entry reallocates a few times.
    int64_t grown = capacity + capacity / 2 < 8 ? 8 : capacity + capacity / 2;
    int64_t newCapacity = length > grown || grown > maxLength ? length : grown;
    size_t bytes = sizeof(ArrayHeader) + static_cast<size_t>(newCapacity) * elementSize;
    void* block = std::realloc(header, bytes);
    if (!block) throw std::bad_alloc();
    header = static_cast<ArrayHeader*>(block);
    header->capacity = newCapacity;
  }
  char* elements = reinterpret_cast<char*>(header + 1);
  if (length > oldLength) {
    std::memset(elements + oldLength * elementSize, 0,
                static_cast<size_t>(length - oldLength) * elementSize);
  }
  header->length = length;
  *array = elements;
}

void DynFree(void** array) {
  if (*array) std::free(HeaderOf(*array));
  *array = nullptr;
}

void ReleaseResultCalc(HVRResultCalc& res) {
  int64_t n = DynLength(res.InPerExeptionList);
  for (int64_t i = 0; i < n; ++i) {
    FreeWideString(res.InPerExeptionList[i].exname);
    res.InPerExeptionList[i].exname = nullptr;
  }
  void* raw = res.InPerExeptionList;
  DynFree(&raw);
  res.InPerExeptionList = nullptr;
}

void ReleaseResultCalc2(HVRResultCalc2& res) {
  HVPeriodItem* items = res.PeriodList;
  for (int64_t i = 0, n = DynLength(items); i < n; ++i) {
    if (items[i].Name) {  // most days have none
      FreeWideString(items[i].Name);
      items[i].Name = nullptr;
    }
  }
  void* lists[] = {res.PeriodList, res.WorkDaysList, res.HoliDaysList, res.PreHoliDaysList};
  for (void*& list : lists) DynFree(&list);
  res.PeriodList = nullptr;
  res.WorkDaysList = nullptr;
  res.HoliDaysList = nullptr;
  res.PreHoliDaysList = nullptr;
}

}  // namespace hv
