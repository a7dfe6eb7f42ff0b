#include "abi/abi_memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#ifdef _WIN32
#include "abi/bstr_windows.h"
#endif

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

constexpr uint32_t kMaxStringUnits = kMaxWideStringUnits;

#ifdef _WIN32
}  // namespace

// On Windows a WideString is a BSTR of oleaut32's, which COM and Delphi hosts free with
// SysFreeString themselves; so each string is one of its own.
char16_t* AllocWideString(const char16_t* text, uint32_t length) {
  if (length > kMaxStringUnits) Fail(ErrorKind::Argument, "text too long");
  char16_t* s = windows::AllocBstr(length);
  if (!s) throw std::bad_alloc();
  if (text) {
    std::memcpy(s, text, length * sizeof(char16_t));
  } else {
    std::memset(s, 0, length * sizeof(char16_t));
  }
  return s;
}

void FreeWideString(char16_t* s) { windows::FreeBstr(s); }

uint32_t WideStringLength(const char16_t* s) { return windows::BstrLength(s); }

WideStringBlock::~WideStringBlock() {
  for (size_t i = placed_; i < strings_.size(); ++i) windows::FreeBstr(strings_[i]);
}

void WideStringBlock::Allocate() {
  if (tooLong_) Fail(ErrorKind::Argument, "text too long");
  strings_.reserve(lengths_.size());
  for (uint32_t length : lengths_) {
    char16_t* s = windows::AllocBstr(length);
    if (!s) throw std::bad_alloc();  // the destructor frees those before it
    strings_.push_back(s);
  }
}

char16_t* WideStringBlock::Place(std::u16string_view text) {
  if (text.empty()) return nullptr;
  char16_t* s = strings_[placed_++];
  std::memcpy(s, text.data(), text.size() * sizeof(char16_t));
  return s;
}

namespace {

template <class Item>
void FreeNames(Item* list, int64_t n, char16_t* Item::*name) {
  for (int64_t i = 0; i < n; ++i) {
    FreeWideString(list[i].*name);
    list[i].*name = nullptr;
  }
}

}  // namespace
#else
// In front of a WideString's first code unit, 8 bytes: where its block starts, in 8-byte
// steps back from the header (0: the block is its own), then the byte length the host
// reads in the 32 bits before the text. A block of several strings starts with the count
// of those not yet freed.
struct StringHeader {
  uint32_t blockSteps;
  uint32_t byteLength;
};
static_assert(sizeof(StringHeader) == 8);
using LiveCount = std::atomic<uint64_t>;
static_assert(sizeof(LiveCount) == 8 && LiveCount::is_always_lock_free);

size_t StringBytes(size_t units) {
  return sizeof(StringHeader) + (units + 1) * sizeof(char16_t);
}

// Writes the header and the text at `at`; returns the text.
char16_t* PlaceString(char* at, uint32_t blockSteps, const char16_t* text, uint32_t length) {
  const StringHeader header{blockSteps, length * static_cast<uint32_t>(sizeof(char16_t))};
  std::memcpy(at, &header, sizeof header);
  char16_t* s = reinterpret_cast<char16_t*>(at + sizeof header);
  if (text) {
    std::memcpy(s, text, length * sizeof(char16_t));
  } else {
    std::memset(s, 0, length * sizeof(char16_t));
  }
  s[length] = u'\0';
  return s;
}

}  // namespace

char16_t* AllocWideString(const char16_t* text, uint32_t length) {
  if (length > kMaxStringUnits) Fail(ErrorKind::Argument, "text too long");
  char* block = static_cast<char*>(std::malloc(StringBytes(length)));
  if (!block) throw std::bad_alloc();
  return PlaceString(block, 0, text, length);
}

namespace {

size_t RoomOf(size_t units) { return (StringBytes(units) + 7) & ~size_t{7}; }

}  // namespace

