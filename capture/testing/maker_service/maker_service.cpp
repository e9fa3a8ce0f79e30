#include "maker_service.h"

#include <httplib.h>

#include <chrono>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

namespace quillary::test_support {
namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// Each random byte becomes two lowercase hex digits, so 20 bytes give a 40-character token. The
// device is per thread because handlers run on several threads.
std::string randomHex(std::size_t bytes) {
  static thread_local std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes; ++i) {
    const unsigned value = device() & 0xff;
    out.push_back(kHex[value >> 4]);
    out.push_back(kHex[value & 15]);
  }
  return out;
}

// Converts fractional seconds to clock ticks; for example, 0.25 becomes 250 milliseconds.
Clock::duration seconds(double value) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(value));
}

void answerJson(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

// The prefix must match exactly, case included. Any other header gives an empty token, which
// matches no issued session because every key comes from randomHex.
std::string bearerToken(const httplib::Request& req) {
  const std::string header = req.get_header_value("Authorization");
  static const std::string prefix = "Bearer ";
  return header.rfind(prefix, 0) == 0 ? header.substr(prefix.size()) : std::string();
}

// A sign-in link works once: used is set by the first successful verification.
struct Link {
  std::string email;
  Clock::time_point expires;
  bool used = false;
};

struct Session {
  std::string email;
  std::string userId;
  std::string refreshToken;
  Clock::time_point expires;
};

// A job's outcome is copied from the settings when it starts, so later setting changes do not
// alter jobs already running.
struct Job {
  Clock::time_point started;
  Clock::duration runs;
  std::string transcript;
  std::string failMessage;
};

}  // namespace

// The anon key is neither reported here nor accepted by update(), so it changes only through the
// constructor or changeSettings().
Json MakerServiceSettings::toJson() const {
  return Json{{"transcriptionReady", transcriptionReady},
              {"transcriptionReason", transcriptionReason},
              {"jobSeconds", jobSeconds},
              {"transcript", transcript},
              {"failMessage", failMessage},
              {"jobPrefix", jobPrefix},
              {"linkLifetimeSeconds", linkLifetimeSeconds},
              {"accessLifetimeSeconds", accessLifetimeSeconds},
              {"configDelayMs", configDelayMs},
              {"pollAnswersGarbage", pollAnswersGarbage},
              {"authUrl", authUrl}};
}

void MakerServiceSettings::update(const Json& json) {
  auto take = [&json](const char* key, auto& field) {
    const auto it = json.find(key);
    if (it == json.end()) return;
    using Field = std::remove_reference_t<decltype(field)>;
    // get<Field>() throws on a value of the wrong type. Keys taken before that one stay changed,
    // and the caller turns the exception into a 400.
    field = it->template get<Field>();
  };
  take("transcriptionReady", transcriptionReady);
  take("transcriptionReason", transcriptionReason);
  take("jobSeconds", jobSeconds);
  take("transcript", transcript);
  take("failMessage", failMessage);
  take("jobPrefix", jobPrefix);
  take("linkLifetimeSeconds", linkLifetimeSeconds);
  take("accessLifetimeSeconds", accessLifetimeSeconds);
  take("configDelayMs", configDelayMs);
  take("pollAnswersGarbage", pollAnswersGarbage);
  take("authUrl", authUrl);
}

struct MakerService::State {
  mutable std::mutex mutex;
  MakerServiceSettings settings;
  std::function<void(const std::string&)> printer = [](const std::string& line) {
    std::cout << line << std::endl;
  };

  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  int port = 0;

  int configRequests = 0;
  std::vector<Json> signUps;
  std::vector<std::string> links;
  std::vector<Json> starts;
  std::vector<std::string> polled;
  std::vector<std::string> printed;
  std::vector<std::string> requests;

