// hv_*: calendars of a key, and their questions.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/text.h"
#include "core/day_count_360.h"
#include "core/week_spans.h"
#include "exports/hv/handles.h"
#include "exports/hv/key_search.h"

using hv::core::Day;
using hv::exports::DayArg;
using hv::exports::DayOut;
using hv::exports::HvGuarded;
using hv::exports::Need;

namespace {

// The notice of an answer that reaches past the covered years, with the years it covers.
std::string CoverageNotice(const hv::NoticeParts& p) {
  const std::string key(p.Key());
  if (p.last < p.first) return "no holiday data for " + key + ": only the week counts";
  return "the holiday data of " + key + " covers " + std::to_string(p.first) + " to " +
         std::to_string(p.last) + "; outside them only the week counts";
}

[[gnu::noinline]] hv_status Notify(const hv_calendar& cal, hv_status flags) {
  return hv::exports::Notices(flags, CoverageNotice, cal, cal.view.FirstYear(),
                              cal.view.LastYear());
}

// The notices of an answer about [first, last]: outside the covered years, provisional.
// A notice the thread holds already (the same key's, as a run of answers gives) is only
// marked again.
[[gnu::always_inline]] inline hv_status Coverage(const hv_calendar& cal, Day first, Day last) {
  return hv::exports::NoticesOf(cal, first, last, CoverageNotice, cal.view.FirstYear(),
                                cal.view.LastYear());
}

// The databases of a handle, first to last: those opened before it in a list, then it.
std::vector<hv_db*> ListOf(hv_db& top) {
  std::vector<hv_db*> list;
  for (const auto& b : top.below) list.push_back(b.get());
  list.push_back(&top);
  return list;
}

// The calendar of one key as the databases list[0 .. end) see it: the last that holds the
// key answers; a layer key is opened over its base from the databases before its own.
std::unique_ptr<hv_calendar> OpenKey(const std::vector<hv_db*>& list, size_t end,
                                     const std::string& typed, const uint8_t* week, int depth) {
  for (size_t i = end; i-- > 0;) {
    const auto contents = list[i]->Current();
    const hv::store::KeyRow* row = contents->FindKey(typed);
    if (!row) continue;
    const std::string base = hv::store::ReadLayerBase(*contents->module, row->key);
    if (base.empty()) {
      unsigned bits = 0;
      for (int w = 0; w < 7; ++w) {
        if (week ? week[w] : row->week[w]) bits |= 1u << w;
      }
      return std::make_unique<hv_calendar>(contents->module, *row,
                                           contents->module->KeyCalendar(row->key),
                                           hv::core::WeekMask::FromBits(bits), week == nullptr);
    }
    if (depth > 8) hv::Fail(hv::ErrorKind::Convert, "layers of " + row->key + " run in a circle");
    bool held = false;
    for (size_t j = 0; j < i && !held; ++j) held = list[j]->Current()->FindKey(base);
    if (!held) {
      hv::Fail(hv::ErrorKind::NotFound,
               "the layer " + row->key + " of " + list[i]->path + " is over the key " + base +
                   ", which no database before it in the list holds" +
                   (i == 0 ? ": give the base's database first, as --db BASE --db LAYER" : ""));
    }
    std::unique_ptr<hv_calendar> below = OpenKey(list, i, base, week, depth + 1);
    return std::make_unique<hv_calendar>(contents->module, *row,
                                         contents->module->KeyCalendar(row->key), std::move(below));
  }
  // The closest keys of every database the key was looked for in.
  hv::exports::FailUnknownKey(list[end - 1]->Listed()->Keys(), typed);
}

// A batch of n elements: no array of 8-byte elements can be longer than this, so a larger
// n is a caller's mistake, refused before any element is read.
void BatchLength(size_t n) {
  if (n > static_cast<size_t>(PTRDIFF_MAX) / sizeof(int64_t)) {
    hv::Fail(hv::ErrorKind::Argument, "a batch of " + std::to_string(n) +
                                          " elements: more than any array holds");
  }
}

// Whether a day number lies within 0100-01-01 .. 9999-12-31 (DayArg's test, without its
// failure).
inline bool InDays(hv_day d) {
  return static_cast<uint32_t>(d) - static_cast<uint32_t>(HV_DAY_MIN) <=
         static_cast<uint32_t>(HV_DAY_MAX - HV_DAY_MIN);
}

// Whether every day of two batches does: one test for the batches, no branch an element,
// four days of each at a time (the plain instructions every x86-64 and ARM64 has).
bool AllDays(const hv_day* first, const hv_day* last, size_t n) {
  using Four = uint32_t __attribute__((vector_size(16)));
  constexpr uint32_t kMin = static_cast<uint32_t>(HV_DAY_MIN);
  constexpr uint32_t kRange = static_cast<uint32_t>(HV_DAY_MAX - HV_DAY_MIN);
  Four outside = {0, 0, 0, 0};
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    Four f, l;
    std::memcpy(&f, first + i, sizeof f);
    std::memcpy(&l, last + i, sizeof l);
    outside |= (f - kMin > kRange) | (l - kMin > kRange);
  }
  uint32_t any = outside[0] | outside[1] | outside[2] | outside[3];
  for (; i < n; ++i) any |= static_cast<uint32_t>(!InDays(first[i])) | static_cast<uint32_t>(!InDays(last[i]));
  return any == 0;
}


