// A libpq connection for hvcal db push: statements with bound parameters, COPY, and
// messages that never show the password the URI carries.
#pragma once

#include <libpq-fe.h>

#include <string>
#include <vector>

namespace hvcal::db {

// The URI as it may be shown: its password, if any, replaced with ***.
std::string RedactedUri(const std::string& uri);

class PgSession {
 public:
  // Connects; throws with libpq's reason, scrubbed of the password.
  explicit PgSession(const std::string& uri);
  ~PgSession();
  PgSession(const PgSession&) = delete;
  PgSession& operator=(const PgSession&) = delete;

  // Runs a statement with text parameters; returns the rows' first column.
  std::vector<std::string> Run(const std::string& sql, const std::vector<std::string>& params = {});
  // COPY ... FROM STDIN: each call to Row sends one line of the text format.
  void CopyBegin(const std::string& sql);
  void CopyRow(const std::string& line);
  void CopyEnd();

 private:
  [[noreturn]] void Fail(const std::string& doing) const;
  PGconn* conn_ = nullptr;
  std::vector<std::string> secrets_;
};

// "name" quoted as a PostgreSQL identifier.
std::string QuoteIdent(const std::string& name);

}  // namespace hvcal::db
