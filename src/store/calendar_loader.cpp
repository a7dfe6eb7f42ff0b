#include "store/calendar_loader.h"

#include <cmath>
#include <algorithm>
#include <map>

#include "base/error.h"
#include "base/text.h"
#include "core/serial_date.h"
#include "store/module.h"
#include "store/queries.h"
#include "store/row_names.h"

namespace hv::store {
namespace {

using core::HolidayRule;
using core::RowReading;
using Storage = FieldValue::Storage;

// The row keys, each once.
class Keys {
 public:
  explicit Keys(core::KeyPool& keys) : keys_(keys) {}
  uint32_t Of(std::u16string key) {
    auto it = index_.find(key);
    if (it != index_.end()) return it->second;
    const uint32_t at = keys_.Add(key);
    index_.emplace(std::move(key), at);
    return at;
  }

 private:
  core::KeyPool& keys_;
  std::map<std::u16string, uint32_t> index_;
};

template <class Read>
RowReading ReadRule(Read read) {
  RowReading r;
  try {
    r.rule = read();
  } catch (const Error& e) {
    r.error = e;
  }
  return r;
}

// How the database compares a stored value with a whole number, as the lookup's query does.
std::optional<int64_t> EqualsWhole(const Storage& v) {
  if (auto* i = std::get_if<int64_t>(&v)) return *i;
  if (auto* d = std::get_if<double>(&v)) {
    if (std::trunc(*d) == *d && std::fabs(*d) < 9e15) return static_cast<int64_t>(*d);
  }
  return std::nullopt;  // a null never equals, a text never equals a number
}

constexpr int64_t kNever = INT64_MIN;  // no year compares so
constexpr int64_t kEveryYear = 1'000'000'000'000;

// The lowest whole year y with `stored <= y`: a number rounds up; a text sorts after every
// number and a null compares to nothing, so neither is ever below a year.
int64_t LowestYearAbove(const Storage& v) {
  if (auto* i = std::get_if<int64_t>(&v)) return *i;
  if (auto* d = std::get_if<double>(&v)) {
    if (*d < -1e12) return -kEveryYear;
    return *d > 1e12 ? kNever : static_cast<int64_t>(std::ceil(*d));
  }
  return kNever;
}

// The highest whole year y with `stored >= y`: a text is above every year, a null none.
int64_t HighestYearBelow(const Storage& v) {
  if (auto* i = std::get_if<int64_t>(&v)) return *i;
  if (auto* d = std::get_if<double>(&v)) {
    if (*d > 1e12) return kEveryYear;
    return *d < -1e12 ? kNever : static_cast<int64_t>(std::floor(*d));
  }
  if (std::holds_alternative<std::string>(v)) return kEveryYear;
  return kNever;
}

std::optional<HolidayRule> LookupRule(const Storage& from, const Storage& to, const Storage& day,
                                      const Storage& month) {
  const std::optional<int64_t> d = EqualsWhole(day), m = EqualsWhole(month);
  const int64_t a = LowestYearAbove(from), b = HighestYearBelow(to);
  if (!d || !m || a == kNever || b == kNever) return std::nullopt;
  return HolidayRule{a, b, *d, *m};
}

bool SameRule(const std::optional<HolidayRule>& a, const std::optional<HolidayRule>& b) {
  if (!a || !b) return !a && !b;
  return a->fromYear == b->fromYear && a->toYear == b->toYear && a->day == b->day &&
         a->month == b->month;
}

bool SameReading(const RowReading& a, const RowReading& b) {
  return !a.error && !b.error && SameRule(a.rule, b.rule);
}

void ReadHolidays(Module& m, std::u16string_view key, core::CalendarRows& rows, Keys& keys) {
  Dataset& ds = m.holidays;
  try {
    ds.Close();
    ds.SetCommandText(queries::kHolidaysOfCountry);
    ds.SetParamText(0, key);
    ds.Open();
  } catch (const Error& e) {
    rows.holidaysError = e;
    return;
  }
  if (ds.RecordCount() < 1) return;
  const size_t fromField = ds.FieldIndex("HolidaysStartYear");
  const size_t toField = ds.FieldIndex("HolidaysEndYear");
  const size_t dayField = ds.FieldIndex("HolidaysDay");
  const size_t monthField = ds.FieldIndex("HolidaysMonth");
  const size_t keyField = ds.FieldIndex("guid");
  for (ds.First(); !ds.Eof(); ds.Next()) {
    core::HolidayRow h{};
    h.key = keys.Of(ds.Field(keyField).TextOrEmpty());
    // The period statistics: the years as numbers, the day and month as texts.
    h.counting = ReadRule([&] {
      const int64_t from = ds.Field(fromField).AsInteger();
      const int64_t to = ds.Field(toField).AsInteger();
      const int64_t day = ds.Field(dayField).TextAsInteger();
      const int64_t month = ds.Field(monthField).TextAsInteger();
      return HolidayRule{from, to, day, month};
    });
    // The day list: all four as numbers, a null being 0.
    core::OtherReadings other;
    other.listing = ReadRule([&] {
      const int64_t from = ds.Field(fromField).IntegerOrZero();
      const int64_t to = ds.Field(toField).IntegerOrZero();
      const int64_t day = ds.Field(dayField).IntegerOrZero();
      const int64_t month = ds.Field(monthField).IntegerOrZero();
      return HolidayRule{from, to, day, month};
    });
    other.lookup = LookupRule(ds.Field(fromField).Raw(), ds.Field(toField).Raw(),
                              ds.Field(dayField).Raw(), ds.Field(monthField).Raw());
    // Most rows read alike every way; only the others keep readings of their own.
    if (!SameReading(other.listing, h.counting) || !SameRule(other.lookup, h.counting.rule)) {
      rows.otherReadings.push_back(std::move(other));
      h.otherReadings = static_cast<uint32_t>(rows.otherReadings.size());
    }
    rows.holidays.push_back(h);
  }
}

void ReadTransfers(Module& m, std::u16string_view key, core::CalendarRows& rows, Keys& keys) {
  // Every transfer of the supported years, by the query each call would run, so that the
  // rows keep the store's order.
  const double low = static_cast<double>(core::DayNumberOf(core::kFirstSupportedDay)) - 1.0;
  const double high = static_cast<double>(core::DayNumberOf(core::kLastSupportedDay)) + 1.0;
  Dataset& ds = m.transfers;
  try {
    for (bool working : {true, false}) {
      ds.Close();
      ds.SetParamText(0, key);
      ds.SetParamDateTime(1, low);
      ds.SetParamDateTime(2, high);
      ds.SetParamBoolean(3, working);
      ds.Open();
      if (ds.RecordCount() == 0) continue;
      const size_t dayField = ds.FieldIndex("ExcepDay");
      const size_t keyField = ds.FieldIndex("guid");
      for (ds.First(); !ds.Eof(); ds.Next()) {
        core::TransferRow t{};
        t.stored = ds.Field(dayField).AsDateTime();
        t.day = core::SysDaysOf(core::DayNumber(t.stored));
        t.key = keys.Of(ds.Field(keyField).TextOrEmpty());
        (working ? rows.workingTransfers : rows.offTransfers).push_back(t);
      }
    }
    ds.Close();
  } catch (const Error& e) {
    rows.transfersError = e;
    rows.workingTransfers.clear();
    rows.offTransfers.clear();
  }
}

void CheckLookup(Module& m, std::u16string_view key, core::CalendarRows& rows) {
  Dataset& ds = m.holidaysOnDay;
  try {
    ds.Close();
    ds.SetCommandText(queries::kHolidaysOnDay);
    ds.SetParamText(0, key);
    for (size_t i = 1; i <= 4; ++i) ds.SetParamInteger(i, 0);
    ds.Open();
    ds.Close();
  } catch (const Error& e) {
    rows.lookupError = e;
  }
}

// A row's description, through the compatibility dataset of descriptions.
std::u16string DatasetCaption(Module& m, std::u16string_view rowKey, std::u16string_view lang) {
  return m.Caption(rowKey, lang);
}

}  // namespace

std::shared_ptr<const core::Calendar> CompileCalendar(Module& m, std::u16string_view key) {
  auto hold = m.Lock();
  m.connection.Open();  // a file that does not open fails the call, and is tried again
  core::CalendarRows rows;
  Keys keys(rows.keys);
  ReadHolidays(m, key, rows, keys);
  ReadTransfers(m, key, rows, keys);
  CheckLookup(m, key, rows);
  // The rows stay for the calendar's life: no room to grow is kept.
  rows.keys.ShrinkToFit();
  rows.holidays.shrink_to_fit();
  rows.workingTransfers.shrink_to_fit();
  rows.offTransfers.shrink_to_fit();
  return std::make_shared<const core::Calendar>(
      std::move(rows),
      RowNames(m.weak_from_this(), DatasetCaption, "no module object: call createHVModul first"),
      core::Reach::RowsWhileDated);  // the days after them: Module::WholeCalendarFor
}

}  // namespace hv::store
