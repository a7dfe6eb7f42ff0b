// hvcal db import xmlcalendar|ics FILE... -o SOURCE: other calendar formats as a source.
#include <algorithm>

#include "cli_common.h"
#include "db_commands.h"
#include "import_common.h"
#include "importers.h"
#include "source_validate.h"

namespace hvcal::db {
namespace {

struct ImportArgs {
  std::vector<std::string> files;
  std::string output;
  std::string country;
  std::string lang = "en";
  RegionInfo info;
};

void AddCommonOptions(CLI::App& cmd, ImportArgs& args) {
  cmd.add_option("FILE", args.files, "Files to import")->required()->check(CLI::ExistingFile);
  cmd.add_option("-o,--output", args.output,
                 "Source directory to write into (the country directories it makes are "
                 "replaced, others are left alone)")
      ->required();
  cmd.add_option("--name", args.info.name, "Display name of the country (default: its key)");
  cmd.add_option("--parent", args.info.parent, "Key of the parent country (default: root)");
}

void CheckRegionInfo(const RegionInfo& info) {
  if (!info.parent.empty()) CheckKeyArgument("--parent", info.parent, true);
}

}  // namespace

void AddImportXmlCalendarCommand(CLI::App& import) {
  auto args = std::make_shared<ImportArgs>();
  CLI::App* cmd = import.add_subcommand("xmlcalendar", "Production-calendar XML files");
  AddCommonOptions(*cmd, *args);
  cmd->add_option("--country", args->info.country,
                  "Key of the country, for files without a country attribute");
  cmd->callback(DataCommand([args] {
    CheckRegionInfo(args->info);
    Problems problems;
    Source source = ImportXmlCalendar(args->files, args->info, problems);
    FinishImport(source, problems, args->output);
  }));
}

void AddImportIcsCommand(CLI::App& import) {
  auto args = std::make_shared<ImportArgs>();
  CLI::App* cmd = import.add_subcommand("ics", "iCalendar (RFC 5545) holiday feeds");
  AddCommonOptions(*cmd, *args);
  cmd->add_option("--country", args->country, "Key of the country or region")->required();
  cmd->add_option("--lang", args->lang, "Language of the event summaries")->capture_default_str();
  cmd->callback(DataCommand([args] {
    CheckKeyArgument("--country", args->country, false);
    if (std::string fault = LanguageCodeFault(args->lang); !fault.empty()) {
      throw cli::UsageError("--lang: " + Shown(args->lang) + " " + fault);
    }
    CheckRegionInfo(args->info);
    Problems problems;
    Source source = ImportIcs(args->files, args->country, args->lang, args->info, problems);
    FinishImport(source, problems, args->output);
  }));
}

}  // namespace hvcal::db
