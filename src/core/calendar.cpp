#include "core/calendar.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <set>

namespace hv::core {
namespace {

using namespace std::chrono;

enum class Validity { Always, LeapYearsOnly, Never };

Validity ValidityOf(const HolidayRule& r) {
  if (r.month < 1 || r.month > 12 || r.day < 1 || r.day > 31) return Validity::Never;
  if (r.day <= 28) return Validity::Always;
  if (r.month == 2) return r.day == 29 ? Validity::LeapYearsOnly : Validity::Never;
  if (r.day == 31 && (r.month == 4 || r.month == 6 || r.month == 9 || r.month == 11)) {
    return Validity::Never;
  }
  return Validity::Always;
}

// Each day of a rule within the years yearFirst..yearLast, the impossible ones left out.
template <class Visit>
void ForEachOccurrence(const HolidayRule& r, int64_t yearFirst, int64_t yearLast, Visit visit) {
  const Validity v = ValidityOf(r);
  if (v == Validity::Never) return;
  const int64_t from = std::max(r.fromYear, yearFirst);
  const int64_t to = std::min(r.toYear, yearLast);
  if (from > to) return;
  if (v == Validity::LeapYearsOnly) {
    for (int64_t y = from; y <= to; ++y) {
      if (IsLeapYear(y)) {
        visit(sys_days{year{static_cast<int>(y)} / February / 29});
      }
    }
    return;
  }
  // Year after year the day moves by the length of the year it crosses: the next year's
  // for a day from March on, this year's before.
  Day d = sys_days{year{static_cast<int>(from)} / month{static_cast<unsigned>(r.month)} /
                   day{static_cast<unsigned>(r.day)}};
  const bool fromMarch = r.month >= 3;
  for (int64_t y = from;; ++y) {
    visit(d);
    if (y == to) break;
    d = AddDays(d, IsLeapYear(fromMarch ? y + 1 : y) ? 366 : 365);
  }
}

bool HasCommonYear(int64_t a, int64_t b) {
  if (b - a >= 3) return true;
  for (int64_t y = a; y <= b; ++y) {
    if (!IsLeapYear(y)) return true;
  }
  return false;
}


}  // namespace

Calendar::Calendar(CalendarRows rows, std::shared_ptr<const NameSource> names, Reach reach)
    : rows_(std::move(rows)), nameSource_(std::move(names)) {
  NoteRowsThatMayFail();
  SetSpan(reach);
  MarkHolidays();
  MarkTransfers();
}

void Calendar::NoteRowsThatMayFail() {
  auto yearsOf = [](const RowReading& reading) -> YearSpan {
    if (!reading.rule) return {1, 0};
    auto clamp = [](int64_t y) { return static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX)); };
    return {clamp(reading.rule->fromYear), clamp(reading.rule->toYear)};
  };
  countingYears_.reserve(rows_.holidays.size());
  listingYears_.reserve(rows_.holidays.size());
  for (size_t i = 0; i < rows_.holidays.size(); ++i) {
    const HolidayRow& h = rows_.holidays[i];
    countingYears_.push_back(yearsOf(h.counting));
    listingYears_.push_back(yearsOf(rows_.Listing(h)));
    if (!h.counting.rule) {
      badCounting_.push_back({i, true, {}});
    } else if (ValidityOf(*h.counting.rule) != Validity::Always) {
      badCounting_.push_back({i, false, *h.counting.rule});
    }
    const RowReading& listing = rows_.Listing(h);
    if (!listing.rule) {
      badListing_.push_back({i, true, {}});
    } else if (ValidityOf(*listing.rule) != Validity::Always) {
      badListing_.push_back({i, false, *listing.rule});
    }
  }
}

