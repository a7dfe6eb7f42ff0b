// hvcalendar for C++: the C interface of hvcalendar.h with RAII records, exceptions and
// UTF-8 texts. Header-only; it calls only the C exports (the texts are converted by the
// library's own hv_utf8_to_utf16 / hv_utf16_to_utf8).
//
//   using namespace std::chrono;
//   hvcal::Module module("/usr/share/hvcalendar/");   // SetDBFile + createHVModul
//   hvcal::Options options;
//   options.country = "RU";
//   auto stats = hvcal::CalcTwoDays(options, hvcal::Week("1111100"),
//                                   hvcal::FromCivil(2024y / 1 / 1),
//                                   hvcal::FromCivil(2024y / 12 / 31));
//   stats->InPerWorkDays;                              // 248
//
// Every failing call throws an hvcal::Error subclass that names the error kind.
#pragma once

#include <chrono>
#include <cmath>
#include <mutex>
#include <cstdint>
#include <stdexcept>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hvcalendar/calendar.h"  /* the text conversion */
#include "hvcalendar/hvcalendar.h"

namespace hvcal {

// ---- Errors ------------------------------------------------------------------------------

class Error : public std::runtime_error {
 public:
  Error(int32_t kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  int32_t kind() const { return kind_; }

 private:
  int32_t kind_;
};

#define HVCAL_ERROR_CLASS(Name) \
  class Name : public Error {   \
   public:                      \
    using Error::Error;         \
  };
HVCAL_ERROR_CLASS(StoreError)
HVCAL_ERROR_CLASS(ConvertError)
HVCAL_ERROR_CLASS(DateEncodeError)
HVCAL_ERROR_CLASS(RangeError)
HVCAL_ERROR_CLASS(IOError)
HVCAL_ERROR_CLASS(NoModuleError)
HVCAL_ERROR_CLASS(ArgumentError)
HVCAL_ERROR_CLASS(LimitError)
HVCAL_ERROR_CLASS(InternalError)
#undef HVCAL_ERROR_CLASS

// Throws the error of the thread's last call, if there was one.
inline void CheckLastError() {
  int32_t kind = HVLastError();
  if (kind == HV_OK) return;
  std::string message = HVLastErrorMessage();
  switch (kind) {
    case HV_ERR_STORE: throw StoreError(kind, message);
    case HV_ERR_CONVERT: throw ConvertError(kind, message);
    case HV_ERR_DATE_ENCODE: throw DateEncodeError(kind, message);
    case HV_ERR_RANGE: throw RangeError(kind, message);
    case HV_ERR_IO: throw IOError(kind, message);
    case HV_ERR_NO_MODULE: throw NoModuleError(kind, message);
    case HV_ERR_ARGUMENT: throw ArgumentError(kind, message);
    case HV_ERR_LIMIT: throw LimitError(kind, message);
    default: throw InternalError(kind, message);
  }
}

// ---- Texts ------------------------------------------------------------------------------

// The library's own conversion (hv_utf8_to_utf16 and hv_utf16_to_utf8 of calendar.h): a
// broken sequence becomes U+FFFD, as in every text the library reads.
inline std::u16string ToUtf16(std::string_view utf8) {
  std::u16string out(utf8.size(), u'\0');  // never more units than bytes
  out.resize(hv_utf8_to_utf16(utf8.data(), utf8.size(), out.data(), out.size()));
  return out;
}

inline std::string ToUtf8(std::u16string_view text) {
  std::string out(text.size() * 3, '\0');  // never more than three bytes a unit
  out.resize(hv_utf16_to_utf8(text.data(), text.size(), out.data(), out.size()));
  return out;
}

// A WideString of the library's as UTF-8.
inline std::string WideToUtf8(const char16_t* s) {
  return s ? ToUtf8(std::u16string_view(s, HVSysStringLen(s))) : std::string();
}

// ---- Dates ------------------------------------------------------------------------------

inline constexpr std::chrono::sys_days kDelphiEpoch =
    std::chrono::sys_days{std::chrono::year{1899} / std::chrono::December / 30};

// Midnight of a civil day as a TDateTime.
inline TDateTime FromSysDays(std::chrono::sys_days day) {
  return static_cast<double>((day - kDelphiEpoch).count());
}
inline TDateTime FromCivil(std::chrono::year_month_day ymd) {
  return FromSysDays(std::chrono::sys_days{ymd});
}
// The civil day of a TDateTime (its whole-day part, truncated toward zero).
inline std::chrono::sys_days ToSysDays(TDateTime date) {
  return kDelphiEpoch + std::chrono::days{static_cast<int64_t>(std::trunc(date))};
}
inline std::chrono::year_month_day ToCivil(TDateTime date) {
  return std::chrono::year_month_day{ToSysDays(date)};
}
// A point in time (seconds resolution or finer) as a TDateTime, and back.
inline TDateTime FromTimePoint(std::chrono::sys_time<std::chrono::milliseconds> t) {
  auto day = std::chrono::floor<std::chrono::days>(t);
  double fraction = static_cast<double>((t - day).count()) / 86400000.0;
  int64_t n = (day - kDelphiEpoch).count();
  return n >= 0 ? static_cast<double>(n) + fraction : static_cast<double>(n) - fraction;
}
inline std::chrono::sys_time<std::chrono::milliseconds> ToTimePoint(TDateTime date) {
  double whole = std::trunc(date);
  auto ms = std::chrono::milliseconds{std::llround(std::fabs(date - whole) * 86400000.0)};
  return ToSysDays(date) + ms;
}

// ---- Options and week -------------------------------------------------------------------

// The working week from a pattern of seven '0'/'1', Monday first: "1111100".
inline TWorkWeekMask Week(std::string_view pattern) {
  if (pattern.size() != 7 || pattern.find_first_not_of("01") != std::string_view::npos) {
    throw ArgumentError(HV_ERR_ARGUMENT, "a week is seven 0/1 characters, Monday first");
  }
  TWorkWeekMask mask{};
  for (int i = 0; i < 7; ++i) mask.days[i] = pattern[i] == '1';
  return mask;
}

// HVCalcOptions with UTF-8 texts; raw() points into this object, keep it alive.
//
// CalcFirstDay left unset takes each call's plain meaning, as hvcal does: a period's
// statistics count its first day; a date moved by CalcDate does not count the day it
// starts from (+10 working days from a Wednesday is the second Wednesday after it).
struct Options {
  std::string country;
  std::string counrysub;
  std::optional<bool> CalcFirstDay;
  int32_t CalcType = HV_CALC_CALENDAR;
  uint8_t FirstDayOfWeek = 2;
  bool CalcFirstWD = false;
  bool CalcLastWD = false;
  HVHolidays CalcTypeHoliDays{};
  bool GetHolidaysInfo = false;
  std::string HolidaysInfoLang;

