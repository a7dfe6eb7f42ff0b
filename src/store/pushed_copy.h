// The one copier of a pushed schema: the tables hvcal db push wrote into PostgreSQL, made
// again into a holiday database file that a Module reads like any other. It runs its own
// queries on a source that a host feeds: libpq for the library's postgresql:// URIs, SPI
// for the extension inside the server. Every query of one copy must see one snapshot.
//
// The queries ask for values in texts that no session setting changes (an integer's
// digits, a float's IEEE bits in hex, a numeric's digits), so both sources copy alike.
// Each column of the copy is declared INTEGER, REAL or TEXT by its PostgreSQL type, and
// each value kept as what the server holds: a number as that number, and a value that is
// no finite number (NaN, Infinity, a numeric too large for a double) as its text, which a
// reader then refuses clearly rather than reading as 0 or null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hv::store {

// The host's side: runs one read-only query and hands over its rows.
class PushedSource {
 public:
  // A row: cells[i] the i-th column's value as UTF-8 text of lengths[i] bytes, nullptr for
  // an SQL null. The texts are valid during the call only.
  using Row = std::function<void(size_t count, const char* const* cells, const size_t* lengths)>;

  virtual ~PushedSource() = default;
  // Runs `sql` with text parameters $1, $2, ... and hands each row to `row`, in order.
  // Throws hv::Error (HV_ERR_STORE) with the server's reason; what `row` throws passes.
  virtual void Query(const std::string& sql, const std::vector<std::string>& params,
                     const Row& row) = 0;
};

// The version a schema holds: its number and the time of its push in microseconds since
// 1970 UTC, as the server stores them.
struct PushedVersion {
  int64_t number = 0;
  int64_t pushedAt = 0;
  bool operator==(const PushedVersion&) const = default;
};

// The settings every query of a copy runs under, whatever the session set: the texts the
// server prints for times, intervals, floats, byte strings and money, and the view
// definitions it writes, follow them; a row a policy hides is an error, not a smaller copy.
// The host sets them for the copy alone (SET LOCAL in its own transaction, or the saved
// settings of a function call); the copy checks them first and refuses to run under others.
struct CopySetting {
  const char* name;
  const char* value;
};
inline constexpr CopySetting kCopySettings[] = {
    {"DateStyle", "ISO, MDY"},      {"TimeZone", "UTC"},
    {"IntervalStyle", "postgres"},  {"extra_float_digits", "3"},
    {"bytea_output", "hex"},        {"standard_conforming_strings", "on"},
    {"quote_all_identifiers", "off"}, {"lc_monetary", "C"},
    {"row_security", "off"},
};
// And search_path: the catalog, then the schema, so that a view's definition names the
// schema's tables as SQLite reads them; temporary tables last, never in the way.
std::string CopySearchPath(const std::string& schema);

// The schema's version. HV_ERR_NOT_FOUND when the schema holds no version table (no push
// went there); HV_ERR_STORE when it holds no single version.
PushedVersion ReadPushedVersion(PushedSource& source, const std::string& schema);

// Writes the schema's tables and views, with their plain column indexes, into a new SQLite
// file at `path` (absent, or empty), and returns the version they are. On failure nothing
// stays at `path`.
PushedVersion CopyPushedSchema(PushedSource& source, const std::string& schema,
                               const std::string& path);

// "name" quoted as an identifier (the same rule in PostgreSQL and SQLite).
std::string QuoteIdent(const std::string& name);

}  // namespace hv::store
