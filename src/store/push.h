// hvcal db push, for every host: a holiday database file copied into the tables of a
// PostgreSQL schema (tables and columns of the same names, lower-cased as PostgreSQL folds
// them), replacing the version there in one transaction. Rows are deleted and copied, not
// the tables dropped, so a reader sees the old version or the new one, never a mix; the
// version table (hd_version) names the version a snapshot holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hv::store {

struct PushReport {
  int64_t version = 0, tables = 0, rows = 0;
  std::string schema;
};

// The longest name PostgreSQL keeps whole: it cuts longer ones short.
inline constexpr size_t kMaxSchemaBytes = 63;

// `password` keys the file (empty: a plain one); `serverPassword`, when not empty, is used
// in place of any the URI names. The schema is `schema`, else the URI's ?schema=NAME, else
// hvcalendar. HV_ERR_ARGUMENT for a URI that is no PostgreSQL URI or names another schema,
// or a schema name longer than kMaxSchemaBytes;
// HV_ERR_STORE when the file or the server fails, never showing a password.
PushReport PushDatabase(const std::string& path, const std::string& password,
                        const std::string& uri, const std::string& serverPassword,
                        const std::optional<std::string>& schema);

}  // namespace hv::store
