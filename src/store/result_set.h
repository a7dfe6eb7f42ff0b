// The rows of one query run, held whole: a static cursor with an exact record count.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "store/field_value.h"

namespace hv::store {

struct ResultSet {
  // The column names, shared by every run of the statement.
  std::shared_ptr<const std::vector<std::string>> columnNames;
  const std::vector<std::string>& columns() const { return *columnNames; }
  // The values row after row, columns().size() to a row: one block for the whole result.
  std::vector<FieldValue::Storage> cells;
  size_t rowCount = 0;

  const FieldValue::Storage& at(size_t row, size_t column) const {
    return cells[row * columnNames->size() + column];
  }
};

// A bound parameter: unset (null), text (UTF-8), integer or real.
using QueryParam = std::variant<std::monostate, std::string, int64_t, double>;

}  // namespace hv::store
