// Production-calendar XML: <calendar year lang country>, <holidays><holiday id title/>,
// <days><day d="MM.DD" t="1|2|3" h="holiday id" f="MM.DD"/>.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <tuple>

#include "day_math.h"
#include "import_common.h"
#include "importers.h"
#include "source_validate.h"
#include "xml_document.h"

namespace hvcal::db {
namespace {

using Texts = NameTable::Texts;

struct Occurrence {  // a year in which a holiday falls on its day and month
  std::string at;
};

struct DayOff {  // a dated exception
  std::string at;
  bool work = false;
  std::string holiday;  // the id of the holiday it belongs to, if any
};

struct CountryFacts {
  std::string at;
  // (holiday id, month, day) -> year -> where it was seen
  std::map<std::tuple<std::string, int, int>, std::map<int, Occurrence>> holidays;
  // year -> holiday id -> lang -> title
  std::map<int, std::map<std::string, Texts>> titles;
  std::map<std::tuple<int, int, int>, DayOff> exceptions;
  std::set<std::tuple<int, int, int>> shortened;  // (year, month, day), one hour shorter
  std::set<int> years;
};

// The format's shortened days are one hour shorter (the Russian and Belarusian rule).
constexpr double kShortenedHours = 1;

std::optional<std::string> Attr(xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (!value) return std::nullopt;
  std::string text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

std::string UpperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; });
  return text;
}

