#include "store/key_calendar.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "core/serial_date.h"
#include "store/module.h"
#include "store/row_fields.h"
#include "store/row_names.h"

namespace hv::store {
namespace {

using Storage = FieldValue::Storage;

// The row keys, each once.
class Keys {
 public:
  explicit Keys(core::KeyPool& keys) : keys_(keys) {}
  uint32_t Of(const Storage& key) {
    std::string text = TextOf(key);
    auto it = index_.find(text);
    if (it != index_.end()) return it->second;
    const uint32_t at = keys_.Add(FromUtf8(text));
    index_.emplace(std::move(text), at);
    return at;
  }

 private:
  core::KeyPool& keys_;
  std::map<std::string, uint32_t, std::less<>> index_;
};

// A row being read, for its errors: its table's kind of row, the calendar's key, its own.
struct RowAt {
  const char* what;
  std::string_view key;
  const Storage& rowKey;
};

[[noreturn]] void FailRow(const RowAt& at, const char* field, const Storage& value,
                          const char* wanted) {
  Fail(ErrorKind::Convert, std::string("the ") + at.what + " row '" + TextOf(at.rowKey) + "' of " +
                               std::string(at.key) + " holds " + field + " " + Shown(value) +
                               ", which is no " + wanted);
}

// A day, month or year: a whole number, stored as one.
int64_t Whole(const Storage& v, const RowAt& at, const char* field) {
  if (auto* i = std::get_if<int64_t>(&v)) return *i;
  if (auto* d = std::get_if<double>(&v); d && std::trunc(*d) == *d && std::fabs(*d) < 9e15) {
    return static_cast<int64_t>(*d);
  }
  FailRow(at, field, v, "whole number");
}

void ReadHolidays(Connection& c, std::string_view key, core::CalendarRows& rows, Keys& keys) {
  const auto result = c.Query("select * from HD_Holidays where HolidaysCountry=?", {std::string(key)});
  const RowFields f(*result, "HD_Holidays");
  const size_t guid = f.Index("guid"), day = f.Index("HolidaysDay"),
               month = f.Index("HolidaysMonth"), from = f.Index("HolidaysStartYear"),
               to = f.Index("HolidaysEndYear");
  for (size_t r = 0; r < result->rowCount; ++r) {
    const RowAt at{"holiday", key, result->at(r, guid)};
    core::HolidayRow h{};
    h.key = keys.Of(at.rowKey);
    h.counting.rule = core::HolidayRule{Whole(result->at(r, from), at, "HolidaysStartYear"),
                                        Whole(result->at(r, to), at, "HolidaysEndYear"),
                                        Whole(result->at(r, day), at, "HolidaysDay"),
                                        Whole(result->at(r, month), at, "HolidaysMonth")};
    rows.holidays.push_back(h);
  }
}

void ReadTransfers(Connection& c, std::string_view key, core::CalendarRows& rows, Keys& keys) {
  // A transfer that is no date, or of neither kind, would be left out by the queries below.
  const auto bad = c.Query(
      "select guid, ExcepDay, ExceptTypeDay from HD_ExceptionsDay where ExceptCountry=? and"
      " (typeof(ExcepDay) not in ('integer', 'real') or abs(ExcepDay) > 1.7976931348623157e308"
      " or ExceptTypeDay is null or ExceptTypeDay not in (0, 1)) limit 1",
      {std::string(key)});
  if (bad->rowCount > 0) {
    const RowAt at{"transfer", key, bad->at(0, 0)};
    const Storage& day = bad->at(0, 1);
    if (std::isfinite(NumberOf(day))) FailRow(at, "ExceptTypeDay", bad->at(0, 2), "kind (0 or 1)");
    FailRow(at, "ExcepDay", day, "date");
  }
  // Every transfer of the supported years, in the store's order.
  const double low = static_cast<double>(core::DayNumberOf(core::kFirstSupportedDay)) - 1.0;
  const double high = static_cast<double>(core::DayNumberOf(core::kLastSupportedDay)) + 1.0;
  for (bool working : {true, false}) {
    const auto result = c.Query(
        "select * from HD_ExceptionsDay where ExceptCountry=? and ExcepDay>=? and ExcepDay<=?"
        " and ExceptTypeDay=?",
        {std::string(key), low, high, int64_t{working ? 1 : 0}});
    const RowFields f(*result, "HD_ExceptionsDay");
    const size_t guid = f.Index("guid"), day = f.Index("ExcepDay");
    for (size_t r = 0; r < result->rowCount; ++r) {
      core::TransferRow t{};
      t.stored = NumberOf(result->at(r, day));
      t.day = core::SysDaysOf(core::DayNumber(t.stored));
      t.key = keys.Of(result->at(r, guid));
      (working ? rows.workingTransfers : rows.offTransfers).push_back(t);
    }
  }
}

bool HasTable(Connection& c, const char* table) {
  return c.Query("select name from sqlite_master where type='table' and lower(name)=lower(?)",
                 {std::string(table)})
             ->rowCount > 0;
}

// A date of the supported years.
double DateOf(const Storage& v, const RowAt& at, const char* field) {
  const double low = static_cast<double>(core::DayNumberOf(core::kFirstSupportedDay));
  const double high = static_cast<double>(core::DayNumberOf(core::kLastSupportedDay)) + 1.0;
  const double d = NumberOf(v);  // NaN for a text
  if (!(d >= low && d < high)) FailRow(at, field, v, "date of the years 100 to 9999");
  return d;
}

double NumberOrZero(const Storage& v, const RowAt& at, const char* field) {
  if (std::holds_alternative<std::monostate>(v)) return 0.0;
  if (!std::isfinite(NumberOf(v))) FailRow(at, field, v, "number");
  return NumberOf(v);
}

// Shortened and part-day days, and the years covered: newer tables, absent from older
// databases.
void ReadShortDaysAndCoverage(Connection& c, std::string_view key, core::CalendarRows& rows,
                              Keys& keys) {
  if (HasTable(c, "HD_ShortDays")) {
    rows.hasShortDays = true;
    const auto result = c.Query("select guid, ShortDay, ShortKind, ShortHours, ShortFraction "
                                "from HD_ShortDays where ShortCountry=?",
                                {std::string(key)});
    for (size_t r = 0; r < result->rowCount; ++r) {
      const RowAt at{"shortened day", key, result->at(r, 0)};
      if (std::holds_alternative<std::monostate>(result->at(r, 1))) continue;  // no day
      core::ShortDayRow s{};
      s.key = keys.Of(at.rowKey);
      s.day = core::SysDaysOf(core::DayNumber(DateOf(result->at(r, 1), at, "ShortDay")));
      s.partDay = TextOf(result->at(r, 2)) == "part-day";
      s.hours = NumberOrZero(result->at(r, 3), at, "ShortHours");
      s.fraction = NumberOrZero(result->at(r, 4), at, "ShortFraction");
      rows.shortDays.push_back(s);
    }
    std::stable_sort(rows.shortDays.begin(), rows.shortDays.end(),
                     [](const auto& a, const auto& b) { return a.day < b.day; });
  }
  if (HasTable(c, "HD_Coverage")) {
    const auto result = c.Query("select CoverFirstYear, CoverLastYear, CoverProvisionalFrom "
                                "from HD_Coverage where CoverCountry=?",
                                {std::string(key)});
    if (result->rowCount > 0) {
      const Storage keyValue{std::string(key)};
      const RowAt at{"coverage", key, keyValue};
      auto year = [&](size_t column, const char* field) -> int32_t {
        const Storage& v = result->at(0, column);
        if (std::holds_alternative<std::monostate>(v)) return 0;
        const int64_t y = Whole(v, at, field);
        if (y < INT32_MIN || y > INT32_MAX) FailRow(at, field, v, "year");
        return static_cast<int32_t>(y);
      };
      rows.coverage = core::Coverage{year(0, "CoverFirstYear"), year(1, "CoverLastYear"),
                                     year(2, "CoverProvisionalFrom")};
    }
  }
  if (HasTable(c, "HD_PaidDays")) {
    const auto result = c.Query("select guid, PaidDay from HD_PaidDays where PaidCountry=?",
                                {std::string(key)});
    for (size_t r = 0; r < result->rowCount; ++r) {
      const RowAt at{"paid non-working day", key, result->at(r, 0)};
      core::PaidDayRow p{};
      p.key = keys.Of(at.rowKey);
      p.day = core::SysDaysOf(core::DayNumber(DateOf(result->at(r, 1), at, "PaidDay")));
      rows.paidDays.push_back(p);
    }
    std::stable_sort(rows.paidDays.begin(), rows.paidDays.end(),
                     [](const auto& a, const auto& b) { return a.day < b.day; });
  }
  if (HasTable(c, "HD_Weeks")) {
    const auto result = c.Query("select WeekFrom, WeekTo, WeekPattern from HD_Weeks where WeekCountry=?",
                                {std::string(key)});
    const Storage keyValue{std::string(key)};
    const RowAt at{"week", key, keyValue};
    for (size_t r = 0; r < result->rowCount; ++r) {
      const std::string pattern = TextOf(result->at(r, 2));
      if (pattern.size() != 7 || pattern.find_first_not_of("01") != std::string::npos) {
        FailRow(at, "WeekPattern", result->at(r, 2), "week of seven 0/1");
      }
      unsigned bits = 0;
      for (int i = 0; i < 7; ++i) {
        if (pattern[i] == '1') bits |= 1u << i;
      }
      core::WeekRow w{core::SysDaysOf(core::DayNumber(DateOf(result->at(r, 0), at, "WeekFrom"))),
                      core::SysDaysOf(core::DayNumber(DateOf(result->at(r, 1), at, "WeekTo"))), bits};
      if (w.to < w.from) FailRow(at, "WeekTo", result->at(r, 1), "day on or after WeekFrom");
      rows.weeks.push_back(w);
    }
    std::sort(rows.weeks.begin(), rows.weeks.end(),
              [](const auto& a, const auto& b) { return a.from < b.from; });
    for (size_t i = 1; i < rows.weeks.size(); ++i) {
      if (rows.weeks[i].from <= rows.weeks[i - 1].to) {
        Fail(ErrorKind::Convert, "two weeks of HD_Weeks for " + std::string(key) + " overlap");
      }
    }
  }
}

// A row's description, read with a statement of its own.
std::u16string KeyCaption(Module& m, std::u16string_view rowKey, std::u16string_view lang) {
  const auto result = m.connection.Query(
      "select * from HD_HolidaysNotes where ref_other=? and Lang=?", {ToUtf8(rowKey), ToUtf8(lang)});
  if (result->rowCount == 0) return {};
  return FromUtf8(TextOf(result->at(0, RowFields(*result, "HD_HolidaysNotes").Index("Caption"))));
}

}  // namespace

std::shared_ptr<const core::Calendar> ReadKeyCalendar(Module& m, std::string_view key) {
  auto hold = m.Lock();
  Connection& c = m.connection;
  core::CalendarRows rows;
  Keys keys(rows.keys);
  ReadHolidays(c, key, rows, keys);
  ReadTransfers(c, key, rows, keys);
  ReadShortDaysAndCoverage(c, key, rows, keys);
  // The rows stay for the calendar's life: no room to grow is kept.
  rows.keys.ShrinkToFit();
  rows.holidays.shrink_to_fit();
  rows.workingTransfers.shrink_to_fit();
  rows.offTransfers.shrink_to_fit();
  return std::make_shared<const core::Calendar>(
      std::move(rows), RowNames(m.weak_from_this(), KeyCaption, "the database is closed"),
      core::Reach::CoveredYears);
}

}  // namespace hv::store
