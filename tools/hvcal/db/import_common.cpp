#include "import_common.h"

#include <cstdio>
#include <iostream>

#include "db_commands.h"
#include "source_io.h"
#include "source_validate.h"

namespace hvcal::db {
namespace {

std::string Dated(const std::string& prefix, int year, int month, int day) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
  return prefix + buffer;
}

}  // namespace

std::string IdMaker::Holiday(const std::string& key, int from, int month, int day) {
  return Unique(Dated(key + "-H-", from, month, day));
}

std::string IdMaker::Exception(const std::string& key, int year, int month, int day) {
  return Unique(Dated(key + "-X-", year, month, day));
}

std::string IdMaker::ShortDay(const std::string& key, int year, int month, int day) {
  return Unique(Dated(key + "-S-", year, month, day));
}

std::string IdMaker::Unique(std::string id) {
  std::string candidate = id;
  for (int n = 2; !used_.insert(candidate).second; ++n) candidate = id + "-" + std::to_string(n);
  return candidate;
}

std::string NameTable::KeyFor(const Texts& texts, const std::string& stem) {
  if (texts.empty()) return "";
  auto it = keys_.find(texts);
  if (it != keys_.end()) return it->second;
  std::string key = stem;
  for (int n = 2; used_.count(key); ++n) key = stem + "-" + std::to_string(n);
  used_.insert(key);
  keys_.emplace(texts, key);
  order_.emplace_back(key, texts);
  return key;
}

std::vector<NameRow> NameTable::Rows(const std::string& at) const {
  std::vector<NameRow> rows;
  for (const auto& [key, texts] : order_) {
    for (const auto& [lang, text] : texts) rows.push_back({at, key, lang, text});
  }
  return rows;
}

CountryRow ImportedCountry(const std::string& at, const std::string& key,
                           const std::string& name, const std::string& parent) {
  CountryRow c;
  c.at = at;
  c.key = key;
  c.parent = parent.empty() ? "root" : parent;
  c.name = name.empty() ? key : name;
  c.firstDay = 2;  // Monday
  c.week = "1111100";
  return c;
}

void FinishImport(const Source& source, Problems& problems, const std::string& outputDir) {
  ValidateSource(source, problems, {.parentsInSource = false});
  FailOnProblems(problems, "nothing written");
  WriteSource(source, outputDir);
  for (const auto& r : source.regions) {
    std::cout << outputDir << "/" << r.key << ": " << r.holidays.size() << " holidays, "
              << r.exceptions.size() << " exceptions, " << r.names.size() << " descriptions\n";
  }
}

}  // namespace hvcal::db
