/*
 * Connects the capture side to the hosted service. It resolves base addresses from the environment
 * or build defaults, fetches the service configuration once, and builds an AuthClient from it.
 * Sign-up, sign-in link checking and transcription jobs are wrapped as JSON HTTP calls.
 * fetchServiceConfig shares one future among concurrent callers so only the first performs the
 * request, and authClient then builds the auth client at most once under the same mutex. Calls
 * that need a user go through accessToken, which may renew or end the session on the way.
 */
#include "capture/service_client.h"

#include <cmath>
#include <cstdlib>

#include "capture/http_client.h"
#include "capture/url.h"
#include "common/base64.h"
#include "common/json_read.h"
#include "common/text.h"

#ifndef QUILLARY_DEFAULT_SERVICE_URL
#define QUILLARY_DEFAULT_SERVICE_URL ""
#endif
#ifndef QUILLARY_DEFAULT_ACCOUNT_URL
#define QUILLARY_DEFAULT_ACCOUNT_URL ""
#endif

namespace quillary {
namespace {

std::string withoutTrailingSlash(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

// A base address that secrets may be sent to, or empty: a plain-http address that leaves the
// machine would carry the session in the clear, so it counts as no address at all.
std::string trustedBase(const std::string& base) {
  std::string cleaned = withoutTrailingSlash(std::string(trimSpace(base)));
  return isTrustedServiceBase(cleaned) ? cleaned : std::string();
}

std::string settingOr(const char* variable, const char* built) {
  const char* value = std::getenv(variable);
  // An unset or empty variable falls back to the built-in value, which may itself be empty.
  return value && *value ? std::string(value) : std::string(built);
}

// Only unparsable text falls back; valid JSON of another type is returned as it is, which is why
// callers still check is_object.
Json parseOr(const std::string& body, Json fallback) {
  Json json = Json::parse(body, nullptr, false);
  return json.is_discarded() ? fallback : json;
}

}  // namespace

ServiceClientOptions serviceOptionsFromEnvironment(const std::filesystem::path& dataDir) {
  ServiceClientOptions options;
  options.serviceBase = settingOr("QUILLARY_SERVICE_URL", QUILLARY_DEFAULT_SERVICE_URL);
  options.accountBase = settingOr("QUILLARY_ACCOUNT_URL", QUILLARY_DEFAULT_ACCOUNT_URL);
  options.dataDir = dataDir;
  return options;
}

Json transcriptionReadiness(const ServiceConfig* config) {
  // Without a configuration or a transcription object, readiness is false with reason "offline".
  if (!config || !config->transcription.is_object()) {
    return Json{{"ready", false}, {"reason", "offline"}};
  }
  Json readiness = config->transcription;
  const auto ready = readiness.find("ready");
  // Other fields of the service's object pass through; ready becomes a boolean that is true only
  // for a literal true, so "ready": "yes" gives false.
  readiness["ready"] = ready != readiness.end() && ready->is_boolean() && ready->get<bool>();
  return readiness;
}

Json TranscriptionStatus::toJson() const {
  Json json = Json::object();
  json["status"] = status;
  if (transcript) json["transcript"] = *transcript;
  if (message) json["message"] = *message;
  return json;
}

ServiceClient::ServiceClient(ServiceClientOptions options)
    : options_(std::move(options)),
      serviceBase_(trustedBase(options_.serviceBase)),
      accountBase_(options_.accountBase.empty() ? serviceBase_ : trustedBase(options_.accountBase)),
      store_(openSessionStore(options_.dataDir, options_.sessionStorage)) {}

ServiceClient::~ServiceClient() = default;

std::shared_ptr<const ServiceConfig> ServiceClient::fetchServiceConfig() {
  std::promise<std::shared_ptr<const ServiceConfig>> promise;
  std::shared_future<std::shared_ptr<const ServiceConfig>> result;
  bool first = false;
  {
    // The first caller installs the future under the lock; every later caller copies the same
    // shared future and waits in get below, outside the lock.
    std::lock_guard lock(mutex_);
    if (!config_) {
      config_ = promise.get_future().share();
      first = true;
    }
    result = *config_;
  }
  if (first) {
    std::shared_ptr<const ServiceConfig> config;
    // The promise is fulfilled even when loading throws, so waiting callers never block; a null
    // result is cached too, so this client does not retry a failed fetch.
    try {
      config = loadServiceConfig();
    } catch (...) {
      config = nullptr;  // an unreadable configuration is no configuration
    }
    promise.set_value(std::move(config));
  }
  return result.get();
}

std::shared_ptr<const ServiceConfig> ServiceClient::loadServiceConfig() {
  if (serviceBase_.empty()) return nullptr;
  HttpRequest request;
  request.url = serviceBase_ + "/api/config";
  // The configured timeout is used only up to 30 seconds, whichever is smaller.
  request.timeout = std::min(options_.timeout, std::chrono::milliseconds(30000));
  const HttpResponse answer = sendHttp(request);
  if (!answer.success()) return nullptr;
  const Json json = Json::parse(answer.body, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return nullptr;

  auto config = std::make_shared<ServiceConfig>();
  if (auto url = json::readOptionalString(json, "supabaseUrl")) {
    // A rejected authentication address is dropped, which later leaves authClient without a
    // client.
    std::string trusted = trustedBase(*url);
    if (!trusted.empty()) config->supabaseUrl = std::move(trusted);
  }
  if (auto key = json::readOptionalString(json, "supabaseAnonKey"); key && !key->empty()) {
    config->supabaseAnonKey = std::move(key);
  }
  if (const auto it = json.find("transcription"); it != json.end() && it->is_object()) {
    config->transcription = *it;
  }
  return config;
}

AuthClient* ServiceClient::authClient() {
  const auto config = fetchServiceConfig();
  // The configuration is fetched before this lock is taken, because fetchServiceConfig takes the
  // same mutex itself.
  std::lock_guard lock(mutex_);
  // Marked built even when the address or key is missing, so such a client stays without
  // authentication for its lifetime and returns null.
  if (!authBuilt_) {
    authBuilt_ = true;
    if (config && config->supabaseUrl && config->supabaseAnonKey) {
      auth_ = std::make_unique<AuthClient>(
          *config->supabaseUrl, *config->supabaseAnonKey, *store_,
          std::min(options_.timeout, std::chrono::milliseconds(30000)));
    }
  }
  return auth_.get();
}

std::optional<std::string> ServiceClient::accessToken() {
  AuthClient* auth = authClient();
  if (!auth) return std::nullopt;
  // currentSession may renew the token or end the session over the network.
  const auto session = auth->currentSession();
  if (!session) return std::nullopt;
  return session->accessToken;
}

std::optional<std::string> ServiceClient::sessionEmail() {
  AuthClient* auth = authClient();
  if (!auth) return std::nullopt;
  const auto session = auth->currentSession();
  if (!session) return std::nullopt;
  return session->email;
}

SignUpResult ServiceClient::requestSignInLink(const SignUpRequest& signUp) {
  if (serviceBase_.empty()) return {false, std::string("unreachable")};
  HttpRequest request;
  request.method = "POST";
  request.url = serviceBase_ + "/api/start";
  request.headers = {{"Content-Type", "application/json"}};
  Json body = Json::object();
  body["name"] = signUp.name;
  body["email"] = signUp.email;
  body["practice"] = signUp.practice;
  body["seats"] = signUp.seats;
  // An absent ref is sent as an explicit JSON null rather than left out.
  body["ref"] = signUp.ref ? Json(*signUp.ref) : Json(nullptr);
  request.body = body.dump();
  request.timeout = std::min(options_.timeout, std::chrono::milliseconds(30000));
  const HttpResponse answer = sendHttp(request);
  // Only an unsent request maps to "unreachable"; an error status still passes through the
  // service's reason.
  if (!answer.sent) return {false, std::string("unreachable")};
  const Json json = parseOr(answer.body, Json::object());
  SignUpResult result;
  const auto ok = json.is_object() ? json.find("ok") : json.end();
  // ok needs both a 2xx status and a literal boolean true in the body.
  result.ok = answer.success() && json.is_object() && ok != json.end() && ok->is_boolean() &&
              ok->get<bool>();
  result.reason = json::readOptionalString(json, "reason");
  return result;
}

Outcome<SignedIn> ServiceClient::verifySignInLink(const std::string& link) {
  const auto address = parseWebAddress(trimSpace(link));
  // The link must carry non-empty query parameters t and account.
  if (!address) return Failure{service_messages::kNotALink};
  const auto token = address->queryParameter("t");
  const auto account = address->queryParameter("account");
  if (!token || token->empty() || !account || account->empty()) {
    return Failure{service_messages::kMissingPart};
  }
  AuthClient* auth = authClient();
  if (!auth) return Failure{service_messages::kNotReachable};
  if (!auth->verifyOtp(*token, "magiclink")) return Failure{service_messages::kExpired};
  const auto session = auth->currentSession();

  HttpResponse answer;
  // With no session or no account base nothing is sent; the default answer counts as unsent and
  // takes the failure path below.
  if (session && !accountBase_.empty()) {
    HttpRequest request;
    request.method = "POST";
    request.url = accountBase_ + "/gate/accept";
    request.headers = {{"Content-Type", "application/json"},
                       {"Authorization", "Bearer " + session->accessToken}};
    request.body = Json{{"account_id", *account}}.dump();
    request.timeout = std::min(options_.timeout, std::chrono::milliseconds(30000));
    answer = sendHttp(request);
  }
  // Any failure signs out, so a verified session never outlives a refused acceptance; reason
  // "not_your_account" selects the other-email message and anything else the no-workspace one.
  if (!answer.success()) {
    const Json json = answer.sent ? parseOr(answer.body, Json()) : Json();
    auth->signOut();
    return Failure{json::readOptionalString(json, "reason") ==
                           std::optional<std::string>("not_your_account")
                       ? service_messages::kOtherEmail
                       : service_messages::kNoWorkspace};
  }
  // session is present here, because a successful answer requires the request above to have been
  // sent.
  return SignedIn{.accountId = *account, .email = session->email};
}

Outcome<TranscriptionJob> ServiceClient::startTranscription(const RecordedAudio& audio,
                                                            double durationSeconds) {
  const auto token = accessToken();
  if (!token) return Failure{service_messages::kSignInFirst};
  const std::string mediaType =
      audio.mediaType.empty() ? std::string("application/octet-stream") : audio.mediaType;
  Json body = Json::object();
  // Sent as a data URL, with an empty media type replaced by application/octet-stream; for the
  // duration, 12.5 seconds is sent as 13, 12.4 as 12, and NaN or infinity as null.
  body["audio"] = "data:" + mediaType + ";base64," + encodeBase64(audio.bytes);
  // Whole seconds, halves up; a length that is not a number is sent as null.
  body["duration"] = std::isfinite(durationSeconds)
                         ? Json(static_cast<long long>(std::floor(durationSeconds + 0.5)))
                         : Json(nullptr);

  HttpRequest request;
  request.method = "POST";
  request.url = serviceBase_ + "/api/transcribe";
  request.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + *token}};
  request.body = body.dump();
  // Unlike the other calls, the full configured timeout is used without the 30-second cap.
  request.timeout = options_.timeout;
  const HttpResponse answer = sendHttp(request);
  if (!answer.sent) return Failure{};  // the caller shows its own text

