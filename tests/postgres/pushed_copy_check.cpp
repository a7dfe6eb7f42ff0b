// The copy of a pushed schema as the library makes it over libpq, and an exact listing of a
// copy, so that the extension's copy (through SPI) can be compared with it cell by cell.
//   pushed_copy_check copy URI PASSWORD OUT    writes the URI's schema as the file OUT
//   pushed_copy_check unfixed URI PASSWORD OUT the same copy over a session whose settings
//                                              are left as they are, which it refuses
//   pushed_copy_check dump FILE                every relation: its columns' declared types,
//                                              its rows (sorted) with each value's SQLite
//                                              type, numbers exactly; then the indexes
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "store/pg_session.h"
#include "store/pushed_database.h"

namespace {

std::string Cell(sqlite3_stmt* s, int i) {
  switch (sqlite3_column_type(s, i)) {
    case SQLITE_NULL: return "null";
    case SQLITE_INTEGER: return "integer " + std::to_string(sqlite3_column_int64(s, i));
    case SQLITE_FLOAT: {
      char text[64];
      auto end = std::to_chars(text, text + sizeof text, sqlite3_column_double(s, i)).ptr;
      return "real " + std::string(text, end);
    }
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
      return std::string(sqlite3_column_type(s, i) == SQLITE_TEXT ? "text '" : "blob '") +
             std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, i))) + "'";
    }
  }
}

struct Result {
  std::vector<std::string> columns;  // name and declared type
  std::vector<std::vector<std::string>> rows;
};

// The values as Cell gives them; `plain` gives texts as they are.
Result Run(sqlite3* db, const std::string& sql, bool plain = false) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql.c_str(), sqlite3_errmsg(db));
    std::exit(1);
  }
  Result result;
  for (int i = 0; i < sqlite3_column_count(s); ++i) {
    const char* type = sqlite3_column_decltype(s, i);
    result.columns.push_back(std::string(sqlite3_column_name(s, i)) + " " + (type ? type : "untyped"));
  }
  while (sqlite3_step(s) == SQLITE_ROW) {
    auto& row = result.rows.emplace_back();
    for (int i = 0; i < sqlite3_column_count(s); ++i) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
      row.push_back(plain ? std::string(text ? text : "") : Cell(s, i));
    }
  }
  sqlite3_finalize(s);
  return result;
}

std::string Quoted(const std::string& name) {
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string Joined(const std::vector<std::string>& cells, const char* between) {
  std::string out;
  for (size_t i = 0; i < cells.size(); ++i) out += (i ? between : "") + cells[i];
  return out;
}

int Dump(const char* file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s: cannot open\n", file);
    return 1;
  }
  for (const auto& r : Run(db, "SELECT name FROM sqlite_master WHERE type IN ('table', 'view')"
                               " AND name NOT LIKE 'sqlite_%' ORDER BY name", true).rows) {
    const Result relation = Run(db, "SELECT * FROM " + Quoted(r[0]));
    std::printf("relation %s: %s\n", r[0].c_str(), Joined(relation.columns, ", ").c_str());
    std::vector<std::string> lines;
    for (const auto& row : relation.rows) lines.push_back(Joined(row, " | "));
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines) std::printf("  %s\n", line.c_str());
  }
  for (const auto& r : Run(db, "SELECT name, tbl_name FROM sqlite_master WHERE type = 'index'"
                               " AND name NOT LIKE 'sqlite_%' ORDER BY name", true).rows) {
    std::vector<std::string> columns;
    for (const auto& c : Run(db, "PRAGMA index_info(" + Quoted(r[0]) + ")", true).rows) {
      columns.push_back(c[2]);  // seqno, cid, name
    }
    std::printf("index %s on %s: %s\n", r[0].c_str(), r[1].c_str(), Joined(columns, ", ").c_str());
  }
  sqlite3_close(db);
  return 0;
}

// The copier's queries on a session as it stands, without the copy's own settings.
class UnfixedSource : public hv::store::PushedSource {
 public:
  explicit UnfixedSource(hv::store::PgSession& session) : session_(session) {}
  void Query(const std::string& sql, const std::vector<std::string>& params,
             const Row& row) override {
    const hv::store::PgRows rows = session_.Query(sql, params);
    std::vector<const char*> cells(static_cast<size_t>(rows.Columns()));
    std::vector<size_t> lengths(cells.size());
    for (int r = 0; r < rows.Count(); ++r) {
      for (int c = 0; c < rows.Columns(); ++c) {
        cells[c] = rows.IsNull(r, c) ? nullptr : rows.Text(r, c);
        lengths[c] = rows.Length(r, c);
      }
      row(cells.size(), cells.data(), lengths.data());
    }
  }

 private:
  hv::store::PgSession& session_;
};

int CopyUnfixed(const std::string& uri, const std::string& password, const std::string& out) {
  std::optional<std::string> schema;
  hv::store::PgSession session(hv::store::UriWithoutSchema(uri, &schema), password);
  session.Run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  UnfixedSource source(session);
  hv::store::CopyPushedSchema(source, schema.value_or("hvcalendar"), out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "dump" && argc == 3) return Dump(argv[2]);
  if (mode == "copy" && argc == 5) {
    try {
      hv::store::PushedDatabase(argv[2], argv[3]).CopyTo(argv[4]);
      return 0;
    } catch (const hv::Error& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
  }
  if (mode == "unfixed" && argc == 5) {
    try {
      return CopyUnfixed(argv[2], argv[3], argv[4]);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
  }
  std::fprintf(stderr, "usage: pushed_copy_check copy|unfixed URI PASSWORD OUT | dump FILE\n");
  return 2;
}
