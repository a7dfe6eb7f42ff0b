#include "source_validate.h"

#include <map>
#include <regex>
#include <set>

#include "day_math.h"

namespace hvcal::db {
namespace {

constexpr size_t kMaxIdLength = 40;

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
      if (!fresh) Report(region.country.at, "key '" + region.country.key +
                                                "' is also defined at " + it->second);
    }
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
        Report(at, "key '" + region.key + "' is no country");
      }
      CheckId(at, id);
      if (!name.empty() && !names.count(name)) {
        Report(at, "name '" + name + "' is not defined in names.csv");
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
    for (const auto& n : region.names) {
      if (n.name.empty()) Report(n.at, "empty name");
      if (!IsLanguageCode(n.lang)) Report(n.at, "language '" + n.lang + "' is not a language code");
    }
  }

  void CheckCountry(const Region& region) {
    const CountryRow& c = region.country;
    if (!IsCountryKey(c.key)) {
      Report(c.at, "key '" + c.key + "' is not a country key (upper-case letters, digits, -)");
    }
    if (c.key != region.key) {
      Report(c.at, "key '" + c.key + "' differs from its directory '" + region.key + "'");
    }
    bool known = keys_.count(c.parent) || (!options_.parentsInSource && IsCountryKey(c.parent));
    if (c.parent != "root" && (c.parent == c.key || !known)) {
      Report(c.at, "parent '" + c.parent + "' is no country (give root or another key)");
    }
    if (c.week.size() != 7 || c.week.find_first_not_of("01") != std::string::npos) {
      Report(c.at, "week '" + c.week + "' is not seven 0/1, Monday first");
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
      Report(at, "id '" + id + "' is longer than 40 characters");
    }
    auto [it, fresh] = ids_.emplace(id, at);
    if (!fresh) Report(at, "id '" + id + "' is also used at " + it->second);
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
      Report(h.at, "unknown type '" + h.type + "' (0, 1, 2 or 3)");
    }
  }

  Problems& problems_;
  ValidateOptions options_;
  std::map<std::string, std::string> keys_;
  std::map<std::string, std::string> ids_;
  std::set<std::string> reported_;
};

}  // namespace

bool IsCountryKey(const std::string& key) {
  static const std::regex pattern("[A-Z]{2}(-[A-Z0-9]+)*");
  return std::regex_match(key, pattern);
}

bool IsLanguageCode(const std::string& code) {
  static const std::regex pattern("[a-z]{2,3}(-[A-Za-z0-9]{2,8})*");
  return std::regex_match(code, pattern);
}

void ValidateSource(const Source& source, Problems& problems, ValidateOptions options) {
  Validator(problems, options).Run(source);
}

}  // namespace hvcal::db
