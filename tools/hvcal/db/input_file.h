// Reading an input file whole: sources, production-calendar XML and iCalendar feeds.
#pragma once

#include <cstddef>
#include <string>

namespace hvcal::db {

// No holiday file comes near this; a larger one is refused rather than read into memory.
inline constexpr size_t kMaxInputBytes = size_t{64} << 20;

// Reads the regular file `path` into `text`. A FIFO, a device or a socket (which would
// block or never end) and a file larger than kMaxInputBytes are refused: false, with the
// reason in `why`.
bool ReadInputFile(const std::string& path, std::string& text, std::string& why);

}  // namespace hvcal::db
