// Databases that hvcal wrote before the store engine was vendored (on Debian's SQLCipher
// 3.4.1, SQLite 3.15.2; tests/fixtures/store) open unchanged, and every day of every key
// reads as in a database built now from the same sources. A wrong or missing password is
// a store error that says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hvcalendar/calendar.h"

namespace {

const std::string kOldFiles = HV_OLD_FILES;
const std::string kOldPassword = "old-engine pw";

hv_db* OpenDb(const std::string& path, const char* password) {
  hv_db* db = nullptr;
  EXPECT_EQ(hv_db_open(path.c_str(), password, 0, &db), HV_OK) << path << ": " << hv_last_error();
  return db;
}

std::vector<std::string> Keys(hv_db* db) {
  size_t n = 0;
  EXPECT_EQ(hv_db_key_count(db, &n), HV_OK);
  std::vector<std::string> keys;
  for (size_t i = 0; i < n; ++i) {
    hv_key_info k{};
    EXPECT_EQ(hv_db_key_at(db, i, &k), HV_OK);
    keys.push_back(std::string(k.key) + "|" + k.name + "|" + k.parent + "|" +
                   std::string(k.week, k.week + 7).append(1, char('0' + k.first_day_of_week)));
  }
  return keys;
}

// Every day of 1990 .. 2030, one line each: kind, working, shortened, name (with the status,
// since a key without rows answers outside its data).
std::vector<std::string> Days(hv_db* db, const std::string& key) {
  hv_calendar* cal = nullptr;
  EXPECT_EQ(hv_calendar_open(db, key.c_str(), nullptr, &cal), HV_OK)
      << key << ": " << hv_last_error();
  if (!cal) return {};
  hv_day first = 0, last = 0;
  EXPECT_EQ(hv_day_from_ymd(1990, 1, 1, &first), HV_OK);
  EXPECT_EQ(hv_day_from_ymd(2030, 12, 31, &last), HV_OK);
  std::vector<std::string> lines;
  hv_day_list* list = nullptr;
  const hv_status status = hv_all_days(cal, first, last, "ru", &list);
  EXPECT_GE(status, HV_OK) << hv_last_error();
  lines.push_back("status " + std::to_string(status));
  for (size_t i = 0; list && i < list->count; ++i) {
    const hv_day_info& d = list->days[i];
    lines.push_back(std::to_string(d.day) + " " + std::to_string(d.kind) + " " +
                    std::to_string(d.working) + std::to_string(d.shortened) + " " + d.name);
  }
  hv_day_list_free(list);
  hv_calendar_close(cal);
  return lines;
}

TEST(OldFiles, OpenUnchangedAndReadAsANewBuild) {
  hv_db* now = OpenDb(std::string(HV_FIXTURE_DBS) + "/good/holidays.hdb", nullptr);
  ASSERT_NE(now, nullptr);
  struct Case {
    const char* file;
    const char* password;
  } cases[] = {{"sqlite3.15-plain.hdb", nullptr},
               {"sqlcipher3-encrypted.hdb", kOldPassword.c_str()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    hv_db* old = OpenDb(kOldFiles + "/" + c.file, c.password);
    ASSERT_NE(old, nullptr);
    std::vector<std::string> keys = Keys(old);
    ASSERT_EQ(keys.size(), 2u);  // RU and RU-MOW
    std::vector<std::string> nowKeys = Keys(now);
    for (const std::string& k : keys) {
      EXPECT_NE(std::find(nowKeys.begin(), nowKeys.end(), k), nowKeys.end()) << k;
      const std::string key = k.substr(0, k.find('|'));
      std::vector<std::string> days = Days(old, key);
      EXPECT_GT(days.size(), 365u) << key;
      EXPECT_EQ(days, Days(now, key)) << key;
    }
    hv_db_close(old);
  }
  hv_db_close(now);
}

TEST(OldFiles, AWrongOrMissingPasswordIsAStoreErrorThatSaysSo) {
  const std::string file = kOldFiles + "/sqlcipher3-encrypted.hdb";
  struct Case {
    const char* password;
    const char* says;
  } cases[] = {{"old-engine pw ", "the password is wrong"},
               {"zq-not-it", "the password is wrong"},
               {nullptr, "encrypted and no password given"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password ? c.password : "(none)");
    hv_db* db = nullptr;
    EXPECT_EQ(hv_db_open(file.c_str(), c.password, 0, &db), HV_E_STORE);
    EXPECT_EQ(db, nullptr);
    const std::string message = hv_last_error();
    EXPECT_NE(message.find(file), std::string::npos) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    if (c.password) {
      EXPECT_EQ(message.find(c.password), std::string::npos) << message;
    }
  }
}

}  // namespace
