// Reading a production-calendar XML file into a libxml2 tree, as outside input.
#pragma once

#include <libxml/tree.h>

#include <string>

#include "problems.h"

namespace hvcal::db {

// Parses `file` (a regular file of at most kMaxInputBytes) without network access and
// refuses any DOCTYPE: production-calendar XML has no DTD, so no entity is declared,
// loaded or expanded. Every error is added to `problems` as "file:line: what"; null when
// there is no well-formed document. The caller frees the document with xmlFreeDoc.
xmlDoc* ReadXmlDocument(const std::string& file, Problems& problems);

}  // namespace hvcal::db
