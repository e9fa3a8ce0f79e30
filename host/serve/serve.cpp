#include "host/serve/serve.h"

#include <httplib.h>
#include <openssl/rand.h>

#include <stdexcept>

#include "common/json.h"
#include "host/commands/command_table.h"
#include "host/content/asset_table.h"
#include "host/content/resolve_asset.h"

namespace quillary::serve {

struct Server::State {
  httplib::Server http;
  int port = 0;
  std::string token;
  std::string host;  // "127.0.0.1:<port>", the only Host header accepted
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

bool sameToken(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return difference == 0;
}

namespace {

void refuse(httplib::Response& res, int status, const char* code, const char* message) {
  res.status = status;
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

  s.http.set_payload_max_length(64u * 1024 * 1024);
  // A reply goes out in more than one write; without this a kept-alive connection waits for the
  // peer's delayed acknowledgement (tens of milliseconds) before every reply's last part.
  s.http.set_tcp_nodelay(true);
  s.http.Get(R"(/.*)", [&s](const httplib::Request& req, httplib::Response& res) {
    const AssetResponse asset = resolveAsset(builtinAssetTable(), req.target);
    if (!asset.found) {
      res.status = 404;
      return;
    }
    for (const auto& [name, value] : asset.headers) res.set_header(name, value);
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Cache-Control", "no-store");
    res.set_content(asset.bytes, asset.contentType);
  });
  s.http.Post(
      R"(/api/commands/([a-z0-9_]+))", [&s](const httplib::Request& req, httplib::Response& res) {
        // DNS rebinding: a page of another site resolving its name to 127.0.0.1 sends its own name.
        if (req.get_header_value("Host") != s.host) {
          return refuse(res, 403, "refused", "This server answers only its own loopback address.");
        }
        if (!sameToken(req.get_header_value(kTokenHeader), s.token)) {
          return refuse(res, 401, "refused", "The access token is missing or wrong.");
        }
        Json args = Json::object();
        if (!req.body.empty()) {
          args = Json::parse(req.body, nullptr, false);
          if (args.is_discarded() || !args.is_object()) {
            return refuse(res, 400, commands::codes::kInvalidArguments,
                          "The arguments must be a JSON object.");
          }
        }
        const commands::CommandReply reply =
            commands::commandTable().dispatch(req.matches[1].str(), args, s.context);
        res.set_header("Cache-Control", "no-store");
        res.set_content(reply.toJson().dump(-1, ' ', false, Json::error_handler_t::replace),
                        "application/json");
      });

  if (options.port == 0) {
    s.port = s.http.bind_to_any_port("127.0.0.1");
    if (s.port < 0) throw std::runtime_error("could not bind 127.0.0.1 on a free port");
  } else {
    if (!s.http.bind_to_port("127.0.0.1", options.port)) {
      throw std::runtime_error("could not bind 127.0.0.1:" + std::to_string(options.port));
    }
    s.port = options.port;
  }
  s.host = "127.0.0.1:" + std::to_string(s.port);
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
  return "http://" + state_->host + "/#token=" + state_->token;
}

bool Server::run() {
  return state_->http.listen_after_bind();
}
void Server::stop() {
  state_->http.stop();
}

}  // namespace quillary::serve
