// Calculations and catalog reads from many threads while another frees and makes the
// module object again and again: every answer is the one a single thread gets, or
// HV_ERR_NO_MODULE; and many short threads. Bounded in time, not in calls; nothing here is
// timed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fixture_db.h"
#include "hvcalendar/hvcalendar.hpp"
#include "record_text.h"

namespace hvtest {
namespace {

constexpr int kWorkers = 16;
constexpr auto kRunFor = std::chrono::milliseconds(2500);

// One call and its answer as text: the error line first, read straight after the call.
using Call = std::function<std::string()>;

struct Options {
  std::u16string country, lang;
  HVCalcOptions Get() const {
    HVCalcOptions o{};
    o.country = country.c_str();
    o.HolidaysInfoLang = lang.c_str();
    o.CalcType = HV_CALC_CALENDAR;
    o.CalcFirstDay = 1;
    o.FirstDayOfWeek = 2;
    o.GetHolidaysInfo = 1;
    return o;
  }
};

std::string CollectCountries() {
  struct Collected {
    std::string text;
    // HV_STDCALL: the callbacks' convention on 32-bit Windows.
    static void HV_STDCALL Clear(void* self) { static_cast<Collected*>(self)->text.clear(); }
    static void HV_STDCALL Add(void* self, const char16_t* text, int32_t length) {
      static_cast<Collected*>(self)->text += hvcal::ToUtf8(std::u16string_view(text, length)) + ";";
    }
  } names, guids;
  auto list = [](Collected& c) { return HVStringList{&c, &Collected::Clear, &Collected::Add}; };
  HVStringList n = list(names), g = list(guids);
  getCountres(&n, &g);
  return ExportError() + names.text + "|" + guids.text;
}

std::vector<Call> RandomCalls() {
  std::mt19937 rng(161616);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  static const Options kOptions[] = {{u"RU", u"en"}, {u"RU", u"ru"}, {u"RU-MOW", u"en"},
                                     {u"DE", u"de"}, {u"XX", u"en"}};
  const TWorkWeekMask weeks[] = {{{1, 1, 1, 1, 1, 0, 0}}, {{1, 1, 1, 1, 1, 1, 0}}};
  std::vector<Call> calls;
  for (int i = 0; i < 200; ++i) {
    const Options& options = kOptions[pick(0, 4)];
    const TWorkWeekMask week = weeks[pick(0, 1)];
    const double first = MakeDay(2022, 1, 1) + pick(0, 1500);
    const double second = first + pick(0, 400);
    switch (i % 5) {
      case 0:
        calls.push_back([=] {
          HVRResultCalc r{};
          CalcTwoDays(options.Get(), week, &r, first, second);
          std::string out = ExportError() + Dump(r);
          HVFreeResultCalc(&r);
          return out;
        });
        break;
      case 1:
        calls.push_back([=] {
          HVRResultCalc2 r{};
          CalcTwoDays2(options.Get(), week, &r, first, std::min(second, first + 60));
          std::string out = ExportError() + Dump(r);
          HVFreeResultCalc2(&r);
          return out;
        });
        break;
      case 2:
        calls.push_back([=] {
          const double next = CalcNextWorkDay(options.Get(), week, first + 0.5);
          return ExportError() + Num(next);
        });
        break;
      case 3: {
        const int32_t amount = pick(0, 300);
        calls.push_back([=] {
          const double moved = CalcDate(options.Get(), week, amount % 2, 1, amount, &first);
          return ExportError() + Num(moved);
        });
        break;
      }
      default:
        calls.push_back(CollectCountries);
    }
  }
  return calls;
}

TEST(ThreadStress, AnswersAreOneThreadsOrNoModule) {
  SetDBFile(U16(HV_FIXTURE_DBS "/good/").c_str());
  createHVModul();
  const std::vector<Call> calls = RandomCalls();
  std::vector<std::string> expected;
  for (const Call& call : calls) expected.push_back(call());

  std::atomic<bool> stop{false};
  std::atomic<long> answered{0}, noModule{0};
  std::mutex lock;
  std::vector<std::string> wrong;  // the first few
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      for (size_t i = static_cast<size_t>(w) * 13; !stop.load(); ++i) {
        const size_t c = i % calls.size();
        const std::string got = calls[c]();
        if (got == expected[c]) {
          ++answered;
        } else if (got.rfind("error " + std::to_string(HV_ERR_NO_MODULE) + ": ", 0) == 0) {
          ++noModule;
        } else {
          std::lock_guard<std::mutex> hold(lock);
          if (wrong.size() < 3) wrong.push_back("call " + std::to_string(c) + ": " + got);
        }
      }
    });
  }
  std::thread cycler([&] {
    while (!stop.load()) {
      FreeHVModul();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      createHVModul();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  std::this_thread::sleep_for(kRunFor);
  stop = true;
  for (auto& t : workers) t.join();
  cycler.join();
  FreeHVModul();

  for (const std::string& w : wrong) ADD_FAILURE() << w;
  EXPECT_GT(answered.load(), 0);
  RecordProperty("answered", static_cast<int>(answered.load()));
  RecordProperty("no_module", static_cast<int>(noModule.load()));
}

// Many short threads, each with its own error record and calendars, which go when it ends.
// Where ending a thread destroyed them in storage already freed (C++ thread_locals do on
// Windows), a thread now and then faulted on its way out, and the process then hung when it
// exited (the suite's runner stops it and fails).
TEST(ThreadStress, ThreadsThatEndTakeTheirStateWithThem) {
  SetDBFile(U16(HV_FIXTURE_DBS "/good/").c_str());
  createHVModul();
  const std::vector<Call> calls = RandomCalls();
  std::vector<std::string> expected;
  for (const Call& call : calls) expected.push_back(call());
  int wrong = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&, t] {
        for (size_t i = 0; i < 3; ++i) {
          const size_t c = (static_cast<size_t>(round) * 12 + static_cast<size_t>(t) * 3 + i) %
                           calls.size();
          if (calls[c]() != expected[c]) ++mismatches;
        }
      });
    }
    for (auto& t : threads) t.join();
    wrong += mismatches.load();
  }
  FreeHVModul();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace hvtest
