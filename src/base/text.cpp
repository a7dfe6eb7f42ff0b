#include "base/text.h"

#include "hvcalendar/hvcalendar.hpp"

#include <string>

namespace hv {

std::u16string FromHost(const char16_t* text) {
  return text ? std::u16string(text) : std::u16string();
}

// The conversions hosts get from hvcalendar.hpp: one implementation for both sides.
std::string ToUtf8(std::u16string_view text) { return hvcal::ToUtf8(text); }

std::u16string FromUtf8(std::string_view text) { return hvcal::ToUtf16(text); }

std::u16string DecimalU16(long long value) {
  std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace hv
