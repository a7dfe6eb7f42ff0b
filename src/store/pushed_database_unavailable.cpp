// The library built without libpq (always on Windows): a postgresql:// URI and the push are
// refused with the reason.
#include "base/error.h"
#include "store/module.h"
#include "store/push.h"
#include "store/pushed_database.h"

namespace hv::store {

class PgSession {};

namespace {

[[noreturn]] void FailWithoutLibpq() {
#ifdef _WIN32
  // Debian builds no libpq for Windows: the Windows library never has it.
  Fail(ErrorKind::Store, "PostgreSQL (postgresql:// URIs and the push) is not supported on "
                         "Windows: open the database file instead");
#else
  Fail(ErrorKind::Store, "this build of hvcalendar cannot reach PostgreSQL (postgresql:// URIs): "
                         "it was built without libpq");
#endif
}

}  // namespace

PushedDatabase::PushedDatabase(const std::string&, const std::string&) { FailWithoutLibpq(); }

PushedDatabase::~PushedDatabase() = default;

PushedVersion PushedDatabase::Version() { FailWithoutLibpq(); }

std::shared_ptr<Module> PushedDatabase::Load(uint64_t, PushedVersion*) { FailWithoutLibpq(); }

PushedVersion PushedDatabase::CopyTo(const std::string&) { FailWithoutLibpq(); }

PushReport PushDatabase(const std::string&, const std::string&, const std::string&,
                        const std::string&, const std::optional<std::string>&) {
  FailWithoutLibpq();
}

}  // namespace hv::store
