// A holiday database that hvcal db push copied into the tables of a PostgreSQL schema,
// opened by its URI as a file is opened by its path:
//
//   postgresql://USER@HOST/DATABASE                 the schema hvcalendar
//   postgresql://USER@HOST/DATABASE?schema=NAME     another schema
//
// Load copies the schema's tables, as one snapshot, into a private SQLite file that a
// Module then reads like any holiday database; the file is unlinked as soon as it is open,
// so nothing stays behind. Version asks the server which version the schema holds now, so
// that the caller can tell a newer push from the copy it has. Not thread-safe: the caller
// serialises the calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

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
  // The version the schema holds now: its number and the time of its push. Reconnects once
  // when the connection was lost; HV_ERR_STORE when the server cannot tell.
  std::string Version();
  // A module over a copy of the schema's tables as they are now; *version names what it
  // holds.
  std::shared_ptr<Module> Load(uint64_t moduleId, std::string* version);

 private:
  // The version row, read once on the session as it is.
  std::string ReadVersion();

  std::string shown_;
  std::string schema_;
  std::unique_ptr<PgSession> session_;
};

}  // namespace hv::store
