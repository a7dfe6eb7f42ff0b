// A libpq connection: statements with bound parameters, COPY, and messages that never
// show the password, whether the URI carries it or it comes apart. Throws
// std::runtime_error with the reason; its users say what failed.
#pragma once

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <vector>

namespace hv::store {

// The URI as it may be shown: its password, if any, replaced with ***.
std::string RedactedUri(const std::string& uri);
// A URI's %XX escapes decoded; a % not followed by two hex digits stays as it is.
std::string PercentDecoded(const std::string& text);

// The rows of a query, as texts.
class PgRows {
 public:
  explicit PgRows(PGresult* result) : result_(result, &PQclear) {}
  int Count() const { return PQntuples(result_.get()); }
  int Columns() const { return PQnfields(result_.get()); }
  bool IsNull(int row, int column) const { return PQgetisnull(result_.get(), row, column) != 0; }
  const char* Text(int row, int column) const { return PQgetvalue(result_.get(), row, column); }
  size_t Length(int row, int column) const {
    return static_cast<size_t>(PQgetlength(result_.get(), row, column));
  }

 private:
  std::unique_ptr<PGresult, decltype(&PQclear)> result_;
};

class PgSession {
 public:
  // Connects to a libpq URI or connection text; a non-empty password is used in place of
  // any the URI names. Throws with libpq's reason, scrubbed of the password. Unless the
  // URI says otherwise, connecting gives up after 10 s, keepalives find a dead peer, and a
  // statement ends after statementTimeoutMs; a reply that does not come within the
  // statement timeout and a margin gives the connection up (Lost, then Reconnect).
  explicit PgSession(const std::string& uri, const std::string& password = "",
                     long long statementTimeoutMs = 30000);
  ~PgSession();
  PgSession(const PgSession&) = delete;
  PgSession& operator=(const PgSession&) = delete;

  // Runs a statement with text parameters; returns the rows' first column.
  std::vector<std::string> Run(const std::string& sql, const std::vector<std::string>& params = {});
  // The same, with every column.
  PgRows Query(const std::string& sql, const std::vector<std::string>& params = {});
  // Whether the connection was lost.
  bool Lost() const { return abandoned_ || PQstatus(conn_) != CONNECTION_OK; }
  // Connects again when the connection was lost; false when that failed too.
  bool Reconnect();
  // COPY ... FROM STDIN: each call to Row sends one line of the text format. The rows go
  // in chunks, each waited for no longer than a reply is: a server that stops reading ends
  // the copy instead of holding it.
  void CopyBegin(const std::string& sql);
  void CopyRow(const std::string& line);
  void CopyEnd();

 private:
  [[noreturn]] void Fail(const std::string& doing) const;
  PGresult* Execute(const std::string& sql, const std::vector<std::string>& params);
  // Waits for the reply under way; throws and gives the connection up past the deadline.
  void AwaitReply();
  // Hands the pending rows to the connection and waits, as long as for a reply, until
  // they are sent.
  void SendCopyData();
  // Waits until the connection can send, reading what the server sends meanwhile.
  void AwaitSending(long long deadlineMs);
  static constexpr long long kReplyMarginMs = 5000;
  static constexpr size_t kCopyChunkBytes = 64 * 1024;
  PGconn* conn_ = nullptr;
  long long replyWaitMs_ = 0;  // the server's statement timeout; 0 waits without end
  bool abandoned_ = false;
  std::string copyData_;  // rows not yet handed to libpq
  std::vector<std::string> secrets_;
};

}  // namespace hv::store
