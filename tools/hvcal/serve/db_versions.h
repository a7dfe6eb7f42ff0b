// The versions of the databases a server answers from, as one text that every ETag names:
// a layered calendar's answers change with its base's version as with its layer's.
#pragma once

#include <string>
#include <vector>

namespace hvcal::serve {

// One entry a database, in order: a file's size and the fingerprint of its bytes (the
// library reads a file as it was when opened, so it is read once, here); a pushed database
// is named as such, its answers' own fingerprints telling its versions apart. A file that
// cannot be read is a DataError.
std::string DatabaseVersions(const std::vector<std::string>& paths);

}  // namespace hvcal::serve
