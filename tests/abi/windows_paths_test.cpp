// Windows only: paths as Windows hosts pass them (a drive letter, backslashes, a directory
// named outside the ANSI code page) reach the database through both interfaces, and the
// WideStrings of result records are oleaut32's BSTRs; PostgreSQL is not supported there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixture_db.h"
#include "hvcalendar/calendar.h"
#include "hvcalendar/hvcalendar.h"

// oleaut32's, declared here: windows.h also declares a GetVersion, which hvcalendar.h has.
extern "C" __declspec(dllimport) unsigned int __stdcall SysStringLen(char16_t*);
extern "C" __declspec(dllimport) void __stdcall SysFreeString(char16_t*);
extern "C" __declspec(dllimport) char16_t* __stdcall SysAllocStringLen(const char16_t*, unsigned int);

namespace {

namespace fs = std::filesystem;

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The calendar fixture copied into a directory of a name no ANSI code page holds.
fs::path NonAsciiDirectory() {
  const fs::path dir = fs::temp_directory_path() / fs::path(u"hv Календарь 日本 ü");
  fs::create_directories(dir);
  fs::copy_file(HV_CALENDAR_FIXTURE_DB, dir / "holidays.hdb", fs::copy_options::overwrite_existing);
  return dir;
}

std::vector<std::string> Keys(const std::string& path) {
  hv_db* db = nullptr;
  EXPECT_EQ(hv_db_open(path.c_str(), nullptr, 0, &db), HV_OK) << path << ": " << hv_last_error();
  std::vector<std::string> keys;
  size_t n = 0;
  if (db && hv_db_key_count(db, &n) == HV_OK) {
    for (size_t i = 0; i < n; ++i) {
      hv_key_info info{};
      if (hv_db_key_at(db, i, &info) == HV_OK) keys.emplace_back(info.key);
    }
  }
  hv_db_close(db);
  return keys;
}

struct List {
  std::vector<std::u16string> items;
  // HV_STDCALL: the callbacks' convention on 32-bit Windows.
  static void HV_STDCALL Clear(void* self) { static_cast<List*>(self)->items.clear(); }
  static void HV_STDCALL Add(void* self, const char16_t* text, int32_t length) {
    static_cast<List*>(self)->items.emplace_back(text, length);
  }
  HVStringList abi() { return {this, &Clear, &Add}; }
};

std::vector<std::u16string> CatalogOf(const std::u16string& directory) {
  EXPECT_TRUE(SetDBFile(directory.c_str()));
  EXPECT_TRUE(createHVModul());
  List names, keys;
  HVStringList n = names.abi(), k = keys.abi();
  getCountres(&n, &k);
  EXPECT_EQ(HVLastError(), HV_OK) << HVLastErrorMessage();
  FreeHVModul();
  return keys.items;
}

TEST(WindowsPaths, DriveLettersBackslashesAndNonAsciiNamesOpen) {
  const std::vector<std::string> original = Keys(HV_CALENDAR_FIXTURE_DB);
  ASSERT_FALSE(original.empty());
  const fs::path dir = NonAsciiDirectory();
  const std::string native = Utf8(dir / "holidays.hdb");  // C:\...\hv Календарь 日本 ü\holidays.hdb
  ASSERT_NE(native.find('\\'), std::string::npos);
  ASSERT_EQ(native[1], ':');
  std::string slashed = native;
  for (char& c : slashed) c = c == '\\' ? '/' : c;
  for (const std::string& path : {native, slashed}) EXPECT_EQ(Keys(path), original) << path;

  const std::u16string directory = dir.u16string() + u"\\";
  const std::u16string originalDirectory =
      fs::path(HV_CALENDAR_FIXTURE_DB).parent_path().u16string() + u"/";
  EXPECT_EQ(CatalogOf(directory), CatalogOf(originalDirectory));

  hv_db* db = nullptr;
  EXPECT_EQ(hv_db_open(Utf8(dir / "missing.hdb").c_str(), nullptr, 0, &db), HV_E_NOT_FOUND);
  fs::remove_all(dir);
}

// What needs libpq answers plainly that Windows has it not; the export is there all the same.
TEST(WindowsPaths, PostgresqlIsNotSupportedOnWindows) {
  hv_db* db = nullptr;
  EXPECT_EQ(hv_db_open("postgresql://user@host/db", nullptr, 0, &db), HV_E_STORE);
  EXPECT_NE(std::string(hv_last_error()).find("not supported on Windows"), std::string::npos)
      << hv_last_error();
  hv_push_report report{};
  EXPECT_EQ(hv_db_push(HV_CALENDAR_FIXTURE_DB, nullptr, "postgresql://user@host/db", nullptr,
                       nullptr, &report),
            HV_E_STORE);
  EXPECT_NE(std::string(hv_last_error()).find("not supported on Windows"), std::string::npos)
      << hv_last_error();
}

TEST(WindowsPaths, WideStringsAreBstrs) {
  char16_t* ours = HVSysAllocStringLen(u"Новый год", 9);
  ASSERT_NE(ours, nullptr);
  EXPECT_EQ(SysStringLen(ours), 9u);
  SysFreeString(ours);  // a host frees the library's string itself
  char16_t* theirs = SysAllocStringLen(u"Weihnachten", 11);
  EXPECT_EQ(HVSysStringLen(theirs), 11u);
  HVSysFreeString(theirs);  // and the library frees the host's
}

}  // namespace
