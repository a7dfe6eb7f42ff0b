// The database password: a built-in default, replaced by HV_DB_PASSWORD when the library
// loads and by SetDBPassword at run time. It is never logged, shown or put in an error.
#pragma once

#include <string>

namespace hv::store {

const std::u16string& DBPassword();
void SetDBPassword(std::u16string password);

}  // namespace hv::store
