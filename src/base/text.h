// UTF-16 <-> UTF-8 for texts that cross the interface.
#pragma once

#include <string>
#include <string_view>

namespace hv {

// A NUL-terminated UTF-16 text of the host's; NULL is the empty text.
std::u16string FromHost(const char16_t* text);

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

// Decimal digits of a number, as UTF-16.
std::u16string DecimalU16(long long value);

}  // namespace hv
