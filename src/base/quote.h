// A caller's text as an error message quotes it. Messages reach logs, terminals and other
// languages' exceptions, so a quoted text is bounded, valid UTF-8 and on one line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hv {

// Enough for every key, name and convention the library knows, and for a path.
inline constexpr size_t kQuotedKeyBytes = 64;
inline constexpr size_t kQuotedPathBytes = 4096;

// 'text' when it holds at most `limit` bytes; otherwise its first `limit` bytes (cut between
// two characters), "…" and its whole length: 'xxxx…' (10000000 bytes). A byte that starts
// no valid UTF-8 character, or a control character, is shown as \xNN.
std::string Quoted(std::string_view text, size_t limit = kQuotedKeyBytes);

}  // namespace hv
