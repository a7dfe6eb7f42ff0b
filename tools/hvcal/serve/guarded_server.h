// An httplib server that keeps its promises under load and against slow clients:
//  - a fixed pool of workers, one connection each; a connection beyond the pool is answered
//    503 at once (httplib's own queue grows without bound, and a new connection waited
//    there for seconds behind idle keep-alive ones);
//  - a deadline for all the reads of one request, its headers and its body together
//    (httplib's read timeout counts each read alone, so a client trickling a byte at a time
//    held a worker as long as it liked); a request that misses it is answered 408;
//  - idle keep-alive connections give their worker up quickly when the pool is full;
//  - a request's bytes are held to its headers and the largest body, a chunked body's too
//    (httplib bounds only a body of a given Content-Length); a longer one is answered 413.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace hvcal::serve {

struct Limits {
  size_t workers = 64;                                   // and so the connections at once
  std::chrono::milliseconds request_deadline{10000};     // headers and body of one request
  std::chrono::milliseconds read_timeout{5000};          // each read
  std::chrono::milliseconds write_timeout{5000};         // each write
  std::chrono::milliseconds keep_alive_idle{5000};       // between requests
  std::chrono::milliseconds keep_alive_idle_full{100};   // between requests, the pool full
  size_t keep_alive_requests = 10000;                    // on one connection
  size_t max_body = 64 * 1024;                           // bytes
};

// The workers; a task arriving when every worker is busy is run by the caller (the
// accepting thread) marked as an overflow, which the server answers 503 without waiting.
class WorkerPool : public httplib::TaskQueue {
 public:
  explicit WorkerPool(size_t workers);
  ~WorkerPool() override;
  void enqueue(std::function<void()> fn) override;
  void shutdown() override;
  bool Full() const { return busy_.load() >= size_; }
  static bool InOverflow();

 private:
  void Work();
  const size_t size_;
  std::atomic<size_t> busy_{0};  // tasks queued or running
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

class GuardedServer : public httplib::Server {
 public:
  explicit GuardedServer(const Limits& limits);
  // Called by a handler: the connection closes after this answer (its request carried
  // bytes httplib left unread, which must not be taken for the next request).
  static void CloseAfterAnswer();
  // For an error handler: the request being answered missed its deadline (answer 408).
  static bool RequestExpired();
  // For an error handler: the request being answered ran past the largest body (answer 413).
  static bool RequestTooLarge();

 private:
  bool process_and_close_socket(socket_t sock) override;
  // Waits for the next request's first byte; false when the connection idles out or the
  // server stops.
  bool NextRequestArrives(socket_t sock) const;

  Limits limits_;
  WorkerPool* pool_ = nullptr;  // owned by httplib once it asked for it
};

}  // namespace hvcal::serve
