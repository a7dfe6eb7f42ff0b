// A module object on a fixture database, through the C interface.
#pragma once

#include <string>

#include "fixture_db.h"
#include "hvcalendar/hvcalendar.h"

namespace hvtest {

class ModuleOn {
 public:
  explicit ModuleOn(const std::string& dir) {
    SetDBFile(U16(dir).c_str());
    createHVModul();
  }
  ~ModuleOn() { FreeHVModul(); }
  ModuleOn(const ModuleOn&) = delete;
  ModuleOn& operator=(const ModuleOn&) = delete;
};

}  // namespace hvtest