  std::map<std::string, std::string> accountOwners;  // account id -> owner e-mail
  std::map<std::string, Link> tokens;                // token hash -> link
  std::map<std::string, Session> sessions;           // access token -> session
  std::map<std::string, std::string> refreshTokens;  // refresh token -> access token
  std::map<std::string, Job> jobs;
  int nextAccount = 1;
  int nextJob = 1;

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }

  // Every line is kept in printed, whether or not a printer is set.
  void print(const std::string& line) {
    printed.push_back(line);
    if (printer) printer(line);
  }

  // Caller holds the mutex.
  std::string accountFor(const std::string& email) {
    // A linear search returns the existing id for a repeated address, so one e-mail keeps one
    // account. New ids count up as acct_1, acct_2 and so on.
    for (const auto& [id, owner] : accountOwners) {
      if (owner == email) return id;
    }
    const std::string id = "acct_" + std::to_string(nextAccount++);
    accountOwners[id] = email;
    return id;
  }

  // Caller holds the mutex.
  std::string issue(const std::string& email, const std::string& accountId) {
    // An account that already has an owner keeps it, so a link issued to another address for that
    // account later fails acceptance with not_your_account.
    if (!accountOwners.count(accountId)) accountOwners[accountId] = email;
    const std::string hash = randomHex(20);
    tokens[hash] = Link{email, Clock::now() + seconds(settings.linkLifetimeSeconds), false};
    const std::string link = base() + "/?t=" + hash + "&account=" + accountId;
    links.push_back(link);
    print("Sign-in link for " + email + ": " + link);
    return link;
  }

  // Caller holds the mutex.
  Json newSession(const std::string& email, const std::string& userId) {
    const std::string access = randomHex(24);
    const std::string refresh = randomHex(16);
    sessions[access] =
        Session{email, userId, refresh, Clock::now() + seconds(settings.accessLifetimeSeconds)};
    refreshTokens[refresh] = access;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // expires_at is wall-clock seconds plus the lifetime truncated to whole seconds, while the
    // session's own expiry uses the steady clock and keeps fractions. A lifetime of 90.7 reports
    // expires_in 90.
    const long long expiresAt = std::chrono::duration_cast<std::chrono::seconds>(now).count() +
                                static_cast<long long>(settings.accessLifetimeSeconds);
    return Json{{"access_token", access},
                {"token_type", "bearer"},
                {"expires_in", static_cast<long long>(settings.accessLifetimeSeconds)},
                {"expires_at", expiresAt},
                {"refresh_token", refresh},
                {"user", {{"id", userId}, {"email", email}}}};
  }

  // Caller holds the mutex. The session of a valid access token, or null.
  const Session* sessionOf(const std::string& access) const {
    const auto it = sessions.find(access);
    // Expired sessions stay in the map. They fail here, but refreshSession still accepts their
    // refresh token because it only checks that the session exists.
    if (it == sessions.end() || Clock::now() >= it->second.expires) return nullptr;
    return &it->second;
  }

  // One member per endpoint; routes() registers them. Each takes the mutex itself.
  void config(const httplib::Request& req, httplib::Response& res);
  void signUp(const httplib::Request& req, httplib::Response& res);
  void verifyLink(const httplib::Request& req, httplib::Response& res);
  void refreshSession(const httplib::Request& req, httplib::Response& res);
  void logout(const httplib::Request& req, httplib::Response& res);
  void user(const httplib::Request& req, httplib::Response& res);
  void acceptGate(const httplib::Request& req, httplib::Response& res);
  void startTranscription(const httplib::Request& req, httplib::Response& res);
  void pollTranscription(const httplib::Request& req, httplib::Response& res);
  void standinRequests(const httplib::Request& req, httplib::Response& res);
  void changeStandinSettings(const httplib::Request& req, httplib::Response& res);
  void routes(httplib::Server& server);
};

