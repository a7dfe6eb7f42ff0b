// The hv_* questions on RU and DE of the shipped database, each on every path (inside the
// data, crossing its end, wholly outside it; short and long moves; every convention),
// beside the limit (limit_calendar.h) and QuantLib's calendars, in one process. Every call
// takes the next of kInputs random inputs; before timing, the library's answers are checked
// against the limit's on all of them.
//   bin/hv_bench_calendar --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// (bench/run runs it so and reads its JSON).
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <thread>

#include "bench_data.h"
#include "limit_calendar.h"
#include "quantlib_peer.h"

namespace hvbench {
namespace {

constexpr hv_day kYear = 365;
using Body = std::function<void(benchmark::State&)>;

// items: the questions one iteration asks (a batch's length).
void Add(const std::string& op, const std::string& what, const std::string& column, Body body,
         int threads = 0, int64_t items = 1) {
  auto* b = benchmark::RegisterBenchmark((op + "|" + what + "|" + column).c_str(),
                                         [body, items](benchmark::State& state) {
                                           body(state);
                                           PerItem(state, items);
                                         });
  if (threads > 0) b->Threads(threads)->UseRealTime();
}

void Disagree(const std::string& what, hv_day a, int64_t b) {
  std::fprintf(stderr, "bench: the limit disagrees with the library on %s at day %d (%lld)\n",
               what.c_str(), a, static_cast<long long>(b));
}

struct Setup {
  const Key* key;
  std::shared_ptr<const LimitCalendar> limit;
  bool peer;  // QuantLib has this key
  std::string Name(const std::string& what) const { return key->name + " " + what; }
};

Setup SetupOf(const std::string& name) {
  const Key& k = OpenKey(name);
  // Every day the inputs below reach: a move of 2500 working days from 20 years past the data.
  auto limit = std::make_shared<LimitCalendar>(k.cal, k.first - 12 * kYear, k.last + 32 * kYear);
  return {&k, limit, quantlib::Available() && quantlib::HasCalendar(name.c_str())};
}

// ---- one day ----

void IsWorkingRows(const Setup& s, const std::string& what, hv_day lo, hv_day hi, unsigned seed) {
  auto days = std::make_shared<std::vector<hv_day>>(RandomDays(lo, hi, seed));
  for (hv_day d : *days) {
    int32_t w = 0;
    hv_is_working_day(s.key->cal, d, &w);
    if ((w != 0) != s.limit->IsWorking(d)) Disagree("hv_is_working_day", d, w);
  }
  const std::string row = s.Name(what);
  Add("hv_is_working_day", row, "hvcalendar", [s, days](benchmark::State& state) {
    size_t i = 0;
    int32_t w = 0;
    for (auto _ : state) {
      hv_is_working_day(s.key->cal, (*days)[i++ & kMask], &w);
      benchmark::DoNotOptimize(w);
    }
  });
  Add("hv_is_working_day", row, "limit", [s, days](benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(s.limit->IsWorking((*days)[i++ & kMask]));
  });
  if (!s.peer) return;
  Add("hv_is_working_day", row, "QuantLib", [s, days](benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
      benchmark::DoNotOptimize(quantlib::IsBusinessDay(s.key->name.c_str(), (*days)[i++ & kMask]));
    }
  });
}

// ---- periods ----

void CountRows(const Setup& s, const std::string& what, std::vector<Period> periods) {
  auto in = std::make_shared<std::vector<Period>>(std::move(periods));
  for (const Period& p : *in) {
    hv_counts c{};
    hv_count(s.key->cal, p.first, p.last, &c);
    if (c.working_days != s.limit->Count(p.first, p.last)) Disagree("hv_count", p.first, p.last);
  }
  const std::string row = s.Name(what);
  Add("hv_count", row, "hvcalendar", [s, in](benchmark::State& state) {
    size_t i = 0;
    hv_counts c{};
    for (auto _ : state) {
      const Period& p = (*in)[i++ & kMask];
      hv_count(s.key->cal, p.first, p.last, &c);
      benchmark::DoNotOptimize(c.working_days);
    }
  });
  Add("hv_count", row, "limit", [s, in](benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
      const Period& p = (*in)[i++ & kMask];
      benchmark::DoNotOptimize(s.limit->Count(p.first, p.last));
    }
  });
  if (!s.peer) return;
  Add("hv_count", row, "QuantLib", [s, in](benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
      const Period& p = (*in)[i++ & kMask];
      benchmark::DoNotOptimize(quantlib::BusinessDaysBetween(s.key->name.c_str(), p.first, p.last));
    }
  });
}

