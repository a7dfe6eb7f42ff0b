// The C interface on a pushed database: a postgresql:// URI answers as the file pushed
// there, a handle notices a newer push, and bad URIs and passwords give clear errors that
// never show the password.
//   pushed_reader_check HVCAL URI PASSWORD FILE_A FILE_B SEED
// URI names no password (PGPASSWORD is cleared); PASSWORD is the server's. FILE_A and FILE_B
// are pushed in turn by HVCAL db push.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hvcalendar/calendar.h"

extern char** environ;

namespace {

int failures = 0;

void Fail(const std::string& what) {
  std::printf("FAIL: %s\n", what.c_str());
  failures++;
}

void Check(hv_status status, const std::string& what) {
  if (status < HV_OK) {
    std::printf("FAIL: %s: status %d: %s\n", what.c_str(), status, hv_last_error());
    std::exit(1);
  }
}

// hvcal db push FILE URI, with the password in the URI as hvcal takes it.
void Push(const std::string& hvcal, const std::string& file, const std::string& uri,
          const std::string& password) {
  std::string withPassword = uri;
  withPassword.insert(withPassword.find('@'), ":" + password);
  std::vector<char*> argv = {const_cast<char*>(hvcal.c_str()), const_cast<char*>("db"),
                             const_cast<char*>("push"), const_cast<char*>(file.c_str()),
                             withPassword.data(), nullptr};
  pid_t pid = 0;
  int status = 0;
  if (posix_spawn(&pid, hvcal.c_str(), nullptr, nullptr, argv.data(), environ) != 0 ||
      waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::printf("FAIL: hvcal db push %s\n", file.c_str());
    std::exit(1);
  }
}

hv_db* Open(const std::string& path, const char* password) {
  hv_db* db = nullptr;
  Check(hv_db_open(path.c_str(), password, 0, &db), "open " + path);
  return db;
}

std::vector<std::string> Keys(hv_db* db) {
  size_t n = 0;
  Check(hv_db_key_count(db, &n), "keys");
  std::vector<std::string> keys;
  for (size_t i = 0; i < n; i++) {
    hv_key_info k;
    Check(hv_db_key_at(db, i, &k), "key");
    std::string week(reinterpret_cast<const char*>(k.week), 7);
    keys.push_back(std::string(k.key) + "|" + k.name + "|" + k.parent + "|" +
                   std::to_string(k.first_day_of_week) + "|" + week);
  }
  return keys;
}

std::string DaysText(const hv_calendar* cal, hv_day first, hv_day last, const char* lang) {
  hv_day_list* list = nullptr;
  Check(hv_special_days(cal, first, last, lang, &list), "special days");
  std::string text;
  for (size_t i = 0; i < list->count; i++) {
    const hv_day_info& d = list->days[i];
    text += std::to_string(d.day) + " " + std::to_string(d.kind) + " " + std::to_string(d.shortened) +
            " " + d.name + "\n";
  }
  hv_day_list_free(list);
  return text;
}

// Every key of both alike, and random periods of the keys asked answered alike.
void Compare(hv_db* got, hv_db* want, const std::vector<std::string>& keys, unsigned seed,
             const std::string& what) {
  if (Keys(got) != Keys(want)) Fail(what + ": the keys differ");
  std::mt19937 random(seed);
  for (const std::string& key : keys) {
    hv_calendar *a = nullptr, *b = nullptr;
    Check(hv_calendar_open(got, key.c_str(), nullptr, &a), what + ": calendar " + key);
    Check(hv_calendar_open(want, key.c_str(), nullptr, &b), what + ": calendar " + key);
    hv_calendar_info ia, ib;
    Check(hv_calendar_info_get(a, &ia), "info");
    Check(hv_calendar_info_get(b, &ib), "info");
    if (ia.first_year != ib.first_year || ia.last_year != ib.last_year) Fail(what + ": " + key + " coverage");
    const bool covered = ib.first_year <= ib.last_year;
    hv_day from = 0, to = 0;
    Check(hv_day_from_ymd(covered ? ib.first_year : 2020, 1, 1, &from), "day");
    Check(hv_day_from_ymd(covered ? ib.last_year : 2030, 12, 31, &to), "day");
    std::uniform_int_distribution<hv_day> day(from, to);
    std::uniform_int_distribution<int64_t> length(0, 800), offset(-300, 300);
    for (int i = 0; i < 200; i++) {
      const hv_day first = day(random), last = first + static_cast<hv_day>(length(random));
      const int64_t n = offset(random);
      hv_counts ca, cb;
      hv_day da = 0, db = 0;
      const hv_status sa = hv_count(a, first, last, &ca), sb = hv_count(b, first, last, &cb);
      const hv_status ta = hv_add_working_days(a, first, n, &da), tb = hv_add_working_days(b, first, n, &db);
      if (sa != sb || ca.working_days != cb.working_days || ca.holidays != cb.holidays || ta != tb ||
          da != db) {
        Fail(what + ": " + key + " from " + std::to_string(first) + " differs");
        break;
      }
      if (i % 20 == 0 && DaysText(a, first, last, "en") != DaysText(b, first, last, "en")) {
        Fail(what + ": " + key + " special days from " + std::to_string(first) + " differ");
        break;
      }
    }
    hv_calendar_close(a);
    hv_calendar_close(b);
  }
}

void ExpectRefused(const std::string& uri, const char* password, const std::string& expected) {
  hv_db* db = nullptr;
  const hv_status status = hv_db_open(uri.c_str(), password, 0, &db);
  const std::string message = hv_last_error();
  if (status != HV_E_STORE || db) Fail(uri + ": opened, or status " + std::to_string(status));
  if (message.find(expected) == std::string::npos) Fail(uri + ": '" + message + "' lacks '" + expected + "'");
  if (message.find("wrong-secret") != std::string::npos || (password && message.find(password) != std::string::npos)) {
    Fail(uri + ": the password shows: " + message);
  }
  hv_db_close(db);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: pushed_reader_check HVCAL URI PASSWORD FILE_A FILE_B SEED\n");
    return 2;
  }
  const std::string hvcal = argv[1], uri = argv[2], password = argv[3], fileA = argv[4], fileB = argv[5];
  const unsigned seed = static_cast<unsigned>(std::strtoul(argv[6], nullptr, 10));
  unsetenv("PGPASSWORD");

