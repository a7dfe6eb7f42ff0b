#include "store/pushed_database.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "base/error.h"
#include "store/module.h"
#include "store/pg_session.h"

namespace hv::store {
namespace {

[[noreturn]] void FailStore(const std::string& shown, const std::string& reason) {
  Fail(ErrorKind::Store, "cannot read the holiday database at " + shown + ": " + reason);
}

// The copier's queries on a libpq session, the rows in UTF-8 (the session's encoding).
class SessionSource : public PushedSource {
 public:
  explicit SessionSource(PgSession& session) : session_(session) {}

  void Query(const std::string& sql, const std::vector<std::string>& params,
             const Row& row) override {
    std::optional<PgRows> rows;
    try {
      rows.emplace(session_.Query(sql, params));
    } catch (const Error&) {
      throw;
    } catch (const std::runtime_error& e) {
      Fail(ErrorKind::Store, e.what());
    }
    const int columns = rows->Columns();
    std::vector<const char*> cells(static_cast<size_t>(columns));
    std::vector<size_t> lengths(cells.size());
    for (int r = 0; r < rows->Count(); ++r) {
      for (int c = 0; c < columns; ++c) {
        cells[c] = rows->IsNull(r, c) ? nullptr : rows->Text(r, c);
        lengths[c] = rows->Length(r, c);
      }
      row(cells.size(), cells.data(), lengths.data());
    }
  }

 private:
  PgSession& session_;
};

// A file name of the temporary directory, made for the copy alone; removed when this goes
// unless the copy was opened and kept.
class CopyName {
 public:
  CopyName() {
    const char* dir = std::getenv("TMPDIR");
    path_ = std::string(dir && *dir ? dir : "/tmp") + "/hvcalendar-pushed-XXXXXX";
    const int fd = mkstemp(path_.data());
    if (fd < 0) {
      Fail(ErrorKind::IO, "cannot make a private copy of the holiday tables in " +
                              path_.substr(0, path_.rfind('/')) + ": " + std::strerror(errno));
    }
    close(fd);
  }
  ~CopyName() { unlink(path_.c_str()); }
  CopyName(const CopyName&) = delete;
  CopyName& operator=(const CopyName&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

std::string UriWithoutSchema(const std::string& uri, std::optional<std::string>* schema) {
  schema->reset();
  const size_t query = uri.find('?');
  if (query == std::string::npos) return uri;
  std::string kept;
  size_t start = query + 1;
  while (start <= uri.size()) {
    size_t end = uri.find('&', start);
    if (end == std::string::npos) end = uri.size();
    const std::string item = uri.substr(start, end - start);
    if (item.rfind("schema=", 0) == 0) {
      *schema = PercentDecoded(item.substr(7));
    } else if (!item.empty()) {
      kept += (kept.empty() ? "" : "&") + item;
    }
    start = end + 1;
  }
  return uri.substr(0, query) + (kept.empty() ? "" : "?" + kept);
}

PushedDatabase::PushedDatabase(const std::string& uri, const std::string& password)
    : shown_(RedactedUri(uri)) {
  std::optional<std::string> named;
  const std::string connect = UriWithoutSchema(uri, &named);
  schema_ = named.value_or("hvcalendar");
  if (schema_.empty()) Fail(ErrorKind::Argument, "the URI names an empty schema: " + shown_);
  try {
    session_ = std::make_unique<PgSession>(connect, password);
  } catch (const std::runtime_error& e) {
    Fail(ErrorKind::Store, e.what());
  }
}

PushedDatabase::~PushedDatabase() = default;

PushedVersion PushedDatabase::Version() {
  for (int attempt = 0;; attempt++) {
    try {
      SessionSource source(*session_);
      return ReadPushedVersion(source, schema_);
    } catch (const Error& e) {
      if (e.kind() == ErrorKind::NotFound) {
        FailStore(shown_, std::string(e.what()) + " (copy a database there with: hvcal db push FILE URI)");
      }
      if (attempt == 0 && session_->Lost() && session_->Reconnect()) continue;
      FailStore(shown_, e.what());
    }
  }
}

PushedVersion PushedDatabase::CopyTo(const std::string& path) {
  auto rollback = [this] {
    try {
      session_->Run("ROLLBACK");
    } catch (const std::runtime_error&) {  // a lost connection ends the transaction anyway
    }
  };
  // One snapshot for the version row and every table: a push commits whole or not at all.
  // No reconnecting inside it: a new connection has no snapshot.
  try {
    session_->Run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    // The copy's own settings, whatever the role or the URI set; the transaction's alone.
    std::string set = "SELECT pg_catalog.set_config('search_path', $1, true)";
    std::vector<std::string> values{CopySearchPath(schema_)};
    for (const CopySetting& setting : kCopySettings) {
      set += ", pg_catalog.set_config($" + std::to_string(values.size() + 1) + ", $" +
             std::to_string(values.size() + 2) + ", true)";
      values.insert(values.end(), {setting.name, setting.value});
    }
    session_->Run(set, values);
    SessionSource source(*session_);
    const PushedVersion version = CopyPushedSchema(source, schema_, path);
    session_->Run("COMMIT");
    return version;
  } catch (const Error& e) {
    rollback();
    if (e.kind() == ErrorKind::NotFound) {
      FailStore(shown_, std::string(e.what()) + " (copy a database there with: hvcal db push FILE URI)");
    }
    if (e.kind() == ErrorKind::Store) FailStore(shown_, e.what());
    throw;
  } catch (const std::runtime_error& e) {
    rollback();
    FailStore(shown_, e.what());
  }
}

std::shared_ptr<Module> PushedDatabase::Load(uint64_t moduleId, PushedVersion* version) {
  CopyName copy;
  *version = CopyTo(copy.Path());
  // The module opens the file now; its name goes with the copy, the open file stays.
  auto module = std::make_shared<Module>(moduleId, copy.Path(), "");
  if (module->OpenError()) Fail(ErrorKind::Store, *module->OpenError());
  return module;
}

}  // namespace hv::store
