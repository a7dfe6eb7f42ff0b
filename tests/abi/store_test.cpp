// The module lifecycle, the connection and the catalog, through the C ABI.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixture_db.h"
#include "hvcalendar/hvcalendar.h"

namespace {

using hvtest::FixtureDb;
using hvtest::U16;

// A host's string list.
struct List {
  std::vector<std::u16string> items;
  int clears = 0;
  // HV_STDCALL: the callbacks' convention on 32-bit Windows.
  static void HV_STDCALL Clear(void* self) {
    static_cast<List*>(self)->items.clear();
    ++static_cast<List*>(self)->clears;
  }
  static void HV_STDCALL Add(void* self, const char16_t* text, int32_t length) {
    static_cast<List*>(self)->items.emplace_back(text, length);
  }
  HVStringList abi() { return {this, &Clear, &Add}; }
};

void HV_STDCALL ShowNothing(void*, const char*) {}

// Collects what the library shows.
struct Display {
  std::vector<std::string> messages;
  static void HV_STDCALL Show(void* ctx, const char* text) {
    static_cast<Display*>(ctx)->messages.emplace_back(text);
  }
};

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { HVSetErrorDisplay(&Display::Show, &display_); }
  void TearDown() override {
    while (true) {  // free every module object this test made current
      FreeHVModul();
      HVCountryOptions o{};
      getCountryOptions(u"X", &o);
      if (HVLastError() == HV_ERR_NO_MODULE) break;
    }
    HVSetErrorDisplay(nullptr, nullptr);
    SetDBPassword(u"Hx7v!pQe3$Lk9w#Nr2Ta");
  }
  void Open(const std::string& dir) {
    ASSERT_TRUE(SetDBFile(U16(dir).c_str()));
    ASSERT_TRUE(createHVModul());
  }
  int CatalogError() {
    List names, guids;
    HVStringList n = names.abi(), g = guids.abi();
    getCountres(&n, &g);
    return HVLastError();
  }

  Display display_;
};

FixtureDb World() {
  FixtureDb db("RU");
  db.Country("RU", "Russia", "root", 2, "1111100")
      .Country("DE", "Germany", "root", 2, "1111100")
      .Country("DE-BY", "Bavaria", "DE", 2, "1111100")
      .Country("DE-BE", "Berlin", "DE", 2, "11111")
      .Country("AE", "United Arab Emirates", "root", 1, "111110011")
      .Holiday("ru1", 1, 1, 2000, 9999, "1")
      .Holiday("ru2", 9, 5, 2000, 9999, "1")
      .Holiday("ru3", 12, 6, 2000, 9999, "2")
      .Holiday("ru4", 4, 11, 2005, 9999, "7")
      .Note("ru1", "ru", "Новый год")
      .Note("ru1", "en", "New Year")
      .Note("ru2", "en", "Victory Day");
  return db;
}

TEST_F(StoreTest, VersionNeedsNoModule) {
  EXPECT_EQ(GetVersion(), 3);
  Open(World().Write());
  EXPECT_EQ(GetVersion(), 3);
  FreeHVModul();
  EXPECT_EQ(GetVersion(), 3);
  EXPECT_TRUE(FreeHVModul());  // a second free is harmless
  EXPECT_EQ(HVLastError(), HV_OK);
}

TEST_F(StoreTest, CallsWithoutModuleReportNoModule) {
  EXPECT_EQ(CatalogError(), HV_ERR_NO_MODULE);
  Open(World().Write());
  EXPECT_EQ(CatalogError(), HV_OK);
  FreeHVModul();
  EXPECT_EQ(CatalogError(), HV_ERR_NO_MODULE);
  HVRResultCalc r{};
  HVCalcOptions o{};
  o.CalcType = 1;
  CalcTwoDays(o, TWorkWeekMask{{1, 1, 1, 1, 1, 0, 0}}, &r, 45000, 45010);
  EXPECT_EQ(HVLastError(), HV_ERR_NO_MODULE);
}

