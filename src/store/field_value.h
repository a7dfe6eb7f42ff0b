// One value of a result row, and its conversions as the datasets' readers need them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace hv::store {

class FieldValue {
 public:
  using Storage = std::variant<std::monostate, int64_t, double, std::string>;  // text: UTF-8

  // Refers to a value held elsewhere (a dataset's current row): valid until the dataset
  // moves or closes.
  explicit FieldValue(const Storage& v, std::string_view field = {}) : value_(v), field_(field) {}

  const Storage& Raw() const { return value_; }
  bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }

  // The general value's conversions: a null, or a text that is no number, fails with
  // HV_ERR_CONVERT.
  std::u16string AsText() const;
  int64_t AsInteger() const;
  double AsDateTime() const;

  // The value read as text, then converted to an integer: an integer as it is, a null
  // (the empty text) or a text or number that is no integer fails with HV_ERR_CONVERT.
  int64_t TextAsInteger() const;

  // The lenient readers: a null gives 0 or the empty text.
  int64_t IntegerOrZero() const;
  std::u16string TextOrEmpty() const;

 private:
  const Storage& value_;
  std::string_view field_;
};

// A decimal integer text as a number; HV_ERR_CONVERT for an empty or non-numeric text.
int64_t TextToInteger(std::u16string_view text, std::string_view what = "value");

}  // namespace hv::store