void MakerService::State::config(const httplib::Request& /*req*/, httplib::Response& res) {
  int delay = 0;
  Json body;
  {
    std::lock_guard lock(mutex);
    ++configRequests;
    delay = settings.configDelayMs;
    Json transcription = {{"ready", settings.transcriptionReady}};
    if (!settings.transcriptionReady) {
      transcription["reason"] = settings.transcriptionReason.empty() ? std::string("not_configured")
                                                                     : settings.transcriptionReason;
    }
    // An empty authUrl points the auth address back at this server, whose verify, token, logout
    // and user routes then answer.
    body = Json{{"supabaseUrl", settings.authUrl.empty() ? base() : settings.authUrl},
                {"supabaseAnonKey", settings.anonKey},
                {"transcription", transcription}};
  }
  // The delay runs after the mutex is released, so a slow configuration answer does not hold up
  // other endpoints.
  if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  answerJson(res, 200, body);
}

void MakerService::State::signUp(const httplib::Request& req, httplib::Response& res) {
  const Json body = Json::parse(req.body, nullptr, false);
  std::lock_guard lock(mutex);
  // A body that is not JSON is recorded as a JSON string holding its raw text.
  signUps.push_back(body.is_discarded() ? Json(req.body) : body);
  auto text = [&body](const char* key) {
    if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return std::string();
    return body[key].get<std::string>();
  };
  const std::string email = text("email");
  const std::string seats = text("seats");
  // The field checks come before the e-mail check, so a request missing both reports
  // missing_fields.
  if (text("name").empty() || text("practice").empty() || (seats != "1-2" && seats != "3+")) {
    answerJson(res, 400, {{"ok", false}, {"reason", "missing_fields"}});
    return;
  }
  const auto at = email.find('@');
  // Only the first '@' counts, and it needs something on both sides: "a@b" passes, while "@b" and
  // "a@" fail.
  if (at == std::string::npos || at == 0 || at + 1 >= email.size()) {
    answerJson(res, 400, {{"ok", false}, {"reason", "invalid_email"}});
    return;
  }
  issue(email, accountFor(email));
  answerJson(res, 200, {{"ok", true}});
}

void MakerService::State::verifyLink(const httplib::Request& req, httplib::Response& res) {
  const Json body = Json::parse(req.body, nullptr, false);
  std::lock_guard lock(mutex);
  // The API key is checked before the body, so a wrong key gives 401 whatever the link.
  if (req.get_header_value("apikey") != settings.anonKey) {
    answerJson(res, 401, {{"message", "Invalid API key"}});
    return;
  }
  const bool readable = body.is_object() && body.value("type", Json()).is_string() &&
                        body.value("token_hash", Json()).is_string();
  const auto it = readable ? tokens.find(body["token_hash"].get<std::string>()) : tokens.end();
  // Every failure gets the same 403 answer: an unreadable body, a wrong type, an unknown link, one
  // already used, or one that has expired.
  if (!readable || body["type"] != "magiclink" || it == tokens.end() || it->second.used ||
      Clock::now() >= it->second.expires) {
    answerJson(res, 403,
               {{"code", 403},
                {"error_code", "otp_expired"},
                {"msg", "Email link is invalid or has expired"}});
    return;
  }
  // The link is marked used before the session is issued, so a second verification of the same
  // link fails.
  it->second.used = true;
  const std::string email = it->second.email;
  answerJson(res, 200, newSession(email, "user_" + email));
}

void MakerService::State::refreshSession(const httplib::Request& req, httplib::Response& res) {
  const Json body = Json::parse(req.body, nullptr, false);
  std::lock_guard lock(mutex);
  // The grant type comes from the query string, and the refresh token from the JSON body.
  const bool readable = req.get_param_value("grant_type") == "refresh_token" && body.is_object() &&
                        body.value("refresh_token", Json()).is_string();
  const auto it =
      readable ? refreshTokens.find(body["refresh_token"].get<std::string>()) : refreshTokens.end();
  if (it == refreshTokens.end() || !sessions.count(it->second)) {
    answerJson(res, 400,
               {{"code", 400},
                {"error_code", "refresh_token_not_found"},
                {"msg", "Invalid Refresh Token"}});
    return;
  }
  // The session is copied before erase invalidates the entry. Both old tokens stop working, and a
  // fresh pair is issued.
  const Session old = sessions[it->second];
  sessions.erase(it->second);
  refreshTokens.erase(it);
  answerJson(res, 200, newSession(old.email, old.userId));
}

