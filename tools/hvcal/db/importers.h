// Other calendar formats turned into a source (docs/holiday-source.md, "Importing").
#pragma once

#include <string>
#include <vector>

#include "source_model.h"

namespace hvcal::db {

struct RegionInfo {
  std::string name;    // display name; the key when empty
  std::string parent;  // parent key; root when empty
  std::string country;  // xmlcalendar: the key of files that name none; must agree with those that do
};

// Production-calendar XML files, one region per country they name.
Source ImportXmlCalendar(const std::vector<std::string>& files, const RegionInfo& info,
                         Problems& problems);

// iCalendar holiday feeds of one country, their descriptions in `lang`.
Source ImportIcs(const std::vector<std::string>& files, const std::string& country,
                 const std::string& lang, const RegionInfo& info, Problems& problems);

}  // namespace hvcal::db
