// UTF-16 <-> UTF-8 for texts that cross the interfaces: the library's one converter. The
// hv_utf8_to_utf16 / hv_utf16_to_utf8 exports hand it to hosts (hvcalendar.hpp among them).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hv {

// A NUL-terminated UTF-16 text of the host's; NULL is the empty text.
std::u16string FromHost(const char16_t* text);

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

// The same conversions into a buffer: write at most `capacity` units to `out` and return
// the length of the whole result. A broken sequence becomes U+FFFD. The result never has
// more units than kUtf16PerUtf8 (kUtf8PerUtf16) times the input's.
inline constexpr size_t kUtf16PerUtf8 = 1;
inline constexpr size_t kUtf8PerUtf16 = 3;
size_t Utf8ToUtf16(std::string_view text, char16_t* out, size_t capacity);
size_t Utf16ToUtf8(std::u16string_view text, char* out, size_t capacity);

// Decimal digits of a number, as UTF-16.
std::u16string DecimalU16(long long value);

}  // namespace hv