void MakerService::State::logout(const httplib::Request& req, httplib::Response& res) {
  std::lock_guard lock(mutex);
  const auto it = sessions.find(bearerToken(req));
  if (it != sessions.end()) {
    refreshTokens.erase(it->second.refreshToken);
    sessions.erase(it);
  }
  // Answers 204 whether or not the token named a session.
  res.status = 204;
}

void MakerService::State::user(const httplib::Request& req, httplib::Response& res) {
  std::lock_guard lock(mutex);
  const Session* session = sessionOf(bearerToken(req));
  if (!session) {
    answerJson(res, 401, {{"message", "Invalid token"}});
    return;
  }
  answerJson(res, 200, {{"id", session->userId}, {"email", session->email}});
}

void MakerService::State::acceptGate(const httplib::Request& req, httplib::Response& res) {
  const Json body = Json::parse(req.body, nullptr, false);
  std::lock_guard lock(mutex);
  // The checks run in this order: a valid session (else 401), an account_id string (400), a known
  // account (404), and an owner matching the session's e-mail (403).
  const Session* session = sessionOf(bearerToken(req));
  if (!session) {
    answerJson(res, 401, {{"ok", false}, {"reason", "unauthorized"}});
    return;
  }
  if (!body.is_object() || !body.value("account_id", Json()).is_string()) {
    answerJson(res, 400, {{"ok", false}, {"reason", "missing_account"}});
    return;
  }
  const auto owner = accountOwners.find(body["account_id"].get<std::string>());
  if (owner == accountOwners.end()) {
    answerJson(res, 404, {{"ok", false}, {"reason", "unknown_account"}});
    return;
  }
  if (owner->second != session->email) {
    answerJson(res, 403, {{"ok", false}, {"reason", "not_your_account"}});
    return;
  }
  answerJson(res, 200, {{"ok", true}, {"account_id", owner->first}});
}

void MakerService::State::startTranscription(const httplib::Request& req, httplib::Response& res) {
  const Json body = Json::parse(req.body, nullptr, false);
  std::lock_guard lock(mutex);
  if (!sessionOf(bearerToken(req))) {
    answerJson(res, 401, {{"message", "Sign in again to send audio."}});
    return;
  }
  const std::string audio = body.is_object() && body.value("audio", Json()).is_string()
                                ? body["audio"].get<std::string>()
                                : std::string();
  // The audio must be a data URL such as data:audio/webm;base64,AAAA. The media type is the text
  // between "data:" and the marker, and the payload starts 8 characters after the marker, which is
  // the marker's length.
  const auto marker = audio.find(";base64,");
  // duration must be an integer JSON number: 12 is accepted, while 12.6 gives 400.
  const bool readable = audio.rfind("data:", 0) == 0 && marker != std::string::npos &&
                        body.contains("duration") && body["duration"].is_number_integer();
  if (!readable) {
    answerJson(res, 400, {{"message", "The recording could not be read."}});
    return;
  }
  const std::string payload = audio.substr(marker + 8);
  // Recorded before the readiness check, so a start refused with 503 still appears in the report.
  starts.push_back(Json{{"mediaType", audio.substr(5, marker - 5)},
                        {"base64", payload},
                        {"duration", body["duration"]}});
  if (!settings.transcriptionReady) {
    answerJson(res, 503, {{"message", "Transcription is not available for this installation."}});
    return;
  }
  // An id is the prefix followed by a counter that starts at 1 and does not repeat during one run.
  const std::string id = settings.jobPrefix + std::to_string(nextJob++);
  jobs[id] =
      Job{Clock::now(), seconds(settings.jobSeconds), settings.transcript, settings.failMessage};
  answerJson(res, 200, {{"jobId", id}});
}

