// The production-calendar XML importer on one file, and the checks an import ends with.
#include "fuzz_support.h"
#include "importers.h"
#include "source_validate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string file =
      hvfuzz::WriteFile(hvfuzz::ScratchDir() / "calendar.xml", hvfuzz::Bytes(data, size));
  hvcal::db::Problems problems;
  hvcal::db::Source source = hvcal::db::ImportXmlCalendar({file}, {}, problems);
  hvcal::db::ValidateSource(source, problems, {.parentsInSource = false});
  return 0;
}
