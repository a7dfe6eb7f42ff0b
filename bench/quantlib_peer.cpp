// The QuantLib peer (see quantlib_peer.h). Days cross as serial numbers: QuantLib counts
// from 1899-12-30, the library from 1970-01-01.
#include "quantlib_peer.h"

#include <cstring>

#include <ql/time/calendars/germany.hpp>
#include <ql/time/calendars/russia.hpp>

namespace hvbench::quantlib {
namespace {

constexpr QuantLib::Date::serial_type kEpoch = 25569;  // 1970-01-01

QuantLib::Date ToDate(hv_day d) { return QuantLib::Date(d + kEpoch); }
hv_day ToDay(const QuantLib::Date& d) { return static_cast<hv_day>(d.serialNumber() - kEpoch); }

const QuantLib::Calendar& CalendarOf(const char* key) {
  static const QuantLib::Calendar russia = QuantLib::Russia(QuantLib::Russia::Settlement);
  static const QuantLib::Calendar germany = QuantLib::Germany(QuantLib::Germany::Settlement);
  return std::strcmp(key, "RU") == 0 ? russia : germany;
}

QuantLib::BusinessDayConvention ConventionOf(hv_convention c) {
  switch (c) {
    case HV_FOLLOWING: return QuantLib::Following;
    case HV_MODIFIED_FOLLOWING: return QuantLib::ModifiedFollowing;
    case HV_PRECEDING: return QuantLib::Preceding;
    case HV_MODIFIED_PRECEDING: return QuantLib::ModifiedPreceding;
    case HV_NEAREST: return QuantLib::Nearest;
    default: return QuantLib::Unadjusted;
  }
}

}  // namespace

bool Available() { return true; }

bool HasCalendar(const char* key) {
  return std::strcmp(key, "RU") == 0 || std::strcmp(key, "DE") == 0;
}

bool IsBusinessDay(const char* key, hv_day d) { return CalendarOf(key).isBusinessDay(ToDate(d)); }

int64_t BusinessDaysBetween(const char* key, hv_day first, hv_day last) {
  return CalendarOf(key).businessDaysBetween(ToDate(first), ToDate(last), true, true);
}

hv_day Advance(const char* key, hv_day from, int64_t n) {
  return ToDay(CalendarOf(key).advance(ToDate(from), static_cast<QuantLib::Integer>(n),
                                       QuantLib::Days));
}

hv_day Adjust(const char* key, hv_day d, hv_convention c) {
  return ToDay(CalendarOf(key).adjust(ToDate(d), ConventionOf(c)));
}

}  // namespace hvbench::quantlib
