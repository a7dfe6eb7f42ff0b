#include "completion.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "cli_country.h"

namespace hvcal::cli {
namespace {

const char* const kFiles = "@files";

bool StartsWith(const std::string& text, const std::string& prefix, bool anyCase) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const auto a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(prefix[i]);
    if (anyCase ? std::tolower(a) != std::tolower(b) : a != b) return false;
  }
  return true;
}

std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, by)) {
    if (!part.empty()) out.push_back(part);
  }
  return out;
}

// The option of `app` (or of an app above it, whose options reach down) named `name`.
const CLI::Option* FindOption(const CLI::App* app, const std::string& name) {
  for (; app; app = app->get_parent()) {
    for (const CLI::Option* o : app->get_options()) {
      if (o->nonpositional() && o->check_name(name)) return o;
    }
  }
  return nullptr;
}

bool TakesValue(const CLI::Option* o) { return o->get_type_size() != 0; }

struct Typed {
  CLI::App* app = nullptr;
  size_t positional = 0;          // words given to the app's positionals so far
  const CLI::Option* valueOf = nullptr;  // the option the last word is the value of
  std::string db;                 // --db, for keys and languages
};

Typed Walk(CLI::App& root, const std::vector<std::string>& words) {
  Typed t;
  t.app = &root;
  for (size_t i = 1; i + 1 < words.size(); ++i) {
    const std::string& w = words[i];
    if (t.valueOf) {
      if (t.valueOf->check_name("--db")) t.db = w;
      t.valueOf = nullptr;
      continue;
    }
    // An option; "-1" (a negative amount) is a positional.
    if (w.size() > 1 && w[0] == '-' && !std::isdigit(static_cast<unsigned char>(w[1]))) {
      const size_t eq = w.find('=');
      const CLI::Option* o = FindOption(t.app, w.substr(0, eq));
      if (o && TakesValue(o) && eq == std::string::npos) t.valueOf = o;
      if (o && eq != std::string::npos && o->check_name("--db")) t.db = w.substr(eq + 1);
      continue;
    }
    if (t.positional == 0) {
      bool entered = false;
      for (CLI::App* sub : t.app->get_subcommands({})) {
        if (sub->check_name(w)) {
          t.app = sub;
          entered = true;
          break;
        }
      }
      if (entered) continue;
    }
    ++t.positional;
  }
  return t;
}

std::vector<std::string> Keys(const std::string& db, const std::string& typed) {
  std::vector<std::string> out;
  try {
    const hvcalendar::Database database = OpenDatabase(db);
    // A country's regions once its key and the dash are typed; else the countries.
    const size_t dash = typed.find('-');
    for (const hvcalendar::KeyInfo& k : database.Keys()) {
      const bool wanted = dash == std::string::npos
                              ? k.parent.empty()
                              : StartsWith(k.key, typed.substr(0, dash + 1), true);
      if (wanted) out.push_back(k.key);
    }
  } catch (const std::exception&) {
  }
  return out;
}

std::vector<std::string> Languages(const std::string& db) {
  try {
    return OpenDatabase(db).Languages();
  } catch (const std::exception&) {
    return {};
  }
}

std::vector<std::string> ValuesOf(const CLI::Option* o, const std::string& db) {
  if (o->check_name("--lang")) return Languages(db);
  if (o->check_name("--convention")) {
    std::vector<std::string> out;
    for (hvcalendar::Convention c : hvcalendar::Conventions()) out.emplace_back(hvcalendar::Name(c));
    return out;
  }
  if (o->check_name("--first-day-of-week")) return {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
  const std::string text = o->get_option_text();
  if (text.find('|') != std::string::npos) return Split(text, '|');
  const std::string type = o->get_type_name();
  if (type.find("FILE") != std::string::npos || type.find("DIR") != std::string::npos ||
      o->check_name("--output") || o->check_name("--db")) {
    return {kFiles};
  }
  return {};
}

// What the positional word number `index` of `app` takes, by the positional's name:
// "COUNTRY YEAR|FROM TO" -> COUNTRY, then YEAR or FROM, then TO.
std::vector<std::string> PositionalValues(const CLI::App* app, size_t index, const std::string& db,
                                          const std::string& typed) {
  std::vector<std::string> roles;
  for (const CLI::Option* o : app->get_options()) {
    if (o->nonpositional()) continue;
    for (const std::string& r : Split(o->get_name(true, false), ' ')) roles.push_back(r);
  }
  if (roles.empty()) return {};
  const std::vector<std::string> role = Split(roles[std::min(index, roles.size() - 1)], '|');
  auto is = [&](const char* name) { return std::find(role.begin(), role.end(), name) != role.end(); };
  if (index >= roles.size() && !is("SOURCE") && !is("FILE")) return {};
  if (is("COUNTRY") || is("KEY") || is("PARENT")) return Keys(db, typed);
  if (is("UNIT")) return {"days", "workdays", "daysoff", "weeks", "months", "years"};
  if (is("FROM") || is("TO") || is("DATE")) return {"today"};
  if (is("FILE") || is("SOURCE")) return {kFiles};
  return {};
}

}  // namespace

std::vector<std::string> Candidates(CLI::App& app, const std::vector<std::string>& words) {
  if (words.empty()) return {};
  const Typed t = Walk(app, words);
  const std::string& typed = words.back();
  std::vector<std::string> all;
  bool anyCase = false;
  if (t.valueOf) {
    all = ValuesOf(t.valueOf, t.db);
  } else if (typed.size() > 0 && typed[0] == '-') {
    for (const CLI::App* a = t.app; a; a = a->get_parent()) {
      for (const CLI::Option* o : a->get_options()) {
        if (a != t.app && o->check_name("--help")) continue;
        for (const std::string& n : o->get_lnames()) all.push_back("--" + n);
      }
    }
  } else {
    if (t.positional == 0) {
      for (const CLI::App* sub : t.app->get_subcommands({})) {
        if (!sub->get_group().empty()) all.push_back(sub->get_name());
      }
    }
    if (all.empty()) {
      all = PositionalValues(t.app, t.positional, t.db, typed);
      anyCase = true;
    }
  }
  if (all.size() == 1 && all[0] == kFiles) return all;
  std::vector<std::string> out;
  for (const std::string& c : all) {
    if (StartsWith(c, typed, anyCase) && std::find(out.begin(), out.end(), c) == out.end()) {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace hvcal::cli
