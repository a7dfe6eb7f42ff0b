// Words for the kinds and reasons of a day list.
#pragma once

#include "hvcalendar/hvcalendar.h"

namespace hvcal::cli {

inline const char* KindText(TTypeday kind) {
  switch (kind) {
    case tdWorkDay: return "working";
    case tdHoliDay: return "day off";
    case tdPreHoliday: return "pre-holiday";
  }
  return "?";
}

inline const char* ReasonText(TMyExceptionType reason) {
  switch (reason) {
    case etnone: return "week";
    case etHoliday: return "holiday";
    case etdayoff: return "transfer-off";
    case etworkday: return "transfer-work";
  }
  return "?";
}

}  // namespace hvcal::cli
