// The store under failing allocations and failing reads: SQLite's allocator and its file
// reads are made to fail at the n-th call, for every n a run of calls reaches. Every call
// must end with a clear error (or its answer), leak nothing and crash nowhere; the
// sanitizer build checks the memory.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "fixture_db.h"
#include "hvcalendar/hvcalendar.h"

namespace {

using hvtest::FixtureDb;
using hvtest::MakeDay;
using hvtest::U16;

// From the n-th call on, every call fails, as when memory or the disk has run out; the
// calls are counted either way.
struct FailFrom {
  long n = -1;  // -1: never
  long calls = 0;
  bool Fails() {
    ++calls;
    return n >= 0 && calls > n;
  }
};

// ---- Allocations ----

sqlite3_mem_methods g_real{};
FailFrom g_allocations;

bool AllocationFails() { return g_allocations.Fails(); }
void* FailingMalloc(int n) { return AllocationFails() ? nullptr : g_real.xMalloc(n); }
void* FailingRealloc(void* p, int n) { return AllocationFails() ? nullptr : g_real.xRealloc(p, n); }

// ---- Reads ----

sqlite3_vfs* g_realVfs = nullptr;
sqlite3_vfs g_vfs{};
FailFrom g_reads;

struct ShimFile {
  sqlite3_file base;
  sqlite3_file* real;  // follows this struct in the same block
};
sqlite3_io_methods g_io{};

int ShimRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  if (g_reads.Fails()) return SQLITE_IOERR_READ;
  sqlite3_file* real = reinterpret_cast<ShimFile*>(f)->real;
  return real->pMethods->xRead(real, buffer, amount, offset);
}

// Every other method passes straight through to the real file.
#define HV_PASS(name, ...)                                         \
  [](sqlite3_file* f, auto... args) {                              \
    sqlite3_file* real = reinterpret_cast<ShimFile*>(f)->real;     \
    return real->pMethods->name(real, args...);                    \
  }

int ShimOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  ShimFile* shim = reinterpret_cast<ShimFile*>(file);
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  const int rc = g_realVfs->xOpen(g_realVfs, name, shim->real, flags, outFlags);
  // A failed open leaves no methods: SQLite then closes nothing.
  file->pMethods = rc == SQLITE_OK && shim->real->pMethods ? &g_io : nullptr;
  return rc;
}

void InstallShims() {
  static bool done = false;
  if (done) return;
  done = true;
  sqlite3_shutdown();
  sqlite3_config(SQLITE_CONFIG_GETMALLOC, &g_real);
  sqlite3_mem_methods failing = g_real;
  failing.xMalloc = FailingMalloc;
  failing.xRealloc = FailingRealloc;
  sqlite3_config(SQLITE_CONFIG_MALLOC, &failing);
  sqlite3_initialize();

  g_realVfs = sqlite3_vfs_find(nullptr);
  g_vfs = *g_realVfs;
  g_vfs.zName = "hv-failing-reads";
  g_vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_realVfs->szOsFile;
  g_vfs.xOpen = ShimOpen;
  g_io.iVersion = 1;
  g_io.xClose = [](sqlite3_file* f) {
    sqlite3_file* real = reinterpret_cast<ShimFile*>(f)->real;
    return real->pMethods->xClose(real);
  };
  g_io.xRead = ShimRead;
  g_io.xWrite = HV_PASS(xWrite);
  g_io.xTruncate = HV_PASS(xTruncate);
  g_io.xSync = HV_PASS(xSync);
  g_io.xFileSize = HV_PASS(xFileSize);
  g_io.xLock = HV_PASS(xLock);
  g_io.xUnlock = HV_PASS(xUnlock);
  g_io.xCheckReservedLock = HV_PASS(xCheckReservedLock);
  g_io.xFileControl = HV_PASS(xFileControl);
  g_io.xSectorSize = HV_PASS(xSectorSize);
  g_io.xDeviceCharacteristics = HV_PASS(xDeviceCharacteristics);
  sqlite3_vfs_register(&g_vfs, 1);
}