void Calendar::SetSpan(Reach reach) {
  // The rows' reach: the years the rules reach, as the statistics and the lookup read them,
  // and the days of the transfers.
  const int64_t firstYear = YearOf(kFirstSupportedDay), lastYear = YearOf(kLastSupportedDay);
  int64_t lo = lastYear + 1, hi = firstYear - 1;
  auto spanYears = [&](const HolidayRule& r) {
    if (ValidityOf(r) == Validity::Never) return;
    const int64_t a = std::max(r.fromYear, firstYear), b = std::min(r.toYear, lastYear);
    if (a > b) return;
    lo = std::min(lo, a);
    hi = std::max(hi, b);
  };
  for (const HolidayRow& h : rows_.holidays) {
    if (h.counting.rule) spanYears(*h.counting.rule);
    if (const auto& lookup = rows_.Lookup(h)) spanYears(*lookup);
  }
  Day first = lo <= hi ? sys_days{year{static_cast<int>(lo)} / January / 1} : kLastSupportedDay;
  Day last = lo <= hi ? sys_days{year{static_cast<int>(hi)} / December / 31} : kFirstSupportedDay;
  for (const auto* list : {&rows_.workingTransfers, &rows_.offTransfers}) {
    for (const TransferRow& t : *list) {
      if (t.day < kFirstSupportedDay || t.day > kLastSupportedDay) continue;
      first = std::min(first, t.day);
      last = std::max(last, t.day);
    }
  }

  // The covered years: the database's record, else the years of the rows' reach.
  if (const std::optional<Coverage>& recorded = rows_.coverage) {
    coveredFirstYear_ = static_cast<int32_t>(std::max<int64_t>(recorded->firstYear, firstYear));
    coveredLastYear_ = static_cast<int32_t>(std::min<int64_t>(recorded->lastYear, lastYear));
  } else if (first <= last) {
    coveredFirstYear_ = static_cast<int32_t>(YearOf(first));
    coveredLastYear_ = static_cast<int32_t>(YearOf(last));
  }
  if (!HasCoverage()) {
    coveredFirstYear_ = 0;
    coveredLastYear_ = -1;
  }

  if (reach == Reach::RowsWhileDated && first <= last) {
    // The last year the rows name; a row's last year at the supported end names none.
    int64_t named = YearOf(first);
    auto note = [&](const HolidayRule& r) {
      if (ValidityOf(r) == Validity::Never) return;
      named = std::max(named, std::min(r.fromYear, lastYear));
      if (r.toYear < lastYear) named = std::max(named, r.toYear);
    };
    for (const HolidayRow& h : rows_.holidays) {
      if (h.counting.rule) note(*h.counting.rule);
      if (const auto& lookup = rows_.Lookup(h)) note(*lookup);
    }
    for (const auto* list : {&rows_.workingTransfers, &rows_.offTransfers}) {
      for (const TransferRow& t : *list) {
        if (t.day < kFirstSupportedDay || t.day > kLastSupportedDay) continue;
        named = std::max<int64_t>(named, YearOf(t.day));
      }
    }
    const Day end = sys_days{year{static_cast<int>(named)} / December / 31};
    if (end >= first && end < last) {
      last = end;
      answeredThrough_ = end;
    }
  }
  if (reach == Reach::CoveredYears) {
    if (HasCoverage()) {
      first = sys_days{year{coveredFirstYear_} / January / 1};
      last = sys_days{year{coveredLastYear_} / December / 31};
    } else {
      first = kLastSupportedDay;
      last = kFirstSupportedDay;
    }
    // Beyond the covered years no day is shortened either.
    std::erase_if(rows_.shortDays, [&](const ShortDayRow& r) { return r.day < first || r.day > last; });
  }
  if (first <= last) {
    spanFirst_ = first;
    spanDays_ = static_cast<size_t>(DaysBetween(first, last)) + 1;
  }
}

void Calendar::MarkHolidays() {
  // A bit a day; the few days a second row also gives are listed. The lookup's holidays
  // are the same bits unless some row reads otherwise for it.
  countingHoliday_ = DayBits(spanDays_);
  if (!HasSpan()) return;
  const int64_t yearFirst = YearOf(spanFirst_), yearLast = YearOf(SpanLast());
  const bool lookupAlike = rows_.otherReadings.empty();
  if (!lookupAlike) lookupHoliday_ = DayBits(spanDays_);
  for (const HolidayRow& h : rows_.holidays) {
    if (h.counting.rule) {
      ForEachOccurrence(*h.counting.rule, yearFirst, yearLast, [&](Day d) {
        if (!InSpan(d)) return;
        const size_t at = Index(d);
        if (countingHoliday_.Test(at)) {
          sharedHolidays_.push_back(d);
        } else {
          countingHoliday_.Set(at);
        }
      });
    }
    if (lookupAlike) continue;
    if (const auto& lookup = rows_.Lookup(h)) {
      ForEachOccurrence(*lookup, yearFirst, yearLast, [&](Day d) {
        if (InSpan(d)) lookupHoliday_.Set(Index(d));
      });
    }
  }
  lookupHolidayBits_ = lookupAlike ? &countingHoliday_ : &lookupHoliday_;
  std::sort(sharedHolidays_.begin(), sharedHolidays_.end());
  sharedHolidays_.erase(std::unique(sharedHolidays_.begin(), sharedHolidays_.end()),
                        sharedHolidays_.end());
}

