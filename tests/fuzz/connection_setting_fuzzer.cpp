// The connection setting: any directory text and any password. The library must open
// exactly the directory's text followed by "holidays.hdb", and no message may hold the
// password, whatever the two hold (quotes, separators, blanks, lone surrogates).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/quote.h"
#include "hvcalendar/hvcalendar.h"
#include "hvcalendar/hvcalendar.hpp"

namespace {

std::vector<std::string> g_shown;

void Collect(void*, const char* text) { g_shown.emplace_back(text); }

// Input: the directory's code units, a 0xFFFF unit, the password's.
void Split(const uint8_t* data, size_t size, std::u16string& dir, std::u16string& password) {
  bool inPassword = false;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit == 0) continue;  // the C texts end at NUL
    if (unit == 0xFFFF && !inPassword) {
      inPassword = true;
      continue;
    }
    (inPassword ? password : dir) += unit;
  }
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string dir, password;
  Split(data, size, dir, password);
  HVSetErrorDisplay(Collect, nullptr);
  g_shown.clear();
  SetDBFile(dir.c_str());
  SetDBPassword(password.c_str());
  createHVModul();
  HVStringList list{nullptr, [](void*) {}, [](void*, const char16_t*, int32_t) {}};
  getCountres(&list, &list);
  std::vector<std::string> messages = g_shown;
  if (HVLastError() != 0) messages.emplace_back(HVLastErrorMessage());
  FreeHVModul();

  // Messages quote the file as they quote every caller's text: bounded, escaped, one line.
  const std::string source = hv::Quoted(hvcal::ToUtf8(dir + u"holidays.hdb"), hv::kQuotedPathBytes);
  const std::string secret = hvcal::ToUtf8(password);
  for (const std::string& m : messages) {
    Check(m.find(source) != std::string::npos, "the message names another file");
    // A password that is part of the file's name, or of the fixed words, shows as those.
    std::string rest = m;
    for (size_t at; (at = rest.find(source)) != std::string::npos;) rest.erase(at, source.size());
    if (secret.size() >= 3) {
      Check(rest.find(secret) == std::string::npos, "the password is in a message");
    }
  }
  SetDBPassword(u"");
  return 0;
}
