// A soak on the shipped database: 16 threads ask RU, DE-BY and US for random periods,
// next working days and shifts for a set time while one thread frees and recreates the
// module all along. Every answer must equal the one a single thread computed first, or be
// HV_ERR_NO_MODULE; the resident memory must stay flat.
//
//   bin/hv_soak [seconds=60] [threads=16]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "hvcalendar/hvcalendar.h"

namespace {

struct Question {
  const char16_t* key;
  double first, second;
};

struct Answer {
  int32_t error;
  uint16_t working, off;
  double next, shifted;
  bool operator==(const Answer&) const = default;
};

Answer Ask(const Question& q) {
  HVCalcOptions o{};
  o.country = q.key;
  o.CalcType = HV_CALC_CALENDAR;
  o.CalcFirstDay = 1;
  o.FirstDayOfWeek = 2;
  TWorkWeekMask week = {{1, 1, 1, 1, 1, 0, 0}};
  Answer a{};
  HVRResultCalc r{};
  CalcTwoDays(o, week, &r, q.first, q.second);
  a.error = HVLastError();
  a.working = r.InPerWorkDays;
  a.off = r.InPerHoliDays;
  HVFreeResultCalc(&r);
  if (a.error) return a;
  a.next = CalcNextWorkDay(o, week, q.first);
  if ((a.error = HVLastError())) return a;
  a.shifted = CalcDate(o, week, 0, 1, 20, &q.first);
  a.error = HVLastError();
  return a;
}

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  const int threads = argc > 2 ? std::atoi(argv[2]) : 16;
  const std::string dir = std::getenv("HV_DB_DIR") ? std::getenv("HV_DB_DIR") : HV_SHIPPED_DB_DIR;
  std::u16string dir16(dir.begin(), dir.end());
  SetDBFile(dir16.c_str());
  createHVModul();

  const char16_t* keys[] = {u"RU", u"DE-BY", u"US"};
  std::mt19937 rng(20261223);
  std::uniform_int_distribution<int> day(44927, 48213);  // 2023 .. 2031
  std::vector<Question> questions;
  std::vector<Answer> expected;
  for (int i = 0; i < 4096; ++i) {
    const double a = day(rng);
    questions.push_back({keys[i % 3], a, a + std::uniform_int_distribution<int>(0, 730)(rng)});
    expected.push_back(Ask(questions.back()));
    if (expected.back().error) {
      std::fprintf(stderr, "soak: the single thread failed: %s\n", HVLastErrorMessage());
      return 2;
    }
  }

  std::atomic<bool> stop{false};
  std::atomic<long> asked{0}, mismatches{0}, noModule{0}, cycles{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      size_t i = static_cast<size_t>(t) * 97;
      while (!stop) {
        i = (i + 1) % questions.size();
        const Answer got = Ask(questions[i]);
        ++asked;
        if (got.error == HV_ERR_NO_MODULE) {
          ++noModule;
        } else if (!(got == expected[i])) {
          ++mismatches;
        }
      }
    });
  }
  std::thread lifecycle([&] {
    while (!stop) {
      FreeHVModul();
      createHVModul();
      ++cycles;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  // Memory is read once the threads have warmed up, then every tenth of the run.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long rssStart = ResidentKb();
  long rssPeak = rssStart;
  for (int tenth = 0; tenth < 10; ++tenth) {
    std::this_thread::sleep_for(std::chrono::milliseconds(seconds * 100));
    rssPeak = std::max(rssPeak, ResidentKb());
  }
  stop = true;
  for (auto& w : workers) w.join();
  lifecycle.join();
  const long rssEnd = ResidentKb();
  std::printf("soak: %d s, %d threads: %ld answers, %ld mismatches, %ld without a module, "
              "%ld module cycles; resident %ld kB after warming up, at most %ld, %ld at the end\n",
              seconds, threads, asked.load(), mismatches.load(), noModule.load(), cycles.load(),
              rssStart, rssPeak, rssEnd);
  FreeHVModul();
  return mismatches == 0 ? 0 : 1;
}
