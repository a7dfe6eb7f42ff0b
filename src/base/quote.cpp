#include "base/quote.h"

#include <cstdint>

namespace hv {
namespace {

// The length of the valid UTF-8 character at the start of `s`, or 0.
size_t CharLength(std::string_view s) {
  const auto b = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  const auto follows = [&](size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
  const uint8_t lead = b(0);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return follows(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!follows(1) || !follows(2)) return 0;
    if (lead == 0xE0 && b(1) < 0xA0) return 0;  // overlong
    if (lead == 0xED && b(1) >= 0xA0) return 0;  // a surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!follows(1) || !follows(2) || !follows(3)) return 0;
    if (lead == 0xF0 && b(1) < 0x90) return 0;  // overlong
    if (lead == 0xF4 && b(1) >= 0x90) return 0;  // past U+10FFFF
    return 4;
  }
  return 0;
}

void AppendEscaped(std::string& out, uint8_t byte) {
  static const char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

}  // namespace

std::string Quoted(std::string_view text, size_t limit) {
  std::string out = "'";
  size_t i = 0;
  while (i < text.size()) {
    const size_t n = CharLength(text.substr(i));
    if (i + (n ? n : 1) > limit) break;
    const auto byte = static_cast<uint8_t>(text[i]);
    if (n == 0 || byte < 0x20 || byte == 0x7F) {
      AppendEscaped(out, byte);
      i += 1;
    } else {
      out.append(text, i, n);
      i += n;
    }
  }
  if (i == text.size()) return out + "'";
  return out + "\u2026' (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace hv
