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

inline void Print(const Problems& problems, std::ostream& out) {
  for (const auto& p : problems) out << p.at << ": " << p.what << "\n";
}

}  // namespace hvcal::db
