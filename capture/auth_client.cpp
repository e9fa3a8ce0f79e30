/*
 * Turns the authentication service's JSON answers into AuthSession values and keeps one session
 * per client, mirrored to a SessionStore as JSON text. verifyOtp, currentSession and signOut each
 * take the mutex and call loadOnce first, so the stored session is read at most once and before
 * anything changes it. keep replaces the session in memory and writes it back to the store.
 * currentSession renews a token that is within 30 seconds of its end through the refresh grant,
 * and signOut clears local state before telling the service.
 */
#include "capture/auth_client.h"

#include "capture/http_client.h"
#include "common/json_read.h"

namespace quillary {
namespace {

// An access token this close to its end is renewed before it is used.
constexpr long long kRenewalMarginSeconds = 30;

// Wall-clock seconds since the epoch, the same scale that expiresAt is kept in.
long long secondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

Json AuthSession::toJson() const {
  Json json = Json::object();
  json["access_token"] = accessToken;
  json["refresh_token"] = refreshToken;
  // expires_at is written only when known, and user is always an object, empty when there is no
  // email; fromJson reads this same shape back.
  if (expiresAt) json["expires_at"] = *expiresAt;
  Json user = Json::object();
  if (email) user["email"] = *email;
  json["user"] = user;
  return json;
}

std::optional<AuthSession> AuthSession::fromJson(const Json& json) {
  const auto access = json::readOptionalString(json, "access_token");
  // A missing or empty access token means the JSON is not a session at all.
  if (!access || access->empty()) return std::nullopt;
  AuthSession session;
  session.accessToken = *access;
  session.refreshToken = json::readOptionalString(json, "refresh_token").value_or("");
  // An absolute expires_at wins over a relative expires_in; for example, expires_in 3600 read at
  // second 1000 gives expiresAt 4600. With neither, expiresAt stays empty and currentSession never
  // renews.
  if (const auto it = json.find("expires_at"); it != json.end() && it->is_number()) {
    session.expiresAt = it->get<long long>();
  } else if (const auto in = json.find("expires_in"); in != json.end() && in->is_number()) {
    session.expiresAt = secondsNow() + in->get<long long>();
  }
  if (const auto user = json.find("user"); user != json.end()) {
    session.email = json::readOptionalString(*user, "email");
    // An empty email string is kept as no email.
    if (session.email && session.email->empty()) session.email.reset();
  }
  return session;
}

AuthClient::AuthClient(std::string url, std::string anonKey, SessionStore& store,
                       std::chrono::milliseconds timeout)
    : url_(std::move(url)), anonKey_(std::move(anonKey)), store_(store), timeout_(timeout) {}

std::optional<AuthSession> AuthClient::sessionFromAnswer(const std::string& body) const {
  // Parsed without exceptions: a body that is not JSON comes back discarded and yields no session.
  const Json json = Json::parse(body, nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  return AuthSession::fromJson(json);
}

void AuthClient::keep(const AuthSession& session) {
  session_ = session;
  // A store that cannot keep it leaves the session for this run only.
  store_.save(session.toJson().dump());
}

void AuthClient::loadOnce() {
  if (loaded_) return;
  // Set before reading, so a store that is empty or holds unparsable text is not read again on
  // later calls.
  loaded_ = true;
  if (const auto text = store_.load()) {
    const Json json = Json::parse(*text, nullptr, false);
    if (!json.is_discarded()) session_ = AuthSession::fromJson(json);
  }
}

bool AuthClient::verifyOtp(const std::string& tokenHash, const std::string& type) {
  std::lock_guard lock(mutex_);
  loadOnce();
  HttpRequest request;
  request.method = "POST";
  request.url = url_ + "/auth/v1/verify";
  request.headers = {{"Content-Type", "application/json"},
                     {"apikey", anonKey_},
                     {"Authorization", "Bearer " + anonKey_}};
  request.body = Json{{"type", type}, {"token_hash", tokenHash}}.dump();
  request.timeout = timeout_;
  const HttpResponse answer = sendHttp(request);
  // The held session is only replaced by keep after a usable answer, so every failure path leaves
  // it as it was.
  if (!answer.success()) return false;
  const auto session = sessionFromAnswer(answer.body);
  if (!session) return false;
  keep(*session);
  return true;
}

std::optional<AuthSession> AuthClient::currentSession() {
  std::lock_guard lock(mutex_);
  loadOnce();
  // Returned unchanged when there is no session, no known expiry, or more than 30 seconds left;
  // with expiresAt 5000, renewal starts at second 4970.
  if (!session_ || !session_->expiresAt ||
      secondsNow() < *session_->expiresAt - kRenewalMarginSeconds) {
    return session_;
  }
  // An expiring session without a refresh token is handed back as it is.
  if (session_->refreshToken.empty()) return session_;

  HttpRequest request;
  request.method = "POST";
  request.url = url_ + "/auth/v1/token?grant_type=refresh_token";
  request.headers = {{"Content-Type", "application/json"},
                     {"apikey", anonKey_},
                     {"Authorization", "Bearer " + anonKey_}};
  request.body = Json{{"refresh_token", session_->refreshToken}}.dump();
  request.timeout = timeout_;
  const HttpResponse answer = sendHttp(request);
  if (answer.success()) {
    if (auto renewed = sessionFromAnswer(answer.body)) {
      // A renewal answer that carries no user email keeps the email already known.
      if (!renewed->email) renewed->email = session_->email;
      keep(*renewed);
    }
  } else if (answer.sent && answer.status >= 400 && answer.status < 500) {
    // The service no longer knows this session: it has ended.
    session_.reset();
    store_.remove();
  }
  // Unreachable: the old token is sent as it is and the service decides.
  return session_;
}

void AuthClient::signOut() {
  std::lock_guard lock(mutex_);
  loadOnce();
  // The session is cleared in memory and in the store before the request, so nothing remains here
  // even if the logout call fails; the moved-out copy only supplies the bearer token.
  std::optional<AuthSession> ended = std::move(session_);
  session_.reset();
  store_.remove();
  if (!ended) return;
  HttpRequest request;
  request.method = "POST";
  request.url = url_ + "/auth/v1/logout";
  request.headers = {{"apikey", anonKey_}, {"Authorization", "Bearer " + ended->accessToken}};
  request.timeout = timeout_;
  // The answer is ignored.
  sendHttp(request);
}

}  // namespace quillary
