// The batch forms: POST /v1/calendars/{key}/count (days, add, adjust, next, previous) with
// a JSON array, each item a query of its own (an object whose fields are the GET form's
// parameters, or a date alone), answered in order: each item's answer, or its problem.
#include "calendar_questions.h"
#include "calendar_service.h"
#include "request_args.h"

namespace hvcal::serve {
namespace {

constexpr size_t kBatchItems = 1000;

// An item as a query: its fields over the parameters of the request's own query.
httplib::Request ItemQuery(const httplib::Request& req, const Json& item) {
  httplib::Request query;
  query.params = req.params;
  auto set = [&query](const std::string& name, const std::string& value) {
    query.params.erase(name);
    query.params.emplace(name, value);
  };
  if (item.is_string()) {
    set("date", item.get<std::string>());
    return query;
  }
  if (!item.is_object()) {
    throw Problem{400, "an item is an object of the query's fields, or a date"};
  }
  for (const auto& [name, value] : item.items()) {
    if (value.is_string()) {
      set(name, value.get<std::string>());
    } else if (value.is_number_integer() || value.is_number_float()) {
      set(name, value.dump());
    } else if (value.is_null()) {
      query.params.erase(name);
    } else {
      throw Problem{400, name + ": a text or a number is needed"};
    }
  }
  return query;
}

Json Items(const httplib::Request& req) {
  // Declared JSON: httplib would read a form's body as query parameters.
  const std::string type = req.get_header_value("Content-Type");
  if (type.compare(0, 16, "application/json") != 0 || (type.size() > 16 && type[16] != ';')) {
    throw Problem{415, "the body is a JSON array: send it as Content-Type: application/json"};
  }
  Json items;
  try {
    items = Json::parse(req.body);
  } catch (const Json::parse_error& e) {
    throw Problem{400, "the body is no JSON (at byte " + std::to_string(e.byte) + ")"};
  } catch (const Json::exception&) {
    throw Problem{400, "the body holds a number no JSON reader can hold"};  // 1e400
  }
  if (!items.is_array()) throw Problem{400, "the body is a JSON array of items"};
  if (items.size() > kBatchItems) {
    throw Problem{413, "the batch holds " + std::to_string(items.size()) + " items; at most " +
                           std::to_string(kBatchItems)};
  }
  return items;
}

}  // namespace

void MountBatchRoutes(httplib::Server& server, CalendarService& service) {
  const Responder& answers = service.responder();
  for (const NamedQuestion& q : CalendarQuestions()) {
    const Question answer = q.answer;
    server.Post(kCalendarPath + "/" + q.path, answers.Uncached([&service, answer](const httplib::Request& req) {
      const Json items = Items(req);
      const auto cal = service.Open(KeyArg(req.matches[1]));
      Json results = Json::array();
      for (const Json& item : items) {
        try {
          results.push_back(answer(*cal, ItemQuery(req, item)));
        } catch (...) {
          int status = 500;
          std::string detail;
          if (!ProblemOf(std::current_exception(), status, detail)) throw;
          results.push_back(ProblemJson(status, detail));
        }
      }
      return Json{{"key", cal->Info().key}, {"results", results}};
    }));
  }
}

}  // namespace hvcal::serve
