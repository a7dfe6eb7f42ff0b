#include "base/text.h"

#include <string>

namespace hv {
namespace {

// Appends units while there is room, and counts them all.
template <class Unit>
struct Output {
  Unit* out;
  size_t capacity;
  size_t length = 0;
  void Put(Unit u) {
    if (length < capacity) out[length] = u;
    ++length;
  }
};

}  // namespace

std::u16string FromHost(const char16_t* text) {
  return text ? std::u16string(text) : std::u16string();
}

size_t Utf8ToUtf16(std::string_view utf8, char16_t* out, size_t capacity) {
  Output<char16_t> o{out, capacity};
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    char32_t c = 0xFFFD;
    size_t extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2
                                 : (b & 0xF8) == 0xF0 ? 3 : 0;
    bool ok = b < 0x80 || extra > 0;
    if (ok) c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; ok && k <= extra; ++k) {
      if (i + k >= utf8.size() || (static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) {
        ok = false;
      } else {
        c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
      }
    }
    // Overlong forms (c0 af for '/'), surrogates and values past U+10FFFF are no
    // characters: each is replaced like any other broken sequence, one byte at a time.
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (ok && (c < kLeast[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)) ok = false;
    if (!ok) c = 0xFFFD, extra = 0;
    i += 1 + extra;
    if (c >= 0x10000) {
      c -= 0x10000;
      o.Put(static_cast<char16_t>(0xD800 + (c >> 10)));
      o.Put(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      o.Put(static_cast<char16_t>(c));
    }
  }
  return o.length;
}

size_t Utf16ToUtf8(std::u16string_view text, char* out, size_t capacity) {
  Output<char> o{out, capacity};
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      o.Put(static_cast<char>(c));
    } else if (c < 0x800) {
      o.Put(static_cast<char>(0xC0 | (c >> 6)));
      o.Put(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      o.Put(static_cast<char>(0xE0 | (c >> 12)));
      o.Put(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      o.Put(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      o.Put(static_cast<char>(0xF0 | (c >> 18)));
      o.Put(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      o.Put(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      o.Put(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return o.length;
}

std::string ToUtf8(std::u16string_view text) {
  std::string out(text.size() * kUtf8PerUtf16, '\0');
  out.resize(Utf16ToUtf8(text, out.data(), out.size()));
  return out;
}

std::u16string FromUtf8(std::string_view text) {
  // Keys and most names are ASCII: widened at once.
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return std::u16string(text.begin(), text.end());
  std::u16string out(text.size() * kUtf16PerUtf8, u'\0');
  out.resize(Utf8ToUtf16(text, out.data(), out.size()));
  return out;
}

std::u16string DecimalU16(long long value) {
  std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace hv
