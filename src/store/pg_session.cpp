#include "store/pg_session.h"

#include <poll.h>

#include <chrono>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <memory>
#include <stdexcept>

namespace hv::store {
namespace {

// The password's spans in the text itself: user:PASSWORD@ and password=VALUE.
std::vector<std::pair<size_t, size_t>> PasswordSpans(const std::string& uri) {
  std::vector<std::pair<size_t, size_t>> spans;
  size_t scheme = uri.find("://");
  if (scheme != std::string::npos) {
    size_t start = scheme + 3;
    size_t end = uri.find_first_of("/?#", start);
    std::string authority = uri.substr(start, end == std::string::npos ? end : end - start);
    size_t at = authority.rfind('@');
    size_t colon = authority.find(':');
    if (at != std::string::npos && colon != std::string::npos && colon < at) {
      spans.emplace_back(start + colon + 1, at - colon - 1);
    }
  }
  for (size_t p = uri.find("password="); p != std::string::npos; p = uri.find("password=", p + 1)) {
    size_t value = p + 9;
    size_t end = uri.find_first_of("& ", value);
    spans.emplace_back(value, (end == std::string::npos ? uri.size() : end) - value);
  }
  return spans;
}

std::string Scrubbed(std::string text, const std::vector<std::string>& secrets) {
  for (const std::string& secret : secrets) {
    for (size_t p = text.find(secret); p != std::string::npos; p = text.find(secret, p + 3)) {
      text.replace(p, secret.size(), "***");
    }
  }
  return text;
}

}  // namespace

std::string PercentDecoded(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    unsigned value = 0;
    if (s[i] == '%' && i + 2 < s.size() &&
        std::from_chars(s.data() + i + 1, s.data() + i + 3, value, 16).ptr == s.data() + i + 3) {
      out += static_cast<char>(value);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string RedactedUri(const std::string& uri) {
  std::string out = uri;
  auto spans = PasswordSpans(uri);
  for (auto it = spans.rbegin(); it != spans.rend(); ++it) out.replace(it->first, it->second, "***");
  return out;
}

PgSession::PgSession(const std::string& uri, const std::string& password,
                     long long statementTimeoutMs) {
  for (auto [start, length] : PasswordSpans(uri)) {
    std::string raw = uri.substr(start, length);
    if (!raw.empty()) secrets_.push_back(raw);
    if (std::string plain = PercentDecoded(raw); !plain.empty() && plain != raw) secrets_.push_back(plain);
  }
  if (!password.empty()) secrets_.push_back(password);
  char* error = nullptr;
  if (PQconninfoOption* options = PQconninfoParse(uri.c_str(), &error)) {
    for (PQconninfoOption* o = options; o->keyword; o++) {
      if (std::string(o->keyword) == "password" && o->val && *o->val) secrets_.push_back(o->val);
    }
    PQconninfoFree(options);
  }
  std::string where = "cannot connect to " + RedactedUri(uri) + ": ";
  if (error) {
    std::string reason = Scrubbed(error, secrets_);
    PQfreemem(error);
    throw std::runtime_error(where + reason);
  }
  // Defaults the URI may override come before dbname, since the URI expands in its place
  // and what comes after it wins: a connection that ends instead of hanging (connect
  // timeout, keepalives, a statement timeout); after it, texts in UTF-8 whatever the
  // server's encoding (kept when libpq connects again), and a password given apart.
  const std::string options = "-c statement_timeout=" + std::to_string(statementTimeoutMs);
  const char* keywords[] = {"connect_timeout", "keepalives", "keepalives_idle",
                            "keepalives_interval", "keepalives_count", "options", "dbname",
                            "client_encoding", password.empty() ? nullptr : "password", nullptr};
  const char* values[] = {"10", "1", "30", "10", "3", options.c_str(), uri.c_str(), "UTF8",
                          password.empty() ? nullptr : password.c_str(), nullptr};
  conn_ = PQconnectdbParams(keywords, values, 1);
  if (PQstatus(conn_) != CONNECTION_OK) {
    std::string reason = Scrubbed(PQerrorMessage(conn_), secrets_);
    while (!reason.empty() && reason.back() == '\n') reason.pop_back();
    PQfinish(conn_);
    conn_ = nullptr;
    throw std::runtime_error(where + reason);
  }
  // The server's notices (a table that already exists, ...) are not the host's to read.
  PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
  // The server ends a statement after its timeout; a server or a path that stops answering
  // cannot, so the client waits that long and a margin more, then gives the connection up.
  try {
    std::vector<std::string> timeout =
        Run("SELECT setting FROM pg_catalog.pg_settings"
            " WHERE name OPERATOR(pg_catalog.=) 'statement_timeout'");
    if (!timeout.empty()) replyWaitMs_ = std::stoll(timeout[0]);
  } catch (const std::exception&) {
    PQfinish(conn_);
    conn_ = nullptr;
    throw std::runtime_error(where + "the server did not say its statement timeout");
  }
}

PgSession::~PgSession() { PQfinish(conn_); }

void PgSession::Fail(const std::string& doing) const {
  std::string reason = Scrubbed(PQerrorMessage(conn_), secrets_);
  while (!reason.empty() && reason.back() == '\n') reason.pop_back();
  throw std::runtime_error(doing + ": " + reason);
}

void PgSession::AwaitReply() {
  using Clock = std::chrono::steady_clock;
  const bool bounded = replyWaitMs_ > 0;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(replyWaitMs_ + kReplyMarginMs);
  while (PQisBusy(conn_)) {
    int waitMs = -1;
    if (bounded) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      waitMs = static_cast<int>(std::max<long long>(0, left.count()));
    }
    pollfd fd{PQsocket(conn_), POLLIN, 0};
    int ready = poll(&fd, 1, waitMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      abandoned_ = true;
      throw std::runtime_error("the database did not answer in time");
    }
    if (ready < 0 || PQconsumeInput(conn_) == 0) Fail("the connection failed");
  }
}

PGresult* PgSession::Execute(const std::string& sql, const std::vector<std::string>& params) {
  if (abandoned_) throw std::runtime_error("the connection was given up after a timeout");
  std::vector<const char*> values;
  for (const std::string& p : params) values.push_back(p.c_str());
  if (PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                        values.data(), nullptr, nullptr, 0) == 0) {
    Fail("the database refused it");
  }
  AwaitReply();
  PGresult* result = PQgetResult(conn_);
  while (PGresult* rest = PQgetResult(conn_)) PQclear(rest);
  ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    PQclear(result);
    Fail("the database refused it");
  }
  return result;
}

