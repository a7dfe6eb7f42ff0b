// The iCalendar importer on one feed, and the checks an import ends with.
#include <libical/ical.h>

#include <algorithm>

#include "fuzz_support.h"
#include "importers.h"
#include "source_validate.h"

namespace {

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(hvfuzz::Bytes(data, size));
  std::string file = hvfuzz::WriteFile(hvfuzz::ScratchDir() / "feed.ics", text);
  hvcal::db::Problems problems;
  hvcal::db::Source source = hvcal::db::ImportIcs({file}, "DE", "de", {}, problems);
  hvcal::db::ValidateSource(source, problems, {.parentsInSource = false});
  return 0;
}