  // Non-object JSON is replaced by an empty object so the lookups below are valid.
  Json json = parseOr(answer.body, Json::object());
  if (!json.is_object()) json = Json::object();
  if (answer.success()) {
    TranscriptionJob job;
    // A numeric jobId is kept as its JSON text, so 42 becomes "42"; a missing or other-typed one
    // leaves the default id.
    if (const auto it = json.find("jobId"); it != json.end()) {
      if (it->is_string()) {
        job.id = it->get<std::string>();
      } else if (it->is_number()) {
        job.id = it->dump();
      }
    }
    return job;
  }
  // The service's own message is used when it sent one, otherwise the standard did-not-start text.
  return Failure{
      json::readOptionalString(json, "message").value_or(service_messages::kDidNotStart)};
}

TranscriptionStatus ServiceClient::transcriptionStatus(const std::string& jobId) {
  TranscriptionStatus failed;
  failed.status = "FAILED";
  // Every case with no usable answer reports the status "FAILED".
  if (serviceBase_.empty()) return failed;
  // The poll sends whatever session there is now; a job outlives nothing on this side.
  const auto token = accessToken();
  HttpRequest request;
  // The job id is percent-encoded so it stays a single query value.
  request.url = serviceBase_ + "/api/transcribe?job=" + encodeUriComponent(jobId);
  if (token) request.headers = {{"Authorization", "Bearer " + *token}};
  request.timeout = std::min(options_.timeout, std::chrono::milliseconds(30000));
  const HttpResponse answer = sendHttp(request);
  if (!answer.sent) return failed;
  const Json json = Json::parse(answer.body, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return failed;
  TranscriptionStatus status;
  // A missing status becomes an empty string, not "FAILED".
  status.status = json::readOptionalString(json, "status").value_or("");
  status.transcript = json::readOptionalString(json, "transcript");
  status.message = json::readOptionalString(json, "message");
  return status;
}

}  // namespace quillary
