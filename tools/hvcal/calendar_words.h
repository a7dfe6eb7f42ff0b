// The names of months, weekdays and countries in a language, from ICU's locale data; English
// when ICU has no data for the language (found() then says so).
#pragma once

#include <array>
#include <string>

namespace hvcal::cli {

class CalendarWords {
 public:
  // `lang` is a language tag as --lang takes it: "ru", "pt-BR", "zh-TW"; "" is English.
  explicit CalendarWords(const std::string& lang);

  // False when ICU knows no names of `lang` and these are English.
  bool found() const { return found_; }
  // The language tag the names are in: `lang`, or "en" when it was not found.
  const std::string& tag() const { return tag_; }

  // "January", "Январь": the month on its own, as a title (first letter capital).
  const std::string& Month(int month) const { return months_[month - 1]; }
  // "Jan", "янв.": for the columns of a table.
  const std::string& MonthShort(int month) const { return monthsShort_[month - 1]; }
  // "Mo", "Пн", "月": for the header of a month grid; 1 Monday .. 7 Sunday.
  const std::string& WeekdayShort(int isoWeekday) const { return weekdays_[isoWeekday - 1]; }
  // "Russia", "Россия" for an ISO 3166 code ("RU"); `fallback` for any other key or an
  // unknown code.
  std::string Country(const std::string& key, const std::string& fallback) const;
  // "1 Jan", "1 янв.", "1月1日": a day of the year as the language writes it short.
  std::string DayMonth(int year, int month, int day) const;

 private:
  bool found_ = false;
  std::string tag_;
  std::array<std::string, 12> months_, monthsShort_;
  std::array<std::string, 7> weekdays_;
};

}  // namespace hvcal::cli