TEST_F(StoreTest, DirectoryIsAPrefixOfTheFileName) {
  std::string dir = World().Write();
  std::filesystem::rename(dir + "holidays.hdb", dir + "pre_holidays.hdb");
  Open(dir + "pre_");
  EXPECT_EQ(CatalogError(), HV_OK);
  EXPECT_TRUE(display_.messages.empty());
}

TEST_F(StoreTest, SetDBFileAffectsOnlyLaterModules) {
  std::string good = World().Write();
  Open(good);
  SetDBFile(u"/nonexistent/");
  EXPECT_EQ(CatalogError(), HV_OK);
  createHVModul();
  EXPECT_EQ(CatalogError(), HV_ERR_STORE);
}

TEST_F(StoreTest, SecondModuleBecomesCurrentAndFirstStaysAlive) {
  Open(World().Write());
  FixtureDb other("X");
  other.Country("ZZ", "Other", "root", 2, "1111100");
  Open(other.Write());
  List names, guids;
  HVStringList n = names.abi(), g = guids.abi();
  getCountres(&n, &g);
  EXPECT_EQ(names.items, std::vector<std::u16string>{u"Other"});
  FreeHVModul();
  EXPECT_EQ(CatalogError(), HV_ERR_NO_MODULE);  // the first is alive, not current
}

TEST_F(StoreTest, ConnectionFailures) {
  const std::string secret = "s3cr3t-pa55";
  std::string plainDir = World().Write();
  std::string encrypted = World().Write(secret);
  std::string notADb = World().Write();
  {
    std::ofstream(notADb + "holidays.hdb", std::ios::trunc) << "this is no database at all";
  }
  struct Case {
    const char* what;
    std::string dir;
    std::string password;
    bool opens;
  } cases[] = {
      {"missing file", "/nonexistent/dir/", secret, false},
      {"directory instead of file", plainDir + "sub_", "", false},
      {"encrypted, right password", encrypted, secret, true},
      {"encrypted, wrong password", encrypted, "wrong-" + secret, false},
      {"encrypted, no password", encrypted, "", false},
      {"plain file, any password", plainDir, "whatever", true},
      {"not a database", notADb, secret, false},
  };
  std::filesystem::create_directory(plainDir + "sub_holidays.hdb");
  for (const auto& c : cases) {
    display_.messages.clear();
    SetDBPassword(U16(c.password).c_str());
    Open(c.dir);
    EXPECT_EQ(display_.messages.size(), c.opens ? 0u : 1u) << c.what;
    int error = CatalogError();
    EXPECT_EQ(error, c.opens ? HV_OK : HV_ERR_STORE) << c.what;
    std::string message = HVLastErrorMessage();
    for (const std::string& shown : display_.messages) {
      EXPECT_NE(shown.find(c.dir), std::string::npos) << c.what << ": " << shown;
      EXPECT_EQ(shown.find(secret), std::string::npos) << c.what << ": " << shown;
    }
    EXPECT_EQ(message.find(secret), std::string::npos) << c.what << ": " << message;
    FreeHVModul();
  }
}

TEST_F(StoreTest, DefaultDisplayWritesOneLineToStandardError) {
  HVSetErrorDisplay(nullptr, nullptr);
  testing::internal::CaptureStderr();
  SetDBFile(u"/nonexistent/");
  EXPECT_TRUE(createHVModul());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("/nonexistent/holidays.hdb"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.find("Hx7v"), std::string::npos);
}

TEST_F(StoreTest, ADirectoryCannotInjectConnectionKeys) {
  // A directory holding ';' and a password key is still one data source.
  std::string dir = World().Write();
  std::string tricky = dir + "x;Jet OLEDB:Database Password=oops;Data Source=" + dir;
  std::filesystem::create_directories(dir + "x;Jet OLEDB:Database Password=oops;Data Source=" +
                                      dir.substr(1));
  Open(tricky);
  EXPECT_EQ(CatalogError(), HV_ERR_STORE);
  ASSERT_EQ(display_.messages.size(), 1u);
  EXPECT_NE(display_.messages[0].find(tricky + "holidays.hdb"), std::string::npos);
}

