#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include "csv.h"
#include "day_math.h"
#include "input_file.h"
#include "source_io.h"
#include "source_csv.h"
#include "utf8.h"

namespace hvcal::db {
namespace fs = std::filesystem;

void ReadFile(const fs::path& path, const std::vector<std::string>& columns,
              Problems& problems, const std::function<void(const std::string&, Fields)>& row) {
  ReadFile(path, columns, {}, problems, row);
}

void ReadFile(const fs::path& path, const std::vector<std::string>& required,
              const std::vector<std::string>& optional, Problems& problems,
              const std::function<void(const std::string&, Fields)>& row) {
  std::vector<std::string> columns = required;
  columns.insert(columns.end(), optional.begin(), optional.end());
  std::string file = path.string();
  std::error_code ec;
  if (!fs::exists(path, ec)) return;
  std::string text, why;
  if (!ReadInputFile(file, text, why)) {
    problems.push_back({file, why});
    return;
  }
  CsvTable table = ParseCsv(text);
  for (const auto& e : table.errors) problems.push_back({At(file, e.line), e.what});
  if (table.records.empty()) {
    if (table.errors.empty()) problems.push_back({At(file, 1), "no header line"});
    return;
  }
  const CsvRecord& header = table.records.front();
  std::vector<int> index(columns.size(), -1);
  bool complete = true;
  for (size_t i = 0; i < header.fields.size(); ++i) {
    auto it = std::find(columns.begin(), columns.end(), header.fields[i]);
    if (it == columns.end()) {
      problems.push_back({At(file, header.line), "unknown column '" + header.fields[i] + "'"});
      complete = false;
    } else if (index[it - columns.begin()] >= 0) {
      problems.push_back({At(file, header.line), "column '" + *it + "' stands twice"});
      complete = false;
    } else {
      index[it - columns.begin()] = static_cast<int>(i);
    }
  }
  for (size_t c = 0; c < required.size(); ++c) {
    if (index[c] < 0) {
      problems.push_back({At(file, header.line), "missing column '" + columns[c] + "'"});
      complete = false;
    }
  }
  if (!complete) return;
  for (size_t r = 1; r < table.records.size(); ++r) {
    const CsvRecord& record = table.records[r];
    std::string at = At(file, record.line);
    if (record.fields.size() != header.fields.size()) {
      problems.push_back({at, std::to_string(record.fields.size()) + " fields where the header has " +
                                  std::to_string(header.fields.size())});
      continue;
    }
    if (!std::all_of(record.fields.begin(), record.fields.end(), IsUtf8)) {
      problems.push_back({at, "the line is not UTF-8"});
      continue;
    }
    Fields fields;
    for (int i : index) fields.push_back(i >= 0 ? record.fields[i] : std::string());
    row(at, std::move(fields));
  }
}

namespace {

int Number(const std::string& at, const std::string& column, const std::string& text,
           Problems& problems) {
  auto value = ParseNumber(text);
  if (!value) {
    problems.push_back({at, column + " '" + text + "' is not a number"});
    return -1;
  }
  return *value;
}

// Fields: id, date, kind, hours, fraction, name. A shortened day gives hours and no
// fraction; a part-day gives a fraction and no hours.
std::optional<ShortDayRow> ReadShortDay(const std::string& at, const Fields& f,
                                        Problems& problems) {
  ShortDayRow s;
  s.at = at;
  s.id = f[0];
  s.name = f[5];
  bool ok = true;
  auto date = ParseDateTime(f[1]);
  if (!date || f[1].size() != 10) {
    problems.push_back({at, "date '" + f[1] + "' is no day (YYYY-MM-DD)"});
    ok = false;
  }
  s.partDay = f[2] == kPartDay;
  if (f[2] != kShortened && !s.partDay) {
    problems.push_back({at, "unknown kind '" + f[2] + "' (shortened or part-day)"});
    return std::nullopt;
  }
  const std::string& given = s.partDay ? f[4] : f[3];
  const std::string& other = s.partDay ? f[3] : f[4];
  const char* column = s.partDay ? "fraction" : "hours";
  auto value = ParseDecimal(given);
  if (!value) {
    problems.push_back({at, std::string(column) + " '" + given + "' is not a decimal number"});
    ok = false;
  } else if (s.partDay ? (*value <= 0 || *value >= 1) : (*value <= 0 || *value > 24)) {
    problems.push_back({at, std::string(column) + " " + given +
                                (s.partDay ? " is not between 0 and 1" : " is not above 0 and at most 24")});
    ok = false;
  }
  if (!other.empty()) {
    problems.push_back({at, std::string("a ") + f[2] + " day gives " + column + " only"});
    ok = false;
  }
  if (!ok) return std::nullopt;
  s.date = *date;
  (s.partDay ? s.fraction : s.hours) = *value;
  return s;
}

void ReadRegion(const fs::path& dir, Region& region, Problems& problems) {
  region.countryAt = At((dir / "country.csv").string(), 1);
  ReadFile(dir / "country.csv", {"key", "parent", "name", "first_day", "week"}, problems,
           [&](const std::string& at, Fields f) {
             if (region.hasCountry) {
               problems.push_back({at, "a second country row; country.csv holds one"});
               return;
             }
             CountryRow& c = region.country;
             region.hasCountry = true;
             c.at = at;
             c.key = f[0];
             c.parent = f[1];
             c.name = f[2];
             c.week = f[4];
             for (int d = 0; d < 7; ++d) {
               if (f[3] == kWeekDays[d]) c.firstDay = d + 1;
             }
             // An unknown first_day is reported here; 0 tells the validator it was.
             if (c.firstDay == 0) {
               problems.push_back({at, "unknown first_day '" + f[3] + "' (mon, tue, ... sun)"});
             }
           });
  ReadFile(dir / "holidays.csv", {"id", "day", "month", "from", "to", "type", "name"},
           problems, [&](const std::string& at, Fields f) {
             HolidayRow h;
             h.at = at;
             h.id = f[0];
             h.day = Number(at, "day", f[1], problems);
             h.month = Number(at, "month", f[2], problems);
             h.from = Number(at, "from", f[3], problems);
             h.to = Number(at, "to", f[4], problems);
             h.type = f[5];
             h.name = f[6];
             if (h.day >= 0 && h.month >= 0 && h.from >= 0 && h.to >= 0) {
               region.holidays.push_back(std::move(h));
             }
           });
  ReadFile(dir / "exceptions.csv", {"id", "date", "kind", "name"}, problems,
           [&](const std::string& at, Fields f) {
             ExceptionRow e;
             e.at = at;
             e.id = f[0];
             auto date = ParseDateTime(f[1]);
             if (!date) {
               problems.push_back({at, "date '" + f[1] +
                                           "' is no day (YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS])"});
             }
             const bool known = f[2] == "work" || f[2] == "off" || f[2] == kPaidNonWorking;
             if (!known) {
               problems.push_back(
                   {at, "unknown kind '" + f[2] + "' (work, off or " + kPaidNonWorking + ")"});
             }
             if (!date || !known) return;
             e.date = *date;
             e.work = f[2] == "work";
             e.paid = f[2] == kPaidNonWorking;
             e.name = f[3];
             region.exceptions.push_back(std::move(e));
           });
  ReadFile(dir / "short_days.csv", {"id", "date", "kind", "hours", "fraction", "name"}, problems,
           [&](const std::string& at, Fields f) {
             if (auto row = ReadShortDay(at, f, problems)) region.shortDays.push_back(*row);
           });
  ReadFile(dir / "coverage.csv", {"first", "last", "provisional_from"}, problems,
           [&](const std::string& at, Fields f) {
             if (region.hasCoverage) {
               problems.push_back({at, "a second coverage row; coverage.csv holds one"});
               return;
             }
             CoverageRow& c = region.coverage;
             c.at = at;
             c.first = Number(at, "first", f[0], problems);
             c.last = Number(at, "last", f[1], problems);
             c.provisionalFrom = f[2].empty() ? 0 : Number(at, "provisional_from", f[2], problems);
             region.hasCoverage = c.first >= 0 && c.last >= 0 && c.provisionalFrom >= 0;
           });
  ReadFile(dir / "weeks.csv", {"from", "to", "week"}, problems,
           [&](const std::string& at, Fields f) {
             const auto from = ParseDateTime(f[0]), to = ParseDateTime(f[1]);
             const bool pattern = f[2].size() == 7 &&
                                  f[2].find_first_not_of("01") == std::string::npos;
             if (!from || !to) problems.push_back({at, "a week's from and to must be days (YYYY-MM-DD)"});
             else if (*to < *from) problems.push_back({at, "a week ends before it starts"});
             if (!pattern) problems.push_back({at, "week '" + f[2] + "' is not seven 0/1"});
             if (!from || !to || *to < *from || !pattern) return;
             for (const WeekRow& w : region.weeks) {
               if (*from <= w.to && w.from <= *to) {
                 problems.push_back({at, "a week overlaps the one of " + w.at});
                 return;
               }
             }
             region.weeks.push_back({at, *from, *to, f[2]});
           });
  ReadFile(dir / "key_names.csv", {"lang", "text", "own"}, problems,
           [&](const std::string& at, Fields f) {
             const int own = f[2].empty() ? 0 : Number(at, "own", f[2], problems);
             if (own >= 0) region.keyNames.push_back({at, f[0], f[1], own});
           });
  ReadMarketFiles(dir, region, problems);
  ReadFile(dir / "layer.csv", {"base"}, problems, [&](const std::string& at, Fields f) {
    if (!region.layerBase.empty()) {
      problems.push_back({at, "a second base (the first at " + region.layerAt + ")"});
      return;
    }
    region.layerBase = f[0];
    region.layerAt = at;
  });
  ReadFile(dir / "names.csv", {"name", "lang", "text"}, problems,
           [&](const std::string& at, Fields f) {
             region.names.push_back({at, f[0], f[1], f[2]});
           });
}

}  // namespace

Source ReadSources(const std::vector<std::string>& dirs, Problems& problems) {
  Source source;
  for (const auto& dirText : dirs) {
    fs::path dir(dirText);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
      problems.push_back({dirText, "is not a directory"});
      continue;
    }
    std::vector<fs::path> regions;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      if (entry.is_directory() && fs::exists(entry.path() / "country.csv")) {
        regions.push_back(entry.path());
      }
    }
    if (ec) problems.push_back({dirText, "cannot be listed: " + ec.message()});
    std::sort(regions.begin(), regions.end());
    for (const auto& path : regions) {
      Region region;
      region.key = path.filename().string();
      ReadRegion(path, region, problems);
      source.regions.push_back(std::move(region));
    }
  }
  return source;
}

}  // namespace hvcal::db