// A day number DayArg has passed.
inline Day DayOf(hv_day d) { return Day{std::chrono::days{d}}; }

// One period of a batch by the ranks of its ends (a period ending before it starts holds no
// day, and none to warn about): its notice bits.
[[gnu::noinline]] unsigned CountByRank(const hv_calendar& c, hv_day first, hv_day last, int64_t& working) {
  const Day a = DayOf(first), b = DayOf(last);
  const bool held = b >= a;
  working = held ? c.view.Ranked()->Count(a, b) : 0;
  return c.view.NoticeBits(a, b) & (0u - static_cast<unsigned>(held));
}

}  // namespace

extern "C" {

HV_API hv_status hv_calendar_open(hv_db* db, const char* key, const uint8_t* week, hv_calendar** out) {
  return HvGuarded([&]() -> hv_status {
    hv_db& d = Need(db, "database");
    hv_calendar*& result = Need(out, "out");
    const std::string typed = hv::exports::NeedText(key, "key");
    if (d.pushed) {
      // The newest push, when the server can tell; else the version the handle holds.
      try {
        d.Refresh();
      } catch (const hv::Error&) {
      }
    }
    const std::vector<hv_db*> list = ListOf(d);
    // KEY+KEY[+KEY...]: a joint calendar of its members.
    std::vector<std::unique_ptr<hv_calendar>> members;
    size_t start = 0;
    for (;;) {
      const size_t plus = typed.find('+', start);
      const std::string part = typed.substr(start, plus == std::string::npos ? plus : plus - start);
      if (part.empty()) hv::Fail(hv::ErrorKind::Argument, "a joint key names an empty member: " + typed);
      members.push_back(OpenKey(list, list.size(), part, week, 0));
      if (plus == std::string::npos) break;
      start = plus + 1;
    }
    auto cal = members.size() == 1 ? std::move(members.front())
                                   : std::make_unique<hv_calendar>(std::move(members));
    result = cal.release();
    return HV_OK;
  });
}

HV_API void hv_calendar_close(hv_calendar* cal) { delete cal; }

HV_API hv_status hv_calendar_info_get(const hv_calendar* cal, hv_calendar_info* out) {
  return HvGuarded([&]() -> hv_status {
    const hv_calendar& c = Need(cal, "calendar");
    hv_calendar_info& info = Need(out, "out");
    info.key = c.key.key.c_str();
    info.name = c.key.name.c_str();
    info.first_year = c.view.FirstYear();
    info.last_year = c.view.LastYear();
    info.first_day_of_week = hv::exports::IsoFirstDayOfWeek(c.key.firstDayOfWeek);
    std::memcpy(info.week, c.key.week, 7);
    info.has_short_days = c.view.HasShortDays() ? 1 : 0;
    return HV_OK;
  });
}

HV_API hv_status hv_calendar_provisional_from(const hv_calendar* cal, int32_t* year) {
  return HvGuarded([&]() -> hv_status {
    const hv_calendar& c = Need(cal, "calendar");
    Need(year, "year") = c.view.ProvisionalFrom();
    return HV_OK;
  });
}

HV_API hv_status hv_calendar_weeks(const hv_calendar* cal, hv_week_span* out, size_t capacity,
                                   size_t* count) {
  return HvGuarded([&]() -> hv_status {
    const hv_calendar& c = Need(cal, "calendar");
    size_t& n = Need(count, "count");
    if (capacity > 0) Need(out, "out");
    const std::vector<hv::core::WeekSpan> spans = hv::core::WeekSpansOf(c.view);
    for (size_t i = 0; i < spans.size() && i < capacity; ++i) {
      out[i].first = DayOut(spans[i].first);
      out[i].last = DayOut(spans[i].last);
      for (unsigned w = 0; w < 7; ++w) out[i].week[w] = spans[i].week.IsWorking(w + 1) ? 1 : 0;
    }
    n = spans.size();
    return HV_OK;
  });
}

}  // extern "C"

