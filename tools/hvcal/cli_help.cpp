#include "cli_help.h"

#include <cctype>

namespace hvcal::cli {

std::string PlainFormatter::make_option_opts(const CLI::Option* opt) const {
  if (!opt->nonpositional()) return "";  // its name says what it takes
  if (!opt->get_option_text().empty()) return " " + opt->get_option_text();
  if (opt->get_type_size() == 0) return "";  // a flag
  // The value's word without the checks' descriptions the parser appends ("TEXT:FILE").
  std::string type = opt->get_type_name();
  type = type.substr(0, type.find(':'));
  return type.empty() ? "" : " " + type;
}

std::string PlainFormatter::make_option_desc(const CLI::Option* opt) const {
  std::string desc = opt->get_description();
  const std::string fallback = opt->get_default_str();
  if (!fallback.empty() && desc.find("default") == std::string::npos) {
    desc += " (default " + fallback + ")";
  }
  return desc;
}

std::string PlainFormatter::make_option_usage(const CLI::Option* opt) const {
  return opt->get_name(true, false);
}

std::string ChoiceList(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) out += i + 1 == names.size() ? " or " : ", ";
    out += names[i];
  }
  return out;
}

std::string FindChoice(const std::string& typed, const std::vector<std::string>& names,
                       size_t& index) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  for (size_t i = 0; i < names.size(); ++i) {
    if (lower(typed) == lower(names[i])) {
      index = i;
      return {};
    }
  }
  return "'" + typed + "' is not " + ChoiceList(names);
}

}  // namespace hvcal::cli
