// hv_*: pushing a database into PostgreSQL, and the copy of a pushed schema that a host
// feeds with the server's rows.
#include <exception>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "exports/hv/handles.h"
#include "store/push.h"
#include "store/pushed_copy.h"
#include "store/pushed_database.h"

using hv::exports::HvGuarded;
using hv::exports::Need;
using hv::exports::NeedText;

namespace {

// The host's source as the copier's: its rows come back through a sink that keeps what
// the copier threw, so that nothing but a status crosses the host's frames.
class HostSource : public hv::store::PushedSource {
 public:
  explicit HostSource(const hv_pushed_source& source) : source_(source) {
    if (!source.query) hv::Fail(hv::ErrorKind::Argument, "NULL source query");
  }

  void Query(const std::string& sql, const std::vector<std::string>& params,
             const Row& row) override {
    std::vector<const char*> texts;
    for (const std::string& p : params) texts.push_back(p.c_str());
    Sink sink{&row, nullptr};
    const char* reason =
        source_.query(source_.self, sql.c_str(), texts.size(), texts.data(), &Sink::Take, &sink);
    if (sink.failure) std::rethrow_exception(sink.failure);
    if (reason) hv::Fail(hv::ErrorKind::Store, std::string("the server refused a query: ") + reason);
  }

 private:
  struct Sink {
    const Row* row;
    std::exception_ptr failure;
    static int32_t Take(void* self, size_t count, const char* const* cells, const size_t* lengths) {
      auto* sink = static_cast<Sink*>(self);
      if (sink->failure) return 1;
      try {
        (*sink->row)(count, cells, lengths);
        return 0;
      } catch (...) {
        sink->failure = std::current_exception();
        return 1;
      }
    }
  };
  const hv_pushed_source& source_;
};

hv_pushed_version VersionOut(const hv::store::PushedVersion& v) { return {v.number, v.pushedAt}; }

}  // namespace

extern "C" {

HV_API int32_t hv_db_is_uri(const char* path) {
  return path && hv::store::IsPostgresUri(path) ? 1 : 0;
}

HV_API hv_status hv_db_push(const char* path, const char* password, const char* uri,
                            const char* server_password, const char* schema,
                            hv_push_report* out) {
  return HvGuarded([&]() -> hv_status {
    hv_push_report& report = Need(out, "out");
    const hv::store::PushReport done = hv::store::PushDatabase(
        NeedText(path, "path"), password ? password : "", NeedText(uri, "uri"),
        server_password ? server_password : "",
        schema ? std::optional<std::string>(schema) : std::nullopt);
    report = hv_push_report{done.version, done.tables, done.rows, {}};
    done.schema.copy(report.schema, sizeof report.schema - 1);
    return HV_OK;
  });
}

HV_API hv_status hv_pushed_version_get(const hv_pushed_source* source, const char* schema,
                                       hv_pushed_version* out) {
  return HvGuarded([&]() -> hv_status {
    hv_pushed_version& version = Need(out, "out");
    HostSource host(Need(source, "source"));
    version = VersionOut(hv::store::ReadPushedVersion(host, NeedText(schema, "schema")));
    return HV_OK;
  });
}

HV_API hv_status hv_pushed_copy(const hv_pushed_source* source, const char* schema,
                                const char* path, hv_pushed_version* version) {
  return HvGuarded([&]() -> hv_status {
    hv_pushed_version& copied = Need(version, "version");
    HostSource host(Need(source, "source"));
    copied = VersionOut(hv::store::CopyPushedSchema(host, NeedText(schema, "schema"),
                                                    NeedText(path, "path")));
    return HV_OK;
  });
}

}
