#include "source_validate.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "day_math.h"
#include "market_validate.h"

namespace hvcal::db {
namespace {

constexpr size_t kMaxIdLength = 40;

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t CodePoints(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

class Validator {
 public:
  Validator(Problems& problems, ValidateOptions options)
      : problems_(problems), options_(options) {}

  void Run(const Source& source) {
    for (const auto& region : source.regions) {
      if (!region.hasCountry) continue;
      auto [it, fresh] = keys_.emplace(region.country.key, region.country.at);
      if (!fresh) Report(region.country.at, "key " + Shown(region.country.key) +
                                                " is also defined at " + it->second);
      if (fresh) parents_.emplace(region.country.key, region.country.parent);
    }
    FindParentLoops();
    for (const auto& region : source.regions) CheckRegion(region);
  }

 private:
  // Once per place: a description read from a database may serve several regions.
  void Report(const std::string& at, std::string what) {
    if (!reported_.insert(at + '\0' + what).second) return;
    problems_.push_back({at, std::move(what)});
  }

  void CheckRegion(const Region& region) {
    if (region.hasCountry) {
      CheckCountry(region);
    } else if (!region.countryAt.empty()) {
      Report(region.countryAt, "no country row");
    }
    std::set<std::string> names;
    for (const auto& n : region.names) names.insert(n.name);
    auto checkRow = [&](const std::string& at, const std::string& id, const std::string& name) {
      if (!region.hasCountry && region.countryAt.empty()) {
        Report(at, "key " + Shown(region.key) + " is no country");
      }
      CheckId(at, id);
      if (!name.empty() && !names.count(name)) {
        Report(at, "name " + Shown(name) + " is not defined in names.csv");
      }
    };
    for (const auto& h : region.holidays) {
      checkRow(h.at, h.id, h.name);
      CheckHoliday(h);
    }
    for (const auto& e : region.exceptions) {
      checkRow(e.at, e.id, e.name);
      CheckDate(e.at, e.date);
    }
    std::map<double, std::string> shortDates;
    for (const auto& d : region.shortDays) {
      checkRow(d.at, d.id, d.name);
      CheckDate(d.at, d.date);
      auto [it, fresh] = shortDates.emplace(d.date, d.at);
      if (!fresh) Report(d.at, "a second short day on this date (the first at " + it->second + ")");
    }
    if (region.hasCoverage) CheckCoverage(region.coverage);
    std::map<int, std::string> ownRanks;
    for (const auto& k : region.keyNames) {
      if (k.text.empty() && k.own == 0) Report(k.at, "empty name of the key in a language not its own");
      if (std::string fault = LanguageCodeFault(k.lang); !fault.empty()) {
        Report(k.at, "language " + Shown(k.lang) + " " + fault);
      }
      if (k.own == 0) continue;
      auto [it, fresh] = ownRanks.emplace(k.own, k.at);
      if (!fresh) Report(k.at, "a second own language of rank " + std::to_string(k.own) + " (the first at " + it->second + ")");
    }
    if (!region.layerBase.empty()) {
      if (std::string fault = CountryKeyFault(region.layerBase); !fault.empty()) {
        Report(region.layerAt, "base " + Shown(region.layerBase) + " " + fault);
      } else if (region.layerBase == region.key) {
        Report(region.layerAt, "a layer cannot lie over its own key");
      }
    }
    for (const auto& n : region.names) {
      if (n.name.empty()) Report(n.at, "empty name");
      if (std::string fault = LanguageCodeFault(n.lang); !fault.empty()) {
        Report(n.at, "language " + Shown(n.lang) + " " + fault);
      }
    }
  }

  void CheckCountry(const Region& region) {
    const CountryRow& c = region.country;
    if (c.parent == kMarketParent) {
      if (!IsMarketKey(c.key)) Report(c.at, "key " + Shown(c.key) + " is no market code (an ISO 10383 MIC: four upper-case letters or digits)");
    } else if (std::string fault = CountryKeyFault(c.key); !fault.empty()) {
      Report(c.at, "key " + Shown(c.key) + " " + fault);
    }
    if (c.key != region.key) {
      Report(c.at, "key " + Shown(c.key) + " differs from its directory " + Shown(region.key));
    }
    bool known = keys_.count(c.parent) || (!options_.parentsInSource && IsCountryKey(c.parent));
    // A market's row stands under "market", out of the catalog of countries.
    const bool top = c.parent == "root" || c.parent == kMarketParent;
    if (!top && (c.parent == c.key || !known)) {
      Report(c.at, "parent " + Shown(c.parent) + " is no country (give root or another key)");
    } else if (auto loop = loops_.find(c.key); loop != loops_.end()) {
      Report(c.at, "parent " + Shown(c.parent) + " leads back to " + Shown(c.key) + " (" +
                       loop->second + "): every key must reach root");
    }
    if (c.week.size() != 7 || c.week.find_first_not_of("01") != std::string::npos) {
      Report(c.at, "week " + Shown(c.week) + " is not seven 0/1, Monday first");
    }
  }

  // For every key in a loop of parents, the loop as it is seen from the key
  // ("A -> B -> A"; a long one by its length). One walk over the parents, each key
  // visited once: a chain that ends at root or at a key outside the source is no loop.
  void FindParentLoops() {
    constexpr size_t kShownLoop = 6;
    std::map<std::string, int> state;  // 1: on the walk being made; 2: walked
    for (const auto& [start, unused] : parents_) {
      std::vector<std::string> walk;
      for (std::string at = start;;) {
        auto it = parents_.find(at);
        if (it == parents_.end() || state[at] == 2) break;
        if (state[at] == 1) {
          std::vector<std::string> loop(std::find(walk.begin(), walk.end(), at), walk.end());
          for (size_t i = 0; i < loop.size(); ++i) {
            std::string text = "a loop of " + std::to_string(loop.size()) + " keys";
            if (loop.size() <= kShownLoop) {
              text = loop[i];
              for (size_t k = 1; k <= loop.size(); ++k) text += " -> " + loop[(i + k) % loop.size()];
            }
            loops_[loop[i]] = text;
          }
          break;
        }
        state[at] = 1;
        walk.push_back(at);
        at = it->second;
      }
      for (const auto& key : walk) state[key] = 2;
    }
  }

  void CheckDate(const std::string& at, double date) {
    if (!(date >= DayValue(1, 1, 1) && date < DayValue(9999, 12, 31) + 1)) {
      Report(at, "the date lies outside the years 1 to 9999");
    }
  }

  void CheckCoverage(const CoverageRow& c) {
    if (c.first < 1 || c.last > 9999 || c.first > c.last) {
      Report(c.at, "covered years " + std::to_string(c.first) + " to " + std::to_string(c.last) +
                       " are not a range within 1 to 9999");
    } else if (c.provisionalFrom != 0 &&
               (c.provisionalFrom < c.first || c.provisionalFrom > c.last)) {
      Report(c.at, "provisional_from " + std::to_string(c.provisionalFrom) +
                       " lies outside the covered years");
    }
  }

  void CheckId(const std::string& at, const std::string& id) {
    if (id.empty()) {
      Report(at, "empty id");
      return;
    }
    if (CodePoints(id) > kMaxIdLength) {
      Report(at, "id " + Shown(id) + " is longer than 40 characters");
    }
    auto [it, fresh] = ids_.emplace(id, at);
    if (!fresh) Report(at, "id " + Shown(id) + " is also used at " + it->second);
  }

  void CheckHoliday(const HolidayRow& h) {
    bool years = true;
    for (int year : {h.from, h.to}) {
      if (year < 1 || year > 9999) {
        Report(h.at, "year " + std::to_string(year) + " is outside 1 to 9999");
        years = false;
      }
    }
    if (years && h.from > h.to) {
      Report(h.at, "from " + std::to_string(h.from) + " is after to " + std::to_string(h.to));
      years = false;
    }
    if (h.month < 1 || h.month > 12) {
      Report(h.at, "month " + std::to_string(h.month) + " is not 1 to 12");
    } else if (years) {
      // Only 29 February depends on the year, and any two years hold a common one.
      for (int y = h.from; y <= h.to && y < h.from + 2; ++y) {
        if (!IsDate(y, h.month, h.day)) {
          Report(h.at, "day " + std::to_string(h.day) + " of month " + std::to_string(h.month) +
                           " does not exist in " + std::to_string(y));
          break;
        }
      }
    }
    if (h.type.size() != 1 || h.type[0] < '0' || h.type[0] > '3') {
      Report(h.at, "unknown type " + Shown(h.type) + " (0, 1, 2 or 3)");
    }
  }

  Problems& problems_;
  ValidateOptions options_;
  std::map<std::string, std::string> keys_;
  std::map<std::string, std::string> parents_;  // key -> parent, of the first row of a key
  std::map<std::string, std::string> loops_;    // key -> its loop of parents
  std::map<std::string, std::string> ids_;
  std::set<std::string> reported_;
};

}  // namespace

// Plain scanners with a length limit: the texts come from files and command lines.
bool IsCountryKey(const std::string& key) {
  // Two upper-case letters, then parts of upper-case letters and digits, each after a "-".
  if (key.size() < 2 || key.size() > kMaxKeyLength) return false;
  if (!IsUpper(key[0]) || !IsUpper(key[1])) return false;
  size_t i = 2;
  while (i < key.size()) {
    if (key[i++] != '-') return false;
    size_t start = i;
    while (i < key.size() && (IsUpper(key[i]) || IsDigit(key[i]))) ++i;
    if (i == start) return false;
  }
  return true;
}

bool IsMarketKey(const std::string& key) {
  return key.size() == 4 && std::all_of(key.begin(), key.end(), [](char c) { return IsUpper(c) || IsDigit(c); });
}

bool IsLanguageCode(const std::string& code) {
  if (code.size() > kMaxLanguageLength) return false;
  // A primary language of two or three lower-case letters, then subtags of 2 to 8
  // letters or digits, each after a "-".
  size_t end = code.find('-');
  std::string_view primary = std::string_view(code).substr(0, end);
  if (primary.size() < 2 || primary.size() > 3) return false;
  for (char c : primary) {
    if (!IsLower(c)) return false;
  }
  while (end != std::string::npos) {
    size_t start = end + 1;
    end = code.find('-', start);
    std::string_view subtag = std::string_view(code).substr(start, end - start);
    if (subtag.size() < 2 || subtag.size() > 8) return false;
    for (char c : subtag) {
      if (!IsUpper(c) && !IsDigit(c) && !IsLower(c)) return false;
    }
  }
  return true;
}

std::string CountryKeyFault(const std::string& key) {
  if (key.size() > kMaxKeyLength) {
    return "is longer than " + std::to_string(kMaxKeyLength) + " characters";
  }
  return IsCountryKey(key) ? "" : "is not a country key (upper-case letters, digits, -)";
}

std::string LanguageCodeFault(const std::string& code) {
  if (code.size() > kMaxLanguageLength) {
    return "is longer than " + std::to_string(kMaxLanguageLength) + " characters";
  }
  return IsLanguageCode(code) ? "" : "is not a language code";
}

void ValidateSource(const Source& source, Problems& problems, ValidateOptions options) {
  Validator(problems, options).Run(source);
  ValidateMarkets(source, problems);
}

}  // namespace hvcal::db
