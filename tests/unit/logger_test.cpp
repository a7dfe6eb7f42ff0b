#include "exports/trace_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "base/error.h"
#include "base/text.h"

namespace hv::diag {
namespace {

namespace fs = std::filesystem;

class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("hv_log_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  LogSettings On() const {
    LogSettings s;
    s.LogEnabled = true;
    s.LogDir = dir_.string();
    return s;
  }
  std::string Contents(const std::string& name = "Log_%DateTime%.log") const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir_;
};

TEST_F(LoggerTest, OffTouchesNothing) {
  LogSettings s = On();
  s.LogEnabled = false;
  Logger(s).Write(u"anything");
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(LoggerTest, CreatesThenAppendsWithTimestampUnderTheVerbatimName) {
  Logger log(On());
  log.Write(u"first");
  EXPECT_TRUE(fs::exists(dir_ / "Log_%DateTime%.log"));
  log.Write(u"second");
  std::string text = Contents();
  std::string date = ToUtf8(LocalShortDateNow());
  std::regex line("\\[" + std::regex_replace(date, std::regex("[/.]"), "\\$&") +
                  " [0-9:]+[^\\]]*\\] first\r\n\\[[^\\]]+\\] second\r\n");
  EXPECT_TRUE(std::regex_match(text, line)) << text;
}

TEST_F(LoggerTest, IndentAndPlainLines) {
  LogSettings s = On();
  s.LogIndent = 3;
  Logger(s).Write(u"indented");
  EXPECT_NE(Contents().find("] ---indented\r\n"), std::string::npos);

  s.LogTimeStamp = false;
  s.LogFileName = "plain.log";
  Logger(s).Write(u"bare");
  EXPECT_EQ(Contents("plain.log"), "bare\r\n");
}

TEST_F(LoggerTest, TimerTokenIsReplacedCaseSensitively) {
  LogSettings s = On();
  s.LogTimeStamp = false;
  Logger log(s);
  log.Write(u"a%tv%b%tv%c");
  log.Write(u"keep %TV%");
  EXPECT_EQ(Contents(), "a Timer nul b Timer nul c\r\nkeep %TV%\r\n");
}

TEST_F(LoggerTest, UnwritablePathsRaiseIoErrors) {
  LogSettings missingDir = On();
  missingDir.LogDir = (dir_ / "no" / "such").string();
  LogSettings directory = On();
  directory.LogFileName = "taken";
  fs::create_directory(dir_ / "taken");
  for (const LogSettings& s : {missingDir, directory}) {
    try {
      Logger(s).Write(u"x");
      ADD_FAILURE() << s.LogDir << "/" << s.LogFileName;
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::IO);
    }
  }
}

// Run by CTest once more with LANG=C.UTF-8 (and under the plain C locale): the character
// set is the environment's, though nothing here calls setlocale.
TEST_F(LoggerTest, LinesTakeTheEnvironmentsCharacterSet) {
  LogSettings s = On();
  s.LogTimeStamp = false;
  const char* expect = std::getenv("HV_EXPECT_UTF8");
  if (!expect) GTEST_SKIP() << "runs with a locale set by CTest";
  Logger(s).Write(u"Кол-во");
  const bool utf8 = std::string(expect) == "1";
  EXPECT_EQ(Contents(), utf8 ? std::string("Кол-во\r\n") : std::string("?" "?" "?-" "?" "?\r\n"));
}

TEST(TraceSwitch, DeliveredBuildHasTheLogOff) { EXPECT_FALSE(kLogEnabled); }

}  // namespace
}  // namespace hv::diag
