// The trace log: the period calculations hand it one line at each of their trace points.
// The build fixes its settings; the delivered build has it off, and HV_TRACE then
// compiles to nothing, so no trace text is ever built.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "exports/log_config.h"

namespace hv::diag {

struct LogSettings {
  bool LogEnabled = false;
  std::string LogDir;                              // UTF-8 path
  std::string LogFileName = "Log_%DateTime%.log";  // used verbatim
  bool LogTimeStamp = true;
  int32_t LogIndent = 0;
  std::u16string LogTimerText = u" Timer nul ";
};

class Logger {
 public:
  explicit Logger(LogSettings settings) : settings_(std::move(settings)) {}

  // Appends one line: "[date time] ", LogIndent dashes, the message, CR LF; "%tv%" is
  // replaced by LogTimerText. The file is opened and closed for every line. Throws
  // HV_ERR_IO when any file step fails.
  void Write(std::u16string_view message) const;

  std::string Path() const;

 private:
  LogSettings settings_;
};

inline constexpr bool kLogEnabled = HV_LOG_ENABLED_VALUE != 0;

// The library's log, with the build's settings.
void WriteLog(std::u16string_view message);

// The date and time texts of the process's locale (short date, long time).
std::u16string ShortDateText(double dateTime);
std::u16string LocalShortDateNow();
std::u16string LocalLongTimeNow();

}  // namespace hv::diag

// Hands a trace line to the log; the argument is not evaluated when the log is off.
#define HV_TRACE(message)                                           \
  do {                                                              \
    if constexpr (::hv::diag::kLogEnabled) ::hv::diag::WriteLog(message); \
  } while (0)