void Calendar::MarkTransfers() {
  // The day flags are only tested; the counts are made for each mask's bits alone.
  for (int kind = 0; kind < 2; ++kind) {
    const std::vector<TransferRow>& list = kind ? rows_.workingTransfers : rows_.offTransfers;
    DayBits bits(spanDays_);
    std::set<Day> seen;
    firstOfDay_[kind].resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      firstOfDay_[kind][i] = seen.insert(list[i].day).second ? 1 : 0;
      if (i > 0 && list[i].day < list[i - 1].day) transfersInOrder_[kind] = false;
      if (InSpan(list[i].day)) bits.Set(Index(list[i].day));
      transferDays_.push_back(list[i].day);
    }
    (kind ? workingTransfer_ : offTransfer_) = std::move(bits);
    // The index's bits cover the rows' days; a few centuries at most keep it small.
    constexpr int64_t kMostIndexedDays = 200 * 366;
    TransferIndex& index = transferIndex_[kind];
    index.usable = transfersInOrder_[kind] && !list.empty() && seen.size() == list.size() &&
                   DaysBetween(list.front().day, list.back().day) < kMostIndexedDays;
    if (index.usable) {
      index.first = list.front().day;
      index.days = DayBits(static_cast<size_t>(DaysBetween(index.first, list.back().day)) + 1);
      for (const TransferRow& t : list) index.days.Set(static_cast<size_t>(DaysBetween(index.first, t.day)));
      index.days.Seal();
    }
  }
  std::sort(transferDays_.begin(), transferDays_.end());
  if (!rows_.paidDays.empty()) {
    paidDay_ = DayBits(spanDays_);
    for (const PaidDayRow& p : rows_.paidDays) {
      if (InSpan(p.day)) paidDay_.Set(Index(p.day));
    }
  }
}

int64_t Calendar::CountPaidOff(Day first, Day last, WeekMask week) const {
  int64_t n = 0;
  auto it = std::lower_bound(rows_.paidDays.begin(), rows_.paidDays.end(), first,
                             [](const PaidDayRow& r, Day d) { return r.day < d; });
  for (Day seen = Day::min(); it != rows_.paidDays.end() && it->day <= last; ++it) {
    if (it->day != seen && PaidOff(it->day, week)) ++n;
    seen = it->day;
  }
  return n;
}

Calendar::~Calendar() {
  for (auto& slot : masks_) delete slot.load();
}

