// hvcalendar._native.Database: a holiday database, its keys and languages.
#include <dlfcn.h>
#include <pybind11/stl.h>

#include "bindings.h"
#include "status.h"

namespace hvpy {

namespace {

using hvcalendar::Database;

// The path of the loaded libhvcalendar.so: the shipped database lies beside it.
std::string LibraryPath() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&hv_version), &info) || !info.dli_fname) return "";
  return info.dli_fname;
}

// One path, or a list of them: later over earlier (a company's layer over the shipped data).
Database Open(const py::object& path, const py::object& password, bool check) {
  const std::string secret = password.is_none() ? std::string() : password.cast<std::string>();
  try {
    if (!py::isinstance<py::str>(path)) {
      return Database(path.cast<std::vector<std::string>>(), secret, check);
    }
    return Database(path.cast<std::string>(), secret, check);
  } catch (const hvcalendar::Error& e) {
    if (e.status() == hvcalendar::Status::not_found) Raise("DatabaseNotFoundError", e.what());
    throw;
  }
}

}  // namespace

void BindDatabase(py::module_& m) {
  m.def("library_path", &LibraryPath, "The path of the loaded libhvcalendar.so.");
  m.def("version", [] { return std::string(hv_version()); }, "The library's version.");

  py::class_<Database>(m, "Database")
      .def(py::init(&Open), py::arg("path"), py::arg("password") = py::none(),
           py::arg("check") = false)
      .def("keys", [](const Database& self) {
        py::list out;
        for (const hvcalendar::KeyInfo& k : self.Keys()) {
          out.append(py::make_tuple(k.key, k.name, k.parent, k.first_day_of_week, WeekText(k.week)));
        }
        return out;
      })
      .def("markets", [](const Database& self) {
        py::list out;
        for (const hvcalendar::MarketInfo& m : self.Markets()) {
          out.append(py::make_tuple(m.key, m.name, m.country, m.time_zone));
        }
        return out;
      })
      .def("tzdata_version", &Database::TzdataVersion)
      .def("languages", &Database::Languages)
      .def("find_key", &Database::FindKey, py::arg("text"))
      .def("refresh", &Database::Refresh);
}

}  // namespace hvpy
