#include "calendar_words.h"

#include <memory>

#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace hvcal::cli {
namespace {

std::string Utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// Month names stand lower-case in many languages ("январь"); on a calendar they are titles.
std::string Title(icu::UnicodeString text, const icu::Locale& locale) {
  text.toTitle(nullptr, locale, U_TITLECASE_WHOLE_STRING | U_TITLECASE_NO_LOWERCASE);
  return Utf8(text);
}

// Whether ICU has names of the locale's language: for one it lacks, it falls back to the
// machine's default locale (or the root), whose language is another.
bool Known(const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  icu::DateFormatSymbols probe(locale, status);
  if (U_FAILURE(status)) return false;
  const icu::Locale valid = probe.getLocale(ULOC_VALID_LOCALE, status);
  return U_SUCCESS(status) && std::string(valid.getLanguage()) == locale.getLanguage();
}

}  // namespace

CalendarWords::CalendarWords(const std::string& lang) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(lang, status);
  found_ = !lang.empty() && U_SUCCESS(status) && !locale.isBogus() && Known(locale);
  if (!found_) locale = icu::Locale::getEnglish();
  tag_ = found_ ? lang : "en";
  status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(locale, status);
  if (U_FAILURE(status)) {
    locale = icu::Locale::getEnglish();
    status = U_ZERO_ERROR;
    symbols = icu::DateFormatSymbols(locale, status);
  }
  using Symbols = icu::DateFormatSymbols;
  int32_t n = 0;
  const icu::UnicodeString* wide = symbols.getMonths(n, Symbols::STANDALONE, Symbols::WIDE);
  for (int i = 0; i < 12 && i < n; ++i) months_[i] = Title(wide[i], locale);
  const icu::UnicodeString* shortMonths =
      symbols.getMonths(n, Symbols::STANDALONE, Symbols::ABBREVIATED);
  for (int i = 0; i < 12 && i < n; ++i) monthsShort_[i] = Title(shortMonths[i], locale);
  // ICU counts the weekdays from 1 = Sunday, with an empty entry 0.
  const icu::UnicodeString* days = symbols.getWeekdays(n, Symbols::STANDALONE, Symbols::SHORT);
  for (int iso = 1; iso <= 7; ++iso) {
    const int index = iso % 7 + 1;
    if (index < n) weekdays_[iso - 1] = Title(days[index], locale);
  }
}

std::string CalendarWords::Country(const std::string& key, const std::string& fallback) const {
  if (key.size() != 2) return fallback;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale display = icu::Locale::forLanguageTag(tag_, status);
  icu::UnicodeString name;
  icu::Locale("", key.c_str()).getDisplayCountry(U_SUCCESS(status) ? display : icu::Locale::getEnglish(), name);
  const std::string out = Utf8(name);
  // ICU gives the code back for a region it cannot name.
  return out.empty() || out == key ? fallback : out;
}

std::string CalendarWords::DayMonth(int year, int month, int day) const {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = icu::Locale::forLanguageTag(tag_, status);
  std::unique_ptr<icu::DateTimePatternGenerator> patterns(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  const icu::UnicodeString pattern =
      U_SUCCESS(status) ? patterns->getBestPattern("dMMM", status) : icu::UnicodeString();
  icu::SimpleDateFormat format(pattern, locale, status);
  icu::GregorianCalendar calendar(*icu::TimeZone::getGMT(), locale, status);
  if (U_FAILURE(status)) return std::to_string(day) + "." + std::to_string(month) + ".";
  calendar.clear();
  calendar.set(year, month - 1, day);
  format.setTimeZone(*icu::TimeZone::getGMT());
  icu::UnicodeString text;
  format.format(calendar.getTime(status), text);
  return Utf8(text);
}

}  // namespace hvcal::cli
