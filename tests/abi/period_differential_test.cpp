// CalcTwoDays (calendar mode) and CalcTwoDays2 against the day-by-day reference model, on
// random databases, week masks and periods.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <tuple>

#include "fixture_db.h"
#include "hvcalendar/hvcalendar.hpp"
#include "module_on.h"
#include "reference_model.h"

namespace hvtest {
namespace {

constexpr unsigned kSeed = 20261222;

struct RandomDb {
  FixtureDb db{"XX"};
  std::map<std::string, std::string> captions;  // guid -> caption in "en"
};

RandomDb MakeRandomDb(std::mt19937& rng) {
  RandomDb r;
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const double base = MakeDay(2019, 1, 1);
  const int span = static_cast<int>(MakeDay(2026, 1, 1) - base);
  int serial = 0;
  auto guid = [&](const char* kind) { return std::string(kind) + std::to_string(++serial); };
  auto caption = [&](const std::string& g) {
    if (pick(0, 4) > 0) {
      r.captions[g] = "name of " + g;
      r.db.Note(g, "en", r.captions[g]);
      r.db.Note(g, "ru", "имя " + g);
    }
  };
  for (const char* country : {"XX", "YY"}) {
    r.db.ForCountry(country);
    const int holidays = pick(0, 12);
    for (int i = 0; i < holidays; ++i) {
      std::string g = guid("h");
      int day = pick(1, 28), month = pick(1, 12);
      int from = pick(2017, 2026), to = pick(2017, 2027);
      r.db.Holiday(g, day, month, from, to);
      caption(g);
      if (pick(0, 5) == 0) {  // a second row on the same date
        std::string g2 = guid("h");
        r.db.Holiday(g2, day, month, pick(2017, 2022), pick(2020, 2027));
        caption(g2);
      }
    }
    const int transfers = pick(0, 40);
    for (int i = 0; i < transfers; ++i) {
      std::string g = guid("x");
      double at = base + pick(0, span - 1);
      double time = pick(0, 2) == 0 ? 0.0 : pick(0, 86399) / 86400.0;
      r.db.Exception(g, at + time, pick(0, 1) == 1);
      caption(g);
      if (pick(0, 6) == 0) {  // another row on the same day, of either kind
        std::string g2 = guid("x");
        r.db.Exception(g2, at + pick(0, 86399) / 86400.0, pick(0, 1) == 1);
        caption(g2);
      }
    }
  }
  return r;
}

struct Case {
  TWorkWeekMask mask;
  bool week[7];
  bool calcFirstDay;
  bool holidaysInfo;
  uint8_t firstDayOfWeek;
  double first, second;

