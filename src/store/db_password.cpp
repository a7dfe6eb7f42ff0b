#include "store/db_password.h"

#include <cstdlib>

#include "base/text.h"

namespace hv::store {
namespace {

std::u16string InitialPassword() {
  if (const char* env = std::getenv("HV_DB_PASSWORD")) return FromUtf8(env);
  return u"Hx7v!pQe3$Lk9w#Nr2Ta";
}

std::u16string& Password() {
  static std::u16string password = InitialPassword();
  return password;
}

// Read the environment when the library loads, as the setting promises.
[[maybe_unused]] const bool kReadAtLoad = (Password(), true);

}  // namespace

const std::u16string& DBPassword() { return Password(); }

void SetDBPassword(std::u16string password) { Password() = std::move(password); }

}  // namespace hv::store
