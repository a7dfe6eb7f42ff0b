// hv_*: the library's UTF-8 <-> UTF-16 conversion, for hosts.
#include <string_view>

#include "base/text.h"
#include "hvcalendar/calendar.h"

extern "C" {

HV_API size_t hv_utf8_to_utf16(const char* utf8, size_t length, char16_t* out, size_t capacity) {
  if (!utf8) return 0;
  return hv::Utf8ToUtf16(std::string_view(utf8, length), out, out ? capacity : 0);
}

HV_API size_t hv_utf16_to_utf8(const char16_t* utf16, size_t length, char* out, size_t capacity) {
  if (!utf16) return 0;
  return hv::Utf16ToUtf8(std::u16string_view(utf16, length), out, out ? capacity : 0);
}

}