// The directory and the password reach the file exactly as given: blanks, quotes and
// separators included, and the password in no message.
TEST_F(StoreTest, DirectoryAndPasswordAreTakenExactly) {
  const std::string password = "  pw ';\" ";
  struct Case {
    const char* what;
    std::string sub;  // a directory made under a fresh one
    bool encrypted;
  } cases[] = {
      {"a blank and a quote first", " 'x/", true},
#ifndef _WIN32  // Windows names neither end in a blank nor hold a double quote
      {"blanks around", " lead /", true},
      {"a double quote", "a\"b/", false},
#endif
  };
  for (const auto& c : cases) {
    const std::string base = World().Write();
    const std::string dir = base + c.sub;
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(World().Write(c.encrypted ? password : "") + "holidays.hdb",
                               dir + "holidays.hdb");
    display_.messages.clear();
    SetDBPassword(U16(password).c_str());
    Open(dir);
    EXPECT_TRUE(display_.messages.empty()) << c.what << ": " << display_.messages[0];
    EXPECT_EQ(CatalogError(), HV_OK) << c.what << ": " << HVLastErrorMessage();
    FreeHVModul();
    // The same directory with another password: the message names it, not the password.
    SetDBPassword(u"  pw");
    Open(dir);
    EXPECT_EQ(CatalogError(), c.encrypted ? HV_ERR_STORE : HV_OK) << c.what;
    for (const std::string& shown : display_.messages) {
      EXPECT_EQ(shown.find("pw"), std::string::npos) << shown;
      EXPECT_NE(shown.find(dir + "holidays.hdb"), std::string::npos) << shown;
    }
    FreeHVModul();
  }
}

TEST_F(StoreTest, AWriteAheadLogDatabaseIsRefusedByName) {
  const std::string dir = World().Write();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir + "holidays.hdb").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  Open(dir);
  EXPECT_EQ(CatalogError(), HV_ERR_STORE);
  EXPECT_NE(std::string(HVLastErrorMessage()).find("write-ahead-log"), std::string::npos)
      << HVLastErrorMessage();
}

// A list that frees the module while the walk hands it the rows: the rows were read
// first, so the walk ends normally; the next call finds no module.
TEST_F(StoreTest, AListMayFreeTheModuleWhileItFills) {
  Open(World().Write());
  struct Freeing {
    int adds = 0;
    static void HV_STDCALL Clear(void*) {}
    static void HV_STDCALL Add(void* self, const char16_t*, int32_t) {
      ++static_cast<Freeing*>(self)->adds;
      FreeHVModul();
    }
  } state;
  HVStringList list{&state, &Freeing::Clear, &Freeing::Add};
  getCountres(&list, &list);
  EXPECT_EQ(HVLastError(), HV_OK) << HVLastErrorMessage();
  EXPECT_EQ(state.adds, 6);  // three countries, a name and a key each
  List langs;
  HVStringList l = langs.abi();
  GetDiscriptionLang(&l);
  EXPECT_EQ(HVLastError(), HV_ERR_NO_MODULE);
}

