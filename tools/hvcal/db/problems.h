// Problems found in input, each tied to the place it stands: "file:line" or
// "FILE: table T row N".
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace hvcal::db {

struct Problem {
  std::string at;
  std::string what;
};

using Problems = std::vector<Problem>;

inline std::string At(const std::string& file, int line) {
  return file + ":" + std::to_string(line);
}

// A text from the input as a message quotes it: a long one cut to its first characters.
inline std::string Shown(const std::string& text) {
  constexpr size_t kShown = 48;
  if (text.size() <= kShown) return "'" + text + "'";
  size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return "'" + text.substr(0, cut) + "...' (" + std::to_string(text.size()) + " bytes)";
}

inline void Print(const Problems& problems, std::ostream& out) {
  for (const auto& p : problems) out << p.at << ": " << p.what << "\n";
}

}  // namespace hvcal::db
