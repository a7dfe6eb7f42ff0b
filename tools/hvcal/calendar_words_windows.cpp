// The names of months and weekdays on Windows, from the system's locale data (NLS); English
// when it has no such locale. Countries keep the database's names: Windows names regions
// only in the language of its own interface.
#include <windows.h>

#include <string>

#include "calendar_words.h"
#include "windows_host.h"

namespace hvcal::cli {
namespace {

std::wstring Wide(const std::string& utf8) {
  const std::u8string text(utf8.begin(), utf8.end());
  return std::filesystem::path(text).wstring();
}

std::string Utf8(const std::wstring& wide) { return Utf8FromPath(std::filesystem::path(wide)); }

std::wstring LocaleText(const std::wstring& locale, LCTYPE what) {
  wchar_t buffer[128] = {};
  const int n = GetLocaleInfoEx(locale.c_str(), what, buffer, 128);
  return n > 1 ? std::wstring(buffer, static_cast<size_t>(n - 1)) : std::wstring();
}

// Month names stand lower-case in many languages ("январь"); on a calendar they are titles.
std::string Title(std::wstring text) {
  if (!text.empty()) CharUpperBuffW(text.data(), 1);
  return Utf8(text);
}

}  // namespace

CalendarWords::CalendarWords(const std::string& lang) {
  std::wstring locale = Wide(lang);
  found_ = !lang.empty() && IsValidLocaleName(locale.c_str()) &&
           !LocaleText(locale, LOCALE_SMONTHNAME1).empty();
  if (!found_) locale = L"en-US";
  tag_ = found_ ? lang : "en";
  for (int i = 0; i < 12; ++i) {
    months_[i] = Title(LocaleText(locale, LOCALE_SMONTHNAME1 + i));
    monthsShort_[i] = Title(LocaleText(locale, LOCALE_SABBREVMONTHNAME1 + i));
  }
  // Windows counts these from Monday.
  for (int i = 0; i < 7; ++i) weekdays_[i] = Title(LocaleText(locale, LOCALE_SSHORTESTDAYNAME1 + i));
}

std::string CalendarWords::Country(const std::string&, const std::string& fallback) const {
  return fallback;
}

std::string CalendarWords::DayMonth(int year, int month, int day) const {
  SYSTEMTIME date{};
  date.wYear = static_cast<WORD>(year);
  date.wMonth = static_cast<WORD>(month);
  date.wDay = static_cast<WORD>(day);
  const std::wstring locale = tag_ == "en" ? L"en-US" : Wide(tag_);
  wchar_t buffer[64] = {};
  const int n = GetDateFormatEx(locale.c_str(), 0, &date, L"d MMM", buffer, 64, nullptr);
  if (n <= 1) return std::to_string(day) + "." + std::to_string(month) + ".";
  return Utf8(std::wstring(buffer, static_cast<size_t>(n - 1)));
}

}  // namespace hvcal::cli
