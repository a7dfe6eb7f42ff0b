#include "guarded_server.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace hvcal::serve {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

thread_local bool inOverflow = false;
thread_local bool closeAfterAnswer = false;
thread_local bool requestExpired = false;
thread_local bool requestTooLarge = false;

// 0 when the wait ends, -1 on error, 1 when ready.
int WaitFor(int fd, short events, milliseconds timeout) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int n = ::poll(&p, 1, static_cast<int>(std::max<milliseconds::rep>(timeout.count(), 0)));
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

void SendAll(int fd, const std::string& text) {
  ::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Closes a connection whose peer may still be sending: the answer is followed by our end
// of the stream, and what the peer sends meanwhile is read and dropped for a moment, so
// that closing with unread bytes does not reset the connection and lose the answer.
void LingeringClose(int fd, milliseconds linger) {
  ::shutdown(fd, SHUT_WR);
  const auto until = Clock::now() + linger;
  char sink[4096];
  while (Clock::now() < until) {
    const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now());
    if (WaitFor(fd, POLLIN, left) <= 0) break;
    if (::recv(fd, sink, sizeof sink, MSG_DONTWAIT) <= 0) break;
  }
  ::close(fd);
}

std::string PlainProblem(int status, const std::string& reason, const std::string& detail,
                         const std::string& extra) {
  const std::string body = "{\"type\":\"about:blank\",\"title\":\"" + reason +
                           "\",\"status\":" + std::to_string(status) + ",\"detail\":\"" +
                           detail + "\"}";
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Type: application/problem+json\r\nConnection: close\r\n" + extra +
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

void IpAndPort(const sockaddr_storage& addr, socklen_t len, std::string& ip, int& port) {
  char host[NI_MAXHOST] = "", serv[NI_MAXSERV] = "";
  if (::getnameinfo(reinterpret_cast<const sockaddr*>(&addr), len, host, sizeof host, serv,
                    sizeof serv, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    ip = host;
    port = std::atoi(serv);
  }
}

// A connection's socket with a deadline over the reads of the request being read.
class DeadlineStream : public httplib::Stream {
 public:
  DeadlineStream(int fd, const Limits& limits) : fd_(fd), limits_(limits) {}

  void StartRequest() {
    deadline_ = Clock::now() + limits_.request_deadline;
    expired_ = false;
    written_ = 0;
    taken_ = 0;
    tooLarge_ = false;
  }
  bool Expired() const { return expired_; }
  // The request went on past its headers and the largest body: httplib holds a chunked
  // body to no limit of its own, so the stream ends it.
  bool TooLarge() const { return tooLarge_; }
  size_t Written() const { return written_; }

  bool is_readable() const override {
    return begin_ < end_ || WaitForRead() > 0;
  }
  bool is_writable() const override {
    return WaitFor(fd_, POLLOUT, limits_.write_timeout) > 0;
  }

  ssize_t read(char* ptr, size_t size) override {
    if (taken_ >= kHeaderBytes + limits_.max_body + limits_.max_body / 8) {
      tooLarge_ = requestTooLarge = true;
      return -1;
    }
    if (begin_ == end_) {
      if (WaitForRead() <= 0) return -1;
      ssize_t n;
      do n = ::recv(fd_, buffer_, sizeof buffer_, 0);
      while (n < 0 && errno == EINTR);
      if (n <= 0) return n;
      begin_ = 0;
      end_ = static_cast<size_t>(n);
    }
    const size_t n = std::min(size, end_ - begin_);
    std::copy(buffer_ + begin_, buffer_ + begin_ + n, ptr);
    begin_ += n;
    taken_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    ssize_t n;
    do n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    if (n > 0) written_ += static_cast<size_t>(n);
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) IpAndPort(addr, len, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) IpAndPort(addr, len, ip, port);
  }
  socket_t socket() const override { return fd_; }

 private:
  // Each read waits at most the read timeout, and never past the request's deadline.
  int WaitForRead() const {
    const auto left = std::chrono::ceil<milliseconds>(deadline_ - Clock::now());
    if (left.count() <= 0) {
      expired_ = requestExpired = true;
      return 0;
    }
    const int n = WaitFor(fd_, POLLIN, std::min(left, limits_.read_timeout));
    // A wait cut short by the deadline that ends without a byte: the request is late.
    if (n == 0 && left <= limits_.read_timeout) expired_ = requestExpired = true;
    return n;
  }

  int fd_;
  const Limits& limits_;
  Clock::time_point deadline_ = Clock::now();
  mutable bool expired_ = false;
  size_t written_ = 0;
  // What httplib read of this request: its headers (8 KiB at most, httplib's own limit,
  // and some room) and a chunked body's framing besides the body (an eighth more).
  static constexpr size_t kHeaderBytes = 16 * 1024;
  size_t taken_ = 0;
  bool tooLarge_ = false;
  char buffer_[4096];
  size_t begin_ = 0, end_ = 0;
};

}  // namespace

