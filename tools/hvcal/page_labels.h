// The words of the printable year calendar that no locale library holds ("working days",
// "day off by transfer"), for the languages the holiday data has most. Any other language
// gets the English ones, and says so.
#pragma once

#include <string>

namespace hvcal::cli {

struct PageLabels {
  const char* lang;  // the tag these are in: "en", "ru", "zh-Hant"
  const char* calendarDays;
  const char* workingDays;
  const char* daysOff;
  const char* dayOff;  // a day off by the week
  const char* holiday;
  const char* transferredOff;
  const char* transferredWork;
  const char* shortened;
  const char* partDay;
  const char* norms;        // the heading of the table of hours
  const char* weekHours;    // a row of the table: "{n}-hour week"
  const char* quarter;      // a column: "Q{n}"
  const char* half;         // "H{n}"
  const char* year;
  const char* specialDays;  // the heading of the list of holidays and transfers
  const char* provisional;  // the mark of a year whose holidays may still change
  const char* outsideData;  // the mark of a year the holiday data does not cover: "({n})" its years
  const char* noShortDays;  // the note when the database has no shortened days
};

// The labels of `lang` ("pt-BR" finds "pt", "zh-TW" the traditional Chinese ones); English
// when there are none, with found = false.
const PageLabels& LabelsFor(const std::string& lang, bool& found);
// `text` with "{n}" replaced by `n`.
std::string WithNumber(const char* text, const std::string& n);

}  // namespace hvcal::cli