void CountPaths(const Setup& s, unsigned seed) {
  const hv_day f = s.key->first, l = s.key->last;
  CountRows(s, "inside, up to a month", RandomPeriods(f, l - 31, 0, 30, seed));
  CountRows(s, "inside, a year", RandomPeriods(f, l - kYear, kYear - 1, kYear - 1, seed + 2));
  CountRows(s, "inside, ten years",
            RandomPeriods(f, l - 10 * kYear, 10 * kYear + 1, 10 * kYear + 1, seed + 4));
  CountRows(s, "crossing the end, 1-2 years", RandomPeriods(l - kYear + 1, l, kYear, 2 * kYear, seed + 6));
  CountRows(s, "outside, a year", RandomPeriods(l + 1, l + 20 * kYear, kYear - 1, kYear - 1, seed + 8));
}

// ---- moves ----

void AddRows(const Setup& s, const std::string& what, std::vector<Move> moves) {
  auto in = std::make_shared<std::vector<Move>>(std::move(moves));
  for (const Move& m : *in) {
    hv_day out = 0;
    hv_add_working_days(s.key->cal, m.from, m.n, &out);
    if (out != s.limit->Add(m.from, m.n)) Disagree("hv_add_working_days", m.from, m.n);
  }
  const std::string row = s.Name(what);
  Add("hv_add_working_days", row, "hvcalendar", [s, in](benchmark::State& state) {
    size_t i = 0;
    hv_day out = 0;
    for (auto _ : state) {
      const Move& m = (*in)[i++ & kMask];
      hv_add_working_days(s.key->cal, m.from, m.n, &out);
      benchmark::DoNotOptimize(out);
    }
  });
  Add("hv_add_working_days", row, "limit", [s, in](benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
      const Move& m = (*in)[i++ & kMask];
      benchmark::DoNotOptimize(s.limit->Add(m.from, m.n));
    }
  });
  if (!s.peer) return;
  Add("hv_add_working_days", row, "QuantLib", [s, in](benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
      const Move& m = (*in)[i++ & kMask];
      benchmark::DoNotOptimize(quantlib::Advance(s.key->name.c_str(), m.from, m.n));
    }
  });
}

void AddPaths(const Setup& s, unsigned seed) {
  const hv_day f = s.key->first, l = s.key->last;
  struct Amount {
    const char* label;
    int64_t least, most;
  };
  const Amount amounts[] = {{"1", 1, 1}, {"20", 20, 20}, {"90..250", 90, 250}, {"2500", 2500, 2500}};
  for (const Amount& a : amounts) {
    for (int sign : {1, -1}) {
      // Calendar days a move can span, with room for holidays.
      const hv_day reach = static_cast<hv_day>(a.most * 7 / 5 + 30);
      const hv_day near = static_cast<hv_day>(std::max<int64_t>(a.least * 7 / 5, 7));
      const std::string n = std::string(sign > 0 ? "+" : "-") + a.label;
      const int64_t lo = sign * a.least, hi = sign * a.most;
      AddRows(s, n + ", inside", RandomMoves(f + reach, l - reach, lo, hi, seed++));
      // Forward from the data's last days out of it; backward from just beyond it into it.
      AddRows(s, n + ", crossing the end",
              sign > 0 ? RandomMoves(l - near + 1, l, lo, hi, seed++)
                       : RandomMoves(l + 1, l + near, lo, hi, seed++));
      AddRows(s, n + ", outside", RandomMoves(l + reach, l + 20 * kYear, lo, hi, seed++));
    }
  }
}

// ---- conventions, next and previous ----

const char* ConventionName(hv_convention c) {
  static const char* const names[] = {"unadjusted", "following", "modified_following",
                                      "preceding", "modified_preceding", "nearest"};
  return names[c];
}

void AdjustRows(const Setup& s, unsigned seed) {
  auto days = std::make_shared<std::vector<hv_day>>(RandomDays(s.key->first + 7, s.key->last - 7, seed));
  for (hv_convention c = HV_UNADJUSTED; c <= HV_NEAREST; ++c) {
    for (hv_day d : *days) {
      hv_day out = 0;
      hv_adjust(s.key->cal, d, c, &out);
      if (out != s.limit->Adjust(d, c)) Disagree(std::string("hv_adjust ") + ConventionName(c), d, c);
    }
    const std::string row = s.Name(std::string(ConventionName(c)) + ", inside");
    Add("hv_adjust", row, "hvcalendar", [s, days, c](benchmark::State& state) {
      size_t i = 0;
      hv_day out = 0;
      for (auto _ : state) {
        hv_adjust(s.key->cal, (*days)[i++ & kMask], c, &out);
        benchmark::DoNotOptimize(out);
      }
    });
    Add("hv_adjust", row, "limit", [s, days, c](benchmark::State& state) {
      size_t i = 0;
      for (auto _ : state) benchmark::DoNotOptimize(s.limit->Adjust((*days)[i++ & kMask], c));
    });
    if (!s.peer) continue;
    Add("hv_adjust", row, "QuantLib", [s, days, c](benchmark::State& state) {
      size_t i = 0;
      for (auto _ : state) {
        benchmark::DoNotOptimize(quantlib::Adjust(s.key->name.c_str(), (*days)[i++ & kMask], c));
      }
    });
  }
}