// ---- The scalar questions: a way in without a guard for the common call, and the guarded
// way for everything else. The first checks what the guarded way would fail on (a null
// handle or out, a day outside the supported years, a convention that names none) and asks
// only what raises nothing; it writes the thread's state only as the guarded way would
// leave it: no error recorded before (else the guarded way clears it), the notices marked
// when the thread holds the key's parts already (else the guarded way keeps them). The
// guarded way gives the same answer again when the first gives up after writing it. ----

namespace {

// The thread's state allows an unguarded answer: no error text to clear first.
inline bool Unguarded() { return hv::detail::tErrorRecorded != hv::detail::kRecorded; }

// Ends an unguarded answer with its notice bits: false when the answer has a notice the
// thread does not hold the parts of.
inline bool Answered(const hv_calendar& c, unsigned bits) {
  // The bits as an opaque value: the compiler would otherwise split the way on the test
  // that made them, which random days on either side of an edge mispredict.
  asm("" : "+r"(bits));
  if (hv::NoticeKept(c.noticeSource, CoverageNotice)) [[likely]] {
    hv::MarkNotices(static_cast<uint8_t>(bits));
    return true;
  }
  if (bits != 0) return false;
  hv::detail::tErrorRecorded = hv::detail::kNothing;
  return true;
}

[[gnu::noinline]] hv_status IsWorkingGuarded(const hv_calendar* cal, hv_day d, int32_t* working) {
  return HvGuarded([&]() -> hv_status {
    const hv_calendar& c = Need(cal, "calendar");
    const Day day = DayArg(d);
    Need(working, "working") = c.view.IsWorking(day) ? 1 : 0;
    return Coverage(c, day, day);
  });
}

void CountsOut(const hv::core::PeriodCounts& got, hv_counts& counts) {
  counts.calendar_days = got.calendarDays;
  counts.working_days = got.workingDays;
  counts.days_off = got.daysOff;
  counts.holidays = got.holidays;
  counts.weeks = got.weeks;
}

[[gnu::noinline]] hv_status CountGuarded(const hv_calendar* cal, hv_day first, hv_day last,
                                         hv_counts* out) {
  return HvGuarded([&]() -> hv_status {
    const hv_calendar& c = Need(cal, "calendar");
    hv_counts& counts = Need(out, "out");
    const Day a = DayArg(first, "first"), b = DayArg(last, "last");
    CountsOut(c.view.Count(a, b), counts);
    return b < a ? HV_OK : Coverage(c, a, b);
  });
}

[[gnu::noinline]] hv_status AddGuarded(const hv_calendar* cal, hv_day from, int64_t n, hv_day* out) {
  return HvGuarded([&]() -> hv_status {
    const hv_calendar& c = Need(cal, "calendar");
    hv_day& result = Need(out, "out");
    const Day start = DayArg(from, "from");
    const Day found = c.view.AddWorking(start, n);
    result = DayOut(found);
    return Coverage(c, start, found);
  });
}

[[gnu::noinline]] hv_status AdjustGuarded(const hv_calendar* cal, hv_day d, hv_convention convention,
                                          hv_day* out) {
  return HvGuarded([&]() -> hv_status {
    const hv_calendar& c = Need(cal, "calendar");
    hv_day& result = Need(out, "out");
    const Day day = DayArg(d);
    const Day found = c.view.Adjust(day, hv::exports::ConventionArg(convention));
    result = DayOut(found);
    return Coverage(c, day, found);
  });
}

[[gnu::noinline]] hv_status NextGuarded(const hv_calendar* cal, hv_day d, hv_day* out) {
  return HvGuarded([&]() -> hv_status {
    const hv_calendar& c = Need(cal, "calendar");
    hv_day& result = Need(out, "out");
    const Day day = DayArg(d);
    const Day found = c.view.Next(day);
    result = DayOut(found);
    return Coverage(c, day, found);
  });
}

[[gnu::noinline]] hv_status PrevGuarded(const hv_calendar* cal, hv_day d, hv_day* out) {
  return HvGuarded([&]() -> hv_status {
    const hv_calendar& c = Need(cal, "calendar");
    hv_day& result = Need(out, "out");
    const Day day = DayArg(d);
    const Day found = c.view.Prev(day);
    result = DayOut(found);
    return Coverage(c, found, day);
  });
}

// The scalar questions' second way: every calendar and every day, unguarded where nothing
// raises, else guarded. The first way (in the exports below) answers the days inside the
// span of a calendar with quick days, and reads nothing but the handle and the span's bits.
[[gnu::noinline]] hv_status IsWorkingApart(const hv_calendar* cal, hv_day d, int32_t* working) {
  if (cal && working && InDays(d) && Unguarded()) [[likely]] {
    const Day day = DayOf(d);
    // Beyond the span of quick days only the week counts.
    if (const hv::core::QuickDays& q = cal->quick; q.days && q.At(d) >= q.days) {
      *working = q.week.IsWorking(day) ? 1 : 0;
      const unsigned bits = q.NoticeBits(d, d);
      if (Answered(*cal, bits)) [[likely]] return static_cast<hv_status>(bits);
      return IsWorkingGuarded(cal, d, working);
    }
    *working = cal->view.IsWorking(day) ? 1 : 0;
    const unsigned bits = cal->view.NoticeBits(day, day);
    if (Answered(*cal, bits)) [[likely]] return static_cast<hv_status>(bits);
  }
  return IsWorkingGuarded(cal, d, working);
}

// A quick-days period anywhere in the supported days, in order: the ranks of its ends and
// the span's days off within it. Returns the answer's notice bits.
inline unsigned CountByRanks(const hv::core::QuickDays& q, hv_day first, hv_day last,
                             hv_counts& out) {
  const int64_t days = int64_t{last} - first + 1;
  const int64_t working = q.WorkingByRank(DayOf(first), DayOf(last));
  out.calendar_days = days;
  out.working_days = working;
  out.days_off = days - working;
  out.holidays = q.OffWithin(first, last);
  out.weeks = days / 7;
  return q.NoticeBits(first, last);
}

[[gnu::noinline]] hv_status CountApart(const hv_calendar* cal, hv_day first, hv_day last, hv_counts* out) {
  if (cal && out && InDays(first) && InDays(last) && Unguarded()) [[likely]] {
    const Day a = DayOf(first), b = DayOf(last);
    // A period of quick days anywhere: its ends' ranks, the days off within the span.
    if (const hv::core::QuickDays& q = cal->quick;
        q.days && q.ranked.Usable() && first <= last && hv::core::HasHwPopCount()) {
      const unsigned bits = CountByRanks(q, first, last, *out);
      if (Answered(*cal, bits)) [[likely]] return static_cast<hv_status>(bits);
      return CountGuarded(cal, first, last, out);
    }
    CountsOut(cal->view.Count(a, b), *out);
    const unsigned bits = cal->view.NoticeBits(a, b) & (0u - static_cast<unsigned>(b >= a));
    if (Answered(*cal, bits)) [[likely]] return static_cast<hv_status>(bits);
  }
  return CountGuarded(cal, first, last, out);
}

static_assert(hv::core::CalendarView::kProvisional == 2, "QuickDays::NoticeBitsUpTo");

}  // namespace

