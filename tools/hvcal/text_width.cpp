#include "text_width.h"

#include <utf8proc.h>

namespace hvcal::cli {

size_t DisplayWidth(const std::string& utf8) {
  size_t width = 0;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
  utf8proc_ssize_t at = 0;
  const auto size = static_cast<utf8proc_ssize_t>(utf8.size());
  while (at < size) {
    utf8proc_int32_t code = 0;
    const utf8proc_ssize_t n = utf8proc_iterate(bytes + at, size - at, &code);
    if (n <= 0) {  // a broken byte: shown as one replacement character
      ++width;
      ++at;
      continue;
    }
    width += static_cast<size_t>(utf8proc_charwidth(code));
    at += n;
  }
  return width;
}

std::string PadTo(const std::string& text, size_t width) {
  const size_t used = DisplayWidth(text);
  return used >= width ? text : text + std::string(width - used, ' ');
}

}  // namespace hvcal::cli