  Push(hvcal, fileA, uri, password);
  hv_db* pushed = Open(uri, password.c_str());
  hv_db* a = Open(fileA, nullptr);
  Compare(pushed, a, {"ZZ", "ZS"}, seed, "version 1");
  int32_t changed = -1;
  Check(hv_db_refresh(pushed, &changed), "refresh");
  if (changed != 0) Fail("a refresh with no new push changed the data");

  // A calendar opened before the next push keeps its version, names included.
  hv_calendar* before = nullptr;
  Check(hv_calendar_open(pushed, "ZZ", nullptr, &before), "calendar before the push");
  hv_day first = 0, last = 0;
  Check(hv_day_from_ymd(2024, 1, 1, &first), "day");
  Check(hv_day_from_ymd(2025, 12, 31, &last), "day");
  hv_counts countBefore, countAfter;
  Check(hv_count(before, first, last, &countBefore), "count");
  const std::string daysBefore = DaysText(before, first, last, "en");

  Push(hvcal, fileB, uri, password);
  Check(hv_db_refresh(pushed, &changed), "refresh");
  if (changed != 1) Fail("a refresh after a push did not notice it");
  hv_db* b = Open(fileB, nullptr);
  Compare(pushed, b, {"RU", "DE-BY", "US", "KZ"}, seed + 1, "version 2");
  Check(hv_count(before, first, last, &countAfter), "count");
  if (countAfter.working_days != countBefore.working_days || DaysText(before, first, last, "en") != daysBefore) {
    Fail("an open calendar changed with the push");
  }
  hv_calendar_close(before);

  // Opening a calendar notices a push by itself.
  Push(hvcal, fileB, uri, password);
  hv_calendar* after = nullptr;
  Check(hv_calendar_open(pushed, "RU", nullptr, &after), "calendar after the push");
  hv_calendar_close(after);
  Check(hv_db_refresh(pushed, &changed), "refresh");
  if (changed != 0) Fail("opening a calendar did not load the newer push");

  const std::string other = uri + (uri.find('?') == std::string::npos ? "?" : "&") + "schema=nothere";
  ExpectRefused(other, password.c_str(), "schema \"nothere\" holds no holiday tables");
  ExpectRefused(uri, "wrong-secret-pw", "password authentication failed");
  ExpectRefused(uri, nullptr, "no password supplied");
  std::string badDb = uri;
  badDb.replace(badDb.find('/', badDb.find('@')), badDb.find('?') - badDb.find('/', badDb.find('@')), "/nodb");
  ExpectRefused(badDb, password.c_str(), "database \"nodb\" does not exist");
  ExpectRefused("postgresql://u:wrong-secret@[::1/x", nullptr, "cannot connect to postgresql://u:***@");

  hv_db_close(pushed);
  hv_db_close(a);
  hv_db_close(b);
  if (failures) {
    std::printf("%d failures\n", failures);
    return 1;
  }
  std::printf("pushed database: all passed\n");
  return 0;
}
