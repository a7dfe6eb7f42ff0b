// The module object: one open holiday database, its datasets, and the calendars compiled
// from it. Calculations share it from many threads: the compiled calendars are immutable,
// and the connection serves one thread at a time under Lock().
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/calendar.h"
#include "store/connection.h"
#include "store/dataset.h"

namespace hv::store {

class Module : public std::enable_shared_from_this<Module> {
 public:
  // Opens the file (UTF-8 path and key, exactly as given). A failure does not throw: it
  // is kept in OpenError for the caller to show, and the connection is tried again by
  // each later use.
  Module(uint64_t id, std::string path, std::string password);
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  uint64_t Id() const { return id_; }
  const std::optional<std::string>& OpenError() const { return openError_; }

  // The connection and the datasets for this thread alone; HV_ERR_NO_MODULE once closed.
  std::unique_lock<std::mutex> Lock();
  // Closes the connection; later uses raise HV_ERR_NO_MODULE. Calendars already handed
  // out stay valid.
  void Close();

  // The compiled calendar of a country or region key, made on first use. It answers as
  // the rows' whole reach does up to its RowsAnsweredThrough(); WholeCalendarFor, made
  // when first asked, answers every day (the same calendar when that is the supported end).
  std::shared_ptr<const core::Calendar> CalendarFor(std::u16string_view key);
  std::shared_ptr<const core::Calendar> WholeCalendarFor(std::u16string_view key);
  // The same as the hv_* interface reads it (store/key_calendar.h), by its UTF-8 key.
  std::shared_ptr<const core::Calendar> KeyCalendar(std::string_view key);

  // The description of a holiday or transfer row in a language, "" when none. Under Lock.
  std::u16string Caption(std::u16string_view rowKey, std::u16string_view lang);

  Connection connection;
  Dataset holidays;       // every recurring holiday of a country, declared fields
  Dataset transfers;      // the transfers of one kind between two date-times, declared
  Dataset holidaysOnDay;  // the recurring holidays of a day, month and year
  Dataset support;        // the catalog
  Dataset captions;       // the descriptions of a row in a language

 private:
  uint64_t id_;
  std::optional<std::string> openError_;
  std::mutex lock_;
  bool closed_ = false;
  std::mutex calendarsLock_;
  std::map<std::u16string, std::shared_ptr<const core::Calendar>, std::less<>> calendars_;
  std::map<std::u16string, std::shared_ptr<const core::Calendar>, std::less<>> wholeCalendars_;
  std::map<std::string, std::shared_ptr<const core::Calendar>, std::less<>> keyCalendars_;
};

// ---- The library's current module ----

void SetDatabaseDirectory(std::u16string directory);
// Makes a new current module; returns the text to show when its file did not open.
std::optional<std::string> CreateModule();
void FreeModule();
// Grows with every module made; 0 while there is no current one.
uint64_t CurrentModuleId();
// HV_ERR_NO_MODULE when there is none.
std::shared_ptr<Module> CurrentModule();

}  // namespace hv::store