void MakerService::State::pollTranscription(const httplib::Request& req, httplib::Response& res) {
  std::lock_guard lock(mutex);
  const std::string id = req.get_param_value("job");
  // Every poll is recorded before any check, including polls answered with garbage or 401.
  polled.push_back(id);
  // This mode answers 502 with an HTML body, before authentication, so a client gets a reply that
  // is not JSON.
  if (settings.pollAnswersGarbage) {
    res.status = 502;
    res.set_content("<html><body>Bad gateway</body></html>", "text/html");
    return;
  }
  if (!sessionOf(bearerToken(req))) {
    answerJson(res, 401, {{"message", "Sign in again."}});
    return;
  }
  const auto it = jobs.find(id);
  if (it == jobs.end()) {
    answerJson(res, 404, {{"status", "FAILED"}, {"message", "Unknown job."}});
    return;
  }
  const Job& job = it->second;
  // Jobs are never removed, so once the run time has passed every later poll gets the same final
  // answer. A non-empty fail message makes it FAILED; otherwise it is COMPLETED with the
  // transcript.
  if (Clock::now() < job.started + job.runs) {
    answerJson(res, 200, {{"status", "IN_PROGRESS"}});
  } else if (!job.failMessage.empty()) {
    answerJson(res, 200, {{"status", "FAILED"}, {"message", job.failMessage}});
  } else {
    answerJson(res, 200, {{"status", "COMPLETED"}, {"transcript", job.transcript}});
  }
}

void MakerService::State::standinRequests(const httplib::Request& /*req*/, httplib::Response& res) {
  std::lock_guard lock(mutex);
  Json starts_ = Json::array();
  for (const Json& start : starts) {
    // Only the payload's length is reported, never the audio itself.
    starts_.push_back({{"mediaType", start["mediaType"]},
                       {"base64Length", start["base64"].get<std::string>().size()},
                       {"duration", start["duration"]}});
  }
  answerJson(res, 200,
             {{"configRequests", configRequests},
              {"signUps", signUps},
              {"signInLinks", links},
              {"transcriptionStarts", starts_},
              {"polledJobIds", polled}});
}

void MakerService::State::changeStandinSettings(const httplib::Request& req,
                                                httplib::Response& res) {
  const Json body = Json::parse(req.body, nullptr, false);
  std::lock_guard lock(mutex);
  if (!body.is_object()) {
    answerJson(res, 400, {{"message", "Send a JSON object of settings."}});
    return;
  }
  try {
    settings.update(body);
  } catch (const Json::exception&) {
    answerJson(res, 400, {{"message", "A setting has the wrong type."}});
    return;
  }
  // Answers with the full settings after the change.
  answerJson(res, 200, settings.toJson());
}

void MakerService::State::routes(httplib::Server& srv) {
  using Handler = void (State::*)(const httplib::Request&, httplib::Response&);
  // Wraps each member pointer in a callable bound to this State that the server can store.
  auto handler = [this](Handler member) {
    return [this, member](const httplib::Request& req, httplib::Response& res) {
      (this->*member)(req, res);
    };
  };
  srv.Get("/api/config", handler(&State::config));
  srv.Post("/api/start", handler(&State::signUp));
  srv.Post("/auth/v1/verify", handler(&State::verifyLink));
  srv.Post("/auth/v1/token", handler(&State::refreshSession));
  srv.Post("/auth/v1/logout", handler(&State::logout));
  srv.Get("/auth/v1/user", handler(&State::user));
  srv.Post("/gate/accept", handler(&State::acceptGate));
  // The same path starts a job with POST and polls one with GET, with the job id in the job query
  // parameter.
  srv.Post("/api/transcribe", handler(&State::startTranscription));
  srv.Get("/api/transcribe", handler(&State::pollTranscription));
  srv.Get("/_standin/requests", handler(&State::standinRequests));
  srv.Post("/_standin/settings", handler(&State::changeStandinSettings));
}

