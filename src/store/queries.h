// The query texts of the module's datasets. Values reach the store only through the
// ":name" parameters.
#pragma once

namespace hv::store::queries {

// adsHolidays: every recurring holiday of a country.
inline constexpr const char* kHolidaysOfCountry =
    "select * from HD_Holidays where (HolidaysCountry=:par1)";

// AdsExceptionholidais: the transfers of one kind of a country between two date-times.
inline constexpr const char* kExceptionsBetween =
    "select * from HD_ExceptionsDay where (ExceptCountry=:par0) \r\n"
    "and (ExcepDay>=:par1) \r\n"
    "and (ExcepDay<=:par2) \r\n"
    "and (ExceptTypeDay=:par3)\r\n";

// adsExceptionworkdays: the recurring holidays of a country on a day and month of a year.
inline constexpr const char* kHolidaysOnDay =
    "select *  from HD_Holidays where  (HolidaysCountry=:par0)and (HolidaysDay=:par2) and "
    "(HolidaysMonth=:par3)and (HolidaysStartYear<=:par4) and (HolidaysEndYear>=:par5)";

// ADODataSet1: the descriptions of a row in a language.
inline constexpr const char* kCaption =
    "select * from HD_HolidaysNotes where (ref_other=:par1) and (Lang=:par2)";

// AdsSupport: the catalog.
inline constexpr const char* kTopCountries =
    "select CountryName,Sguid from Country where CounrtyRefGuid='root'";
inline constexpr const char* kSubCountries =
    "select CountryName,Sguid from Country where CounrtyRefGuid=:par0";
inline constexpr const char* kCountryOptions = "select * from Country where SGUID=:par0";
inline constexpr const char* kHolidaysOfCountryKey =
    "select HolidaysCountry from HD_Holidays where HolidaysCountry=:par0";
inline constexpr const char* kHolidaysOfCountryKeyAndType =
    "select HolidaysCountry from HD_Holidays where HolidaysCountry=:par0 and HolidaysType=:par1";
inline constexpr const char* kDescriptionLanguages =
    "select  Lang from HD_HolidaysNotes  group by Lang";

}  // namespace hv::store::queries
