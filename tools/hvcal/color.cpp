#include "color.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>

namespace hvcal::cli {
namespace {
enum class ColorMode { Auto, Always, Never };
ColorMode mode = ColorMode::Auto;
}  // namespace

void AddColorOption(CLI::App& app) {
  const std::map<std::string, ColorMode> choices{
      {"auto", ColorMode::Auto}, {"always", ColorMode::Always}, {"never", ColorMode::Never}};
  app.add_option("--color", mode, "Colour the grids: auto (a terminal), always or never")
      ->transform(CLI::CheckedTransformer(choices, CLI::ignore_case))
      ->option_text("auto|always|never");
}

bool UseColor() {
  if (mode != ColorMode::Auto) return mode == ColorMode::Always;
  const char* noColor = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  if (noColor && *noColor) return false;
  if (term && std::strcmp(term, "dumb") == 0) return false;
  return isatty(STDOUT_FILENO) != 0;
}

}  // namespace hvcal::cli
