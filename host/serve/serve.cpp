#include "host/serve/serve.h"

#include <httplib.h>
#include <netinet/in.h>
#include <openssl/rand.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

#include "common/json.h"
#include "host/commands/command_table.h"
#include "host/content/asset_table.h"
#include "host/content/resolve_asset.h"

namespace quillary::serve {

namespace {

// What one connection may cost. A person's browser never comes near any of these.
constexpr std::size_t kMaxBodyBytes = 64u * 1024 * 1024;
constexpr std::size_t kMaxHeaderBytes = 64u * 1024;  // request line and headers together
constexpr std::size_t kMaxHeaderLines = 100;
constexpr auto kRequestReadDeadline = std::chrono::seconds(10);  // to receive one whole request
constexpr auto kReadWait = std::chrono::seconds(5);              // for any one read
constexpr auto kWriteWait = std::chrono::seconds(5);             // for any one write
constexpr auto kKeepAliveWait = std::chrono::seconds(5);         // for the next request
constexpr std::size_t kKeepAliveRequests = 100;
constexpr std::size_t kWorkers = 128;  // connections served at once
constexpr int kListenBacklog = 128;

using Clock = std::chrono::steady_clock;

// Set by a handler that refused a request without reading its body: what is left of the request
// on the connection is not a request, so the connection ends after the reply.
thread_local bool closeAfterReply = false;

int millisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

bool waitFor(int fd, short events, int milliseconds) {
  pollfd p{fd, events, 0};
  int ready = 0;
  do {
    ready = ::poll(&p, 1, milliseconds);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

// The socket of one connection, with the limits on what a request may send: a deadline for the
// whole request, a wait for each read and write, and a cap on the header lines and on all bytes.
class GuardedStream final : public httplib::Stream {
 public:
  explicit GuardedStream(int fd) : fd_(fd) {}

  // Waits for the next request (or data already buffered) up to `wait`, giving up early when
  // `running` turns false.
  bool waitForRequest(std::chrono::milliseconds wait, const std::function<bool()>& running) {
    if (bufferStart_ < bufferEnd_) return true;
    const auto until = Clock::now() + wait;
    while (running()) {
      const int slice = std::min(100, millisecondsUntil(until));
      if (waitFor(fd_, POLLIN, slice)) return true;
      if (Clock::now() >= until) return false;
    }
    return false;
  }

  void beginRequest() {
    deadline_ = Clock::now() + kRequestReadDeadline;
    inHeaders_ = true;
    headerBytes_ = 0;
    headerLines_ = 0;
    lineLength_ = 0;
    bodyBytes_ = 0;
  }
  // True once a request broke a limit: the connection is not used again.
  bool broken() const { return broken_; }

  bool is_readable() const override {
    return bufferStart_ < bufferEnd_ ||
           waitFor(fd_, POLLIN, std::min(millisecondsUntil(deadline_), waitMs(kReadWait)));
  }
  bool is_writable() const override { return waitFor(fd_, POLLOUT, waitMs(kWriteWait)); }

  ssize_t read(char* ptr, std::size_t size) override {
    if (broken_) return -1;
    if (bufferStart_ == bufferEnd_) {
      if (Clock::now() >= deadline_ || !is_readable()) return fail();
      ssize_t n = 0;
      do {
        n = ::recv(fd_, buffer_, sizeof buffer_, 0);
      } while (n < 0 && errno == EINTR);
      if (n <= 0) return n < 0 ? fail() : 0;
      bufferStart_ = 0;
      bufferEnd_ = static_cast<std::size_t>(n);
    }
    std::size_t n = std::min(size, bufferEnd_ - bufferStart_);
    if (inHeaders_) n = countHeaderBytes(n);
    if (n == 0) return fail();
    if (!inHeaders_ && (bodyBytes_ += n) > kMaxBodyBytes + kMaxHeaderBytes) return fail();
    std::memcpy(ptr, buffer_ + bufferStart_, n);
    bufferStart_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, std::size_t size) override {
    if (!is_writable()) return -1;
    ssize_t n = 0;
    do {
      n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 0;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 0;
  }
  int socket() const override { return fd_; }

 private:
  static int waitMs(std::chrono::seconds wait) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count());
  }
  ssize_t fail() {
    broken_ = true;
    return -1;
  }
  // Passes at most `n` buffered bytes of the request line and headers, counting lines; returns
  // how many may go on (0 when a limit is broken). The empty line ends the headers.
  std::size_t countHeaderBytes(std::size_t n) {
    std::size_t i = 0;
    for (; i < n && inHeaders_; ++i) {
      const char c = buffer_[bufferStart_ + i];
      if (++headerBytes_ > kMaxHeaderBytes) return 0;
      if (c == '\n') {
        if (lineLength_ == 0 && headerLines_ > 0) inHeaders_ = false;
        if (++headerLines_ > kMaxHeaderLines + 1) return 0;
        lineLength_ = 0;
      } else if (c != '\r') {
        ++lineLength_;
      }
    }
    return i;
  }

  int fd_;
  char buffer_[4096];
  std::size_t bufferStart_ = 0;
  std::size_t bufferEnd_ = 0;
  Clock::time_point deadline_ = Clock::now() + kRequestReadDeadline;
  bool inHeaders_ = true;
  std::size_t headerBytes_ = 0;
  std::size_t headerLines_ = 0;
  std::size_t lineLength_ = 0;
  std::size_t bodyBytes_ = 0;
  bool broken_ = false;
};

// The library's server, with each connection read through a GuardedStream and a listen queue
// long enough for a burst of connections.
class GuardedHttpServer final : public httplib::Server {
 public:
  void widenListenQueue() { ::listen(svr_sock_, kListenBacklog); }
  // Connections waiting for their next request end at once instead of after the keep-alive wait.
  void stopServing() {
    stopping_ = true;
    stop();
  }

 private:
  bool process_and_close_socket(socket_t sock) override {
    GuardedStream stream(sock);
    const auto running = [this] { return !stopping_ && is_running(); };
    for (std::size_t left = kKeepAliveRequests; left > 0; --left) {
      if (!stream.waitForRequest(kKeepAliveWait, running)) break;
      stream.beginRequest();
      closeAfterReply = false;
      bool connectionClosed = false;
      const bool ok = process_request(stream, left == 1, connectionClosed, nullptr);
      if (!ok || connectionClosed || closeAfterReply || stream.broken()) break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return true;
  }

  std::atomic<bool> stopping_{false};
};

// Why a port cannot be had, in words; empty when it can.
std::string portProblem(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::strerror(errno);
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string problem;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    problem = errno == EADDRINUSE ? "the port is already in use"
              : errno == EACCES   ? "this user may not use the port"
                                  : std::strerror(errno);
  }
  ::close(fd);
  return problem;
}

}  // namespace

struct Server::State {
  GuardedHttpServer http;
  int port = 0;
  std::string token;
  std::vector<std::string> hosts;    // the Host headers accepted: "127.0.0.1:<port>"
  std::vector<std::string> origins;  // the Origin headers accepted: "http://127.0.0.1:<port>"
  commands::CommandContext context;
};

std::string newAccessToken() {
  unsigned char bytes[32];
  if (RAND_bytes(bytes, sizeof bytes) != 1)
    throw std::runtime_error("no random source for the access token");
  static const char* hex = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    token += hex[b >> 4];
    token += hex[b & 15];
  }
  return token;
}

std::vector<std::string> acceptedHosts(int port) {
  std::vector<std::string> hosts{"127.0.0.1:" + std::to_string(port)};
  if (port == 80) hosts.emplace_back("127.0.0.1");
  return hosts;
}

std::vector<std::string> acceptedOrigins(int port) {
  std::vector<std::string> origins;
  for (const std::string& host : acceptedHosts(port)) origins.push_back("http://" + host);
  return origins;
}

bool sameToken(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return difference == 0;
}

namespace {

bool oneOf(const std::string& value, const std::vector<std::string>& allowed) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// A refusal is answered before the body is read, so the connection ends with it.
void refuse(httplib::Response& res, int status, const char* code, const char* message) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_header("Connection", "close");
  closeAfterReply = true;
  res.set_content(Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}}.dump(),
                  "application/json");
}

}  // namespace