MakerService::MakerService(MakerServiceSettings settings) : state_(std::make_unique<State>()) {
  state_->settings = std::move(settings);
}

MakerService::~MakerService() {
  stop();
}

int MakerService::start(int port) {
  // Any earlier server is stopped first, so start() may be called again to restart.
  stop();
  auto server = std::make_unique<httplib::Server>();
  server->set_read_timeout(10, 0);
  server->set_write_timeout(10, 0);
  server->set_payload_max_length(64u << 20);
  state_->routes(*server);
  State* state = state_.get();
  // Counted before the answer is written, so a client that has its answer sees it counted.
  server->set_pre_routing_handler([state](const httplib::Request& req, httplib::Response&) {
    std::lock_guard lock(state->mutex);
    state->requests.push_back(req.method + " " + req.path);
    // Returning Unhandled passes the request on to the registered routes.
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // Port 0 binds any free port and returns it. A given port that cannot be bound becomes -1, and
  // either failure throws below.
  const int bound = port == 0 ? server->bind_to_any_port("127.0.0.1")
                              : (server->bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
  {
    std::lock_guard lock(state_->mutex);
    state_->port = bound;
    state_->server = std::move(server);
    state_->print("Maker service stand-in listening on " + state_->base());
  }
  httplib::Server* raw = state_->server.get();
  // listen_after_bind() runs the accept loop until stop() and blocks meanwhile, so it needs its
  // own thread.
  state_->thread = std::thread([raw] { raw->listen_after_bind(); });
  // stop() only reaches a server whose accept loop has begun; wait for it, but not forever.
  for (int i = 0; i < 500 && !raw->is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return bound;
}

void MakerService::stop() {
  // Does nothing when no server exists, so a second call, or the destructor after stop(), has no
  // further effect.
  if (!state_->server) return;
  state_->server->stop();
  if (state_->thread.joinable()) state_->thread.join();
  // Resetting the server makes running() false and lets the next start() build a fresh one.
  state_->server.reset();
}

bool MakerService::running() const {
  return state_->server && state_->server->is_running();
}

std::string MakerService::baseUrl() const {
  std::lock_guard lock(state_->mutex);
  // Before start() the port is 0, so the address ends in :0.
  return state_->base();
}

void MakerService::changeSettings(const std::function<void(MakerServiceSettings&)>& change) {
  std::lock_guard lock(state_->mutex);
  // The change runs under the mutex, so it must not call MakerService methods that lock it, or the
  // thread deadlocks.
  change(state_->settings);
}

void MakerService::setPrinter(std::function<void(const std::string&)> printer) {
  std::lock_guard lock(state_->mutex);
  state_->printer = std::move(printer);
}

int MakerService::configRequests() const {
  std::lock_guard lock(state_->mutex);
  return state_->configRequests;
}

std::vector<nlohmann::json> MakerService::signUps() const {
  // Each accessor returns a copy taken under the mutex, so callers can read it while handlers keep
  // appending.
  std::lock_guard lock(state_->mutex);
  return state_->signUps;
}

std::vector<std::string> MakerService::signInLinks() const {
  std::lock_guard lock(state_->mutex);
  return state_->links;
}

std::vector<nlohmann::json> MakerService::transcriptionStarts() const {
  std::lock_guard lock(state_->mutex);
  return state_->starts;
}

std::vector<std::string> MakerService::polledJobIds() const {
  std::lock_guard lock(state_->mutex);
  return state_->polled;
}

std::vector<std::string> MakerService::printed() const {
  std::lock_guard lock(state_->mutex);
  return state_->printed;
}

std::vector<std::string> MakerService::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

std::string MakerService::issueLink(const std::string& email, const std::string& accountId) {
  std::lock_guard lock(state_->mutex);
  // Issues a link without a sign-up request, for any account id; an unknown id gets this e-mail as
  // its owner.
  return state_->issue(email, accountId);
}

}  // namespace quillary::test_support
