#pragma once
// The client of the maker's service: its configuration, sign-in by an e-mailed link, and audio
// transcription jobs. One ServiceClient lives for one run of the program; the configuration and
// the authentication client are fetched and built once in it.
//
//   ServiceClient client(serviceOptionsFromEnvironment(dataDir));
//   if (auto config = client.fetchServiceConfig()) { /* config->transcription ... */ }
//   Outcome<SignedIn> signedIn = client.verifySignInLink(pastedText);
//   if (!signedIn) showAlert(signedIn.message());
//   Outcome<TranscriptionJob> job = client.startTranscription({bytes, "audio/webm"}, 12.6);
//   TranscriptionStatus status = client.transcriptionStatus(*job->id);
//
// Every method may be called from several threads at once. Nothing here writes a token, the
// session or the audio to a log, and no result carries the access token.

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "capture/auth_client.h"
#include "capture/session_store.h"
#include "common/json.h"
#include "common/outcome.h"

namespace quillary {

struct ServiceClientOptions {
  // Base address of the maker's service ("https://...", no trailing slash); empty: offline.
  std::string serviceBase;
  // Base address of the account service ("/gate/accept"); empty: the maker's service itself.
  std::string accountBase;
  // Where the session file goes when no keyring runs.
  std::filesystem::path dataDir;
  SessionStorage sessionStorage = SessionStorage::automatic;
  std::chrono::milliseconds timeout{60000};
};

// The build's addresses (QUILLARY_SERVICE_URL, QUILLARY_ACCOUNT_URL set when configuring),
// each replaced by the environment variable of the same name when that is set and not empty.
ServiceClientOptions serviceOptionsFromEnvironment(const std::filesystem::path& dataDir);

// The members of "/api/config" that are read.
struct ServiceConfig {
  std::optional<std::string> supabaseUrl;
  std::optional<std::string> supabaseAnonKey;
  Json transcription;  // as sent: an object with `ready` and `reason`, or null when absent
};

// The configuration's `transcription` object with `ready` a boolean, or {ready: false, reason:
// "offline"} when there is no configuration or it carries no such object.
Json transcriptionReadiness(const ServiceConfig* config);

struct SignUpRequest {
  std::string name;
  std::string email;
  std::string practice;
  std::string seats;  // "1-2" or "3+"
  std::optional<std::string> ref;
};

// The service's answer to a sign-up, relayed as it came: `ok` and the service's own `reason`
// code, which it may give either way; "unreachable" when the request could not be sent at all.
// Not a message for the user, so not an Outcome.
struct SignUpResult {
  bool ok = false;
  std::optional<std::string> reason;
};

struct SignedIn {
  std::string accountId;
  std::optional<std::string> email;  // when the session has one
};

struct RecordedAudio {
  std::string bytes;
  std::string mediaType;  // "audio/webm", "audio/mp4" ...; empty is sent as octet-stream
};

// A transcription job the service accepted. It names the job unless the answer left it out.
struct TranscriptionJob {
  std::optional<std::string> id;
};

struct TranscriptionStatus {
  std::string status;  // "COMPLETED", "FAILED", anything else: still running
  std::optional<std::string> transcript;
  std::optional<std::string> message;

  Json toJson() const;
};

// The messages a user can see.
namespace service_messages {
inline constexpr const char* kNotALink = "That does not look like the link from the email.";
inline constexpr const char* kMissingPart =
    "That link is missing its sign-in part. Copy the whole link from the email.";
inline constexpr const char* kNotReachable =
    "Sign-in is not reachable right now. Check the connection and try again.";
inline constexpr const char* kExpired =
    "That link has expired or was already used. Ask for a fresh one.";
inline constexpr const char* kOtherEmail = "That link belongs to a different email address.";
inline constexpr const char* kNoWorkspace = "We could not open that workspace.";
inline constexpr const char* kSignInFirst =
    "Sign in to your practice workspace to send audio for secure transcription.";
inline constexpr const char* kDidNotStart = "Transcription did not start.";
}  // namespace service_messages

class ServiceClient {
 public:
  explicit ServiceClient(ServiceClientOptions options);
  ~ServiceClient();
  ServiceClient(const ServiceClient&) = delete;
  ServiceClient& operator=(const ServiceClient&) = delete;

  // GET "/api/config", sent once per client: every later call, and every call made while the
  // first is under way, gets the same result, including a null one.
  std::shared_ptr<const ServiceConfig> fetchServiceConfig();
  // Built once from the configuration; null when it is missing or lacks either member.
  AuthClient* authClient();
  std::optional<std::string> accessToken();
  std::optional<std::string> sessionEmail();

  SignUpResult requestSignInLink(const SignUpRequest& request);
  // Fails with a message for the user.
  Outcome<SignedIn> verifySignInLink(const std::string& link);
  // Fails with a message for the user, or an empty one when the request could not be sent (the
  // caller then shows its own text).
  Outcome<TranscriptionJob> startTranscription(const RecordedAudio& audio, double durationSeconds);
  TranscriptionStatus transcriptionStatus(const std::string& jobId);

  // Where the session rests: "keyring", "file" or "memory".
  const char* sessionStorageKind() const { return store_->kind(); }
  bool offline() const { return serviceBase_.empty(); }

 private:
  std::shared_ptr<const ServiceConfig> loadServiceConfig();

  ServiceClientOptions options_;
  std::string serviceBase_;  // empty when none is set or it may not carry secrets
  std::string accountBase_;
  std::unique_ptr<SessionStore> store_;

  std::mutex mutex_;
  std::optional<std::shared_future<std::shared_ptr<const ServiceConfig>>> config_;
  bool authBuilt_ = false;
  std::unique_ptr<AuthClient> auth_;
};

}  // namespace quillary
