// RFC 4180 CSV: a reader that keeps the line each record starts on, and a writer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hvcal::db {

struct CsvRecord {
  int line = 0;  // line the record starts on, 1-based
  std::vector<std::string> fields;
};

struct CsvError {
  int line = 0;
  std::string what;
};

struct CsvTable {
  std::vector<CsvRecord> records;  // the header first; empty lines are left out
  std::vector<CsvError> errors;    // a malformed record is reported here and left out
};

// Parses CSV text (UTF-8; a byte order mark is skipped; CR LF or LF line ends).
CsvTable ParseCsv(std::string_view text);

// One record as a CSV line ending in LF: fields quoted only when they need it.
std::string CsvLine(const std::vector<std::string>& fields);

}  // namespace hvcal::db
