// The columns and values of a query's rows as the modern readers take them: columns found
// by name without regard to case, values as UTF-8 texts and numbers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "store/result_set.h"

namespace hv::store {

class RowFields {
 public:
  // `table` names the rows in errors.
  RowFields(const ResultSet& rows, std::string_view table) : rows_(rows), table_(table) {}
  // HV_ERR_STORE when the rows have no such column.
  size_t Index(std::string_view column) const;

 private:
  const ResultSet& rows_;
  std::string_view table_;
};

// A value as text: a number's digits, "" for a null.
std::string TextOf(const FieldValue::Storage& v);
// A number as a double; NaN for a null or a text.
double NumberOf(const FieldValue::Storage& v);
// A value as a message shows it: 'text', a number's digits, or null.
std::string Shown(const FieldValue::Storage& v);

}  // namespace hv::store
