// What the shells' completions offer, computed from the commands themselves so that they
// never drift apart: `hvcal __complete WORD...` prints the candidates for the last word (the
// one being typed, maybe empty), a line each, or "@files" when a file name is wanted. The
// bash, zsh and fish completions only pass the words on.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace hvcal::cli {

// words[0] is the program; the last word is the one being completed.
std::vector<std::string> Candidates(CLI::App& app, const std::vector<std::string>& words);

}  // namespace hvcal::cli
