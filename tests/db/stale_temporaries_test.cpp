// What a build or an import ended by SIGKILL leaves beside its output, and what the next
// run of the same output clears: the temporaries of processes that are gone, and nothing
// else (not a live run's, not another output's, not a file that only looks like one).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "db_io.h"
#include "db_test_support.h"
#include "guarded_temp_file.h"
#include "source_io.h"
#include "temp_lock.h"

namespace hvcal::db {
namespace {
namespace fs = std::filesystem;

const std::vector<std::string> kGoodSources{HV_FIXTURES "/db/good", HV_FIXTURES "/db/good-world"};

Source GoodSource() {
  Problems problems;
  Source source = ReadSources(kGoodSources, problems);
  EXPECT_TRUE(problems.empty());
  return source;
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

void Write(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// A child process that runs `hold` and then waits to be killed; its pid once `hold` is done.
template <typename Hold>
pid_t Holding(Hold hold) {
  int ready[2];
  EXPECT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    hold();
    char done = 1;
    if (write(ready[1], &done, 1) != 1) _exit(1);
    while (true) pause();
  }
  close(ready[1]);
  char done = 0;
  EXPECT_EQ(read(ready[0], &done, 1), 1);
  close(ready[0]);
  return pid;
}

void Kill(pid_t pid) {
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
}

// The one name in `dir` that `before` does not hold.
std::string NewName(const fs::path& dir, const std::set<std::string>& before) {
  std::set<std::string> now = Names(dir);
  for (const auto& n : before) now.erase(n);
  EXPECT_EQ(now.size(), 1u);
  return now.empty() ? "" : *now.begin();
}

TEST(StaleTemporaries, ABuildClearsWhatAKilledBuildOfTheSameOutputLeft) {
  hvtest::TempDir dir;
  const fs::path out = dir / "holidays.hdb";
  // Look-alikes that are no temporaries of this output, each of which must stay.
  Write(dir / "outside", "not ours");
  const std::set<std::string> lookAlikes{".holidays.hdb.abc12", ".holidays.hdb.abc1234",
                                         ".holidays.hdb.ab-12c", "holidays.hdb.abc123",
                                         ".other.hdb.abc123", ".holidays.hdb.dir001",
                                         ".holidays.hdb.link01", "outside"};
  for (const auto& n : lookAlikes) {
    if (n == ".holidays.hdb.dir001") {
      fs::create_directory(dir / n);
    } else if (n == ".holidays.hdb.link01") {
      fs::create_symlink(dir / "outside", dir / n);
    } else if (n != "outside") {
      Write(dir / n, "a user's file");
    }
  }

  // A build killed while it wrote, and one still writing.
  const std::string pattern = (dir / ".holidays.hdb.XXXXXX");
  // (Each child keeps its file: the process ends by SIGKILL only.)
  pid_t killed = Holding([&] { Write((new GuardedTempFile(pattern))->path(), "half a database"); });
  Kill(killed);
  const std::string stale = NewName(dir.path(), lookAlikes);
  std::set<std::string> withStale = Names(dir.path());
  pid_t live = Holding([&] { new GuardedTempFile(pattern); });
  const std::string held = NewName(dir.path(), withStale);

  WriteDatabase(GoodSource(), out.string(), "");
  std::set<std::string> want = lookAlikes;
  want.insert({"holidays.hdb", held});
  EXPECT_EQ(Names(dir.path()), want) << "stale " << stale << ", held " << held;

  // Once the live build is killed too, its file is stale in turn.
  Kill(live);
  WriteDatabase(GoodSource(), out.string(), "");
  want.erase(held);
  EXPECT_EQ(Names(dir.path()), want);
  std::ifstream outside(dir / "outside");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(outside), {}), "not ours");
}

// An import replaces a region through ".KEY.new.XXXXXX" and moves the old one aside as
// ".KEY.old.XXXXXX"; killed in between, the old one is the only copy of its region.
TEST(StaleTemporaries, AnImportClearsWhatAKilledImportLeftAndKeepsTheOnlyCopy) {
  hvtest::TempDir dir;
  const fs::path src = dir / "src";
  Source good = GoodSource();
  WriteSource(good, src.string());  // RU, RU-MOW, DE, DE-BREMERHAVEN
  // Killed mid-way: DE moved aside with no new DE in place; RU's fresh rows half written;
  // RU-MOW's old copy not yet removed after its new one went in.
  fs::rename(src / "DE", src / ".DE.old.k1ll3d");
  fs::create_directory(src / ".RU.new.k1ll3d");
  Write(src / ".RU.new.k1ll3d" / "holidays.csv", "id,day");
  fs::create_directory(src / ".RU-MOW.old.k1ll3d");
  // A live import's fresh directory, and names that are no import's temporaries.
  fs::create_directory(src / ".DE-BREMERHAVEN.new.l1v3ly");
  pid_t live = Holding([&] {
    static TempLock lock;
    EXPECT_EQ(lock.Take((src / ".DE-BREMERHAVEN.new.l1v3ly").string()), TempLock::kTaken);
  });
  for (const auto& n : {".notes.new.abc123", ".RU.new.abc12", ".RU.older.abc123"}) {
    fs::create_directory(src / n);
  }

  Source ru;
  for (const Region& r : good.regions) {
    if (r.key == "RU") ru.regions.push_back(r);
  }
  WriteSource(ru, src.string());
  EXPECT_EQ(Names(src), (std::set<std::string>{"RU", "RU-MOW", "DE", "DE-BREMERHAVEN",
                                               ".DE-BREMERHAVEN.new.l1v3ly", ".notes.new.abc123",
                                               ".RU.new.abc12", ".RU.older.abc123"}));
  EXPECT_TRUE(fs::exists(src / "DE" / "country.csv"));
  Kill(live);
}

}  // namespace
}  // namespace hvcal::db
