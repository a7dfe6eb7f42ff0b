#include "exports/trace_log.h"

#include <errno.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "base/error.h"
#include "base/file_path.h"
#include "base/text.h"

namespace hv::diag {
namespace {

[[noreturn]] void FailIO(const std::string& step, const std::string& path) {
  Fail(ErrorKind::IO, "trace log: cannot " + step + " " + path + ": " + std::strerror(errno));
}

std::u16string Formatted(const std::tm& tm, const char* format) {
  char buffer[128];
  size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
  return FromUtf8(std::string_view(buffer, n));
}

std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
#ifdef _WIN32
  localtime_s(&tm, &now);
#else
  localtime_r(&now, &tm);
#endif
  return tm;
}

#ifdef _WIN32
// The line in the system's ANSI code page, where Windows programs read a log; characters
// it cannot hold become '?'.
std::string InLocaleCharset(const std::string& utf8) {
  const UINT codePage = GetACP();
  if (utf8.empty() || codePage == CP_UTF8) return utf8;
  const std::u16string text = FromUtf8(utf8);
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int units = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(codePage, 0, wide, units, nullptr, 0, "?", nullptr);
  if (bytes <= 0) return utf8;
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(codePage, 0, wide, units, out.data(), bytes, "?", nullptr);
  return out;
}
#else

// The character set of the environment's locale (LANG, LC_ALL, LC_CTYPE), read without
// calling setlocale: that is the host's to call, and most never do, which would leave us
// with the C locale's ASCII.
std::string EnvironmentCharset() {
  static const std::string charset = [] {
    locale_t env = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (!env) return std::string("ANSI_X3.4-1968");
    const char* name = nl_langinfo_l(CODESET, env);
    std::string out = name ? name : "";
    freelocale(env);
    return out;
  }();
  return charset;
}

// The line in the locale's character set; characters it cannot hold become '?'.
std::string InLocaleCharset(const std::string& utf8) {
  const std::string charset = EnvironmentCharset();
  if (charset.empty() || charset == "UTF-8") return utf8;
  iconv_t cd = iconv_open(charset.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return utf8;
  std::string out;
  char buffer[256];
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr);
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      out += '?';
      // Skip the rest of the UTF-8 sequence that could not be converted.
      do {
        ++in;
        --inLeft;
      } while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
    }
  }
  iconv_close(cd);
  return out;
}
#endif

}  // namespace

std::string Logger::Path() const { return settings_.LogDir + "/" + settings_.LogFileName; }

void Logger::Write(std::u16string_view message) const {
  if (!settings_.LogEnabled) return;
  const std::string path = Path();

  std::u16string line;
  if (settings_.LogTimeStamp) {
    std::u16string date = LocalShortDateNow();
    std::u16string time = LocalLongTimeNow();
    line = u"[" + date + u" " + time + u"] ";
    if (settings_.LogIndent > 0) line.append(static_cast<size_t>(settings_.LogIndent), u'-');
  }
  line += message;
  static constexpr std::u16string_view kToken = u"%tv%";
  for (size_t at = line.find(kToken); at != std::u16string::npos;
       at = line.find(kToken, at + settings_.LogTimerText.size())) {
    line.replace(at, kToken.size(), settings_.LogTimerText);
  }
  std::string bytes = InLocaleCharset(ToUtf8(line)) + "\r\n";

  if (KindOfPath(path) == PathKind::Missing) {
    std::FILE* created = OpenFile(path, "wb");
    if (!created) FailIO("create", path);
    if (std::fclose(created) != 0) FailIO("close", path);
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenFile(path, "ab"),
                                                       &std::fclose);
  if (!file) FailIO("open", path);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    FailIO("write", path);
  }
  if (std::fflush(file.get()) != 0) FailIO("flush", path);
  if (std::fclose(file.release()) != 0) FailIO("close", path);
}

void WriteLog(std::u16string_view message) {
  if constexpr (kLogEnabled) {
    static const Logger logger(LogSettings{
        true, HV_LOG_DIR_VALUE, HV_LOG_FILE_NAME_VALUE, HV_LOG_TIMESTAMP_VALUE != 0,
        HV_LOG_INDENT_VALUE, HV_LOG_TIMER_TEXT_VALUE});
    logger.Write(message);
  }
}

std::u16string ShortDateText(double dateTime) {
  // Days since 1899-12-30 to a calendar date, without the time zone.
  std::time_t seconds = static_cast<std::time_t>(std::trunc(dateTime) - 25569.0) * 86400;
  std::tm tm{};
#ifdef _WIN32
  gmtime_s(&tm, &seconds);
#else
  gmtime_r(&seconds, &tm);
#endif
  return Formatted(tm, "%x");
}

std::u16string LocalShortDateNow() { return Formatted(LocalNow(), "%x"); }

std::u16string LocalLongTimeNow() { return Formatted(LocalNow(), "%X"); }

}  // namespace hv::diag
