#include "store/module.h"

#include <atomic>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "store/calendar_loader.h"
#include "store/db_password.h"
#include "store/key_calendar.h"
#include "store/queries.h"

namespace hv::store {
namespace {

std::vector<FieldDef> HolidayFields() {
  return {{"guid", FieldKind::Text},          {"HolidaysDay", FieldKind::Integer},
          {"HolidaysMonth", FieldKind::Integer}, {"HolidaysCountry", FieldKind::Text},
          {"HolidaysStartYear", FieldKind::Integer}, {"HolidaysEndYear", FieldKind::Integer}};
}

std::vector<FieldDef> TransferFields() {
  return {{"guid", FieldKind::Text},
          {"ExcepDay", FieldKind::DateTime},
          {"ExceptTypeDay", FieldKind::Boolean},
          {"ExceptCountry", FieldKind::Text}};
}

[[noreturn]] void FailNoModule() {
  Fail(ErrorKind::NoModule, "no module object: call createHVModul first");
}

}  // namespace

Module::Module(uint64_t id, std::string path, std::string password)
    : holidays(connection, "adsHolidays", HolidayFields()),
      transfers(connection, "AdsExceptionholidais", TransferFields()),
      holidaysOnDay(connection, "adsExceptionworkdays"),
      support(connection, "AdsSupport"),
      captions(connection, "ADODataSet1"),
      id_(id) {
  transfers.SetCommandText(queries::kExceptionsBetween);
  captions.SetCommandText(queries::kCaption);
  connection.SetDataSource(std::move(path), std::move(password));
  const char* check = std::getenv("HV_DB_CHECK");
  connection.SetCheckOnOpen(check && std::string_view(check) == "1");
  try {
    connection.Open();
  } catch (const Error& e) {
    openError_ = e.what();
  }
}

Module::~Module() { connection.Close(); }

std::unique_lock<std::mutex> Module::Lock() {
  std::unique_lock<std::mutex> hold(lock_);
  if (closed_) FailNoModule();
  return hold;
}

void Module::Close() {
  std::lock_guard<std::mutex> hold(lock_);
  closed_ = true;
  connection.Close();
}

std::shared_ptr<const core::Calendar> Module::CalendarFor(std::u16string_view key) {
  std::lock_guard<std::mutex> hold(calendarsLock_);
  auto it = calendars_.find(key);
  if (it != calendars_.end()) return it->second;
  // Most questions lie in the years the rows name: the days after them, where rows open
  // to the supported end would stretch the span over millennia, are compiled only when
  // asked.
  std::shared_ptr<const core::Calendar> made = CompileCalendar(*this, key);
  calendars_.emplace(std::u16string(key), made);
  return made;
}

std::shared_ptr<const core::Calendar> Module::WholeCalendarFor(std::u16string_view key) {
  std::shared_ptr<const core::Calendar> dated = CalendarFor(key);
  if (dated->RowsAnsweredThrough() == core::kLastSupportedDay) return dated;
  std::lock_guard<std::mutex> hold(calendarsLock_);
  auto it = wholeCalendars_.find(key);
  if (it != wholeCalendars_.end()) return it->second;
  // From the same rows and names, without the database.
  auto made = std::make_shared<const core::Calendar>(dated->Rows(), dated->NameSourceOf(), core::Reach::Rows);
  wholeCalendars_.emplace(std::u16string(key), made);
  return made;
}

std::shared_ptr<const core::Calendar> Module::KeyCalendar(std::string_view key) {
  std::lock_guard<std::mutex> hold(calendarsLock_);
  auto it = keyCalendars_.find(key);
  if (it != keyCalendars_.end()) return it->second;
  std::shared_ptr<const core::Calendar> made = ReadKeyCalendar(*this, key);
  keyCalendars_.emplace(std::string(key), made);
  return made;
}

std::u16string Module::Caption(std::u16string_view rowKey, std::u16string_view lang) {
  captions.Close();
  captions.SetParamText(0, rowKey);
  captions.SetParamText(1, lang);
  captions.Open();
  if (captions.RecordCount() == 0) return {};
  captions.First();
  return captions.FieldAsText("Caption");
}

// ---- The current module ----

namespace {

struct Registry {
  std::mutex lock;
  std::u16string directory;
  std::shared_ptr<Module> current;
  // Modules made and not freed; a second createHVModul leaves the first alive until unload.
  std::vector<std::shared_ptr<Module>> alive;
  uint64_t made = 0;
  std::atomic<uint64_t> currentId{0};
};

Registry& TheRegistry() {
  static Registry r;
  return r;
}

}  // namespace

void SetDatabaseDirectory(std::u16string directory) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> hold(r.lock);
  r.directory = std::move(directory);
}

std::optional<std::string> CreateModule() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> hold(r.lock);
  auto module = std::make_shared<Module>(r.made + 1, ToUtf8(r.directory + u"holidays.hdb"),
                                         ToUtf8(DBPassword()));
  ++r.made;
  r.alive.push_back(module);
  r.current = module;
  r.currentId.store(module->Id(), std::memory_order_release);
  return module->OpenError();
}

void FreeModule() {
  Registry& r = TheRegistry();
  std::shared_ptr<Module> freed;
  {
    std::lock_guard<std::mutex> hold(r.lock);
    if (!r.current) return;
    freed = std::move(r.current);
    r.currentId.store(0, std::memory_order_release);
    std::erase(r.alive, freed);
  }
  freed->Close();
}

uint64_t CurrentModuleId() { return TheRegistry().currentId.load(std::memory_order_acquire); }

std::shared_ptr<Module> CurrentModule() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> hold(r.lock);
  if (!r.current) FailNoModule();
  return r.current;
}

}  // namespace hv::store
