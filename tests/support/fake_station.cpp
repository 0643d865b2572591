/*
 * Runs a small HTTP/1.1 server on loopback, plain or TLS, that answers from scripted routes and
 * records what it receives. One thread accepts connections and queues them. A worker takes a
 * connection and serves its requests in turn: read head and body, record, pick the handler, send
 * the reply with its scripted delays or drops. One mutex guards the routes, the records and the
 * queue, and handlers run outside it. Stopping sets a flag, then wakes the acceptor, idle workers,
 * paused replies and blocked reads before joining the threads.
 */
#include "support/fake_station.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <set>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace quorvella::testing {
namespace {

// `tolower` is undefined for negative values, hence the unsigned characters.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

struct Route {
  std::string method;
  std::string path;
  FakeHandler handler;
};

// One accepted connection, plain or TLS.
class Connection {
public:
  // The handshake runs on the worker, so a slow client does not hold up the acceptor. When it
  // fails, `ok_` turns false and `serve` ends without reading.
  Connection(int fd, SSL_CTX* tls) : fd_(fd) {
    if (tls != nullptr) {
      ssl_ = SSL_new(tls);
      SSL_set_fd(ssl_, fd_);
      if (SSL_accept(ssl_) != 1)
        ok_ = false;
      // OpenSSL's error queue belongs to the thread, and a worker serves one connection after
      // another, so errors are cleared and not left for the next.
      ERR_clear_error();
    }
  }
  // `SSL_free` leaves the descriptor open, as `SSL_set_fd` does not hand over ownership; `work`
  // closes it.
  ~Connection() {
    if (ssl_ != nullptr)
      SSL_free(ssl_);
  }
  bool ok() const { return ok_; }

  // Some bytes, or 0 at the end of the stream or on an error.
  std::size_t read_some(char* buf, std::size_t n) {
    if (ssl_ != nullptr) {
      const int r = SSL_read(ssl_, buf, static_cast<int>(n));
      ERR_clear_error();
      return r > 0 ? static_cast<std::size_t>(r) : 0;
    }
    const ssize_t r = ::recv(fd_, buf, n, 0);
    return r > 0 ? static_cast<std::size_t>(r) : 0;
  }

  bool write_all(std::string_view data) {
    // A send may take part of the data, so the loop goes on with the rest. Empty data succeeds
    // without a write.
    while (!data.empty()) {
      long w = 0;
      if (ssl_ != nullptr) {
        w = SSL_write(ssl_, data.data(), static_cast<int>(data.size()));
        ERR_clear_error();
      } else {
        w = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
      }
      if (w <= 0)
        return false;
      data.remove_prefix(static_cast<std::size_t>(w));
    }
    return true;
  }

private:
  int fd_;
  SSL* ssl_ = nullptr;
  bool ok_ = true;
};

// Takes the head without its closing blank line. "GET /a?x=1 HTTP/1.1" gives method "GET", target
// "/a?x=1" and path "/a"; routes are matched on the path, so the query plays no part there.
std::optional<RecordedRequest> parse_head(std::string_view head) {
  RecordedRequest r;
  std::size_t eol = head.find("\r\n");
  r.request_line = std::string(head.substr(0, eol));
  const std::size_t s1 = r.request_line.find(' ');
  const std::size_t s2 = r.request_line.rfind(' ');
  // No space at all, or a single one, means that a part of the request line is missing.
  if (s1 == std::string::npos || s2 == s1)
    return std::nullopt;
  r.method = r.request_line.substr(0, s1);
  r.target = r.request_line.substr(s1 + 1, s2 - s1 - 1);
  r.path = r.target.substr(0, r.target.find('?'));
  std::string_view rest = head.substr(eol == std::string_view::npos ? head.size() : eol + 2);
  while (!rest.empty()) {
    eol = rest.find("\r\n");
    const std::string_view line = rest.substr(0, eol);
    rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 2);
    if (line.empty())
      continue;
    const std::size_t colon = line.find(':');
    // One line without a colon rejects the whole request, and `serve` then ends the connection
    // without a reply.
    if (colon == std::string_view::npos)
      return std::nullopt;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
      value.remove_suffix(1);
    r.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  }
  return r;
}

} // namespace