Server::Server(const ServeOptions& options) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.token = newAccessToken();
  s.context.dataDir = options.dataDir;
  s.context.homeDir = options.homeDir;
  s.context.caller = "serve";

  s.http.set_payload_max_length(kMaxBodyBytes);
  s.http.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  // The port is this server's alone: no SO_REUSEPORT, so no other process can bind it beside us
  // and receive a share of the requests (SO_REUSEADDR only lets a restart reuse it at once).
  s.http.set_socket_options([](socket_t sock) {
    const int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // A reply goes out in more than one write; without this a kept-alive connection waits for the
  // peer's delayed acknowledgement (tens of milliseconds) before every reply's last part.
  s.http.set_tcp_nodelay(true);
  s.http.Get(R"(/.*)", [](const httplib::Request& req, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    const AssetResponse asset = resolveAsset(builtinAssetTable(), req.target);
    if (!asset.found) {
      res.status = 404;
      return;
    }
    for (const auto& [name, value] : asset.headers) {
      // No other site may show the interface inside a frame of its own.
      res.set_header(
          name, name == "Content-Security-Policy" ? value + "; frame-ancestors 'none'" : value);
    }
    res.set_header("X-Frame-Options", "DENY");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_content(asset.bytes, asset.contentType);
  });
  // Every request that can carry a body (any but GET and HEAD) is checked before a byte of the
  // body is read, whatever its path.
  s.http.set_pre_routing_handler([&s](const httplib::Request& req, httplib::Response& res) {
    using Handling = httplib::Server::HandlerResponse;
    if (req.method == "GET" || req.method == "HEAD") return Handling::Unhandled;
    // DNS rebinding: a page of another site resolving its name to 127.0.0.1 sends its own name.
    if (!oneOf(req.get_header_value("Host"), s.hosts)) {
      refuse(res, 403, "refused", "This server answers only its own loopback address.");
    } else if (req.has_header("Origin") && !oneOf(req.get_header_value("Origin"), s.origins)) {
      // A page of another origin may send a request here, but a browser names that origin.
      refuse(res, 403, "refused", "This server answers only its own pages.");
    } else if (!sameToken(req.get_header_value(kTokenHeader), s.token)) {
      refuse(res, 401, "refused", "The access token is missing or wrong.");
    } else if (req.get_header_value<uint64_t>("Content-Length") > kMaxBodyBytes) {
      refuse(res, 413, commands::codes::kInvalidArguments, "The request is larger than 64 MB.");
    } else {
      return Handling::Unhandled;
    }
    return Handling::Handled;
  });
  s.http.Post(R"(/api/commands/([a-z0-9_]+))", [&s](const httplib::Request& req,
                                                    httplib::Response& res,
                                                    const httplib::ContentReader& readBody) {
    // The sender was checked before routing; the body is read with its cap (a chunked body
    // names no length beforehand).
    std::string body;
    bool tooLarge = false;
    const bool read = readBody([&](const char* data, std::size_t length) {
      if (body.size() + length > kMaxBodyBytes) {
        tooLarge = true;
        return false;
      }
      body.append(data, length);
      return true;
    });
    if (tooLarge) {
      return refuse(res, 413, commands::codes::kInvalidArguments,
                    "The request is larger than 64 MB.");
    }
    if (!read) {
      return refuse(res, 400, commands::codes::kInvalidArguments, "The request was cut short.");
    }
    Json args = Json::object();
    if (!body.empty()) {
      args = Json::parse(body, nullptr, false);
      if (args.is_discarded() || !args.is_object()) {
        res.set_header("Cache-Control", "no-store");
        res.status = 400;
        res.set_content(Json{{"ok", false},
                             {"error",
                              {{"code", commands::codes::kInvalidArguments},
                               {"message", "The arguments must be a JSON object."}}}}
                            .dump(),
                        "application/json");
        return;
      }
    }
    commands::CommandReply reply =
        commands::commandTable().dispatch(req.matches[1].str(), args, s.context);
    res.set_header("Cache-Control", "no-store");
    res.set_content(std::move(reply).toJson().dump(-1, ' ', false, Json::error_handler_t::replace),
                    "application/json");
  });

  if (options.port == 0) {
    s.port = s.http.bind_to_any_port("127.0.0.1");
    if (s.port < 0) throw std::runtime_error("could not bind 127.0.0.1 on a free port");
  } else {
    if (!s.http.bind_to_port("127.0.0.1", options.port)) {
      const std::string problem = portProblem(options.port);
      throw std::runtime_error("could not listen on 127.0.0.1:" + std::to_string(options.port) +
                               (problem.empty() ? "" : ": " + problem));
    }
    s.port = options.port;
  }
  s.http.widenListenQueue();
  s.hosts = acceptedHosts(s.port);
  s.origins = acceptedOrigins(s.port);
}

Server::~Server() {
  stop();
}

int Server::port() const {
  return state_->port;
}
const std::string& Server::token() const {
  return state_->token;
}
std::string Server::address() const {
  return "http://" + state_->hosts.front() + "/#token=" + state_->token;
}

bool Server::run() {
  return state_->http.listen_after_bind();
}
void Server::stop() {
  state_->http.stopServing();
}

}  // namespace quillary::serve