std::string Fixture() {
  static const std::string dir = [] {
    FixtureDb db("RU");
    db.Country("RU", "Russia", "root", 2, "1111100")
        .Country("RU-MOW", "Moscow", "RU", 2, "1111100")
        .Holiday("h1", 1, 1, 2000, 2030).Holiday("h2", 9, 5, 2000, 2030)
        .Exception("x1", MakeDay(2024, 4, 27), true)
        .Exception("x2", MakeDay(2024, 4, 29), false)
        .Note("h1", "en", "New Year").Note("x1", "en", "Working Saturday");
    return db.Write();
  }();
  return dir;
}

struct Outcome {
  int errors = 0;
  bool answered = false;  // every call gave its answer
};

// A host's session: a module, every kind of call, the module freed. Returns how the calls
// ended; each failed call must have said why.
Outcome RunSession() {
  Outcome out;
  auto check = [&] {
    const int32_t kind = HVLastError();
    if (kind == HV_OK) return true;
    EXPECT_TRUE(kind == HV_ERR_STORE || kind == HV_ERR_INTERNAL || kind == HV_ERR_NO_MODULE)
        << kind << " " << HVLastErrorMessage();
    EXPECT_STRNE(HVLastErrorMessage(), "");
    ++out.errors;
    return false;
  };
  SetDBFile(U16(Fixture()).c_str());
  createHVModul();
  HVCalcOptions o{};
  o.country = u"RU";
  o.CalcType = HV_CALC_CALENDAR;
  o.CalcFirstDay = 1;
  o.GetHolidaysInfo = 1;
  o.HolidaysInfoLang = u"en";
  o.FirstDayOfWeek = 2;
  TWorkWeekMask week = {{1, 1, 1, 1, 1, 0, 0}};
  HVRResultCalc r{};
  CalcTwoDays(o, week, &r, MakeDay(2024, 1, 1), MakeDay(2024, 12, 31));
  bool ok = check();
  if (ok) {
    EXPECT_EQ(r.InPerDays, 366);
  }
  HVFreeResultCalc(&r);
  HVRResultCalc2 r2{};
  CalcTwoDays2(o, week, &r2, MakeDay(2024, 4, 1), MakeDay(2024, 5, 31));
  ok = check() && ok;
  HVFreeResultCalc2(&r2);
  CalcNextWorkDay(o, week, MakeDay(2024, 1, 1));
  ok = check() && ok;
  HVStringList list{nullptr, [](void*) {}, [](void*, const char16_t*, int32_t) {}};
  getCountres(&list, &list);
  ok = check() && ok;
  HVCountryOptions info{};
  getCountryOptions(u"RU", &info);
  ok = check() && ok;
  GetDiscriptionLang(&list);
  ok = check() && ok;
  FreeHVModul();
  out.answered = ok;
  return out;
}

// Counts the calls of a whole session, then runs it failing from the n-th call on, for n
// spread over them (every n while there are few).
void Sweep(FailFrom& counter, const char* what) {
  Fixture();  // written before anything fails
  HVSetErrorDisplay([](void*, const char*) {}, nullptr);
  counter = FailFrom{};
  EXPECT_TRUE(RunSession().answered) << what;
  const long total = counter.calls;
  ::testing::Test::RecordProperty(std::string(what) + "_calls", static_cast<int>(total));
  ASSERT_GT(total, 0) << what;
  const long step = std::max<long>(1, total / 600);
  int failing = 0;
  for (long n = 0; n < total; n += step) {
    counter = FailFrom{n, 0};
    if (!RunSession().answered) ++failing;
  }
  counter = FailFrom{};
  EXPECT_GT(failing, 0) << what;
  // Once the failures stop, the library answers again.
  EXPECT_TRUE(RunSession().answered) << what;
  HVSetErrorDisplay(nullptr, nullptr);
}

TEST(FaultInjection, EveryFailedAllocationEndsInAnError) {
  InstallShims();
  Sweep(g_allocations, "allocations");
}

TEST(FaultInjection, EveryFailedReadEndsInAnError) {
  InstallShims();
  Sweep(g_reads, "reads");
}

}  // namespace
