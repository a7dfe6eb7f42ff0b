#include "ics_feed.h"

#include <cctype>
#include <cstring>
#include <utility>

namespace hvcal::db {
namespace {

// Hands libical one physical line per call, as fgets would: at most `size - 1` bytes,
// up to and with the line end. Only those bytes are looked at, so that a long line
// read in small pieces costs its length once.
struct LineFeed {
  std::string text;
  size_t pos = 0;
  static char* Next(char* out, size_t size, void* self) {
    auto* feed = static_cast<LineFeed*>(self);
    if (feed->pos >= feed->text.size() || size < 2) return nullptr;
    size_t n = std::min(feed->text.size() - feed->pos, size - 1);
    const char* from = feed->text.data() + feed->pos;
    if (const void* end = std::memchr(from, '\n', n)) {
      n = static_cast<const char*>(end) - from + 1;
    }
    feed->text.copy(out, n, feed->pos);
    out[n] = '\0';
    feed->pos += n;
    return out;
  }
};

// The physical lines on which content lines start (not empty, not a folded rest).
std::vector<int> ContentLineStarts(const std::string& text) {
  std::vector<int> starts;
  int line = 1;
  for (size_t pos = 0; pos < text.size(); ++line) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    char first = text[pos];
    if (end > pos && first != ' ' && first != '\t' && first != '\r') starts.push_back(line);
    pos = end + 1;
  }
  return starts;
}

// Follows the BEGIN and END lines as they go to the parser: which components are open,
// and the lines of each event.
class Nesting {
 public:
  explicit Nesting(ParsedFeed& parsed) : parsed_(parsed) {}

  void Add(const ContentLine& line) {
    std::string name = line.Name();
    for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string value = line.Value();
    if (name == "BEGIN") {
      open_.emplace_back(value, line.line);
      if (value == "VEVENT") {
        parsed_.events.push_back({line.line, {}});
        event_ = &parsed_.events.back();
      }
    } else if (name == "END" && !open_.empty()) {
      open_.pop_back();
    }
    if (event_) event_->lines.push_back(line);
    if (name == "END" && value == "VEVENT") event_ = nullptr;
  }

  // The BEGIN line of the innermost component not ended, and its kind; null for none.
  const std::pair<std::string, int>* Unended() const {
    return open_.empty() ? nullptr : &open_.back();
  }

 private:
  ParsedFeed& parsed_;
  std::vector<std::pair<std::string, int>> open_;  // BEGIN lines not yet ended
  EventLines* event_ = nullptr;
};

// Feeds the lines to libical, which gives each calendar once it is whole; the lines of
// the components not ended are left in `nesting`.
void FeedLines(const std::string& text, ParsedFeed& parsed, Nesting& nesting) {
  std::vector<int> starts = ContentLineStarts(text);
  LineFeed feed{text};
  std::unique_ptr<icalparser, void (*)(icalparser*)> parser(icalparser_new(), icalparser_free);
  icalparser_set_gen_data(parser.get(), &feed);
  size_t k = 0;
  for (;;) {
    char* raw = icalparser_get_line(parser.get(), LineFeed::Next);
    if (!raw) break;
    std::string unfolded = raw;
    if (unfolded.empty()) {
      icalmemory_free_buffer(raw);
      continue;
    }
    nesting.Add({k < starts.size() ? starts[k] : (starts.empty() ? 1 : starts.back()),
                 unfolded});
    ++k;
    icalcomponent* done = icalparser_add_line(parser.get(), raw);
    icalmemory_free_buffer(raw);
    if (done) parsed.calendars.emplace_back(done, icalcomponent_free);
  }
  // What is left unfinished stays with the parser, which frees it.
}

// The property a libical message names ("... in DTSTART property ..."), else "".
std::string PropertyNamed(const std::string& message) {
  for (size_t in = message.find("in "); in != std::string::npos;
       in = message.find("in ", in + 1)) {
    size_t start = in + 3;
    size_t end = message.find_first_of(" \t\r\n\f\v", start);
    if (end != std::string::npos && end > start && message.compare(end, 9, " property") == 0) {
      return message.substr(start, end - start);
    }
  }
  return "";
}

}  // namespace

bool ParseFeed(const std::string& file, const std::string& text, ParsedFeed& parsed,
               Problems& problems) {
  Nesting nesting(parsed);
  FeedLines(text, parsed, nesting);
  auto report = [&](int line, std::string what) {
    problems.push_back({At(file, line), std::move(what)});
    return false;
  };
  if (const auto* open = nesting.Unended()) {
    return report(open->second, "BEGIN:" + open->first + " is never ended");
  }
  if (parsed.calendars.empty()) return report(1, "no BEGIN:VCALENDAR: not an iCalendar file");
  for (const auto& c : parsed.calendars) {
    if (icalcomponent_isa(c.get()) != ICAL_VCALENDAR_COMPONENT) {
      return report(1, "the file holds something else than a VCALENDAR");
    }
  }
  return true;
}

void ReportLibicalErrors(const std::string& file, icalcomponent* c, const EventLines& lines,
                         Problems& problems) {
  for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
       p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY)) {
    std::string message = icalproperty_get_xlicerror(p);
    std::string property = PropertyNamed(message);
    int line = property.empty() ? lines.begin : lines.LineOf(property);
    problems.push_back({At(file, line), "malformed: " + message});
  }
}

}  // namespace hvcal::db
