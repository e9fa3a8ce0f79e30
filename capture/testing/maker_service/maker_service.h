#pragma once
// A stand-in of the maker's service and of the hosted authentication service, for development
// and tests. It listens on 127.0.0.1 only, keeps everything in memory, and prints the sign-in
// link it would have e-mailed instead of sending mail.
//
//   quillary::test_support::MakerService service({.jobSeconds = 0, .transcript = "Pain 4/10."});
//   int port = service.start();                  // an ephemeral port
//   setenv("QUILLARY_SERVICE_URL", service.baseUrl().c_str(), 1);
//   ... sign in with service.signInLinks().back(), start a transcription ...
//   EXPECT_EQ(service.transcriptionStarts().back()["duration"], 13);
//   service.stop();
//
// Endpoints: GET /api/config, POST /api/start, POST /gate/accept, POST and GET /api/transcribe,
// POST /auth/v1/verify, POST /auth/v1/token?grant_type=refresh_token, POST /auth/v1/logout,
// GET /auth/v1/user, and for driving it from outside GET /_standin/requests and
// POST /_standin/settings.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace quillary::test_support {

struct MakerServiceSettings {
  bool transcriptionReady = true;
  std::string transcriptionReason;  // sent when not ready
  double jobSeconds = 2;            // how long a job stays in progress
  std::string transcript = "Patient reports low back pain 4/10 after lifting.";
  std::string failMessage;              // when set, jobs end "FAILED" with this message
  std::string jobPrefix = "job-";       // job ids are this prefix and a number
  double linkLifetimeSeconds = 900;     // how long a sign-in link can be used
  double accessLifetimeSeconds = 3600;  // how long an access token lasts
  int configDelayMs = 0;                // "/api/config" answers after this long
  bool pollAnswersGarbage = false;      // polls are answered with a page that is not JSON
  std::string anonKey = "stand-in-public-key";
  std::string authUrl;  // "/api/config"'s authentication address; empty: itself

  nlohmann::json toJson() const;
  // Changes the members present in `json`; unknown members are ignored.
  void update(const nlohmann::json& json);
};

class MakerService {
 public:
  explicit MakerService(MakerServiceSettings settings = {});
  ~MakerService();
  MakerService(const MakerService&) = delete;
  MakerService& operator=(const MakerService&) = delete;

  // Starts listening on 127.0.0.1 (port 0: any free port) and returns the port; throws
  // std::runtime_error when the port cannot be had. A stopped service can start again.
  int start(int port = 0);
  void stop();
  bool running() const;
  std::string baseUrl() const;  // http://127.0.0.1:<port>

  void changeSettings(const std::function<void(MakerServiceSettings&)>& change);
  // Each printed line (the sign-in links, start and stop) also goes here; stdout by default.
  void setPrinter(std::function<void(const std::string&)> printer);

  // What it saw, for tests.
  int configRequests() const;
  std::vector<nlohmann::json> signUps() const;              // "/api/start" bodies
  std::vector<std::string> signInLinks() const;             // the links it "e-mailed"
  std::vector<nlohmann::json> transcriptionStarts() const;  // {mediaType, bytes, duration}
  std::vector<std::string> polledJobIds() const;            // as received, decoded
  std::vector<std::string> printed() const;                 // every line printed
  std::vector<std::string> requests() const;                // "POST /api/start", no query
  // A link for `email` to the account `accountId` (created for that owner when new), as if
  // "/api/start" had sent it.
  std::string issueLink(const std::string& email, const std::string& accountId);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quillary::test_support
