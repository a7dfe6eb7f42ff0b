// How many terminal columns a UTF-8 text takes: East Asian wide characters two, combining
// marks none (libutf8proc's widths), so that table columns line up in every script.
#pragma once

#include <string>

namespace hvcal::cli {

size_t DisplayWidth(const std::string& utf8);
// `text` followed by spaces up to `width` columns (none when it is as wide already).
std::string PadTo(const std::string& text, size_t width);

}  // namespace hvcal::cli
