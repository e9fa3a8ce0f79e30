#pragma once
// `quillary serve`: the interface and the command table over HTTP, for an ordinary browser on the
// same machine.
//
//   quillary::serve::ServeOptions options{.port = 0, .dataDir = dir};
//   quillary::serve::Server server(options);      // binds 127.0.0.1 on a free port
//   std::cout << server.address() << "\n";        // http://127.0.0.1:41234/#token=…
//   server.run();                                 // until stop() (Ctrl-C)
//
// Static files need no token: they carry no patient data. Every command request is
// `POST /api/commands/<name>` with a JSON body of arguments, the header "X-Quillary-Token"
// holding the token printed at start, a Host header naming exactly the bound address and port,
// and no Origin header or one naming this server; anything else is refused (401 for the token,
// 403 for the host or origin) before the body is read and before any handler runs. The reply is
// the command table's {"ok", "value"} or {"ok", "error": {"code", "message"}}.
//
// The port is bound exclusively. What one connection may cost is bounded: 64 MB of body (chunked
// or not), 100 header lines in 64 KB, 10 s to send a request and 5 s for any one read; 128
// connections are served at once, so slow clients do not hold up the browser's requests.

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quillary::serve {

inline constexpr const char* kTokenHeader = "X-Quillary-Token";

struct ServeOptions {
  int port = 0;  // 0: an ephemeral port
  std::filesystem::path dataDir;
  std::filesystem::path homeDir;  // empty: the user's home
};

class Server {
 public:
  // Binds 127.0.0.1; throws std::runtime_error when the port cannot be bound.
  explicit Server(const ServeOptions& options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  int port() const;
  const std::string& token() const;
  // "http://127.0.0.1:<port>/#token=<token>": what the user opens.
  std::string address() const;

  // Serves until stop(); returns false when the listener failed.
  bool run();
  // Safe from any thread.
  void stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The Host and Origin headers a command request may carry: the bound address with its port, and
// without it too for port 80, where a browser leaves the default port out.
std::vector<std::string> acceptedHosts(int port);
std::vector<std::string> acceptedOrigins(int port);

// A fresh access token: 32 random bytes as 64 hex digits.
std::string newAccessToken();
// Equal texts, compared in time that does not depend on where they differ.
bool sameToken(const std::string& a, const std::string& b);

}  // namespace quillary::serve