std::vector<std::string> PgSession::Run(const std::string& sql,
                                        const std::vector<std::string>& params) {
  PgRows result(Execute(sql, params));
  std::vector<std::string> rows;
  for (int i = 0; i < result.Count(); i++) rows.emplace_back(result.IsNull(i, 0) ? "" : result.Text(i, 0));
  return rows;
}

PgRows PgSession::Query(const std::string& sql, const std::vector<std::string>& params) {
  return PgRows(Execute(sql, params));
}

bool PgSession::Reconnect() {
  if (!Lost()) return true;
  abandoned_ = false;
  PQreset(conn_);
  return PQstatus(conn_) == CONNECTION_OK;
}

void PgSession::CopyBegin(const std::string& sql) {
  if (abandoned_) throw std::runtime_error("the connection was given up after a timeout");
  if (PQsendQuery(conn_, sql.c_str()) == 0) Fail("the database refused the copy");
  AwaitReply();
  std::unique_ptr<PGresult, decltype(&PQclear)> result(PQgetResult(conn_), &PQclear);
  if (PQresultStatus(result.get()) != PGRES_COPY_IN) Fail("the database refused the copy");
  // Non-blocking while the rows go, so that a send that cannot go on waits in poll.
  if (PQsetnonblocking(conn_, 1) != 0) Fail("copy");
  copyData_.clear();
}

void PgSession::CopyRow(const std::string& line) {
  copyData_ += line;
  if (copyData_.size() >= kCopyChunkBytes) SendCopyData();
}

void PgSession::SendCopyData() {
  if (!copyData_.empty()) {
    // Non-blocking, libpq queues the data whole (or fails): it never returns 0 for it.
    if (PQputCopyData(conn_, copyData_.data(), static_cast<int>(copyData_.size())) != 1) Fail("copy");
    copyData_.clear();
  }
  for (;;) {
    const int left = PQflush(conn_);
    if (left == 0) return;
    if (left < 0) Fail("copy");
    AwaitSending(replyWaitMs_);
  }
}

void PgSession::AwaitSending(long long waitMs) {
  using Clock = std::chrono::steady_clock;
  const bool bounded = waitMs > 0;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs + kReplyMarginMs);
  for (;;) {
    int pollMs = -1;
    if (bounded) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      pollMs = static_cast<int>(std::max<long long>(0, left.count()));
    }
    pollfd fd{PQsocket(conn_), POLLIN | POLLOUT, 0};
    const int ready = poll(&fd, 1, pollMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      abandoned_ = true;
      throw std::runtime_error("the database did not take the rows in time");
    }
    if (ready < 0 || ((fd.revents & POLLIN) && PQconsumeInput(conn_) == 0)) Fail("copy");
    if (fd.revents & (POLLOUT | POLLERR | POLLHUP)) return;
  }
}

void PgSession::CopyEnd() {
  SendCopyData();
  for (;;) {
    const int ended = PQputCopyEnd(conn_, nullptr);
    if (ended == 1) break;
    if (ended < 0) Fail("copy");
    AwaitSending(replyWaitMs_);
  }
  SendCopyData();
  if (PQsetnonblocking(conn_, 0) != 0) Fail("copy");
  AwaitReply();
  std::unique_ptr<PGresult, decltype(&PQclear)> result(PQgetResult(conn_), &PQclear);
  if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) Fail("the database refused the rows");
  while (PGresult* rest = PQgetResult(conn_)) PQclear(rest);
}

}  // namespace hv::store
