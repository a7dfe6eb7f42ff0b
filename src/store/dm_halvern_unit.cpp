#include "store/dm_halvern_unit.h"

#include <vector>

#include "interface/error.h"
#include "interface/error_display.h"
#include "store/connection_string.h"
#include "store/db_password.h"
#include "store/queries.h"

namespace hv::store {
namespace {

struct LibraryState {
  std::u16string dbDirectory;
  TDM_halvern* current = nullptr;
  // Owner of every module object until it is freed or the library unloads.
  std::vector<std::unique_ptr<TDM_halvern>> alive;
};

LibraryState& State() {
  static LibraryState state;
  return state;
}

std::vector<FieldDef> HolidayFields() {
  return {{"guid", FieldKind::Text},          {"HolidaysDay", FieldKind::Integer},
          {"HolidaysMonth", FieldKind::Integer}, {"HolidaysCountry", FieldKind::Text},
          {"HolidaysStartYear", FieldKind::Integer}, {"HolidaysEndYear", FieldKind::Integer}};
}

std::vector<FieldDef> ExceptionFields() {
  return {{"guid", FieldKind::Text},
          {"ExcepDay", FieldKind::DateTime},
          {"ExceptTypeDay", FieldKind::Boolean},
          {"ExceptCountry", FieldKind::Text}};
}

}  // namespace

TDM_halvern::TDM_halvern()
    : adsHolidays(ADOConnection1, "adsHolidays", HolidayFields()),
      AdsExceptionholidais(ADOConnection1, "AdsExceptionholidais", ExceptionFields()),
      adsExceptionworkdays(ADOConnection1, "adsExceptionworkdays"),
      AdsSupport(ADOConnection1, "AdsSupport"),
      ADODataSet1(ADOConnection1, "ADODataSet1") {
  AdsExceptionholidais.SetCommandText(queries::kExceptionsBetween);
  ADODataSet1.SetCommandText(queries::kCaption);
  DataModuleCreate();
}

TDM_halvern::~TDM_halvern() { ADOConnection1.Close(); }

void TDM_halvern::DataModuleCreate() {
  ADOConnection1.Close();
  ADOConnection1.SetConnectionString(BuildConnectionString());
  try {
    ADOConnection1.Open();
  } catch (const Error& e) {
    ShowError(e.what());
  }
}

std::u16string TDM_halvern::GetHolidayCaption(std::u16string_view rowGuid,
                                              std::u16string_view langCode) {
  ADODataSet1.Close();
  ADODataSet1.SetParamText(0, rowGuid);
  ADODataSet1.SetParamText(1, langCode);
  ADODataSet1.Open();
  if (ADODataSet1.RecordCount() == 0) return {};
  ADODataSet1.First();
  return ADODataSet1.FieldAsText("Caption");
}

std::u16string BuildConnectionString() {
  return u"Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=" +
         QuoteConnectionValue(State().dbDirectory + u"holidays.hdb") + u";" +
         u"Persist Security Info=False;Jet OLEDB:Database Password=" +
         QuoteConnectionValue(DBPassword());
}

TDM_halvern& CurrentModule() {
  TDM_halvern* current = State().current;
  if (!current) {
    Fail(ErrorKind::NoModule, "no module object: call createHVModul first");
  }
  return *current;
}

void SetDBDirectory(std::u16string directory) { State().dbDirectory = std::move(directory); }

void CreateModule() {
  LibraryState& s = State();
  s.alive.push_back(std::make_unique<TDM_halvern>());
  s.current = s.alive.back().get();
}

void FreeModule() {
  LibraryState& s = State();
  if (!s.current) return;
  s.current->ADOConnection1.Close();
  for (auto it = s.alive.begin(); it != s.alive.end(); ++it) {
    if (it->get() == s.current) {
      s.alive.erase(it);
      break;
    }
  }
  s.current = nullptr;
}

}  // namespace hv::store