bool Named(xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE &&
         xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// "MM.DD" as month and day; false when it is not written so.
bool MonthDay(const std::string& text, int& month, int& day) {
  static const std::regex pattern(R"((\d{2})\.(\d{2}))");
  std::smatch m;
  if (!std::regex_match(text, m, pattern)) return false;
  month = std::stoi(m[1]);
  day = std::stoi(m[2]);
  return true;
}

class FileReader {
 public:
  FileReader(const std::string& file, const std::string& country,
             std::map<std::string, CountryFacts>& countries, Problems& problems)
      : file_(file), country_(country), countries_(countries), problems_(problems) {}

  void Run() {
    size_t before = problems_.size();
    xmlDoc* doc = ReadXmlDocument(file_, problems_);
    if (!doc) {
      if (problems_.size() == before) problems_.push_back({At(file_, 1), "cannot be read"});
      return;
    }
    ReadCalendar(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
  }

 private:
  std::string AtNode(xmlNode* node) const {
    return At(file_, static_cast<int>(xmlGetLineNo(node)));
  }
  void Report(xmlNode* node, std::string what) { problems_.push_back({AtNode(node), what}); }

  void ReadCalendar(xmlNode* root) {
    if (!root || !Named(root, "calendar")) {
      problems_.push_back({root ? AtNode(root) : At(file_, 1), "the root element is not calendar"});
      return;
    }
    auto yearText = Attr(root, "year");
    auto lang = Attr(root, "lang");
    auto country = Attr(root, "country");
    int year = yearText ? ParseNumber(*yearText).value_or(0) : 0;
    bool ok = true;
    if (year < 1 || year > 9999) {
      Report(root, "year '" + yearText.value_or("") + "' is not a year from 1 to 9999");
      ok = false;
    }
    if (!lang || !IsLanguageCode(*lang)) {
      Report(root, "lang '" + lang.value_or("") + "' is not a language code");
      ok = false;
    }
    // The editions from 2024 on name no country: --country gives it.
    std::string key = UpperCase(country.value_or(country_));
    if (!country && country_.empty()) {
      Report(root, "the file names no country: give it with --country");
      ok = false;
    } else if (!IsCountryKey(key)) {
      Report(root, "country '" + country.value_or(country_) + "' is not an ISO 3166 code");
      ok = false;
    } else if (country && !country_.empty() && key != UpperCase(country_)) {
      Report(root, "country '" + *country + "' disagrees with --country " + country_);
      ok = false;
    }
    if (!ok) return;
    year_ = year;
    lang_ = *lang;
    facts_ = &countries_[key];
    if (facts_->at.empty()) facts_->at = AtNode(root);
    facts_->years.insert(year);
    for (xmlNode* n = root->children; n; n = n->next) {
      if (Named(n, "holidays")) ReadHolidays(n);
    }
    for (xmlNode* n = root->children; n; n = n->next) {
      if (Named(n, "days")) ReadDays(n);
    }
  }

  void ReadHolidays(xmlNode* list) {
    for (xmlNode* n = list->children; n; n = n->next) {
      if (!Named(n, "holiday")) continue;
      auto id = Attr(n, "id");
      auto title = Attr(n, "title");
      if (!id || id->empty()) {
        Report(n, "a holiday without id");
        continue;
      }
      if (!fileHolidays_.insert(*id).second) Report(n, "holiday id '" + *id + "' stands twice");
      if (title && !title->empty()) facts_->titles[year_][*id][lang_] = *title;
    }
  }

  void ReadDays(xmlNode* list) {
    for (xmlNode* n = list->children; n; n = n->next) {
      if (Named(n, "day")) ReadDay(n);
    }
  }

  void ReadDay(xmlNode* n) {
    auto d = Attr(n, "d");
    auto t = Attr(n, "t");
    auto h = Attr(n, "h");
    auto f = Attr(n, "f");
    int month = 0, day = 0;
    bool ok = true;
    if (!d || !MonthDay(*d, month, day) || !IsDate(year_, month, day)) {
      Report(n, "d '" + d.value_or("") + "' is no day of " + std::to_string(year_) + " (MM.DD)");
      ok = false;
    }
    if (t != "1" && t != "2" && t != "3") {
      Report(n, "unknown t '" + t.value_or("") + "' (1 day off, 2 shortened, 3 working day)");
      ok = false;
    }
    if (h && !fileHolidays_.count(*h)) {
      Report(n, "h '" + *h + "' names no holiday of this file");
      ok = false;
    }
    if (f) {
      int fromMonth = 0, fromDay = 0;
      if (!MonthDay(*f, fromMonth, fromDay) || !IsDate(2000, fromMonth, fromDay)) {  // a leap year
        Report(n, "f '" + *f + "' is no day of the year (MM.DD)");
        ok = false;
      }
    }
    if (!ok) return;
    std::string at = AtNode(n);
    if (*t == "2") {
      // Working and shortened on any day of the week: on a Saturday or Sunday it is also
      // a worked weekend day.
      facts_->shortened.insert({year_, month, day});
      if (!IsWeekend(year_, month, day)) return;
    }
    if (*t == "1" && h && !f) {
      facts_->holidays[{*h, month, day}].emplace(year_, Occurrence{at});
      return;
    }
    DayOff off{at, *t != "1", h.value_or("")};
    auto [it, fresh] = facts_->exceptions.emplace(std::make_tuple(year_, month, day), off);
    if (!fresh && it->second.work != off.work) {
      Report(n, std::string("the day is a ") + (off.work ? "working day" : "day off") +
                    " here and a " + (off.work ? "day off" : "working day") + " at " +
                    it->second.at);
    }
  }

  std::string file_;
  std::string country_;
  std::map<std::string, CountryFacts>& countries_;
  Problems& problems_;
  int year_ = 0;
  std::string lang_;
  CountryFacts* facts_ = nullptr;
  std::set<std::string> fileHolidays_;
};

// Merges `more` into `texts`; false when a language has another text there.
bool Merge(Texts& texts, const Texts& more) {
  for (const auto& [lang, text] : more) {
    auto it = texts.find(lang);
    if (it != texts.end() && it->second != text) return false;
  }
  texts.insert(more.begin(), more.end());
  return true;
}

Region MakeRegion(const std::string& key, const CountryFacts& facts, const RegionInfo& info) {
  Region region;
  region.key = key;
  region.hasCountry = true;
  region.country = ImportedCountry(facts.at, key, info.name, info.parent);
  IdMaker ids;
  NameTable names;
  auto titles = [&](const std::string& holiday, int year) {
    auto y = facts.titles.find(year);
    if (y == facts.titles.end()) return Texts{};
    auto h = y->second.find(holiday);
    return h == y->second.end() ? Texts{} : h->second;
  };
  // One row per run of consecutive years with the same titles.
  struct Run {
    std::string holiday, at;
    int month, day, from, to;
    Texts texts;
  };
  std::vector<Run> runs;
  for (const auto& [place, years] : facts.holidays) {
    const auto& [holiday, month, day] = place;
    Run* run = nullptr;
    for (const auto& [year, seen] : years) {
      Texts texts = titles(holiday, year);
      if (run && run->to == year - 1 && Merge(run->texts, texts)) {
        run->to = year;
        continue;
      }
      runs.push_back({holiday, seen.at, month, day, year, year, texts});
      run = &runs.back();
    }
  }
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
    return std::tie(a.month, a.day, a.from) < std::tie(b.month, b.day, b.from);
  });
  for (const auto& r : runs) {
    region.holidays.push_back({r.at, ids.Holiday(key, r.from, r.month, r.day), r.day, r.month,
                               r.from, r.to, "1", names.KeyFor(r.texts, "h" + r.holiday)});
  }
  for (const auto& [date, off] : facts.exceptions) {
    const auto& [year, month, day] = date;
    std::string name =
        off.holiday.empty() ? "" : names.KeyFor(titles(off.holiday, year), "h" + off.holiday);
    region.exceptions.push_back({off.at, ids.Exception(key, year, month, day),
                                 DayValue(year, month, day), off.work, name});
  }
  for (const auto& [year, month, day] : facts.shortened) {
    ShortDayRow row;
    row.at = facts.at;
    row.id = ids.ShortDay(key, year, month, day);
    row.date = DayValue(year, month, day);
    row.hours = kShortenedHours;
    region.shortDays.push_back(row);
  }
  // The files cover their years when no year is missing between the first and the last.
  int first = *facts.years.begin(), last = *facts.years.rbegin();
  if (last - first + 1 == static_cast<int>(facts.years.size())) {
    region.hasCoverage = true;
    region.coverage = {facts.at, first, last, 0};
  }
  region.names = names.Rows(facts.at);
  return region;
}

}  // namespace

Source ImportXmlCalendar(const std::vector<std::string>& files, const RegionInfo& info,
                         Problems& problems) {
  std::map<std::string, CountryFacts> countries;
  for (const auto& file : files) FileReader(file, info.country, countries, problems).Run();
  if (countries.size() > 1 && (!info.name.empty() || !info.parent.empty())) {
    problems.push_back({files.front(), "--name and --parent need files of one country"});
  }
  Source source;
  for (const auto& [key, facts] : countries) source.regions.push_back(MakeRegion(key, facts, info));
  return source;
}

}  // namespace hvcal::db