WorkerPool::WorkerPool(size_t workers) : size_(std::max<size_t>(workers, 1)) {
  for (size_t i = 0; i < size_; ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() { shutdown(); }

bool WorkerPool::InOverflow() { return inOverflow; }

void WorkerPool::enqueue(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (busy_.load() < size_) {
      ++busy_;
      tasks_.push_back(std::move(fn));
      ready_.notify_one();
      return;
    }
  }
  inOverflow = true;
  fn();
  inOverflow = false;
}

void WorkerPool::shutdown() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_ && threads_.empty()) return;
    stopping_ = true;
  }
  ready_.notify_all();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

void WorkerPool::Work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
    --busy_;
  }
}

GuardedServer::GuardedServer(const Limits& limits) : limits_(limits) {
  set_tcp_nodelay(true);
  set_payload_max_length(limits_.max_body);
  // What httplib's Keep-Alive header tells the client.
  set_keep_alive_max_count(limits_.keep_alive_requests);
  set_keep_alive_timeout(std::max<time_t>(1, limits_.keep_alive_idle.count() / 1000));
  // httplib reads the body of POST, PUT, PATCH and DELETE only; a body sent with any other
  // request stays in the socket and would be parsed as the next request.
  set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (req.method == "POST" || req.method == "PUT" || req.method == "PATCH" ||
        req.method == "DELETE") {
      return HandlerResponse::Unhandled;
    }
    const std::string length = req.get_header_value("Content-Length");
    if (!req.has_header("Transfer-Encoding") && (length.empty() || length == "0")) {
      return HandlerResponse::Unhandled;
    }
    CloseAfterAnswer();
    res.set_header("Connection", "close");
    const bool large = req.has_header("Transfer-Encoding") || length.size() > 18 ||
                       std::strtoull(length.c_str(), nullptr, 10) > limits_.max_body;
    res.status = large ? 413 : 400;
    res.set_content(std::string("{\"type\":\"about:blank\",\"title\":\"") +
                        (large ? "Content Too Large" : "Bad Request") + "\",\"status\":" +
                        std::to_string(res.status) + ",\"detail\":\"a " + req.method +
                        " request carries no body\"}",
                    "application/problem+json");
    return HandlerResponse::Handled;
  });
  new_task_queue = [this] {
    pool_ = new WorkerPool(limits_.workers);
    return pool_;
  };
}

void GuardedServer::CloseAfterAnswer() { closeAfterAnswer = true; }
bool GuardedServer::RequestExpired() { return requestExpired; }
bool GuardedServer::RequestTooLarge() { return requestTooLarge; }

bool GuardedServer::NextRequestArrives(socket_t sock) const {
  const auto start = Clock::now();
  for (;;) {
    if (svr_sock_ == INVALID_SOCKET) return false;
    const milliseconds idle = pool_ && pool_->Full() ? limits_.keep_alive_idle_full
                                                     : limits_.keep_alive_idle;
    const auto left = std::chrono::duration_cast<milliseconds>(start + idle - Clock::now());
    if (left.count() <= 0) return false;
    const int n = WaitFor(sock, POLLIN, std::min(left, milliseconds(100)));
    if (n != 0) return n > 0;
  }
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  // Small answers go out at once rather than after the peer's delayed acknowledgement.
  const int on = 1;
  ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (WorkerPool::InOverflow()) {
    SendAll(sock, PlainProblem(503, "Service Unavailable", "the server is busy; try again",
                               "Retry-After: 1\r\n"));
    // On the accepting thread: no waiting for the peer.
    LingeringClose(sock, milliseconds(0));
    return false;
  }
  DeadlineStream stream(sock, limits_);
  bool ok = true;
  for (size_t left = limits_.keep_alive_requests; left > 0 && NextRequestArrives(sock); --left) {
    stream.StartRequest();
    closeAfterAnswer = requestExpired = requestTooLarge = false;
    bool closed = false;
    ok = process_request(stream, left == 1, closed, nullptr);
    // A request that missed its deadline, or left bytes unread, ends the connection; the
    // error handler answered 408 when httplib had got as far as the headers.
    if (stream.TooLarge()) {
      if (stream.Written() == 0) {
        SendAll(sock, PlainProblem(413, "Content Too Large", "the request body is too large", ""));
      }
      LingeringClose(sock, milliseconds(1000));
      return ok;
    }
    if (stream.Expired() || closeAfterAnswer) {
      if (stream.Written() == 0) {
        SendAll(sock, PlainProblem(408, "Request Timeout",
                                   "the request did not arrive within its deadline", ""));
      }
      LingeringClose(sock, milliseconds(1000));
      return ok;
    }
    if (!ok || closed) break;
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return ok;
}

}  // namespace hvcal::serve
