#include "store/row_fields.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/error.h"

namespace hv::store {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

size_t RowFields::Index(std::string_view column) const {
  const auto& columns = rows_.columns();
  for (size_t i = 0; i < columns.size(); ++i) {
    if (SameName(columns[i], column)) return i;
  }
  Fail(ErrorKind::Store, std::string(table_) + ": no column '" + std::string(column) + "'");
}

std::string TextOf(const FieldValue::Storage& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v)) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, *d);
    return ec == std::errc() ? std::string(text, end) : std::string();
  }
  return {};
}

double NumberOf(const FieldValue::Storage& v) {
  if (auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
  if (auto* d = std::get_if<double>(&v)) return *d;
  return std::numeric_limits<double>::quiet_NaN();
}

std::string Shown(const FieldValue::Storage& v) {
  if (std::holds_alternative<std::monostate>(v)) return "null";
  if (auto* s = std::get_if<std::string>(&v)) return "'" + *s + "'";
  return TextOf(v);
}

}  // namespace hv::store