  std::string Describe() const {
    std::ostringstream o;
    o.precision(17);
    o << "mask ";
    for (bool b : week) o << (b ? '1' : '0');
    o << " CalcFirstDay " << calcFirstDay << " GetHolidaysInfo " << holidaysInfo
      << " FirstDayOfWeek " << int{firstDayOfWeek} << " first " << first << " second "
      << second;
    return o.str();
  }
};

Case MakeCase(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Case c{};
  for (int i = 0; i < 7; ++i) c.mask.days[i] = c.week[i] = pick(0, 3) > 0;
  c.calcFirstDay = pick(0, 1);
  c.holidaysInfo = pick(0, 1);
  c.firstDayOfWeek = static_cast<uint8_t>(pick(1, 2));
  auto time = [&] { return pick(0, 2) == 0 ? 0.0 : pick(0, 86399) / 86400.0; };
  c.first = MakeDay(2019, 1, 1) + pick(-30, 2600) + time();
  const int length = pick(0, 9) == 0 ? pick(-3, 1) : pick(0, 9) == 0 ? pick(400, 2000) : pick(1, 120);
  c.second = static_cast<double>(DayOf(c.first) + length) + time();
  return c;
}

HVCalcOptions OptionsOf(const Case& c) {
  HVCalcOptions o{};
  o.country = u"XX";
  o.CalcFirstDay = c.calcFirstDay;
  o.CalcType = HV_CALC_CALENDAR;
  o.FirstDayOfWeek = c.firstDayOfWeek;
  o.GetHolidaysInfo = c.holidaysInfo;
  o.HolidaysInfoLang = u"en";
  return o;
}

std::string Caption(const RandomDb& r, const std::string& guid) {
  auto it = r.captions.find(guid);
  return it == r.captions.end() ? std::string() : it->second;
}

using Entry = std::tuple<int, int64_t, std::string>;  // extype, day, name

// Returns "" when CalcTwoDays agrees with the model, else what differs.
std::string CheckCalcTwoDays(const RandomDb& r, const Case& c, int64_t firstDay,
                             int64_t lastDay, const std::vector<RefDay>& days) {
  HVRResultCalc res{};
  CalcTwoDays(OptionsOf(c), c.mask, &res, c.first, c.second);
  hvcal::ResultCalc owner;
  *owner.get() = res;
  std::ostringstream diff;
  if (HVLastError() != HV_OK) return std::string("error ") + HVLastErrorMessage();
  const int64_t length = lastDay - firstDay + 1;
  int work = 0, fullWeeks = 0;
  const unsigned alignedStart = c.firstDayOfWeek == 2 ? 1 : 7;
  for (size_t i = 0; i < days.size(); ++i) {
    work += days[i].working;
    fullWeeks += days[i].weekday == alignedStart && i + 7 <= days.size();
  }
  const int total = static_cast<int>(days.size());
  auto expect = [&](const char* what, long long got, long long want) {
    if (got != want) diff << what << " " << got << " want " << want << "; ";
  };
  expect("InPerDays", res.InPerDays, static_cast<uint16_t>(length));
  expect("InPerWeak", res.InPerWeak, total / 7);
  expect("InPerFullWeak", res.InPerFullWeak, fullWeeks);
  expect("InPerWorkDays", res.InPerWorkDays, work);
  expect("InPerHoliDays", res.InPerHoliDays, total - work);

  std::vector<Entry> want;
  std::map<std::pair<int, int64_t>, int> wantConsidered;
  bool anyTransfer = false;
  for (const RefDay& d : days) {
    const bool offBeforeWork = !d.maskWorking || d.holiday;
    const bool workBeforeOff = d.workTransfer || (d.maskWorking && !d.holiday);
    if (c.holidaysInfo && d.holiday) {
      for (const HolidayRow& h : r.db.holidays) {
        int y = CivilYear(d.day);
        auto ymd = std::chrono::year_month_day{std::chrono::sys_days{} +
                                               std::chrono::days{d.day - 25569}};
        if (h.country == "XX" && h.from <= y && y <= h.to &&
            h.day == static_cast<int>(unsigned(ymd.day())) &&
            h.month == static_cast<int>(unsigned(ymd.month()))) {
          want.emplace_back(HV_EX_HOLIDAY, d.day, Caption(r, h.guid));
        }
      }
      wantConsidered[{HV_EX_HOLIDAY, d.day}] = d.maskWorking;
    }
    for (const ExceptionRow& x : r.db.exceptions) {
      if (x.country != "XX" || DayOf(x.day) != d.day) continue;
      anyTransfer = true;
      const int type = x.work ? HV_EX_WORKDAY : HV_EX_DAYOFF;
      want.emplace_back(type, d.day, c.holidaysInfo ? Caption(r, x.guid) : x.guid);
      wantConsidered[{type, d.day}] = x.work ? offBeforeWork : workBeforeOff;
    }
  }
  expect("ExceptionIS", res.ExceptionIS, anyTransfer);

  std::vector<Entry> got;
  std::map<std::pair<int, int64_t>, int> gotConsidered;
  int lastType = 0;
  for (int64_t i = 0; i < owner.exceptionCount(); ++i) {
    const HVExceptInfo& e = owner.exception(i);
    if (e.extype < lastType) diff << "entry " << i << " out of kind order; ";
    lastType = e.extype;
    got.emplace_back(e.extype, DayOf(e.exdate), hvcal::WideToUtf8(e.exname));
    gotConsidered[{e.extype, DayOf(e.exdate)}] += e.exconsider;
  }
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  if (got != want) diff << "entries differ (" << got.size() << " vs " << want.size() << "); ";
  for (const auto& [key, n] : wantConsidered) {
    if (gotConsidered[key] != n) {
      diff << "exconsider of kind " << key.first << " on day " << key.second << ": "
           << gotConsidered[key] << " want " << n << "; ";
    }
  }
  return diff.str();
}

std::string CheckCalcTwoDays2(const RandomDb& r, const Case& c, int64_t firstDay,
                              int64_t lastDay, const std::vector<RefDay>& days) {
  hvcal::ResultCalc2 res;
  CalcTwoDays2(OptionsOf(c), c.mask, res.get(), c.first, c.second);
  std::ostringstream diff;
  const int64_t length = lastDay - firstDay + 1;
  if (res->DaysCount != length) diff << "DaysCount " << res->DaysCount << "; ";
  if (length < 0) {
    if (HVLastError() != HV_ERR_RANGE) diff << "no range error; ";
    if (res.dayCount() != 0) diff << "a list was written; ";
    return diff.str();
  }
  if (HVLastError() != HV_OK) return std::string("error ") + HVLastErrorMessage();
  if (res.dayCount() != length) return diff.str() + "PeriodList length differs";
  std::vector<int32_t> work, off, pre;
  for (size_t i = 0; i < days.size(); ++i) {
    const RefDay& d = days[i];
    const HVPeriodItem& item = res.day(static_cast<int64_t>(i));
    const int type = !d.working ? tdHoliDay : d.preHoliday ? tdPreHoliday : tdWorkDay;
    const std::string name = d.nameRef.empty() ? "" : Caption(r, d.nameRef);
    if (item.Date != static_cast<double>(d.day) || item.WeekDay != d.weekday ||
        item.DateType != type || item.hvException != d.reason ||
        hvcal::WideToUtf8(item.Name) != name) {
      diff << "item " << i << ": type " << int{item.DateType} << " want " << type
           << ", reason " << int{item.hvException} << " want " << d.reason << ", name '"
           << hvcal::WideToUtf8(item.Name) << "' want '" << name << "'; ";
    }
    (d.working ? work : off).push_back(static_cast<int32_t>(i));
    if (d.preHoliday) pre.push_back(static_cast<int32_t>(i));
  }
  if (res.workDays() != work) diff << "WorkDaysList differs; ";
  if (res.holiDays() != off) diff << "HoliDaysList differs; ";
  if (res.preHoliDays() != pre) diff << "PreHoliDaysList differs; ";
  if (res->WorkDaysCount != static_cast<int32_t>(work.size())) diff << "WorkDaysCount; ";
  if (res->HoliDaysCount != static_cast<int32_t>(off.size())) diff << "HoliDaysCount; ";
  return diff.str();
}

TEST(PeriodDifferential, BothOperationsAgreeWithTheDayByDayModel) {
  std::mt19937 rng(kSeed);
  int failures = 0;
  for (int database = 0; database < 40 && failures < 5; ++database) {
    RandomDb r = MakeRandomDb(rng);
    ModuleOn module(r.db.Write());
    for (int n = 0; n < 60 && failures < 5; ++n) {
      const Case c = MakeCase(rng);
      const int64_t firstDay = DayOf(c.first) + (c.calcFirstDay ? 0 : 1);
      const int64_t lastDay = DayOf(c.second);
      const auto days = ReferenceDays(r.db, "XX", c.week, firstDay, lastDay);
      for (int op = 1; op <= 2; ++op) {
        std::string diff = op == 1 ? CheckCalcTwoDays(r, c, firstDay, lastDay, days)
                                   : CheckCalcTwoDays2(r, c, firstDay, lastDay, days);
        if (!diff.empty()) {
          ++failures;
          ADD_FAILURE() << (op == 1 ? "CalcTwoDays" : "CalcTwoDays2") << " differs (seed "
                        << kSeed << ", database " << database << ", case " << n
                        << "): " << c.Describe() << "\n  " << diff;
        }
      }
    }
  }
}

}  // namespace
}  // namespace hvtest
