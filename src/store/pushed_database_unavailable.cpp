// The library built without libpq: a postgresql:// URI is refused with the reason.
#include "base/error.h"
#include "store/module.h"
#include "store/pushed_database.h"

namespace hv::store {

class PgSession {};

PushedDatabase::PushedDatabase(const std::string&, const std::string&) {
  Fail(ErrorKind::Store, "this build of hvcalendar cannot open postgresql:// URIs: it was built without libpq");
}

PushedDatabase::~PushedDatabase() = default;

std::string PushedDatabase::Version() { return {}; }

std::shared_ptr<Module> PushedDatabase::Load(uint64_t, std::string*) { return {}; }

}  // namespace hv::store
