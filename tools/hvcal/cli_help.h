// Help and errors as a user reads them: options with a plain word for their value
// ("--week PATTERN"), choices as a|b|c, defaults in the description, positionals by their
// names alone; a value outside a choice named with the choices ("--format: 'yaml' is not
// table, json or csv").
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace hvcal::cli {

class PlainFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* opt) const override;
  std::string make_option_desc(const CLI::Option* opt) const override;
  std::string make_option_usage(const CLI::Option* opt) const override;
};

// "table, json or csv"
std::string ChoiceList(const std::vector<std::string>& names);
// The choice `typed` names, any case; throws CLI::ValidationError-ready text otherwise.
std::string FindChoice(const std::string& typed, const std::vector<std::string>& names,
                       size_t& index);

// An option whose value is one of `choices` (any case), shown as a|b|c in the help and the
// completions.
template <class T>
CLI::Option* AddChoiceOption(CLI::App& command, const std::string& name, T& target,
                             std::vector<std::pair<std::string, T>> choices,
                             const std::string& help) {
  std::vector<std::string> names;
  for (const auto& c : choices) names.push_back(c.first);
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : "|") + n;
  CLI::Option* option = command.add_option(name, target, help);
  option->transform(CLI::Validator(
      [choices, names](std::string& value) -> std::string {
        size_t index = 0;
        const std::string fault = FindChoice(value, names, index);
        if (!fault.empty()) return fault;
        if constexpr (std::is_enum_v<T>) {
          value = std::to_string(static_cast<std::underlying_type_t<T>>(choices[index].second));
        } else {
          value = choices[index].second;
        }
        return {};
      },
      "", ""));
  option->option_text(text);
  return option;
}

}  // namespace hvcal::cli