const Calendar::MaskDays& Calendar::MakeMask(WeekMask week) const {
  std::atomic<const MaskDays*>& slot = masks_[week.Bits()];
  std::lock_guard<std::mutex> hold(lock_);
  if (const MaskDays* made = slot.load(std::memory_order_relaxed)) return *made;
  auto days = std::make_unique<MaskDays>();
  days->working = DayBits(spanDays_);
  days->lookupWorking = DayBits(spanDays_);
  days->offOnWeekWorkday = DayBits(spanDays_);
  // A word at a time: the week's bits repeat every 7 days, so a word's pattern depends only
  // on the weekday its first day falls on.
  const unsigned firstWeekday = spanDays_ ? IsoWeekday(spanFirst_) - 1 : 0;  // 0 = Monday
  uint64_t pattern[7];
  for (unsigned start = 0; start < 7; ++start) {
    pattern[start] = 0;
    for (unsigned b = 0; b < 64; ++b) {
      if (week.IsWorking((start + b) % 7 + 1)) pattern[start] |= uint64_t{1} << b;
    }
  }
  const auto& hol = countingHoliday_.Words();
  const auto& look = lookupHolidayBits_->Words();
  const auto& work = workingTransfer_.Words();
  const auto& off = offTransfer_.Words();
  auto& working = days->working.Words();
  auto& lookupWorking = days->lookupWorking.Words();
  auto& offOnWeekWorkday = days->offOnWeekWorkday.Words();
  const auto& paid = paidDay_.Words();  // empty for most keys
  for (size_t w = 0; w < working.size(); ++w) {
    const uint64_t byWeek = pattern[(firstWeekday + 64 * (w % 7)) % 7];
    working[w] = ((byWeek & ~hol[w]) | work[w]) & ~off[w];
    // A paid non-working day is off, but no holiday's: it stays out of the days off for
    // holidays.
    offOnWeekWorkday[w] = byWeek & ~working[w];
    if (!paid.empty()) working[w] &= ~paid[w];
    lookupWorking[w] = (byWeek & ~(off[w] | look[w])) | (~byWeek & work[w]);
  }
  if (const size_t tail = spanDays_ % 64; tail && !working.empty()) {
    const uint64_t keep = (uint64_t{1} << tail) - 1;  // no bit past the span's last day
    working.back() &= keep;
    offOnWeekWorkday.back() &= keep;
    lookupWorking.back() &= keep;
  }
  days->working.Seal();  // the lookup's bits are only searched, not counted
  days->offOnWeekWorkday.Seal();
  if (spanDays_ <= size_t{UINT16_MAX} + 1) {
    days->workingAt.reserve(static_cast<size_t>(days->working.Total()));
    for (size_t w = 0; w < working.size(); ++w) {
      for (uint64_t bits = working[w]; bits; bits &= bits - 1) {
        days->workingAt.push_back(static_cast<uint16_t>(w * 64 + static_cast<size_t>(std::countr_zero(bits))));
      }
    }
  }
  const MaskDays* made = days.release();
  slot.store(made, std::memory_order_release);
  return *made;
}

bool Calendar::IsWorking(Day d, WeekMask week) const {
  if (!InSpan(d)) return week.IsWorking(d);
  return ForMask(week).working.Test(Index(d));
}

bool Calendar::LookupWorking(Day d, WeekMask week) const {
  if (!InSpan(d)) return week.IsWorking(d);
  return ForMask(week).lookupWorking.Test(Index(d));
}

int64_t Calendar::CountWorking(Day first, Day last, WeekMask week) const {
  return CountIn(first, last, week, false).working;
}

Calendar::DayCounts Calendar::CountDays(Day first, Day last, WeekMask week) const {
  return CountIn(first, last, week, true);
}

Calendar::DayCounts Calendar::CountIn(Day first, Day last, WeekMask week, bool offToo) const {
  if (last < first) return {};
  if (!HasSpan()) return {week.CountWorking(first, last), 0};
  const Day spanLast = SpanLast();
  const Day a = std::max(first, spanFirst_), b = std::min(last, spanLast);
  if (b < a) return {week.CountWorking(first, last), 0};  // only the week counts
  const MaskDays& days = ForMask(week);
  DayCounts counts{days.working.Count(Index(a), Index(b)),
                   offToo ? days.offOnWeekWorkday.Count(Index(a), Index(b)) : 0};
  if (first < spanFirst_) counts.working += week.CountWorking(first, AddDays(spanFirst_, -1));
  if (last > spanLast) counts.working += week.CountWorking(AddDays(spanLast, 1), last);
  return counts;
}

