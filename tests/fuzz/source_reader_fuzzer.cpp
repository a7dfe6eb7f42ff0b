// The builder's source reader and checks on one region. The input is the region's
// country.csv, holidays.csv, exceptions.csv and names.csv, separated by lines "==";
// a missing part is a missing file. A source that checks clean is built, and the
// database must then check clean too.
#include <cstdio>
#include <cstdlib>

#include "db_io.h"
#include "fuzz_support.h"
#include "source_io.h"
#include "source_validate.h"

namespace {

const char* const kFiles[] = {"country.csv", "holidays.csv", "exceptions.csv", "names.csv"};

void Fail(const char* what, const hvcal::db::Problems& problems) {
  std::fprintf(stderr, "%s\n", what);
  for (const auto& p : problems) std::fprintf(stderr, "%s: %s\n", p.at.c_str(), p.what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  const fs::path source = hvfuzz::ScratchDir() / "src";
  const fs::path region = source / "RU";
  fs::create_directories(region);
  std::string_view rest = hvfuzz::Bytes(data, size);
  for (const char* name : kFiles) {
    fs::remove(region / name);
    if (rest.data() == nullptr) continue;
    size_t cut = rest.find("\n==\n");
    hvfuzz::WriteFile(region / name, rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 4);
  }
  hvcal::db::Problems problems;
  hvcal::db::Source read = hvcal::db::ReadSources({source.string()}, problems);
  hvcal::db::ValidateSource(read, problems);
  if (!problems.empty()) return 0;
  const std::string db = (hvfuzz::ScratchDir() / "holidays.hdb").string();
  hvcal::db::WriteDatabase(read, db, "");
  hvcal::db::Source back = hvcal::db::ReadDatabase(db, "", problems);
  hvcal::db::ValidateSource(back, problems);
  if (!problems.empty()) Fail("a source that checks clean built a database that does not", problems);
  return 0;
}