  // firstDayByDefault: what an unset CalcFirstDay means for the call.
  HVCalcOptions raw(bool firstDayByDefault = true) const {
    country16_ = ToUtf16(country);
    counrysub16_ = ToUtf16(counrysub);
    lang16_ = ToUtf16(HolidaysInfoLang);
    HVCalcOptions o{};
    o.country = country16_.c_str();
    o.counrysub = counrysub16_.c_str();
    o.CalcFirstDay = CalcFirstDay.value_or(firstDayByDefault);
    o.CalcType = CalcType;
    o.FirstDayOfWeek = FirstDayOfWeek;
    o.CalcFirstWD = CalcFirstWD;
    o.CalcLastWD = CalcLastWD;
    o.CalcTypeHoliDays = CalcTypeHoliDays;
    o.GetHolidaysInfo = GetHolidaysInfo;
    o.HolidaysInfoLang = lang16_.c_str();
    return o;
  }

 private:
  mutable std::u16string country16_, counrysub16_, lang16_;
};

// ---- Result records ---------------------------------------------------------------------

// HVRResultCalc that releases its list; movable, not copyable.
class ResultCalc {
 public:
  ResultCalc() = default;
  ~ResultCalc() { HVFreeResultCalc(&raw_); }
  ResultCalc(ResultCalc&& other) noexcept : raw_(other.raw_) { other.raw_ = HVRResultCalc{}; }
  ResultCalc& operator=(ResultCalc&& other) noexcept {
    if (this != &other) {
      HVFreeResultCalc(&raw_);
      raw_ = other.raw_;
      other.raw_ = HVRResultCalc{};
    }
    return *this;
  }
  ResultCalc(const ResultCalc&) = delete;
  ResultCalc& operator=(const ResultCalc&) = delete;

  HVRResultCalc* get() { return &raw_; }
  const HVRResultCalc* operator->() const { return &raw_; }
  HVRResultCalc* operator->() { return &raw_; }

  int64_t exceptionCount() const { return HVDynArrayLength(raw_.InPerExeptionList); }
  const HVExceptInfo& exception(int64_t i) const { return raw_.InPerExeptionList[i]; }

