// What the importers share: row ids, description keys, and the final check and write.
#pragma once

#include <map>
#include <set>
#include <string>

#include "source_model.h"

namespace hvcal::db {

// Row ids unique in the import: "RU-H-2024-01-01", "RU-X-2024-05-02", "RU-S-2024-02-22", a suffix on a clash.
class IdMaker {
 public:
  std::string Holiday(const std::string& key, int from, int month, int day);
  std::string Exception(const std::string& key, int year, int month, int day);
  std::string ShortDay(const std::string& key, int year, int month, int day);

 private:
  std::string Unique(std::string id);
  std::set<std::string> used_;
};

// Descriptions by language -> the name key that carries them in names.csv.
class NameTable {
 public:
  using Texts = std::map<std::string, std::string>;  // lang -> text
  // The key of `texts` ("" for no texts), made from `stem` the first time it is seen.
  std::string KeyFor(const Texts& texts, const std::string& stem);
  // The names.csv rows of every key handed out, placed at `at`.
  std::vector<NameRow> Rows(const std::string& at) const;
  size_t size() const { return order_.size(); }

 private:
  std::map<Texts, std::string> keys_;
  std::set<std::string> used_;
  std::vector<std::pair<std::string, Texts>> order_;
};

// A country row for an imported region: Monday first, Saturday and Sunday off.
CountryRow ImportedCountry(const std::string& at, const std::string& key,
                           const std::string& name, const std::string& parent);

// Checks the imported source with the rules of the format (parents may live in other
// sources), then writes it into `outputDir`; on any problem prints them all and writes
// nothing.
void FinishImport(const Source& source, Problems& problems, const std::string& outputDir);

}  // namespace hvcal::db
