// GET /v1/openapi.json: the OpenAPI 3.1 document of every path (openapi.json beside this
// file, built into the program); and the methods it documents for a path, which a request
// of another method is told.
#include <regex>
#include <vector>

#include "calendar_service.h"

namespace hvcal::serve {

extern const char kOpenApiDocument[];
extern const size_t kOpenApiDocument_size;

namespace {

struct DocumentedPath {
  std::regex pattern;  // /v1/calendars/{key}/days/{date} as /v1/calendars/[^/]+/days/[^/]+
  std::string allow;   // "GET, HEAD, OPTIONS"
};

std::vector<DocumentedPath> ReadPaths() {
  const Json doc = Json::parse(kOpenApiDocument, kOpenApiDocument + kOpenApiDocument_size);
  std::vector<DocumentedPath> out;
  for (const auto& [path, item] : doc.at("paths").items()) {
    std::string pattern;
    for (size_t i = 0; i < path.size(); ++i) {
      if (path[i] == '{') {
        pattern += "[^/]+";
        i = path.find('}', i);
        continue;
      }
      if (std::string_view(".+*?()[]|^$\\").find(path[i]) != std::string_view::npos) pattern += '\\';
      pattern += path[i];
    }
    std::string allow;
    if (item.contains("get")) allow += "GET, HEAD, ";
    if (item.contains("post")) allow += "POST, ";
    out.push_back({std::regex(pattern), allow + "OPTIONS"});
  }
  return out;
}

}  // namespace

void MountOpenApi(httplib::Server& server, CalendarService& service) {
  server.Get("/v1/openapi.json", service.responder().Text([](const httplib::Request&) {
    return Answer{std::string(kOpenApiDocument, kOpenApiDocument_size)};
  }));
}

std::string DocumentedMethods(const std::string& path) {
  static const std::vector<DocumentedPath> paths = ReadPaths();
  for (const DocumentedPath& p : paths) {
    if (std::regex_match(path, p.pattern)) return p.allow;
  }
  return "";
}

}  // namespace hvcal::serve
