#include "csv.h"

namespace hvcal::db {
namespace {

// Walks the text one record at a time.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  }

  void Run(CsvTable& out) {
    while (pos_ < text_.size()) {
      if (AtLineEnd()) {  // an empty line
        SkipLineEnd();
        continue;
      }
      CsvRecord record;
      record.line = line_;
      std::string error;
      if (ReadRecord(record.fields, error)) {
        out.records.push_back(std::move(record));
      } else {
        out.errors.push_back({record.line, error});
        SkipToNextRecordLine();
      }
    }
  }

 private:
  bool AtLineEnd() const {
    return text_[pos_] == '\n' || (text_[pos_] == '\r' && pos_ + 1 < text_.size() &&
                                   text_[pos_ + 1] == '\n');
  }
  void SkipLineEnd() {
    pos_ += text_[pos_] == '\r' ? 2 : 1;
    ++line_;
  }
  void SkipToNextRecordLine() {
    while (pos_ < text_.size() && !AtLineEnd()) ++pos_;
    if (pos_ < text_.size()) SkipLineEnd();
  }

  // Reads fields up to the end of the record, consuming its line end.
  bool ReadRecord(std::vector<std::string>& fields, std::string& error) {
    for (;;) {
      std::string field;
      if (pos_ < text_.size() && text_[pos_] == '"') {
        if (!ReadQuoted(field, error)) return false;
      } else {
        while (pos_ < text_.size() && text_[pos_] != ',' && !AtLineEnd()) {
          if (text_[pos_] == '"') {
            error = "a quote inside an unquoted field";
            return false;
          }
          field += text_[pos_++];
        }
      }
      fields.push_back(std::move(field));
      if (pos_ >= text_.size()) return true;
      if (text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (AtLineEnd()) {
        SkipLineEnd();
        return true;
      }
      error = "text after a closing quote";
      return false;
    }
  }

  bool ReadQuoted(std::string& field, std::string& error) {
    int startLine = line_;
    ++pos_;
    for (;;) {
      if (pos_ >= text_.size()) {
        error = "a quoted field that is not closed (opened on line " +
                std::to_string(startLine) + ")";
        return false;
      }
      char c = text_[pos_];
      if (c == '"') {
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
          field += '"';
          pos_ += 2;
          continue;
        }
        ++pos_;
        return true;
      }
      if (c == '\n') ++line_;
      field += c;
      ++pos_;
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

CsvTable ParseCsv(std::string_view text) {
  CsvTable out;
  Reader(text).Run(out);
  return out;
}

}  // namespace hvcal::db
