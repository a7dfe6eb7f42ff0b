// hvcal serve: the calendars of a database over HTTP, for the systems of an organisation.
//   hvcal serve --port 8080
//   hvcal serve --port 8080 --db postgresql://hv@db.example/hv    (pushes are picked up)
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <thread>

#include "calendar_service.h"
#include "cli_country.h"
#include "db_versions.h"
#include "commands.h"
#include "guarded_server.h"

namespace hvcal::cli {
namespace {

struct ServeArgs {
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string db;
  size_t workers = 64;
  double requestTimeout = 10;
  size_t maxBody = 64 * 1024;
};

void Run(const ServeArgs& args) {
  // --db given more than once: a list, later over earlier, every one's version in the tags.
  std::vector<std::string> paths;
  bool pushed = false;
  for (size_t start = 0;;) {
    const size_t end = args.db.find('\n', start);
    paths.push_back(ResolveDbPath(args.db.substr(start, end == std::string::npos ? end : end - start)));
    pushed = pushed || hv_db_is_uri(paths.back().c_str()) != 0;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  hvcalendar::Database db = OpenDatabase(args.db);  // first: its errors name what is wrong
  serve::CalendarService service(std::move(db), pushed, serve::DatabaseVersions(paths));

  serve::Limits limits;
  limits.workers = args.workers;
  limits.request_deadline = std::chrono::milliseconds(static_cast<long long>(args.requestTimeout * 1000));
  limits.read_timeout = std::min(limits.read_timeout, limits.request_deadline);
  limits.max_body = args.maxBody;
  serve::GuardedServer server(limits);
  service.Mount(server);

  // SIGINT and SIGTERM stop the server from a thread of its own (stopping is no work for a
  // signal handler); every other thread starts with them blocked.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  int port = args.port;
  if (port == 0) {
    port = server.bind_to_any_port(args.host);
    if (port < 0) throw DataError("cannot listen on " + args.host);
  } else if (!server.bind_to_port(args.host, port)) {
    throw DataError("cannot listen on " + args.host + ":" + std::to_string(port));
  }
  std::cerr << "hvcal serve: listening on http://" << args.host << ":" << port << "\n";

  std::atomic<bool> stopping{false};
  std::mutex m;
  std::condition_variable wake;
  std::thread signals([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    if (!stopping) server.stop();
  });
  // A pushed database: a newer push is loaded within a few seconds, without a restart.
  std::thread refresher([&] {
    std::unique_lock<std::mutex> lock(m);
    while (pushed && !wake.wait_for(lock, std::chrono::seconds(5), [&] { return stopping.load(); })) {
      try {
        service.Refresh();
      } catch (const std::exception& e) {
        std::cerr << "hvcal serve: " << e.what() << "\n";
      }
    }
  });
  const bool ok = server.listen_after_bind();
  {
    std::lock_guard<std::mutex> lock(m);
    stopping = true;
  }
  wake.notify_all();
  refresher.join();
  pthread_kill(signals.native_handle(), SIGTERM);
  signals.join();
  if (!ok) throw DataError("the server stopped on an error");
}

}  // namespace

void AddServeCommand(CLI::App& app) {
  auto args = std::make_shared<ServeArgs>();
  CLI::App* cmd = app.add_subcommand("serve", "Answer working-day and holiday questions over HTTP");
  cmd->footer("Endpoints: /healthz, /v1/openapi.json (all of them described), /v1/calendars, "
              "/v1/markets, /v1/calendars/KEY (coverage, week) and under it regions, count, "
              "days, days/DATE, holidays, holidays.ics, add, adjust, next, previous, norm, "
              "sessions, open, trading_time, early_closes; POST count, days, add, adjust, "
              "next, previous take JSON arrays. Joint keys as DE-BY%2BAT.");
  cmd->add_option("--port", args->port, "Port to listen on; 0 picks a free one")
      ->check(CLI::Range(0, 65535))->capture_default_str();
  cmd->add_option("--host", args->host, "Address to listen on")->capture_default_str();
  AddDbOption(*cmd, args->db);
  cmd->add_option("--workers", args->workers,
                  "Connections served at once; one more is answered 503")
      ->check(CLI::Range(1, 4096))->capture_default_str();
  cmd->add_option("--request-timeout", args->requestTimeout,
                  "Seconds a request's headers and body may take to arrive")
      ->check(CLI::Range(0.1, 3600.0))->capture_default_str();
  cmd->add_option("--max-body", args->maxBody, "Largest request body, in bytes")
      ->check(CLI::Range(0, 64 * 1024 * 1024))->capture_default_str();
  cmd->callback([args] { Run(*args); });
}

}  // namespace hvcal::cli
