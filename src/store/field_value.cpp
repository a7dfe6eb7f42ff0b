#include "store/field_value.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/error.h"
#include "base/text.h"

namespace hv::store {
namespace {

[[noreturn]] void FailConvert(std::string_view field, const std::string& why) {
  Fail(ErrorKind::Convert,
       "field '" + std::string(field.empty() ? "value" : field) + "': " + why);
}

std::string NumberText(double v) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

bool ParseDouble(std::string_view text, double& out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

}  // namespace

int64_t TextToInteger(std::u16string_view text, std::string_view what) {
  std::string s = ToUtf8(text);
  std::string_view v = s;
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  int64_t out = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  if (v.empty() || ec != std::errc() || end != v.data() + v.size()) {
    FailConvert(what, "'" + s + "' is not a valid integer value");
  }
  return out;
}

std::u16string FieldValue::AsText() const {
  if (IsNull()) FailConvert(field_, "null cannot be converted to text");
  return TextOrEmpty();
}

int64_t FieldValue::AsInteger() const {
  if (IsNull()) FailConvert(field_, "null cannot be converted to an integer");
  if (auto* i = std::get_if<int64_t>(&value_)) return *i;
  if (auto* d = std::get_if<double>(&value_)) {
    if (!(std::fabs(*d) < 9.2e18)) FailConvert(field_, "number out of range");
    return static_cast<int64_t>(std::llround(*d));
  }
  return TextToInteger(FromUtf8(std::get<std::string>(value_)), field_);
}

double FieldValue::AsDateTime() const {
  if (IsNull()) FailConvert(field_, "null cannot be converted to a date");
  if (auto* i = std::get_if<int64_t>(&value_)) return static_cast<double>(*i);
  if (auto* d = std::get_if<double>(&value_)) return *d;
  double out;
  if (!ParseDouble(std::get<std::string>(value_), out)) {
    FailConvert(field_, "'" + std::get<std::string>(value_) + "' is not a valid date");
  }
  return out;
}

int64_t FieldValue::TextAsInteger() const {
  if (auto* i = std::get_if<int64_t>(&value_)) return *i;
  return TextToInteger(TextOrEmpty(), field_);
}

int64_t FieldValue::IntegerOrZero() const { return IsNull() ? 0 : AsInteger(); }

std::u16string FieldValue::TextOrEmpty() const {
  if (IsNull()) return {};
  if (auto* i = std::get_if<int64_t>(&value_)) return DecimalU16(*i);
  if (auto* d = std::get_if<double>(&value_)) return FromUtf8(NumberText(*d));
  return FromUtf8(std::get<std::string>(value_));
}

}  // namespace hv::store
