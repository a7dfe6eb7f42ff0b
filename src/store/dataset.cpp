#include "store/dataset.h"

#include <sqlite3.h>

#include <cctype>

#include "base/error.h"
#include "base/text.h"

namespace hv::store {
namespace {

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Names compared without regard to ASCII case; inline, as it runs for every field read.
inline bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x == y) continue;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Whether an upper-case part stands in text, without regard to case.
bool Contains(std::string text, const char* part) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text.find(part) != std::string::npos;
}

// Whether a column declared as `decl` can supply a field of `kind`.
bool Compatible(FieldKind kind, const char* decl) {
  const std::string d = decl ? decl : "";
  switch (kind) {
    case FieldKind::Text:
      return Contains(d, "CHAR") || Contains(d, "TEXT") || Contains(d, "CLOB");
    case FieldKind::Integer:
      return Contains(d, "INT");
    case FieldKind::DateTime:
      return Contains(d, "REAL") || Contains(d, "DOUB") || Contains(d, "FLOA") ||
             Contains(d, "DATE") || Contains(d, "TIME");
    case FieldKind::Boolean:
      return Contains(d, "INT") || Contains(d, "BOOL");
  }
  return false;
}

const char* KindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text: return "text";
    case FieldKind::Integer: return "integer";
    case FieldKind::DateTime: return "date-time";
    case FieldKind::Boolean: return "Boolean";
  }
  return "?";
}

}  // namespace

Dataset::Dataset(Connection& connection, std::string name, std::vector<FieldDef> declared)
    : connection_(connection), name_(std::move(name)), declared_(std::move(declared)) {}

void Dataset::Close() {
  active_ = false;
  result_.reset();
  row_ = 0;
}

void Dataset::SetCommandText(std::string sql) {
  Close();
  if (sql == sql_) return;
  sql_ = std::move(sql);
  fieldsChecked_ = false;
  stmt_ = nullptr;
  lookups_.clear();
  exposed_.clear();
  prepared_.clear();
  params_.clear();
  char quote = 0;
  for (size_t i = 0; i < sql_.size(); ++i) {
    char c = sql_[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ':' && i + 1 < sql_.size() && IsNameChar(sql_[i + 1])) {
      while (i + 1 < sql_.size() && IsNameChar(sql_[i + 1])) ++i;
      prepared_ += '?';
      params_.emplace_back();
      continue;
    }
    prepared_ += c;
  }
}

Dataset::Param& Dataset::ParamAt(size_t position) {
  if (position >= params_.size()) {
    Fail(ErrorKind::Store, name_ + ": no parameter " + std::to_string(position));
  }
  return params_[position];
}

void Dataset::SetParamText(size_t position, std::u16string_view value) {
  ParamAt(position) = ToUtf8(value);
}
void Dataset::SetParamInteger(size_t position, int64_t value) { ParamAt(position) = value; }
void Dataset::SetParamDateTime(size_t position, double value) { ParamAt(position) = value; }
void Dataset::SetParamBoolean(size_t position, bool value) {
  ParamAt(position) = int64_t{value ? 1 : 0};
}

void Dataset::CheckDeclaredFields(sqlite3_stmt* stmt) const {
  const int n = sqlite3_column_count(stmt);
  for (const FieldDef& def : declared_) {
    int found = -1;
    for (int i = 0; i < n && found < 0; ++i) {
      if (SameName(sqlite3_column_name(stmt, i), def.name)) found = i;
    }
    if (found < 0) Fail(ErrorKind::Store, name_ + ": field '" + def.name + "' not found");
    const char* decl = sqlite3_column_decltype(stmt, found);
    if (!Compatible(def.kind, decl)) {
      Fail(ErrorKind::Store, name_ + ": type mismatch for field '" + def.name + "', expecting " +
                                 KindName(def.kind) + ", actual " +
                                 (decl && *decl ? decl : "untyped"));
    }
  }
}

void Dataset::Open() {
  if (active_) return;
  if (!stmt_ || stmtGeneration_ != connection_.Generation() || !connection_.Connected()) {
    stmt_ = nullptr;
    sqlite3_stmt* stmt = connection_.Prepare(prepared_);  // opens the connection if needed
    stmtGeneration_ = connection_.Generation();
    stmt_ = stmt;
  }
  if (!fieldsChecked_) {
    CheckDeclaredFields(stmt_);
    fieldsChecked_ = true;
  }
  std::shared_ptr<const ResultSet> result = connection_.Run(stmt_, params_);
  if (exposed_.size() != result->columns().size()) {
    exposed_.assign(result->columns().size(), declared_.empty());
    for (size_t i = 0; i < result->columns().size(); ++i) {
      for (const FieldDef& def : declared_) {
        if (SameName(def.name, result->columns()[i])) exposed_[i] = true;
      }
    }
  }
  result_ = std::move(result);
  row_ = 0;
  active_ = true;
}

size_t Dataset::FindColumn(std::string_view field) const {
  const auto& columns = result_->columns();
  for (size_t i = 0; i < columns.size(); ++i) {
    if (exposed_[i] && SameName(columns[i], field)) return i;
  }
  Fail(ErrorKind::Store, name_ + ": field '" + std::string(field) + "' not found");
}

size_t Dataset::ColumnIndex(std::string_view field) const {
  for (const Lookup& l : lookups_) {
    if (l.spelling == field) return l.index;
  }
  size_t index = FindColumn(field);
  if (lookups_.size() < 32) lookups_.push_back({std::string(field), index});
  return index;
}

size_t Dataset::FieldIndex(std::string_view field) const {
  if (!active_) Fail(ErrorKind::Store, name_ + ": dataset is closed");
  return ColumnIndex(field);
}

FieldValue Dataset::Field(size_t index) const {
  if (!active_) Fail(ErrorKind::Store, name_ + ": dataset is closed");
  if (Eof()) Fail(ErrorKind::Store, name_ + ": no current record");
  if (index >= result_->columns().size()) Fail(ErrorKind::Store, name_ + ": no such field");
  return FieldValue(result_->at(row_, index), result_->columns()[index]);
}

FieldValue Dataset::Field(std::string_view field) const {
  if (!active_) Fail(ErrorKind::Store, name_ + ": dataset is closed");
  if (Eof()) Fail(ErrorKind::Store, name_ + ": no current record");
  return Field(ColumnIndex(field));
}

}  // namespace hv::store
