// The connection text: "key=value;" pairs, keys compared without regard to case.
//
//   Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=/data/holidays.hdb;
//   Persist Security Info=False;Jet OLEDB:Database Password=secret
//
// A value that holds ';' or starts with a quote is written in double quotes with inner
// quotes doubled, so that no directory or password can add a key of its own.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace hv::store {

// A value as it stands in a connection text.
std::u16string QuoteConnectionValue(std::u16string_view value);

class ConnectionString {
 public:
  explicit ConnectionString(std::u16string_view text);
  // The value of a key, "" when absent; the last one wins.
  std::u16string Get(std::u16string_view key) const;

 private:
  std::map<std::u16string, std::u16string> values_;  // keys lower-cased
};

}  // namespace hv::store
