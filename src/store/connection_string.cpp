#include "store/connection_string.h"

namespace hv::store {
namespace {

std::u16string Lower(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return out;
}

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && s.front() == u' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == u' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::u16string QuoteConnectionValue(std::u16string_view value) {
  bool plain = value.find(u';') == std::u16string_view::npos &&
               (value.empty() || (value.front() != u'"' && value.front() != u'\''));
  if (plain) return std::u16string(value);
  std::u16string out = u"\"";
  for (char16_t c : value) {
    if (c == u'"') out += u'"';
    out += c;
  }
  return out + u"\"";
}

ConnectionString::ConnectionString(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    size_t eq = text.find(u'=', i);
    if (eq == std::u16string_view::npos) break;
    std::u16string key = Lower(Trim(text.substr(i, eq - i)));
    size_t j = eq + 1;
    while (j < text.size() && text[j] == u' ') ++j;
    std::u16string value;
    if (j < text.size() && (text[j] == u'"' || text[j] == u'\'')) {
      char16_t quote = text[j++];
      while (j < text.size()) {
        if (text[j] == quote) {
          if (j + 1 < text.size() && text[j + 1] == quote) {
            value += quote;
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        value += text[j++];
      }
      size_t semi = text.find(u';', j);
      i = semi == std::u16string_view::npos ? text.size() : semi + 1;
    } else {
      size_t semi = text.find(u';', j);
      size_t end = semi == std::u16string_view::npos ? text.size() : semi;
      value = std::u16string(Trim(text.substr(j, end - j)));
      i = end + 1;
    }
    if (!key.empty()) values_[key] = value;
  }
}

std::u16string ConnectionString::Get(std::u16string_view key) const {
  auto it = values_.find(Lower(key));
  return it == values_.end() ? std::u16string() : it->second;
}

}  // namespace hv::store
