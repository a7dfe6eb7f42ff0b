// A whole file written beside its place, then renamed into it: a failure leaves neither a
// partial file nor a changed old one.
#pragma once

#include <string>

namespace hvcal::cli {

// Throws DataError naming the file when it cannot be written.
void WriteWholeFile(const std::string& path, const std::string& content);

}  // namespace hvcal::cli
