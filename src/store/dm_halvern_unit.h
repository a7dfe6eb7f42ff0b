// The module object: the connection to the holiday database and its five datasets.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "store/connection.h"
#include "store/dataset.h"

namespace hv::store {

class TDM_halvern {
 public:
  // Builds the components, then runs DataModuleCreate, which opens the connection; a
  // failure to open is shown through the error display and does not leave.
  TDM_halvern();
  ~TDM_halvern();
  TDM_halvern(const TDM_halvern&) = delete;
  TDM_halvern& operator=(const TDM_halvern&) = delete;

  // The description of a holiday or exception row in a language; "" when none.
  std::u16string GetHolidayCaption(std::u16string_view rowGuid, std::u16string_view langCode);

  Connection ADOConnection1;
  Dataset adsHolidays;
  Dataset AdsExceptionholidais;
  Dataset adsExceptionworkdays;
  Dataset AdsSupport;
  Dataset ADODataSet1;

 private:
  void DataModuleCreate();
};

// The connection text of a module object created now.
std::u16string BuildConnectionString();

// The current module object; HV_ERR_NO_MODULE when there is none.
TDM_halvern& CurrentModule();

// Library-wide state of the lifecycle exports.
void SetDBDirectory(std::u16string directory);
void CreateModule();
void FreeModule();

}  // namespace hv::store
