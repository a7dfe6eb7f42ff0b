// A holiday database that hvcal db push copied into the tables of a PostgreSQL schema,
// opened by its URI as a file is opened by its path:
//
//   postgresql://USER@HOST/DATABASE                 the schema hvcalendar
//   postgresql://USER@HOST/DATABASE?schema=NAME     another schema
//
// Load copies the schema's tables, as one snapshot, into a private SQLite file (by the
// copier the extension uses too) that a Module then reads like any holiday database; the
// file is unlinked as soon as it is open, so nothing stays behind. Version asks the server
// which version the schema holds now, so that the caller can tell a newer push from the
// copy it has. Not thread-safe: the caller serialises the calls.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "store/pushed_copy.h"

namespace hv::store {

class Module;
class PgSession;

// True for a postgresql:// or postgres:// URI.
inline bool IsPostgresUri(const std::string& path) {
  return path.rfind("postgresql://", 0) == 0 || path.rfind("postgres://", 0) == 0;
}

class PushedDatabase {
 public:
  // Connects (HV_ERR_STORE with the server's reason and never the password). A non-empty
  // password is used in place of any the URI names.
  PushedDatabase(const std::string& uri, const std::string& password);
  ~PushedDatabase();
  PushedDatabase(const PushedDatabase&) = delete;
  PushedDatabase& operator=(const PushedDatabase&) = delete;

  // The URI as it may be shown, without its password.
  const std::string& Shown() const { return shown_; }
  // The version the schema holds now. Reconnects once when the connection was lost;
  // HV_ERR_STORE when the server cannot tell.
  PushedVersion Version();
  // A module over a copy of the schema's tables as they are now; *version names what it
  // holds.
  std::shared_ptr<Module> Load(uint64_t moduleId, PushedVersion* version);
  // The copy alone, as a holiday database file at `path` (absent or empty), from one
  // snapshot; the version it holds.
  PushedVersion CopyTo(const std::string& path);

 private:
  std::string shown_;
  std::string schema_;
  std::unique_ptr<PgSession> session_;
};

// The URI without its ?schema=NAME, as libpq takes it; *schema the name, when it gives one.
std::string UriWithoutSchema(const std::string& uri, std::optional<std::string>* schema);

}  // namespace hv::store