TEST_F(StoreTest, CatalogLists) {
  Open(World().Write());
  List names, guids;
  names.items = {u"stale"};
  HVStringList n = names.abi(), g = guids.abi();
  getCountres(&n, &g);
  ASSERT_EQ(HVLastError(), HV_OK) << HVLastErrorMessage();
  EXPECT_EQ(names.items, (std::vector<std::u16string>{u"Russia", u"Germany", u"United Arab Emirates"}));
  EXPECT_EQ(guids.items, (std::vector<std::u16string>{u"RU", u"DE", u"AE"}));

  getCountresSubject(u"DE", &n, &g);
  EXPECT_EQ(names.items, (std::vector<std::u16string>{u"Bavaria", u"Berlin"}));
  EXPECT_EQ(guids.items, (std::vector<std::u16string>{u"DE-BY", u"DE-BE"}));
  getCountresSubject(u"RU", &n, &g);
  EXPECT_TRUE(names.items.empty());
  EXPECT_TRUE(guids.items.empty());

  List langs;
  HVStringList l = langs.abi();
  GetDiscriptionLang(&l);
  std::sort(langs.items.begin(), langs.items.end());
  EXPECT_EQ(langs.items, (std::vector<std::u16string>{u"en", u"ru"}));
}

TEST_F(StoreTest, CountryOptions) {
  Open(World().Write());
  struct Case {
    const char16_t* key;
    int firstDay;
    std::array<uint8_t, 7> days;
  } cases[] = {
      {u"RU", 2, {1, 1, 1, 1, 1, 0, 0}},
      {u"DE-BE", 2, {1, 1, 1, 1, 1, 0, 0}},  // five characters only
      {u"AE", 1, {1, 1, 1, 1, 1, 0, 0}},     // characters after the seventh ignored
  };
  for (const auto& c : cases) {
    HVCountryOptions o;
    std::memset(&o, 0x77, sizeof o);
    getCountryOptions(c.key, &o);
    EXPECT_EQ(o.FirstDayInWeek, c.firstDay);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(o.WorkDays[k], c.days[k]) << k;
  }
  HVCountryOptions untouched;
  std::memset(&untouched, 0x77, sizeof untouched);
  HVCountryOptions o = untouched;
  getCountryOptions(u"NOPE", &o);
  EXPECT_EQ(HVLastError(), HV_OK);
  EXPECT_EQ(std::memcmp(&o, &untouched, sizeof o), 0);
}

TEST_F(StoreTest, HolidayCountsByKind) {
  Open(World().Write());
  HVHolidaysCounts c{-1, 12345, -1, -1, -1, -1};
  getHolidaysINFO(u"RU", &c);
  EXPECT_EQ(c.AllCount, 4);
  EXPECT_EQ(c.Reserved, 12345);
  EXPECT_EQ(c.Type0Count, 0);
  EXPECT_EQ(c.Type1Count, 2);
  EXPECT_EQ(c.Type2Count, 1);
  EXPECT_EQ(c.Type3Count, 0);  // the row of kind "7" counts in AllCount only
  getHolidaysINFO(u"DE", &c);
  EXPECT_EQ(c.AllCount + c.Type0Count + c.Type1Count + c.Type2Count + c.Type3Count, 0);
  EXPECT_EQ(c.Reserved, 12345);
}

TEST_F(StoreTest, KeysAreComparedAsPlainText) {
  Open(World().Write());
  const char16_t* keys[] = {u"RU' OR '1'='1", u"RU\"", u"'); DROP TABLE Country; --", u"ru",
                            u"%", u"RU "};
  for (const char16_t* key : keys) {
    HVHolidaysCounts c{};
    getHolidaysINFO(key, &c);
    EXPECT_EQ(HVLastError(), HV_OK);
    EXPECT_EQ(c.AllCount, 0);
    List names, guids;
    HVStringList n = names.abi(), g = guids.abi();
    getCountresSubject(key, &n, &g);
    EXPECT_TRUE(names.items.empty());
  }
  EXPECT_EQ(CatalogError(), HV_OK);  // the table is still there
}