// The first value when a header is repeated; `headers` keeps the others in order.
std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (equals_ignoring_case(n, name))
      return v;
  }
  return std::nullopt;
}

FakeReply FakeReply::json(std::string body, int status) {
  FakeReply r;
  r.status = status;
  r.body = std::move(body);
  r.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
  return r;
}

FakeReply FakeReply::text(int status, std::string body, std::string content_type) {
  FakeReply r;
  r.status = status;
  r.body = std::move(body);
  r.headers.emplace_back("Content-Type", std::move(content_type));
  return r;
}

// The body stays empty, and `answer` adds "Content-Length: 0".
FakeReply FakeReply::redirect(int status, std::string location) {
  FakeReply r;
  r.status = status;
  r.headers.emplace_back("Location", std::move(location));
  return r;
}

// These setters work on a temporary and pass it on, so they chain straight after `json` or `text`.
// A named reply needs `std::move` first. Headers are appended, so a name can occur twice.
FakeReply&& FakeReply::header(std::string name, std::string value) && {
  headers.emplace_back(std::move(name), std::move(value));
  return std::move(*this);
}

FakeReply&& FakeReply::set_cookie(std::string value) && {
  headers.emplace_back("Set-Cookie", std::move(value));
  return std::move(*this);
}

FakeReply&& FakeReply::delay_headers(std::chrono::milliseconds d) && {
  delay_before_headers = d;
  return std::move(*this);
}

FakeReply&& FakeReply::delay_after_status_line(std::chrono::milliseconds d) && {
  delay_mid_headers = d;
  return std::move(*this);
}

// This pause falls between the two halves of the body, after the first has been written.
FakeReply&& FakeReply::delay_body(std::chrono::milliseconds d) && {
  delay_mid_body = d;
  return std::move(*this);
}

FakeReply&& FakeReply::when_body_pauses(std::function<void()> f) && {
  on_body_pause = std::move(f);
  return std::move(*this);
}

FakeReply&& FakeReply::dropped(Drop where) && {
  drop = where;
  return std::move(*this);
}

struct FakeStation::Impl {
  int listen_fd = -1;
  // A pipe that `stop` writes to, so that the acceptor's endless poll returns.
  int wake[2] = {-1, -1};
  std::uint16_t port = 0;
  SSL_CTX* tls = nullptr;

  mutable std::mutex mutex;
  std::condition_variable stop_cv;
  bool stopping = false;
  std::vector<Route> routes;
  std::vector<RecordedRequest> recorded;
  // Connections are served by a pool that grows when every worker is busy (a test may hold one in a
  // long delay), so a benchmark does not pay for a new thread per connection.
  std::condition_variable work_cv;
  std::deque<int> pending;
  // Workers waiting for a connection. One that has been notified but has not yet woken still
  // counts.
  std::size_t idle = 0;
  std::set<int> open_fds; // closed under the mutex, so stop() never shuts down a reused number
  std::vector<std::thread> workers;
  std::thread acceptor;

  // Waits `d` or until the server stops; false when it stopped.
  bool pause(std::chrono::milliseconds d) {
    std::unique_lock lock(mutex);
    // `wait_for` returns the value of `stopping`, so a pause that runs its full time gives true.
    return !stop_cv.wait_for(lock, d, [&] { return stopping; });
  }