 private:
  HVRResultCalc raw_{};
};

// HVRResultCalc2 that releases its lists; movable, not copyable.
class ResultCalc2 {
 public:
  ResultCalc2() = default;
  ~ResultCalc2() { HVFreeResultCalc2(&raw_); }
  ResultCalc2(ResultCalc2&& other) noexcept : raw_(other.raw_) { other.raw_ = HVRResultCalc2{}; }
  ResultCalc2& operator=(ResultCalc2&& other) noexcept {
    if (this != &other) {
      HVFreeResultCalc2(&raw_);
      raw_ = other.raw_;
      other.raw_ = HVRResultCalc2{};
    }
    return *this;
  }
  ResultCalc2(const ResultCalc2&) = delete;
  ResultCalc2& operator=(const ResultCalc2&) = delete;

  HVRResultCalc2* get() { return &raw_; }
  const HVRResultCalc2* operator->() const { return &raw_; }
  HVRResultCalc2* operator->() { return &raw_; }

  int64_t dayCount() const { return HVDynArrayLength(raw_.PeriodList); }
  const HVPeriodItem& day(int64_t i) const { return raw_.PeriodList[i]; }
  std::vector<int32_t> workDays() const { return Indexes(raw_.WorkDaysList); }
  std::vector<int32_t> holiDays() const { return Indexes(raw_.HoliDaysList); }
  std::vector<int32_t> preHoliDays() const { return Indexes(raw_.PreHoliDaysList); }

 private:
  static std::vector<int32_t> Indexes(const int32_t* list) {
    return std::vector<int32_t>(list, list + HVDynArrayLength(list));
  }
  HVRResultCalc2 raw_{};
};

// ---- Module object ----------------------------------------------------------------------

// SetDBFile + createHVModul for its lifetime; at the end FreeHVModul, but only while the
// module object it made is still the current one: one made after it (by another Module)
// stays current when this one ends. Move-only. A module made by calling createHVModul
// directly is not seen here: a Module made before it frees it. dbDirectory is placed
// directly in front of "holidays.hdb": end a directory with '/'.
namespace detail {
// Which Module made the current module object (0: none did, or it was freed), under the
// lock, so that making and freeing never interleave.
struct ModuleOwnership {
  std::mutex lock;
  uint64_t made = 0;
  uint64_t current = 0;
};
inline ModuleOwnership& Ownership() {
  static ModuleOwnership ownership;
  return ownership;
}
}  // namespace detail

class Module {
 public:
  explicit Module(const std::string& dbDirectory) {
    std::u16string dir = ToUtf16(dbDirectory);
    detail::ModuleOwnership& o = detail::Ownership();
    std::lock_guard<std::mutex> hold(o.lock);
    SetDBFile(dir.c_str());
    CheckLastError();
    createHVModul();
    CheckLastError();
    token_ = ++o.made;
    o.current = token_;
  }
  ~Module() { Release(); }
  Module(Module&& other) noexcept : token_(std::exchange(other.token_, 0)) {}
  Module& operator=(Module&& other) noexcept {
    if (this != &other) {
      Release();
      token_ = std::exchange(other.token_, 0);
    }
    return *this;
  }
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // Whether the module object this one made is the current one.
  bool current() const {
    detail::ModuleOwnership& o = detail::Ownership();
    std::lock_guard<std::mutex> hold(o.lock);
    return token_ != 0 && o.current == token_;
  }

 private:
  void Release() noexcept {
    if (token_ == 0) return;
    detail::ModuleOwnership& o = detail::Ownership();
    std::lock_guard<std::mutex> hold(o.lock);
    if (o.current == token_) {
      FreeHVModul();
      o.current = 0;
    }
    token_ = 0;
  }

