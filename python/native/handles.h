// The library's handles owned by Python objects.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "hvcalendar/calendar.h"

namespace hvpy {

namespace py = pybind11;

class Database {
 public:
  Database(const std::string& path, const char* password, bool check);
  ~Database() { hv_db_close(db_); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  hv_db* get() const { return db_; }

 private:
  hv_db* db_ = nullptr;
};

// The base of hvcalendar.Calendar. The library keeps the database open for the calendar.
class Calendar {
 public:
  Calendar(const Database& db, const std::string& key, py::object week);
  ~Calendar() { hv_calendar_close(cal_); }
  Calendar(const Calendar&) = delete;
  Calendar& operator=(const Calendar&) = delete;
  const hv_calendar* get() const { return cal_; }

 private:
  hv_calendar* cal_ = nullptr;
};

// The names of the conventions ("modified-following", numpy's "modifiedfollowing",
// "forward", ...), compared without case, '-', '_' or spaces. With allowRaise, "raise"
// gives HV_UNADJUSTED and sets *raise.
hv_convention ConventionOf(const std::string& name, bool allowRaise = false, bool* raise = nullptr);

void BindHandles(py::module_& m);
void BindBatches(py::module_& m, py::class_<Calendar>& calendar);

}  // namespace hvpy