extern "C" {

HV_API hv_status hv_is_working_day(const hv_calendar* cal, hv_day d, int32_t* working) {
  // A day of the span lies within the supported years.
  if (cal && working && Unguarded()) [[likely]] {
    const hv::core::QuickDays& q = cal->quick;
    if (const uint64_t at = q.At(d); at < q.days) [[likely]] {
      *working = q.Working(at) ? 1 : 0;
      const unsigned bits = q.NoticeBitsUpTo(d);
      if (Answered(*cal, bits)) [[likely]] return static_cast<hv_status>(bits);
    } else if (q.days && InDays(d)) {
      // Beyond the span only the week counts, and the day lies outside the data.
      *working = q.week.IsWorking(DayOf(d)) ? 1 : 0;
      const unsigned bits = q.NoticeBits(d, d);
      if (Answered(*cal, bits)) [[likely]] return static_cast<hv_status>(bits);
    }
  }
  return IsWorkingApart(cal, d, working);
}

HV_API hv_status hv_count(const hv_calendar* cal, hv_day first, hv_day last, hv_counts* out) {
  if (cal && out && Unguarded() && hv::core::HasHwPopCount()) [[likely]] {
    const hv::core::QuickDays& q = cal->quick;
    // Both ends in the span, in order (a period ending before it starts takes the other way).
    if (const uint64_t a = q.At(first), b = q.At(last); a <= b && b < q.days) [[likely]] {
      const uint64_t days = b - a + 1;
      const int64_t working = q.CountWorking(a, b);
      out->calendar_days = static_cast<int64_t>(days);
      out->working_days = working;
      out->days_off = static_cast<int64_t>(days) - working;
      out->holidays = q.CountOff(a, b);
      out->weeks = static_cast<int64_t>(days / 7);
      const unsigned bits = q.NoticeBitsUpTo(last);
      if (Answered(*cal, bits)) [[likely]] return static_cast<hv_status>(bits);
    } else if (q.days && q.ranked.Usable() && InDays(first) && InDays(last) && first <= last) {
      // Reaching beyond the span: its ends' ranks, the days off within the span.
      const unsigned bits = CountByRanks(q, first, last, *out);
      if (Answered(*cal, bits)) [[likely]] return static_cast<hv_status>(bits);
    }
  }
  return CountApart(cal, first, last, out);
}

HV_API hv_status hv_add_working_days(const hv_calendar* cal, hv_day from, int64_t n, hv_day* out) {
  if (cal && out && InDays(from) && Unguarded()) [[likely]] {
    const Day start = DayOf(from);
    if (Day found; cal->view.TryAddWorking(start, n, found)) [[likely]] {
      *out = DayOut(found);
      const unsigned bits = cal->view.NoticeBits(start, found);
      if (Answered(*cal, bits)) [[likely]] return static_cast<hv_status>(bits);
    }
  }
  return AddGuarded(cal, from, n, out);
}

HV_API hv_status hv_adjust(const hv_calendar* cal, hv_day d, hv_convention convention, hv_day* out) {
  const std::optional<hv::core::Convention> known = hv::core::ConventionOf(convention);
  if (cal && out && known && InDays(d) && Unguarded()) [[likely]] {
    const Day day = DayOf(d);
    if (Day found; cal->view.TryAdjust(day, *known, found)) [[likely]] {
      *out = DayOut(found);
      const unsigned bits = cal->view.NoticeBits(day, found);
      if (Answered(*cal, bits)) [[likely]] return static_cast<hv_status>(bits);
    }
  }
  return AdjustGuarded(cal, d, convention, out);
}

HV_API hv_status hv_next_working_day(const hv_calendar* cal, hv_day d, hv_day* out) {
  if (cal && out && InDays(d) && Unguarded()) [[likely]] {
    const Day day = DayOf(d);
    if (Day found; cal->view.TryNext(day, found)) [[likely]] {
      *out = DayOut(found);
      const unsigned bits = cal->view.NoticeBits(day, found);
      if (Answered(*cal, bits)) [[likely]] return static_cast<hv_status>(bits);
    }
  }
  return NextGuarded(cal, d, out);
}

HV_API hv_status hv_prev_working_day(const hv_calendar* cal, hv_day d, hv_day* out) {
  if (cal && out && InDays(d) && Unguarded()) [[likely]] {
    const Day day = DayOf(d);
    if (Day found; cal->view.TryPrev(day, found)) [[likely]] {
      *out = DayOut(found);
      const unsigned bits = cal->view.NoticeBits(found, day);
      if (Answered(*cal, bits)) [[likely]] return static_cast<hv_status>(bits);
    }
  }
  return PrevGuarded(cal, d, out);
}

HV_API hv_status hv_count_many(const hv_calendar* cal, const hv_day* first, const hv_day* last,
                               size_t n, int64_t* working) {
  return HvGuarded([&]() -> hv_status {
    const hv_calendar& c = Need(cal, "calendar");
    if (n == 0) return HV_OK;
    BatchLength(n);
    Need(first, "first");
    Need(last, "last");
    Need(working, "working");
    // Every day checked first: a failing call writes nothing.
    if (!AllDays(first, last, n)) [[unlikely]] {
      for (size_t i = 0; i < n; ++i) {
        DayArg(first[i], "first");
        DayArg(last[i], "last");
      }
    }
    unsigned bits = 0;
    const hv::core::RankedDays* r = c.view.Ranked();
    if (const int32_t* dayRanks = r ? c.view.DayRanks() : nullptr) [[likely]] {
      // Copies: the counts written alias none of them, so the loop reads them once.
      const int64_t spanFirst = c.quick.first;
      const uint64_t spanDays = c.quick.days;
      // The periods inside the span carry the provisional notice when the latest of their
      // last days reaches a provisional year: one test for them all.
      int64_t latest = INT64_MIN;
      for (size_t i = 0; i < n; ++i) {
        // Inside the span, the working days before each day are one lookup.
        const int64_t f = first[i], l = last[i];
        if (const uint64_t a = static_cast<uint64_t>(f - spanFirst), b = static_cast<uint64_t>(l - spanFirst);
            a <= b && b < spanDays) [[likely]] {
          working[i] = dayRanks[b + 1] - dayRanks[a];
          latest = std::max(latest, l);
        } else {
          bits |= CountByRank(c, first[i], last[i], working[i]);
        }
      }
      bits |= c.quick.NoticeBitsUpTo(latest);
    } else if (r) [[likely]] {
      // Copies: the counts written alias none of them, so the loop reads them once.
      const hv::core::RankedDays ranked = *r;
      const hv::core::CalendarView::NoticeEdges edges = c.view.Edges();
      // A period's working days are the ranks of its ends apart.
      for (size_t i = 0; i < n; ++i) {
        const Day a = DayOf(first[i]), b = DayOf(last[i]);
        // A period that ends before it starts holds no day, and none to warn about.
        const bool held = b >= a;
        working[i] = held ? ranked.Count(a, b) : 0;
        bits |= edges.Bits(a, b) & (0u - static_cast<unsigned>(held));
      }
    } else {
      for (size_t i = 0; i < n; ++i) {
        const Day a = DayOf(first[i]), b = DayOf(last[i]);
        working[i] = c.view.CountWorking(a, b);
        bits |= c.view.NoticeBits(a, b) & (0u - static_cast<unsigned>(b >= a));
      }
    }
    const auto status = static_cast<hv_status>(bits);
    return status == HV_OK ? HV_OK : Notify(c, status);
  });
}

HV_API hv_status hv_add_many(const hv_calendar* cal, const hv_day* from, const int64_t* offsets,
                             size_t n, hv_convention roll, hv_day* out) {
  return HvGuarded([&]() -> hv_status {
    const hv_calendar& c = Need(cal, "calendar");
    if (n == 0) return HV_OK;
    BatchLength(n);
    Need(from, "from");
    Need(offsets, "offsets");
    Need(out, "out");
    DayArg(from[0], "from");
    const hv::core::Convention convention = hv::exports::ConventionArg(roll);
    // Moved into a buffer first: a move may fail half-way, and a failing call writes nothing.
    std::vector<hv_day> moved(n);
    unsigned bits = 0;
    // One element as every roll and move is answered: the way of an element the ranks do
    // not answer, which raises what it meets in the order it meets it.
    auto one = [&](size_t i) {
      const Day start = DayArg(from[i], "from");
      const Day rolled = c.view.Adjust(start, convention);
      return offsets[i] == 0 ? rolled : c.view.AddWorking(rolled, offsets[i]);
    };
    using hv::core::Convention;
    const hv::core::RankedDays* r = c.view.Ranked();
    if (r && (convention == Convention::Unadjusted || convention == Convention::Following ||
                   convention == Convention::Preceding)) {
      // The roll gives a rank (the day's own for Unadjusted), the move adds to it: one rank
      // and one select an element, whatever the sign of the move.
      // Copies: the days written alias none of them, so the loop reads them once.
      const hv::core::RankedDays ranked = *r;
      const hv::core::CalendarView::NoticeEdges edges = c.view.Edges();
      const int64_t lo = ranked.FirstRank(), end = ranked.EndRank(), far = end - lo;
      // Within the span (a start and a day found there), the working days before each day
      // and the place of each working day are a lookup each; the latest day of those
      // answers tells their provisional notice, one test for them all.
      const int32_t* dayRanks = c.quick.workingAt ? c.view.DayRanks() : nullptr;
      const uint16_t* workingAt = c.quick.workingAt;
      const int64_t spanFirst = c.quick.first, total = c.quick.workingTotal;
      const uint64_t spanDays = dayRanks ? c.quick.days : 0;
      int64_t latest = INT64_MIN;
      for (size_t i = 0; i < n; ++i) {
        const hv_day f = from[i];
        const int64_t k = offsets[i];
        if (const uint64_t at = static_cast<uint64_t>(f - spanFirst);
            // -total <= k <= total, in unsigned arithmetic, which wraps rather than overflows.
            at < spanDays && static_cast<uint64_t>(k) + static_cast<uint64_t>(total) <= static_cast<uint64_t>(2 * total)) [[likely]] {
          int64_t t;
          bool rolled;
          if (convention == Convention::Following) {
            t = dayRanks[at];
            rolled = t < total;
          } else if (convention == Convention::Preceding) {
            t = dayRanks[at + 1] - 1;
            rolled = t >= 0;
          } else {
            const uint64_t up = k > 0;
            t = dayRanks[at + up] - static_cast<int64_t>(up);
            rolled = k != 0;
          }
          t += k;
          if (rolled && t >= 0 && t < total) [[likely]] {
            const int64_t found = spanFirst + workingAt[t];
            moved[i] = static_cast<hv_day>(found);
            latest = std::max(latest, std::max<int64_t>(f, found));
            continue;
          }
        }
        bool answered = InDays(f) && k <= far && k >= -far;
        Day found{};
        if (answered) [[likely]] {
          const Day start = DayOf(f);
          int64_t rolled, t;
          if (convention == Convention::Following) {
            rolled = ranked.Rank(start);
            t = rolled + k;
          } else if (convention == Convention::Preceding) {
            rolled = ranked.Rank(hv::core::AddDays(start, 1)) - 1;
            t = rolled + k;
          } else {
            // n working days after a day begin at the day after it; before it, at the day.
            const int64_t up = k > 0;
            rolled = lo;  // no roll to fail
            t = ranked.Rank(hv::core::AddDays(start, up)) + k - up;
          }
          answered = rolled >= lo && rolled < end && t >= lo && t < end &&
                     !(k == 0 && convention == Convention::Unadjusted);
          if (answered) [[likely]] found = ranked.Select(t);
        }
        if (!answered) [[unlikely]] found = one(i);
        moved[i] = DayOut(found);
        bits |= edges.Bits(DayOf(f), found);
      }
      bits |= c.quick.NoticeBitsUpTo(latest);
    } else {
      for (size_t i = 0; i < n; ++i) {
        const Day found = one(i);
        moved[i] = DayOut(found);
        bits |= c.view.NoticeBits(DayOf(from[i]), found);
      }
    }
    std::copy(moved.begin(), moved.end(), out);
    const auto status = static_cast<hv_status>(bits);
    return status == HV_OK ? HV_OK : Notify(c, status);
  });
}

HV_API hv_status hv_days360(hv_day first, hv_day last, int32_t european, int32_t include_first,
                            int64_t* days) {
  return HvGuarded([&]() -> hv_status {
    int64_t& result = Need(days, "days");
    const Day a = DayArg(first, "first"), b = DayArg(last, "last");
    result = hv::core::CountDays360(european ? hv::core::Convention360::European
                                             : hv::core::Convention360::US,
                                    include_first != 0, a, b).days;
    return HV_OK;
  });
}

}