  uint64_t token_ = 0;  // 0: owns nothing (moved from)
};

// ---- Catalog ----------------------------------------------------------------------------

struct CountryEntry {
  std::string name;
  std::string key;
};

namespace detail {

struct ListCollector {
  std::vector<std::string> items;
  // Functions of their own, not lambdas: on 32-bit Windows the callbacks are __stdcall.
  static void HV_STDCALL Clear(void* self) { static_cast<ListCollector*>(self)->items.clear(); }
  static void HV_STDCALL Add(void* self, const char16_t* text, int32_t length) {
    static_cast<ListCollector*>(self)->items.push_back(
        ToUtf8(std::u16string_view(text, static_cast<size_t>(length))));
  }
  HVStringList abi() { return {this, &Clear, &Add}; }
};

inline std::vector<CountryEntry> Zip(const ListCollector& names, const ListCollector& keys) {
  std::vector<CountryEntry> out;
  for (size_t i = 0; i < names.items.size() && i < keys.items.size(); ++i) {
    out.push_back({names.items[i], keys.items[i]});
  }
  return out;
}

}  // namespace detail

// The top-level countries (parent empty) or the sub-regions of a parent.
inline std::vector<CountryEntry> Countries(const std::string& parent = {}) {
  detail::ListCollector names, keys;
  HVStringList n = names.abi(), k = keys.abi();
  if (parent.empty()) {
    getCountres(&n, &k);
  } else {
    std::u16string p = ToUtf16(parent);
    getCountresSubject(p.c_str(), &n, &k);
  }
  CheckLastError();
  return detail::Zip(names, keys);
}

struct CountryWeek {
  int32_t firstDayInWeek = 0;  // 1 = Sunday, 2 = Monday, ... 7 = Saturday
  TWorkWeekMask workDays{};
};

// A country's week; false when the database has no row for the key.
inline bool CountryOptions(const std::string& key, CountryWeek& out) {
  HVCountryOptions o{};
  o.FirstDayInWeek = -1;
  std::u16string k = ToUtf16(key);
  getCountryOptions(k.c_str(), &o);
  CheckLastError();
  if (o.FirstDayInWeek == -1) return false;
  out.firstDayInWeek = o.FirstDayInWeek;
  for (int i = 0; i < 7; ++i) out.workDays.days[i] = o.WorkDays[i];
  return true;
}

inline HVHolidaysCounts HolidayCounts(const std::string& key) {
  HVHolidaysCounts c{};
  std::u16string k = ToUtf16(key);
  getHolidaysINFO(k.c_str(), &c);
  CheckLastError();
  return c;
}

inline std::vector<std::string> DescriptionLanguages() {
  detail::ListCollector langs;
  HVStringList l = langs.abi();
  GetDiscriptionLang(&l);
  CheckLastError();
  return langs.items;
}

// ---- Calls ------------------------------------------------------------------------------

inline ResultCalc CalcTwoDays(const Options& options, TWorkWeekMask week, TDateTime first,
                              TDateTime second) {
  ResultCalc res;
  ::CalcTwoDays(options.raw(), week, res.get(), first, second);
  CheckLastError();
  return res;
}

inline ResultCalc2 CalcTwoDays2(const Options& options, TWorkWeekMask week, TDateTime first,
                                TDateTime second) {
  ResultCalc2 res;
  ::CalcTwoDays2(options.raw(), week, res.get(), first, second);
  CheckLastError();
  return res;
}

// The first working day on or after fromDate, at its time of day. LimitError when none
// lies within ten years.
inline TDateTime CalcNextWorkDay(const Options& options, TWorkWeekMask week, TDateTime fromDate) {
  const TDateTime next = ::CalcNextWorkDay(options.raw(), week, fromDate);
  CheckLastError();
  return next;
}

// The statistics of CalcTwoDays with the ends moved onto working days as CalcFirstWD and
// CalcLastWD ask (calendar mode), and FirstWD_date, LastDW_date and their flags.
inline ResultCalc FCalc(const Options& options, TWorkWeekMask week, TDateTime start,
                        TDateTime end) {
  ResultCalc res;
  ::FCalc(options.raw(), week, &start, &end, res.get());
  CheckLastError();
  return res;
}

enum class Unit : uint8_t {
  Days = HV_UNIT_DAYS,
  WorkDays = HV_UNIT_WORKDAYS,
  DaysOff = HV_UNIT_DAYSOFF,
  Weeks = HV_UNIT_WEEKS,
  Months = HV_UNIT_MONTHS,
  Years = HV_UNIT_YEARS,
};

// start moved by amount units (backward: towards earlier dates).
//   hvcal::Options options;
//   options.country = "RU";
//   hvcal::CalcDate(options, hvcal::Week("1111100"), hvcal::Unit::WorkDays, 20,
//                   hvcal::FromCivil(std::chrono::year{2024} / 3 / 1));
inline TDateTime CalcDate(const Options& options, TWorkWeekMask week, Unit unit,
                          int32_t amount, TDateTime start, bool backward = false) {
  const TDateTime moved = ::CalcDate(options.raw(false), week, backward ? 1 : 0,
                                     static_cast<uint8_t>(unit), amount, &start);
  CheckLastError();
  return moved;
}

}  // namespace hvcal