TEST_F(StoreTest, NullsWhileReadingKeepWhatWasAdded) {
  FixtureDb db = World();
  db.Country("XX", "", "root", 2, "1111100")
      .Sql("UPDATE Country SET CountryName = NULL WHERE Sguid = 'XX'");
  Open(db.Write());
  List names, guids;
  HVStringList n = names.abi(), g = guids.abi();
  getCountres(&n, &g);
  EXPECT_EQ(HVLastError(), HV_ERR_CONVERT);
  EXPECT_EQ(names.items.size(), 3u);
  EXPECT_EQ(guids.items.size(), 3u);
  FreeHVModul();

  FixtureDb nullGuid = World();
  nullGuid.Sql("INSERT INTO Country VALUES (NULL, 'Nowhere', 'root', 2, '1111100')");
  Open(nullGuid.Write());
  getCountres(&n, &g);
  EXPECT_EQ(HVLastError(), HV_ERR_CONVERT);
  EXPECT_EQ(names.items.size(), 4u);  // the name was added before its key failed
  EXPECT_EQ(guids.items.size(), 3u);
}

TEST_F(StoreTest, NullsInCountryOptionsAndMissingTables) {
  FixtureDb db = World();
  db.Sql("UPDATE Country SET CountryFirstDayInWeek = NULL, CountryWorkDayShifr = NULL "
         "WHERE Sguid = 'DE'");
  db.Sql("DROP TABLE HD_HolidaysNotes");
  Open(db.Write());
  HVCountryOptions o;
  std::memset(&o, 0x77, sizeof o);
  getCountryOptions(u"DE", &o);
  EXPECT_EQ(HVLastError(), HV_OK);
  EXPECT_EQ(o.FirstDayInWeek, 0);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(o.WorkDays[k], 0);

  List langs;
  langs.items = {u"kept"};
  HVStringList l = langs.abi();
  GetDiscriptionLang(&l);
  EXPECT_EQ(HVLastError(), HV_ERR_STORE);
  EXPECT_EQ(langs.items, std::vector<std::u16string>{u"kept"});  // failed to open: untouched
}

}  // namespace

namespace {

// Run by CTest with HV_DB_PASSWORD=env-secret in the environment of the process.
TEST(StoreEnvironment, PasswordReadAtLoad) {
  const char* env = std::getenv("HV_DB_PASSWORD");
  if (!env || std::string(env) != "env-secret") GTEST_SKIP() << "run with HV_DB_PASSWORD";
  std::string dir = hvtest::FixtureDb("X").Country("ZZ", "Z", "root", 2, "1111100").Write("env-secret");
  SetDBFile(hvtest::U16(dir).c_str());
  HVSetErrorDisplay(&ShowNothing, nullptr);
  createHVModul();
  HVCountryOptions o{};
  getCountryOptions(u"ZZ", &o);
  EXPECT_EQ(HVLastError(), HV_OK) << HVLastErrorMessage();
  EXPECT_EQ(o.FirstDayInWeek, 2);
  FreeHVModul();
}

}  // namespace

namespace {

// A fixture whose third page is overwritten: SQLite's quick check finds it.
std::string DamagedDirectory() {
  FixtureDb db("RU");
  db.Country("RU", "Russia", "root", 2, "1111100");
  for (int i = 0; i < 400; ++i) {
    db.Holiday("h" + std::to_string(i), 1 + i % 28, 1 + i % 12, 2000, 2040);
  }
  const std::string dir = db.Write();
  std::fstream f(dir + "holidays.hdb", std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(2 * 4096);
  const std::string junk(16, '\xff');
  f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  return dir;
}

}  // namespace

// Run once more by CTest with HV_DB_CHECK=1: the module refuses the damaged file at every
// open; without it, the file opens (the damage may stay unseen).
TEST_F(StoreTest, TheIntegrityCheckAtOpenIsASetting) {
  const char* check = std::getenv("HV_DB_CHECK");
  const bool checking = check && std::string(check) == "1";
  Open(DamagedDirectory());
  EXPECT_EQ(display_.messages.size(), checking ? 1u : 0u);
  if (checking) {
    EXPECT_NE(display_.messages[0].find("is damaged"), std::string::npos) << display_.messages[0];
    EXPECT_EQ(CatalogError(), HV_ERR_STORE);
    EXPECT_NE(std::string(HVLastErrorMessage()).find("is damaged"), std::string::npos);
  }
}