namespace {

// The first (or last) day of the week's working days from d on (or back), within 7 days.
std::optional<Day> ByWeek(Day d, WeekMask week, int step) {
  for (int i = 0; i < 7; ++i, d = AddDays(d, step)) {
    if (week.IsWorking(d)) return d;
  }
  return std::nullopt;
}

// A search over three stretches: before the span and after it by the week alone, inside it
// by the bits.
std::optional<Day> Search(Day from, Day limit, WeekMask week, int step, bool hasSpan, Day spanFirst,
                          Day spanLast, const DayBits* bits) {
  auto within = [&](Day d) { return step > 0 ? d <= limit : d >= limit; };
  auto byWeekUntil = [&](Day a, Day stop) -> std::optional<Day> {
    // The week's working day from a, if it comes before leaving [a, stop] in the step's way.
    std::optional<Day> d = ByWeek(a, week, step);
    if (d && (step > 0 ? *d <= stop : *d >= stop) && within(*d)) return d;
    return std::nullopt;
  };
  if (!hasSpan) return byWeekUntil(from, limit);
  Day d = from;
  const Day near = step > 0 ? spanFirst : spanLast, far = step > 0 ? spanLast : spanFirst;
  if (step > 0 ? d < near : d > near) {
    if (auto found = byWeekUntil(d, AddDays(near, -step))) return found;
    d = near;
  }
  if (!within(d)) return std::nullopt;
  if (step > 0 ? d <= far : d >= far) {
    const size_t at = static_cast<size_t>(DaysBetween(spanFirst, d));
    const std::optional<size_t> hit = step > 0 ? bits->NextSet(at) : bits->PrevSet(at);
    if (hit) {
      const Day found = AddDays(spanFirst, static_cast<int64_t>(*hit));
      return within(found) ? std::optional<Day>(found) : std::nullopt;
    }
    d = AddDays(far, step);
  }
  if (!within(d)) return std::nullopt;
  return byWeekUntil(d, limit);
}

}  // namespace

std::optional<Day> Calendar::NextWorking(Day from, Day limit, WeekMask week) const {
  if (limit < from) return std::nullopt;
  return Search(from, limit, week, 1, HasSpan(), spanFirst_, SpanLast(),
                HasSpan() ? &ForMask(week).working : nullptr);
}

std::optional<Day> Calendar::PrevWorking(Day from, Day limit, WeekMask week) const {
  if (limit > from) return std::nullopt;
  return Search(from, limit, week, -1, HasSpan(), spanFirst_, SpanLast(),
                HasSpan() ? &ForMask(week).working : nullptr);
}

std::optional<Day> Calendar::NextLookupWorking(Day from, Day limit, WeekMask week) const {
  if (limit < from) return std::nullopt;
  return Search(from, limit, week, 1, HasSpan(), spanFirst_, SpanLast(),
                HasSpan() ? &ForMask(week).lookupWorking : nullptr);
}

std::optional<uint32_t> Calendar::HolidayKeyOn(Day d) const {
  if (!CountingHoliday(d)) return std::nullopt;
  const year_month_day ymd{d};
  const int64_t y = static_cast<int>(ymd.year()), m = static_cast<unsigned>(ymd.month()),
                dd = static_cast<unsigned>(ymd.day());
  for (const HolidayRow& h : rows_.holidays) {
    const auto& r = h.counting.rule;
    if (r && r->day == dd && r->month == m && r->fromYear <= y && y <= r->toYear) return h.key;
  }
  return std::nullopt;
}

namespace {

// The k-th (k >= 1) working day of the week alone from d on (step +1) or back (step -1).
std::optional<Day> NthByWeek(Day d, int64_t k, WeekMask week, int step) {
  const unsigned w = week.WorkingDaysPerWeek();
  if (w == 0) return std::nullopt;
  const int64_t weeks = (k - 1) / w;
  d = AddDays(d, step * 7 * weeks);
  k -= weeks * w;
  for (;; d = AddDays(d, step)) {
    if (week.IsWorking(d) && --k == 0) return d;
  }
}

}  // namespace

std::optional<Day> Calendar::NthWorkingBeyond(Day from, int64_t n, WeekMask week) const {
  if (n == 0) return from;
  const int step = n > 0 ? 1 : -1;
  int64_t k = n > 0 ? n : -n;
  Day d = AddDays(from, step);  // the first day that may count
  auto inRange = [](Day x) { return x >= kFirstSupportedDay && x <= kLastSupportedDay; };
  auto finish = [&](std::optional<Day> r) { return r && inRange(*r) ? r : std::nullopt; };
  if (!HasSpan()) return finish(NthByWeek(d, k, week, step));
  const Day near = step > 0 ? spanFirst_ : SpanLast(), far = step > 0 ? SpanLast() : spanFirst_;
  if (step > 0 ? d < near : d > near) {
    // Before the span, by the week: count the working days up to it.
    const Day stop = AddDays(near, -step);
    const int64_t there = step > 0 ? week.CountWorking(d, stop) : week.CountWorking(stop, d);
    if (there >= k) return finish(NthByWeek(d, k, week, step));
    k -= there;
    d = near;
  }
  if (step > 0 ? d <= far : d >= far) {
    const DayBits& bits = ForMask(week).working;
    const size_t at = Index(d);
    if (step > 0) {
      const uint32_t target = bits.Rank(at) + static_cast<uint32_t>(std::min<int64_t>(k - 1, UINT32_MAX));
      if (auto hit = bits.Select(target, bits.Near(at, k))) {
        return AddDays(spanFirst_, static_cast<int64_t>(*hit));
      }
      k -= bits.Count(at, spanDays_ - 1);
    } else {
      const int64_t before = bits.Rank(at + 1);  // working days at or before d
      if (before >= k) {
        auto hit = bits.Select(static_cast<uint32_t>(before - k), bits.Near(at, -k));
        return AddDays(spanFirst_, static_cast<int64_t>(*hit));
      }
      k -= before;
    }
    d = AddDays(far, step);
  }
  return finish(NthByWeek(d, k, week, step));
}

