// The holiday database file: written from a source, read back for checking.
#pragma once

#include <string>

#include "source_model.h"
#include "sqlite_handle.h"

namespace hvcal::db {

// Writes `source` (already validated) as an SQLite database at `file`, encrypted in
// `cipher`'s format when `password` is not empty. The database is built in a temporary file
// beside `file` and renamed into place, so `file` is either the old one or the whole
// new one. Throws std::runtime_error on failure.
void WriteDatabase(const Source& source, const std::string& file, const std::string& password,
                   Cipher cipher = Cipher::SqlCipher3);

// Reads the four tables of `file` into a source, one region per country key; rows are
// placed as "FILE: table TABLE row N". What cannot be read or has a column of the wrong
// kind is added to `problems`.
Source ReadDatabase(const std::string& file, const std::string& password, Problems& problems);

}  // namespace hvcal::db
