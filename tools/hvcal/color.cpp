#include "color.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "cli_help.h"
#include "windows_host.h"

namespace hvcal::cli {
namespace {
enum class ColorMode { Auto, Always, Never };
ColorMode mode = ColorMode::Auto;
}  // namespace

void AddColorOption(CLI::App& app) {
  AddChoiceOption(app, "--color", mode,
                  {{"auto", ColorMode::Auto}, {"always", ColorMode::Always}, {"never", ColorMode::Never}},
                  "Colour the grids: auto (on a terminal; the default), always or never");
}

bool UseColor() {
  if (mode != ColorMode::Auto) return mode == ColorMode::Always;
  const char* noColor = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  if (noColor && *noColor) return false;
  if (term && std::strcmp(term, "dumb") == 0) return false;
  return OutputIsTerminal();
}

}  // namespace hvcal::cli
