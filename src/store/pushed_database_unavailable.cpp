// The library built without libpq: a postgresql:// URI is refused with the reason.
#include "base/error.h"
#include "store/module.h"
#include "store/push.h"
#include "store/pushed_database.h"

namespace hv::store {

class PgSession {};

namespace {

[[noreturn]] void FailWithoutLibpq() {
  Fail(ErrorKind::Store, "this build of hvcalendar cannot reach PostgreSQL (postgresql:// URIs): "
                         "it was built without libpq");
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