void NextPrevRows(const Setup& s, const std::string& what, hv_day lo, hv_day hi, unsigned seed) {
  auto days = std::make_shared<std::vector<hv_day>>(RandomDays(lo, hi, seed));
  for (int forward : {1, 0}) {
    const auto call = forward ? hv_next_working_day : hv_prev_working_day;
    for (hv_day d : *days) {
      hv_day out = 0;
      call(s.key->cal, d, &out);
      if (out != (forward ? s.limit->Next(d) : s.limit->Prev(d))) Disagree("next/prev", d, forward);
    }
    const std::string op = forward ? "hv_next_working_day" : "hv_prev_working_day";
    const std::string row = s.Name(what);
    Add(op, row, "hvcalendar", [s, days, call](benchmark::State& state) {
      size_t i = 0;
      hv_day out = 0;
      for (auto _ : state) {
        call(s.key->cal, (*days)[i++ & kMask], &out);
        benchmark::DoNotOptimize(out);
      }
    });
    Add(op, row, "limit", [s, days, forward](benchmark::State& state) {
      size_t i = 0;
      for (auto _ : state) {
        const hv_day d = (*days)[i++ & kMask];
        benchmark::DoNotOptimize(forward ? s.limit->Next(d) : s.limit->Prev(d));
      }
    });
    if (!s.peer) continue;
    // QuantLib has no strict next: following from the day after (preceding from the one before).
    Add(op, row, "QuantLib", [s, days, forward](benchmark::State& state) {
      size_t i = 0;
      for (auto _ : state) {
        const hv_day d = (*days)[i++ & kMask];
        benchmark::DoNotOptimize(forward ? quantlib::Adjust(s.key->name.c_str(), d + 1, HV_FOLLOWING)
                                         : quantlib::Adjust(s.key->name.c_str(), d - 1, HV_PRECEDING));
      }
    });
  }
}

// ---- batches: figures per period ----

void BatchRows(const Setup& s, unsigned seed) {
  const auto periods = RandomPeriods(s.key->first, s.key->last - 10 * kYear, 0, 10 * kYear, seed);
  auto firsts = std::make_shared<std::vector<hv_day>>(), lasts = std::make_shared<std::vector<hv_day>>();
  for (const Period& p : periods) {
    firsts->push_back(p.first);
    lasts->push_back(p.last);
  }
  const std::string counted = s.Name("inside, 0..10 years, per period");
  Add("hv_count_many", counted, "hvcalendar", [s, firsts, lasts](benchmark::State& state) {
    std::vector<int64_t> out(kInputs);
    for (auto _ : state) {
      hv_count_many(s.key->cal, firsts->data(), lasts->data(), kInputs, out.data());
      benchmark::DoNotOptimize(out.data());
    }
  }, 0, kInputs);
  Add("hv_count_many", counted, "limit", [s, firsts, lasts](benchmark::State& state) {
    std::vector<int64_t> out(kInputs);
    for (auto _ : state) {
      for (size_t k = 0; k < kInputs; ++k) out[k] = s.limit->Count((*firsts)[k], (*lasts)[k]);
      benchmark::DoNotOptimize(out.data());
    }
  }, 0, kInputs);

  const auto moves = RandomMoves(s.key->first + 400, s.key->last - 400, -250, 250, seed + 2);
  auto from = std::make_shared<std::vector<hv_day>>();
  auto offsets = std::make_shared<std::vector<int64_t>>();
  for (const Move& m : moves) {
    from->push_back(m.from);
    offsets->push_back(m.n);
  }
  for (hv_convention roll : {HV_UNADJUSTED, HV_FOLLOWING}) {
    const std::string row =
        s.Name(std::string("inside, roll ") + ConventionName(roll) + ", -250..250, per period");
    Add("hv_add_many", row, "hvcalendar", [s, from, offsets, roll](benchmark::State& state) {
      std::vector<hv_day> out(kInputs);
      for (auto _ : state) {
        hv_add_many(s.key->cal, from->data(), offsets->data(), kInputs, roll, out.data());
        benchmark::DoNotOptimize(out.data());
      }
    }, 0, kInputs);
    Add("hv_add_many", row, "limit", [s, from, offsets, roll](benchmark::State& state) {
      std::vector<hv_day> out(kInputs);
      for (auto _ : state) {
        for (size_t k = 0; k < kInputs; ++k) {
          out[k] = s.limit->Add(s.limit->Adjust((*from)[k], roll), (*offsets)[k]);
        }
        benchmark::DoNotOptimize(out.data());
      }
    }, 0, kInputs);
  }
}

