// A dataset: a query text whose ":name" markers are positional parameters, run on the
// connection and read as a static cursor (the whole result is held, so the record count
// is exact).
//
//   ds.Close();
//   ds.SetCommandText("select * from HD_Holidays where (HolidaysCountry=:par1)");
//   ds.SetParamText(0, u"RU");
//   ds.Open();
//   for (ds.First(); !ds.Eof(); ds.Next()) ds.FieldAsInteger("HolidaysDay");
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "store/connection.h"
#include "store/field_value.h"
#include "store/result_set.h"

struct sqlite3;
struct sqlite3_stmt;

namespace hv::store {

enum class FieldKind { Text, Integer, DateTime, Boolean };

// A field a dataset declares in advance: opening fails when the result lacks it or
// supplies it with a column of another kind.
struct FieldDef {
  std::string name;
  FieldKind kind;
};

class Dataset {
 public:
  Dataset(Connection& connection, std::string name, std::vector<FieldDef> declared = {});

  const std::string& Name() const { return name_; }

  void Close();
  bool Active() const { return active_; }

  // Replaces the query text (closing the dataset) and derives its parameters, one per
  // ":name" marker in the order they stand.
  void SetCommandText(std::string sql);
  const std::string& CommandText() const { return sql_; }
  size_t ParamCount() const { return params_.size(); }

  void SetParamText(size_t position, std::u16string_view value);
  void SetParamInteger(size_t position, int64_t value);
  void SetParamDateTime(size_t position, double value);
  void SetParamBoolean(size_t position, bool value);

  // Runs the query with the bound values, opening the connection first when needed.
  // Throws HV_ERR_STORE for any failure of the database.
  void Open();

  int RecordCount() const { return static_cast<int>(rowCount()); }
  void First() { row_ = 0; }
  void Next() {
    if (row_ < rowCount()) ++row_;
  }
  bool Eof() const { return row_ >= rowCount(); }

  // Fields of the current row by name, without regard to case.
  int64_t FieldAsInteger(std::string_view field) const { return Field(field).IntegerOrZero(); }
  std::u16string FieldAsText(std::string_view field) const { return Field(field).TextOrEmpty(); }
  FieldValue Field(std::string_view field) const;
  // The same by position, for readers that walk many rows: FieldIndex resolves a name of
  // the open result once (HV_ERR_STORE when there is none).
  size_t FieldIndex(std::string_view field) const;
  FieldValue Field(size_t index) const;

 private:
  using Param = QueryParam;

  size_t rowCount() const { return result_ ? result_->rowCount : 0; }
  void CheckDeclaredFields(sqlite3_stmt* stmt) const;
  Param& ParamAt(size_t position);
  size_t ColumnIndex(std::string_view field) const;
  size_t FindColumn(std::string_view field) const;

  Connection& connection_;
  std::string name_;
  std::vector<FieldDef> declared_;
  std::string sql_;       // as the user wrote it
  std::string prepared_;  // with '?' for each marker
  std::vector<Param> params_;
  bool active_ = false;
  bool fieldsChecked_ = false;  // the declared fields, checked once per query text
  sqlite3_stmt* stmt_ = nullptr;  // of the query text, while the generation holds
  uint64_t stmtGeneration_ = 0;
  std::shared_ptr<const ResultSet> result_;
  std::vector<bool> exposed_;  // declared datasets expose only their declared fields
  // Names already looked up for this query text, as the caller spelled them: readers ask
  // for the same names row after row, call after call.
  struct Lookup {
    std::string spelling;
    size_t index;
  };
  mutable std::vector<Lookup> lookups_;
  size_t row_ = 0;
};

}  // namespace hv::store
