// The descriptions of the rows read before: HD_HolidaysNotes, a table in databases built
// before descriptions were shared, else a view over HD_NoteTexts and HD_NoteRefs.
#include <map>
#include <set>
#include <vector>

#include "db_read_phases.h"

namespace hvcal::db {
namespace {

bool NotesAreAView(Connection& c) {
  Statement type(c, "SELECT type FROM sqlite_master WHERE name = 'HD_HolidaysNotes'"
                    " COLLATE NOCASE");
  return type.Step() && sqlite3_column_type(type.get(), 0) == SQLITE_TEXT &&
         std::string(reinterpret_cast<const char*>(sqlite3_column_text(type.get(), 0))) ==
             "view";
}

// One HD_HolidaysNotes row per described row and language.
void ReadNotesTable(TableReader& t, ReadRegions& regions, bool allRows) {
  t.Read("HD_HolidaysNotes",
         "SELECT ref_other, Lang, Caption FROM HD_HolidaysNotes ORDER BY rowid",
         [&](RowReader& r) {
           NameRow n;
           n.at = r.at();
           n.name = r.Text(0, "ref_other", false);
           n.lang = r.Text(1, "Lang");
           n.text = r.Text(2, "Caption");
           if (!r.ok()) return;
           ReadRegions::RowPlace* row = regions.DescribedRow(r, n.name, allRows);
           if (!row) return;
           // The row's guid is its name: the validator then sees every note as defined.
           ReadRegions::NameOf(*row) = n.name;
           row->region->names.push_back(std::move(n));
         });
}

// The shared texts by id, each in its languages.
struct NoteTexts {
  std::map<int, std::vector<NameRow>> byId;
  std::set<int> broken;  // reported already; the rows that use them are not
};

NoteTexts ReadSharedTexts(TableReader& t) {
  NoteTexts texts;
  t.Read("HD_NoteTexts", "SELECT text_id, Lang, Caption FROM HD_NoteTexts ORDER BY rowid",
         [&](RowReader& r) {
           NameRow n;
           n.at = r.at();
           int id = r.Int(0, "text_id");
           n.lang = r.Text(1, "Lang", false);
           n.text = r.Text(2, "Caption");
           if (!r.ok()) {
             texts.broken.insert(id);
             return;
           }
           n.name = "text " + std::to_string(id);
           texts.byId[id].push_back(std::move(n));
         });
  return texts;
}

// The rows that refer to the shared texts. Each region takes in the texts its rows use,
// once; texts that no row refers to are allowed (the view leaves them out).
void ReadNoteRefs(TableReader& t, ReadRegions& regions, const NoteTexts& texts,
                  bool allRows) {
  std::set<std::pair<Region*, int>> taken;
  t.Read("HD_NoteRefs", "SELECT ref_other, text_id FROM HD_NoteRefs ORDER BY rowid",
         [&](RowReader& r) {
           std::string ref = r.Text(0, "ref_other", false);
           int id = r.Int(1, "text_id");
           if (!r.ok() || texts.broken.count(id)) return;
           auto text = texts.byId.find(id);
           if (text == texts.byId.end()) {
             r.Report("text_id " + std::to_string(id) + " names no HD_NoteTexts row");
             return;
           }
           ReadRegions::RowPlace* row = regions.DescribedRow(r, ref, allRows);
           if (!row) return;
           ReadRegions::NameOf(*row) = text->second.front().name;
           if (!taken.insert({row->region, id}).second) return;
           for (const NameRow& n : text->second) row->region->names.push_back(n);
         });
}

}  // namespace

void ReadNotes(TableReader& t, ReadRegions& regions, bool allRows) {
  if (!NotesAreAView(t.connection())) return ReadNotesTable(t, regions, allRows);
  // The view fails on its own when a table or column behind it is missing.
  if (!t.Read("HD_HolidaysNotes", "SELECT ref_other, Lang, Caption FROM HD_HolidaysNotes LIMIT 0",
              [](RowReader&) {}, false)) {
    return;
  }
  ReadNoteRefs(t, regions, ReadSharedTexts(t), allRows);
}

}  // namespace hvcal::db
