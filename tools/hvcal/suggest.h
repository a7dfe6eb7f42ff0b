// The word a user probably meant: for an unknown command or option, the closest known one.
#pragma once

#include <string>
#include <vector>

namespace hvcal::cli {

// The candidate closest to `typed` by edits (a letter added, dropped, changed or two
// swapped), when it is close enough to be a slip: at most one edit for a short word, two
// for a longer one. "" when none is.
std::string Closest(const std::string& typed, const std::vector<std::string>& candidates);

}  // namespace hvcal::cli