void WideStringBlock::Allocate() {
  if (tooLong_) Fail(ErrorKind::Argument, "text too long");
  if (live_ == 0) return;
  if (bytes_ / 8 > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
  block_ = static_cast<char*>(std::malloc(bytes_));
  if (!block_) throw std::bad_alloc();
  new (block_) LiveCount(live_);
}

char16_t* WideStringBlock::Place(std::u16string_view text) {
  if (text.empty()) return nullptr;
  const uint32_t length = static_cast<uint32_t>(text.size());
  char16_t* s = PlaceString(block_ + at_, static_cast<uint32_t>(at_ / 8), text.data(), length);
  at_ += RoomOf(length);
  return s;
}

namespace {

// The shared block a string lies in; NULL when its block is its own (`header` then is it).
char* SharedBlockOf(char16_t* s, char*& header) {
  header = reinterpret_cast<char*>(s) - sizeof(StringHeader);
  uint32_t blockSteps;
  std::memcpy(&blockSteps, header, sizeof blockSteps);
  return blockSteps ? header - size_t{blockSteps} * 8 : nullptr;
}

// Lets go of n strings of a shared block, releasing it with its last.
void LetGo(char* block, uint64_t n) {
  if (n && std::launder(reinterpret_cast<LiveCount*>(block))->fetch_sub(n, std::memory_order_acq_rel) == n) {
    std::free(block);
  }
}

}  // namespace

void FreeWideString(char16_t* s) {
  if (!s) return;
  char* header;
  if (char* block = SharedBlockOf(s, header)) {
    LetGo(block, 1);
  } else {
    std::free(header);
  }
}

uint32_t WideStringLength(const char16_t* s) {
  if (!s) return 0;
  uint32_t byteLength;
  std::memcpy(&byteLength, reinterpret_cast<const char*>(s) - sizeof(uint32_t), sizeof byteLength);
  return byteLength / sizeof(char16_t);
}

namespace {

// Frees the names of a record's entries or days. The strings of one block one after
// another, as a call leaves them, are let go at once.
template <class Item>
void FreeNames(Item* list, int64_t n, char16_t* Item::*name) {
  char* run = nullptr;
  uint64_t runLength = 0;
  for (int64_t i = 0; i < n; ++i) {
    char16_t* s = list[i].*name;
    if (!s) continue;  // most days have none
    list[i].*name = nullptr;
    char* header;
    char* block = SharedBlockOf(s, header);
    if (!block) {
      std::free(header);
      continue;
    }
    if (block != run) {
      LetGo(run, runLength);
      run = block;
      runLength = 0;
    }
    ++runLength;
  }
  LetGo(run, runLength);
}

}  // namespace
#endif  // _WIN32

char16_t* NewWideString(std::u16string_view text) {
  if (text.empty()) return nullptr;
  if (text.size() > kMaxStringUnits) Fail(ErrorKind::Argument, "text too long");
  return AllocWideString(text.data(), static_cast<uint32_t>(text.size()));
}

std::u16string_view WideStringView(const char16_t* s) {
  return s ? std::u16string_view(s, WideStringLength(s)) : std::u16string_view();
}

int64_t DynLength(const void* array) { return array ? HeaderOf(array)->length : 0; }

void DynSetLength(void** array, int64_t length, uint32_t elementSize, bool zeroNew) {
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
  if (zeroNew && length > oldLength) {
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
  FreeNames(res.InPerExeptionList, DynLength(res.InPerExeptionList), &HVExceptInfo::exname);
  void* raw = res.InPerExeptionList;
  DynFree(&raw);
  res.InPerExeptionList = nullptr;
}

void ReleaseResultCalc2(HVRResultCalc2& res) {
  FreeNames(res.PeriodList, DynLength(res.PeriodList), &HVPeriodItem::Name);
  void* lists[] = {res.PeriodList, res.WorkDaysList, res.HoliDaysList, res.PreHoliDaysList};
  for (void*& list : lists) DynFree(&list);
  res.PeriodList = nullptr;
  res.WorkDaysList = nullptr;
  res.HoliDaysList = nullptr;
  res.PreHoliDaysList = nullptr;
}

}  // namespace hv