// ---- a calendar's first answer ----

void OpenRows(const std::string& name, unsigned seed) {
  const Key& k = OpenKey(name);
  auto days = std::make_shared<std::vector<hv_day>>(RandomDays(k.first, k.last - kYear, seed));
  const std::string key = name;
  Add("open + first hv_count", key + ", calendar of an open database", "hvcalendar",
      [key, days](benchmark::State& state) {
        size_t i = 0;
        for (auto _ : state) {
          hv_calendar* cal = nullptr;
          hv_counts c{};
          const hv_day d = (*days)[i++ & kMask];
          hv_calendar_open(Database(), key.c_str(), nullptr, &cal);
          hv_count(cal, d, d + kYear - 1, &c);
          benchmark::DoNotOptimize(c.working_days);
          hv_calendar_close(cal);
        }
      });
  Add("open + first hv_count", key + ", database and calendar", "hvcalendar",
      [key, days](benchmark::State& state) {
        size_t i = 0;
        for (auto _ : state) {
          hv_db* db = nullptr;
          hv_calendar* cal = nullptr;
          hv_counts c{};
          const hv_day d = (*days)[i++ & kMask];
          hv_db_open(DatabasePath(), nullptr, 0, &db);
          hv_calendar_open(db, key.c_str(), nullptr, &cal);
          hv_count(cal, d, d + kYear - 1, &c);
          benchmark::DoNotOptimize(c.working_days);
          hv_calendar_close(cal);
          hv_db_close(db);
        }
      });
}

// ---- threads ----

std::vector<int> ThreadCounts() {
  const int most = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<int> counts;
  for (int t = 1; t < most; t *= 2) counts.push_back(t);
  counts.push_back(most);
  return counts;
}

void ThreadRows(const Setup& s, unsigned seed) {
  auto in = std::make_shared<std::vector<Period>>(
      RandomPeriods(s.key->first, s.key->last - kYear, kYear - 1, kYear - 1, seed));
  for (int threads : ThreadCounts()) {
    const std::string row = s.Name("a year inside, " + std::to_string(threads) +
                                   (threads == 1 ? " thread" : " threads") + ", all calls");
    Add("hv_count on threads", row, "hvcalendar", [s, in](benchmark::State& state) {
      size_t i = static_cast<size_t>(state.thread_index()) * 4099;
      hv_counts c{};
      for (auto _ : state) {
        const Period& p = (*in)[i++ & kMask];
        hv_count(s.key->cal, p.first, p.last, &c);
        benchmark::DoNotOptimize(c.working_days);
      }
    }, threads);
    if (!s.peer) continue;
    Add("hv_count on threads", row, "QuantLib", [s, in](benchmark::State& state) {
      size_t i = static_cast<size_t>(state.thread_index()) * 4099;
      for (auto _ : state) {
        const Period& p = (*in)[i++ & kMask];
        benchmark::DoNotOptimize(quantlib::BusinessDaysBetween(s.key->name.c_str(), p.first, p.last));
      }
    }, threads);
  }
}

void RegisterAll() {
  unsigned seed = 1;
  std::vector<Setup> setups = {SetupOf("RU"), SetupOf("DE")};
  for (const Setup& s : setups) {
    const hv_day f = s.key->first, l = s.key->last;
    IsWorkingRows(s, "inside", f, l, seed++);
    IsWorkingRows(s, "outside", l + 1, l + 20 * kYear, seed++);
    CountPaths(s, seed += 10);
    AddPaths(s, seed += 10);
    seed += 50;
    AdjustRows(s, seed++);
    NextPrevRows(s, "inside", f + 7, l - 7, seed++);
    NextPrevRows(s, "outside", l + 7, l + 20 * kYear, seed++);
    BatchRows(s, seed += 10);
  }
  for (const char* key : {"RU", "DE", "US"}) OpenRows(key, seed++);
  ThreadRows(setups[0], seed++);
}

}  // namespace
}  // namespace hvbench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  hvbench::RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
