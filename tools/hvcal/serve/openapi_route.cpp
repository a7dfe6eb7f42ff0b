// GET /v1/openapi.json: the OpenAPI 3.1 document of every path (openapi.json beside this
// file, built into the program).
#include "calendar_service.h"

namespace hvcal::serve {

extern const char kOpenApiDocument[];
extern const size_t kOpenApiDocument_size;

void MountOpenApi(httplib::Server& server, CalendarService& service) {
  server.Get("/v1/openapi.json", service.responder().Text([](const httplib::Request&) {
    return Answer{std::string(kOpenApiDocument, kOpenApiDocument_size)};
  }));
}

}  // namespace hvcal::serve