  // The newest matching route wins, which lets a test override a default and get it back by
  // dropping the later one. The handler is returned as a copy, so it runs without the mutex and
  // may itself add routes or read the records.
  FakeHandler find_handler(const RecordedRequest& r) {
    std::lock_guard lock(mutex);
    for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
      if ((it->method == "*" || it->method == r.method) && (it->path == "*" || it->path == r.path))
        return it->handler;
    }
    return [](const RecordedRequest&) { return FakeReply::text(404, "not found"); };
  }

  // Serves one connection until the client closes it, a request is malformed, a reply ends it or
  // the client asked for "Connection: close".
  void serve(int fd) {
    Connection conn(fd, tls);
    std::string buffer;
    char chunk[16384];
    while (conn.ok()) {
      std::size_t head_end;
      while ((head_end = buffer.find("\r\n\r\n")) == std::string::npos) {
        const std::size_t n = conn.read_some(chunk, sizeof chunk);
        if (n == 0)
          return;
        buffer.append(chunk, n);
      }
      auto request = parse_head(std::string_view(buffer).substr(0, head_end));
      if (!request)
        return;
      // What was read past the head stays in the buffer: first this request's body, then the start
      // of a following request.
      buffer.erase(0, head_end + 4);
      // A missing or non-numeric length counts as 0, so the request has no body.
      const std::size_t length = std::strtoull(request->header("Content-Length").value_or("0").c_str(), nullptr, 10);
      while (buffer.size() < length) {
        const std::size_t n = conn.read_some(chunk, sizeof chunk);
        if (n == 0)
          return;
        buffer.append(chunk, n);
      }
      request->body = buffer.substr(0, length);
      buffer.erase(0, length);
      {
        // Recorded before the handler runs, so a client that has its reply, or was dropped, finds
        // its request in the records.
        std::lock_guard lock(mutex);
        recorded.push_back(*request);
      }
      const FakeReply reply = find_handler(*request)(*request);
      if (!answer(conn, reply))
        return;
      if (equals_ignoring_case(request->header("Connection").value_or(""), "close"))
        return;
    }
  }

  // False when the connection must end.
  bool answer(Connection& conn, const FakeReply& reply) {
    // The steps have a fixed order: first delay, drop before the reply, status line, second delay,
    // headers with half the body, drop in mid-body, hook, third delay, rest of the body. A stop
    // during a delay ends the connection.
    if (reply.delay_before_headers.count() > 0 && !pause(reply.delay_before_headers))
      return false;
    if (reply.drop == FakeReply::Drop::before_reply)
      return false;
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Fake Reason\r\n";
    if (reply.delay_mid_headers.count() > 0) {
      if (!conn.write_all(head) || !pause(reply.delay_mid_headers))
        return false;
      // The status line has gone out already and must not be sent again with the headers.
      head.clear();
    }
    bool has_length = false;
    for (const auto& [n, v] : reply.headers) {
      // A scripted Content-Length is kept, so a test can announce a length that differs from the
      // body's.
      has_length = has_length || equals_ignoring_case(n, "Content-Length");
      head += n + ": " + v + "\r\n";
    }
    if (!has_length)
      head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    head += "\r\n";
    // Five bytes go out as 2 and then 3. The announced length is that of the whole body, so a drop
    // in mid-body leaves the client short.
    const std::size_t half = reply.body.size() / 2;
    if (!conn.write_all(head + reply.body.substr(0, half)))
      return false;
    if (reply.drop == FakeReply::Drop::mid_body)
      return false;
    if (reply.on_body_pause)
      reply.on_body_pause();
    if (reply.delay_mid_body.count() > 0 && !pause(reply.delay_mid_body))
      return false;
    return conn.write_all(std::string_view(reply.body).substr(half));
  }

  void work() {
    std::unique_lock lock(mutex);
    while (true) {
      // Counted under the mutex before the wait releases it, so the acceptor sees an exact number.
      ++idle;
      work_cv.wait(lock, [&] { return stopping || !pending.empty(); });
      --idle;
      if (stopping)
        return;
      const int fd = pending.front();
      pending.pop_front();
      // Unlocked while serving, as `serve` takes the same mutex and may last as long as the client
      // stays.
      lock.unlock();
      serve(fd);
      lock.lock();
      open_fds.erase(fd);
      ::close(fd);
    }
  }

  void accept_loop() {
    while (true) {
      pollfd fds[2] = {{listen_fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
      // An interrupted poll is simply tried again.
      if (::poll(fds, 2, -1) < 0)
        continue;
      if ((fds[1].revents & POLLIN) != 0)
        return;
      const int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0)
        continue;
      // A reply may go out in pieces (head and half a body, then the rest); without this the second
      // piece waits for the client's delayed acknowledgement.
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      std::lock_guard lock(mutex);
      // `stop` has already shut down the descriptors it knew of, so a connection accepted after
      // that is closed here.
      if (stopping) {
        ::close(fd);
        return;
      }
      open_fds.insert(fd);
      pending.push_back(fd);
      // Compared with the queue's length, not with zero: with one idle worker, the first
      // connection wakes it, and a second one arriving before it has woken makes 2 > 1 and starts
      // a thread.
      if (pending.size() > idle) {
        workers.emplace_back([this] { work(); });
      } else {
        work_cv.notify_one();
      }
    }
  }

  // A fixed port lies in the system's ephemeral range, so a client's connection may have used it and left it in
  // TIME_WAIT, which no address reuse overrides; it is free again within a minute.
  bool bind_port(const sockaddr_in& addr, std::uint16_t fixed_port) {
    // A fixed port is retried four times a second for up to 75 seconds, which outlasts that
    // minute. With port 0 the deadline is now, so the first failure is final.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(fixed_port != 0 ? 75 : 0);
    while (::bind(listen_fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
      if (errno != EADDRINUSE || std::chrono::steady_clock::now() >= give_up)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return true;
  }

  void start(std::uint16_t fixed_port = 0) {
    static std::once_flag ignore_sigpipe;
    // A TLS write to a closed connection could otherwise raise SIGPIPE and end the test process;
    // plain sends pass MSG_NOSIGNAL for that. Once per process is enough.
    std::call_once(ignore_sigpipe, [] { std::signal(SIGPIPE, SIG_IGN); });
    // Otherwise a client that honours these variables might send its loopback requests to a proxy.
    clear_proxy_variables();
    listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(fixed_port);
    socklen_t len = sizeof addr;
    // A fixed port is used again by the next run while the last one's connections linger in TIME_WAIT.
    const int one = 1;
    if (fixed_port != 0 && listen_fd >= 0)
      ::setsockopt(listen_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (listen_fd < 0 || !bind_port(addr, fixed_port) || ::listen(listen_fd, 64) != 0 ||
        ::getsockname(listen_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || ::pipe2(wake, O_CLOEXEC) != 0) {
      if (listen_fd >= 0)
        ::close(listen_fd);
      throw std::runtime_error("fake station: cannot listen on 127.0.0.1" +
                               (fixed_port != 0 ? ":" + std::to_string(fixed_port) : std::string()));
    }
    // With port 0 the system chose the number, and `getsockname` has put it into `addr`.
    port = ntohs(addr.sin_port);
    // Last, because the thread uses the socket, the pipe and `tls` at once.
    acceptor = std::thread([this] { accept_loop(); });
  }

  void stop() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
      // A shutdown makes a blocked read or write return, yet leaves the descriptor for its worker
      // to close.
      for (int fd : open_fds)
        ::shutdown(fd, SHUT_RDWR);
    }
    stop_cv.notify_all();
    work_cv.notify_all();
    [[maybe_unused]] const auto n = ::write(wake[1], "x", 1);
    // The acceptor is joined first because it adds to `workers`; after that the list no longer
    // changes.
    acceptor.join();
    for (auto& w : workers)
      w.join();
    // What is left in the queue was not taken by a worker, so it is closed here.
    for (int fd : pending)
      ::close(fd);
    ::close(listen_fd);
    ::close(wake[0]);
    ::close(wake[1]);
    if (tls != nullptr)
      SSL_CTX_free(tls);
  }
};

FakeStation::FakeStation() : impl_(std::make_unique<Impl>()) {
  impl_->start();
}

FakeStation::FakeStation(std::uint16_t port) : impl_(std::make_unique<Impl>()) {
  impl_->start(port);
}

FakeStation::FakeStation(FakeTls tls) : impl_(std::make_unique<Impl>()) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  BIO* cert_bio = BIO_new_mem_buf(tls.cert_pem.data(), static_cast<int>(tls.cert_pem.size()));
  BIO* key_bio = BIO_new_mem_buf(tls.key_pem.data(), static_cast<int>(tls.key_pem.size()));
  X509* cert = PEM_read_bio_X509(cert_bio, nullptr, nullptr, nullptr);
  EVP_PKEY* key = PEM_read_bio_PrivateKey(key_bio, nullptr, nullptr, nullptr);
  const bool ok = ctx != nullptr && cert != nullptr && key != nullptr && SSL_CTX_use_certificate(ctx, cert) == 1 &&
                  SSL_CTX_use_PrivateKey(ctx, key) == 1;
  // The context holds its own references to the certificate and key, so these can be freed whether
  // or not loading worked.
  X509_free(cert);
  EVP_PKEY_free(key);
  BIO_free(cert_bio);
  BIO_free(key_bio);
  if (!ok) {
    SSL_CTX_free(ctx);
    throw std::runtime_error("fake station: bad TLS certificate or key");
  }
  // Set before `start`, since connections may be accepted from then on and `origin` picks "https"
  // by it.
  impl_->tls = ctx;
  impl_->start();
}

FakeStation::~FakeStation() {
  impl_->stop();
}

void FakeStation::route(std::string method, std::string path, FakeReply reply) {
  // The handler returns a copy, so the same reply serves repeated requests.
  route(std::move(method), std::move(path), [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void FakeStation::route(std::string method, std::string path, FakeHandler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes.push_back({std::move(method), std::move(path), std::move(handler)});
}

// Gives the replies in order and then repeats the last: with two, the third request gets index
// min(2, 1) = 1. The list must not be empty.
void FakeStation::route_sequence(std::string method, std::string path, std::vector<FakeReply> replies) {
  auto shared = std::make_shared<std::vector<FakeReply>>(std::move(replies));
  // Shared because `find_handler` copies the handler for each request; a counter held by value
  // would start over. Atomic because handlers run on several workers without the mutex.
  auto next = std::make_shared<std::atomic<std::size_t>>(0);
  route(std::move(method), std::move(path), [shared, next](const RecordedRequest&) {
    const std::size_t i = next->fetch_add(1);
    return (*shared)[std::min(i, shared->size() - 1)];
  });
}

std::size_t FakeStation::route_count() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->routes.size();
}

void FakeStation::drop_routes_from(std::size_t count) {
  std::lock_guard lock(impl_->mutex);
  // A count at or past the end changes nothing.
  if (count < impl_->routes.size())
    impl_->routes.resize(count);
}

std::uint16_t FakeStation::port() const {
  // Needs no lock: the port is set before the acceptor starts and stays the same.
  return impl_->port;
}

std::string FakeStation::origin() const {
  return std::string(impl_->tls != nullptr ? "https" : "http") + "://127.0.0.1:" + std::to_string(impl_->port);
}

std::vector<RecordedRequest> FakeStation::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->recorded;
}

std::vector<RecordedRequest> FakeStation::requests_to(std::string_view path) const {
  std::vector<RecordedRequest> out;
  // `requests` returns a copy, so its entries can be moved out.
  for (auto& r : requests()) {
    if (r.path == path)
      out.push_back(std::move(r));
  }
  return out;
}

void FakeStation::clear_requests() {
  std::lock_guard lock(impl_->mutex);
  impl_->recorded.clear();
}

void clear_proxy_variables() {
  for (const char* name :
       {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
    ::unsetenv(name);
  }
}

// An origin where a connection is refused: the system picks a free port, and the socket is closed
// without having listened.
std::string refused_origin() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
}

} // namespace quorvella::testing