size_t Calendar::FirstTransferFrom(int kind, Day d) const {
  const std::vector<TransferRow>& rows = kind ? rows_.workingTransfers : rows_.offTransfers;
  const TransferIndex& index = transferIndex_[kind];
  if (!index.usable) return FirstNotBefore(rows, d, [](const TransferRow& t) { return t.day; });
  if (d <= index.first) return 0;
  const size_t at = static_cast<size_t>(DaysBetween(index.first, d));
  return at >= index.days.size() ? rows.size() : index.days.Rank(at);
}

bool Calendar::AnyTransfer(Day first, Day last) const {
  const size_t at = FirstNotBefore(transferDays_, first, [](Day d) { return d; });
  return at < transferDays_.size() && transferDays_[at] <= last;
}

size_t Calendar::FirstFailing(const std::vector<BadRow>& bad, size_t rowCount,
                              int64_t yearFirst, int64_t yearLast) {
  for (const BadRow& b : bad) {
    if (b.readingFails) return b.index;
    const int64_t a = std::max(b.rule.fromYear, yearFirst), z = std::min(b.rule.toYear, yearLast);
    if (a > z) continue;
    const Validity v = ValidityOf(b.rule);
    if (v == Validity::Never || (v == Validity::LeapYearsOnly && HasCommonYear(a, z))) {
      return b.index;
    }
  }
  return rowCount;
}

size_t Calendar::FirstFailingCountingRow(int64_t yearFirst, int64_t yearLast) const {
  return FirstFailing(badCounting_, rows_.holidays.size(), yearFirst, yearLast);
}

size_t Calendar::FirstFailingListingRow(int64_t yearFirst, int64_t yearLast) const {
  return FirstFailing(badListing_, rows_.holidays.size(), yearFirst, yearLast);
}

std::shared_ptr<const NameTable> Calendar::Names(std::u16string_view lang) const {
  {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = names_.find(lang);
    if (it != names_.end()) return it->second;
  }
  // Loaded outside the lock: the source may take a while, and two threads that load the
  // same language at once both get the same names.
  auto table = std::make_shared<const NameTable>(nameSource_ ? nameSource_->Load(rows_.keys, lang)
                                                             : NameTable(rows_.keys.size()));
  if (table->AnyFailure()) return table;  // read again by the next call, as it always was
  std::lock_guard<std::mutex> hold(lock_);
  return names_.emplace(std::u16string(lang), std::move(table)).first->second;
}

size_t Calendar::MemoryBytes() const {
  size_t n = sizeof *this + countingHoliday_.MemoryBytes() + sharedHolidays_.capacity() * sizeof(Day) +
             lookupHoliday_.MemoryBytes() + workingTransfer_.MemoryBytes() +
             offTransfer_.MemoryBytes() + transferIndex_[0].days.MemoryBytes() +
             transferIndex_[1].days.MemoryBytes() + paidDay_.MemoryBytes();
  for (const auto& slot : masks_) {
    if (const MaskDays* m = slot.load()) n += m->working.MemoryBytes() + m->lookupWorking.MemoryBytes() +
                                                m->offOnWeekWorkday.MemoryBytes() +
                                                m->workingAt.capacity() * sizeof(uint16_t);
  }
  return n;
}

}  // namespace hv::core
