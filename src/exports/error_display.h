// Where the library shows the one error it cannot report through the error channel:
// a database that does not open while a module object is created.
#pragma once

#include <string>

namespace hv {

// Hands the UTF-8 text to the host's display, or writes one line to standard error.
void ShowError(const std::string& utf8);

}  // namespace hv
