#pragma once
// The client of the hosted authentication service: it turns the one-time token hash of an
// e-mailed link into a session, keeps that session in a SessionStore, renews its access token
// and signs out.
//
//   AuthClient auth(config.supabaseUrl, config.supabaseAnonKey, store);
//   if (auth.verifyOtp(tokenHash, "magiclink")) {
//     std::optional<AuthSession> session = auth.currentSession();  // session->accessToken ...
//   }
//   auth.signOut();  // drops the session here and tells the service
//
// The access and refresh tokens never leave this object except through currentSession(), and
// no method writes them to a log.

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

#include "capture/session_store.h"
#include "common/json.h"

namespace quillary {

struct AuthSession {
  std::string accessToken;
  std::string refreshToken;
  std::optional<std::string> email;
  std::optional<long long> expiresAt;  // seconds since 1970; absent when the service gave none

  // The stored form (snake_case as the service writes it); fromJson is nothing when the text is
  // not a session.
  Json toJson() const;
  static std::optional<AuthSession> fromJson(const Json& json);
};

class AuthClient {
 public:
  // `url` is the service's base address, `anonKey` its public key; `store` outlives the client.
  AuthClient(std::string url, std::string anonKey, SessionStore& store,
             std::chrono::milliseconds timeout = std::chrono::seconds(30));

  // Exchanges a token hash of the given type ("magiclink") for a session, kept in the store.
  // False when the service refuses it, cannot be reached, or answers with no session; the
  // session held before stays as it was.
  bool verifyOtp(const std::string& tokenHash, const std::string& type);

  // The session now held (read from the store once per client). An access token that has
  // expired is renewed first; a renewal the service refuses ends the session.
  std::optional<AuthSession> currentSession();

  // Drops the session from memory and from the store, and asks the service to end it there too
  // (whatever the service answers, nothing is left here).
  void signOut();

  const char* storageKind() const { return store_.kind(); }

 private:
  std::optional<AuthSession> sessionFromAnswer(const std::string& body) const;
  void keep(const AuthSession& session);
  void loadOnce();

  std::string url_;
  std::string anonKey_;
  SessionStore& store_;
  std::chrono::milliseconds timeout_;
  std::mutex mutex_;
  bool loaded_ = false;
  std::optional<AuthSession> session_;
};

}  // namespace quillary
