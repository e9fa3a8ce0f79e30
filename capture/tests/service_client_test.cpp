#include "capture/service_client.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <thread>

#include "capture/testing/maker_service/maker_service.h"
#include "records/testing/temp_dir.h"

namespace quillary {
namespace {

namespace messages = service_messages;
using test_support::MakerService;
using test_support::MakerServiceSettings;

std::size_t countOf(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// A stand-in on an ephemeral loopback port and a client of it on a fresh data folder, with the
// session in a file as on a machine without a keyring.
class ServiceClientTest : public ::testing::Test {
 protected:
  ServiceClientTest() : service_(settings()) {
    service_.setPrinter(nullptr);
    service_.start();
  }

  // With jobSeconds at 0 a job is already finished at its first poll, so tests that poll once see
  // "COMPLETED" unless they raise it again.
  static MakerServiceSettings settings() {
    MakerServiceSettings settings;
    settings.jobSeconds = 0;
    return settings;
  }

  // File storage keeps these tests independent of whether a keyring runs on the machine. dataDir
  // is a "data" folder below the fixture's TempDir, and sessionFile() looks there too.
  ServiceClientOptions options() const {
    ServiceClientOptions options;
    options.serviceBase = service_.baseUrl();
    options.dataDir = folder_.path() / "data";
    options.sessionStorage = SessionStorage::file;
    options.timeout = std::chrono::seconds(10);
    return options;
  }

  // Each call builds a separate client on the same data folder, so a second client reads whatever
  // session the first one saved.
  std::unique_ptr<ServiceClient> newClient() { return std::make_unique<ServiceClient>(options()); }

  // Signs `email` in to its own new practice account; returns the account id.
  std::string signIn(ServiceClient& client, const std::string& email) {
    const std::string account = "acct_" + email.substr(0, email.find('@'));
    const Outcome<SignedIn> result = client.verifySignInLink(service_.issueLink(email, account));
    EXPECT_TRUE(result.ok()) << result.message();
    return account;
  }

  // kSessionKey is the file name the file store uses inside the data folder.
  std::filesystem::path sessionFile() const { return folder_.path() / "data" / kSessionKey; }

  test_support::TempDir folder_;
  MakerService service_;
};

TEST_F(ServiceClientTest, APastedLinkWithWhiteSpaceAroundItSignsIn) {
  auto client = newClient();
  const std::string link = service_.issueLink("ada@clinic.test", "acct_42");
  const Outcome<SignedIn> result = client->verifySignInLink(" \n\t" + link + "  \r\n");
  ASSERT_TRUE(result.ok()) << result.message();
  EXPECT_EQ(result->accountId, "acct_42");
  EXPECT_EQ(result->email, "ada@clinic.test");
  EXPECT_EQ(client->sessionEmail(), "ada@clinic.test");
  EXPECT_EQ(countOf(service_.requests(), "POST /gate/accept"), 1u);

  // The session rests in a file only its owner can read, and the next run finds it there.
  struct stat info {};
  ASSERT_EQ(::stat(sessionFile().c_str(), &info), 0);
  // Only the permission bits are compared, so the file must be exactly owner read and write.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_STREQ(client->sessionStorageKind(), "file");
  // Destroying the first client before building a new one shows the session comes back from the
  // file, not from memory.
  client.reset();
  EXPECT_EQ(newClient()->sessionEmail(), "ada@clinic.test");
}

// Every case here is refused before any request is made. Text that is not an address, including ""
// and white space alone, and an address without a scheme give kNotALink. A service address whose t
// or account is absent or empty gives kMissingPart.
TEST_F(ServiceClientTest, LinksThatAreNotAddressesOrLackTheirPartsSendNothing) {
  struct Case {
    std::string text;
    const char* reason;
  };
  const std::string base = service_.baseUrl();
  const Case cases[] = {
      {"hello, here is my link", messages::kNotALink},
      {"", messages::kNotALink},
      {"   \n ", messages::kNotALink},
      {"clinic.test/?t=abc&account=acct_1", messages::kNotALink},
      {base + "/?t=abc", messages::kMissingPart},
      {base + "/?account=acct_1", messages::kMissingPart},
      {base + "/?t=&account=acct_1", messages::kMissingPart},
      {base + "/?t=abc&account=", messages::kMissingPart},
      {base + "/", messages::kMissingPart},
  };
  auto client = newClient();
  for (const Case& c : cases) {
    const Outcome<SignedIn> result = client->verifySignInLink(c.text);
    EXPECT_FALSE(result.ok()) << c.text;
    EXPECT_EQ(result.message(), c.reason) << c.text;
  }
  EXPECT_TRUE(service_.requests().empty());
}

TEST_F(ServiceClientTest, AUsedOrExpiredLinkIsRefusedAndLeavesNoSession) {
  auto client = newClient();
  const std::string link = service_.issueLink("ada@clinic.test", "acct_1");
  ASSERT_TRUE(client->verifySignInLink(link).ok());

  // Built on the same data folder, so a second use of the already used link is refused by the
  // service itself, with kExpired.
  auto again = ServiceClient(options());
  const Outcome<SignedIn> used = again.verifySignInLink(link);
  EXPECT_FALSE(used.ok());
  EXPECT_EQ(used.message(), messages::kExpired);

  // A lifetime of 0 makes each newly issued link already past its use.
  service_.changeSettings([](MakerServiceSettings& s) { s.linkLifetimeSeconds = 0; });
  test_support::TempDir otherData;
  ServiceClientOptions fresh = options();
  // A separate data folder, because the main one already holds the session from the first sign-in;
  // the check that no session file appears needs a folder that started empty.
  fresh.dataDir = otherData.path();
  ServiceClient third(fresh);
  const Outcome<SignedIn> expired =
      third.verifySignInLink(service_.issueLink("bo@clinic.test", "acct_2"));
  EXPECT_FALSE(expired.ok());
  EXPECT_EQ(expired.message(), messages::kExpired);
  EXPECT_EQ(third.sessionEmail(), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(otherData.path() / kSessionKey));
}

TEST_F(ServiceClientTest, AnotherEmailsAccountSignsTheClinicianOutAgain) {
  service_.issueLink("owner@clinic.test", "acct_owner");
  auto client = newClient();
  const Outcome<SignedIn> result =
      client->verifySignInLink(service_.issueLink("guest@elsewhere.test", "acct_owner"));
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.message(), messages::kOtherEmail);
  EXPECT_EQ(client->sessionEmail(), std::nullopt);
  EXPECT_EQ(client->accessToken(), std::nullopt);
  // Both the in-memory session and the file are gone after the refusal.
  EXPECT_FALSE(std::filesystem::exists(sessionFile()));
  // The service was told too.
  EXPECT_EQ(countOf(service_.requests(), "POST /auth/v1/logout"), 1u);
}

TEST_F(ServiceClientTest, AnAcceptanceRefusedForAnyOtherReasonCannotOpenTheWorkspace) {
  auto client = newClient();
  // The link names an account the service has never heard of.
  const std::string link = service_.issueLink("ada@clinic.test", "acct_1");
  const std::string unknown = link.substr(0, link.find("&account=")) + "&account=acct_404";
  const Outcome<SignedIn> result = client->verifySignInLink(unknown);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.message(), messages::kNoWorkspace);
  EXPECT_EQ(client->sessionEmail(), std::nullopt);

  // An account service that cannot be reached at all.
  ServiceClientOptions unreachable = options();
  MakerService gone;
  gone.setPrinter(nullptr);
  gone.start();
  // Only accountBase points at the dead port; serviceBase still reaches service_, so the failure
  // is in the account step, and it is reported as kNoWorkspace like any other refusal.
  unreachable.accountBase = gone.baseUrl();
  gone.stop();
  ServiceClient other(unreachable);
  const Outcome<SignedIn> lost =
      other.verifySignInLink(service_.issueLink("bo@clinic.test", "acct_2"));
  EXPECT_FALSE(lost.ok());
  EXPECT_EQ(lost.message(), messages::kNoWorkspace);
  EXPECT_EQ(other.sessionEmail(), std::nullopt);
}

TEST_F(ServiceClientTest, AConfigurationUnreachableAtStartStaysUnreachableForTheRun) {
  const int port = service_.start();  // restart, then free the port so nothing answers there
  service_.stop();
  ServiceClient client(options());
  EXPECT_EQ(client.fetchServiceConfig(), nullptr);
  EXPECT_EQ(client.authClient(), nullptr);
  // Without a reachable configuration there is no auth client, so even a well-formed link gets
  // kNotReachable.
  EXPECT_EQ(client.verifySignInLink(service_.baseUrl() + "/?t=abc&account=acct_1").message(),
            messages::kNotReachable);

  service_.start(port);
  const std::string link = service_.issueLink("ada@clinic.test", "acct_1");
  const Outcome<SignedIn> later = client.verifySignInLink(link);
  EXPECT_FALSE(later.ok());
  EXPECT_EQ(later.message(), messages::kNotReachable);
  EXPECT_EQ(transcriptionReadiness(client.fetchServiceConfig().get()),
            (Json{{"ready", false}, {"reason", "offline"}}));
  // Zero shows the client never asked again after the service came back. The link was never used,
  // so the new client below can still sign in with it.
  EXPECT_EQ(service_.configRequests(), 0);
  // The next run asks again and gets in.
  EXPECT_TRUE(ServiceClient(options()).verifySignInLink(link).ok());
}

TEST_F(ServiceClientTest, ConcurrentConfigurationFetchesShareOneRequest) {
  // The 300 ms delay holds the first configuration request open long enough for the second
  // thread's call to overlap it.
  service_.changeSettings([](MakerServiceSettings& s) { s.configDelayMs = 300; });
  auto client = newClient();
  std::shared_ptr<const ServiceConfig> first, second;
  std::thread a([&] { first = client->fetchServiceConfig(); });
  std::thread b([&] { second = client->fetchServiceConfig(); });
  a.join();
  b.join();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(client->fetchServiceConfig(), first);
  EXPECT_EQ(service_.configRequests(), 1);
  EXPECT_EQ(first->supabaseUrl, service_.baseUrl());
}

TEST_F(ServiceClientTest, TranscriptionReadinessComesFromTheConfiguration) {
  EXPECT_EQ(transcriptionReadiness(newClient()->fetchServiceConfig().get()),
            (Json{{"ready", true}}));
  service_.changeSettings([](MakerServiceSettings& s) {
    s.transcriptionReady = false;
    s.transcriptionReason = "no_agreement";
  });
  EXPECT_EQ(transcriptionReadiness(newClient()->fetchServiceConfig().get()),
            (Json{{"ready", false}, {"reason", "no_agreement"}}));

  ServiceClientOptions offline = options();
  // An empty service address makes the client offline; its readiness is not ready for the reason
  // "offline", and it sends nothing.
  offline.serviceBase.clear();
  ServiceClient none(offline);
  EXPECT_TRUE(none.offline());
  EXPECT_EQ(transcriptionReadiness(none.fetchServiceConfig().get()),
            (Json{{"ready", false}, {"reason", "offline"}}));
  // Two, one for each of the two clients built on a reachable service; the offline client adds
  // none.
  EXPECT_EQ(service_.configRequests(), 2);
}

TEST_F(ServiceClientTest, SecretsAreNeverSentInTheClearToAnotherMachine) {
  ServiceClientOptions plain = options();
  // Plain http to a host other than the loopback address is refused outright: the client is
  // offline and fetches no configuration.
  plain.serviceBase = "http://service.example.org";
  ServiceClient client(plain);
  EXPECT_TRUE(client.offline());
  EXPECT_EQ(client.fetchServiceConfig(), nullptr);

  // A configuration naming a plain-http sign-in service elsewhere gives no sign-in at all.
  service_.changeSettings([](MakerServiceSettings& s) { s.authUrl = "http://auth.example.org"; });
  ServiceClient pointed(options());
  // Here the configuration itself arrives over loopback, but it names a plain-http sign-in service
  // on another host. The client then builds no auth client, and sign-in reports kNotReachable.
  ASSERT_NE(pointed.fetchServiceConfig(), nullptr);
  EXPECT_EQ(pointed.authClient(), nullptr);
  EXPECT_EQ(pointed.verifySignInLink(service_.issueLink("a@b.test", "acct_1")).message(),
            messages::kNotReachable);
}

TEST_F(ServiceClientTest, ASignInLinkRequestSendsTheFormAndReadsTheAnswer) {
  auto client = newClient();
  const SignUpResult sent =
      client->requestSignInLink({"Ada Byron", "ada@clinic.test", "Byron Spine", "1-2", {}});
  EXPECT_TRUE(sent.ok);
  EXPECT_EQ(sent.reason, std::nullopt);
  ASSERT_EQ(service_.signUps().size(), 1u);
  EXPECT_EQ(service_.signUps()[0], (nlohmann::json{{"name", "Ada Byron"},
                                                   {"email", "ada@clinic.test"},
                                                   {"practice", "Byron Spine"},
                                                   {"seats", "1-2"},
                                                   {"ref", nullptr}}));
  ASSERT_EQ(service_.signInLinks().size(), 1u);
  // The e-mailed link signs the clinician in to the new practice account.
  const Outcome<SignedIn> signedIn = client->verifySignInLink(service_.signInLinks()[0]);
  ASSERT_TRUE(signedIn.ok()) << signedIn.message();
  EXPECT_EQ(signedIn->email, "ada@clinic.test");

  const SignUpResult refused =
      client->requestSignInLink({"Bo", "not-an-email", "Clinic", "3+", std::string("flyer")});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.reason, "invalid_email");
  EXPECT_EQ(service_.signUps().back()["ref"], "flyer");

  service_.stop();
  const SignUpResult lost = client->requestSignInLink({"Bo", "bo@x.test", "Clinic", "3+", {}});
  EXPECT_FALSE(lost.ok);
  EXPECT_EQ(lost.reason, "unreachable");
}

TEST_F(ServiceClientTest, TranscriptionNeedsASession) {
  auto client = newClient();
  // With no signed-in session the client refuses locally and sends no transcription request.
  const Outcome<TranscriptionJob> start = client->startTranscription({"RIFF", "audio/wav"}, 3);
  EXPECT_FALSE(start.ok());
  EXPECT_EQ(start.message(), messages::kSignInFirst);
  EXPECT_EQ(countOf(service_.requests(), "POST /api/transcribe"), 0u);
}

TEST_F(ServiceClientTest, RecordingsAreSentAsDataAddressesWithWholeSeconds) {
  auto client = newClient();
  signIn(*client, "ada@clinic.test");
  // The length is given explicitly so the embedded zero byte and everything after it stay in the
  // 15-byte string.
  const std::string audio("\x1a\x45\xdf\xa3\x00\xff recorded", 15);
  const double durations[] = {12.6, 12.5, 12.4, 0.2};
  // Durations are rounded to whole seconds, with halves going up: 12.6 and 12.5 give 13, 12.4
  // gives 12 and 0.2 gives 0.
  const long long sent[] = {13, 13, 12, 0};
  for (double duration : durations) {
    const Outcome<TranscriptionJob> start =
        client->startTranscription({audio, "audio/webm"}, duration);
    EXPECT_TRUE(start.ok());
    EXPECT_TRUE(start->id.has_value());
  }
  const auto starts = service_.transcriptionStarts();
  ASSERT_EQ(starts.size(), 4u);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    EXPECT_EQ(starts[i]["duration"], sent[i]) << durations[i];
  }
  EXPECT_EQ(starts[0]["mediaType"], "audio/webm");
  // The recording is sent base64-encoded; the expected text is the encoding of the 15 bytes above.
  EXPECT_EQ(starts[0]["base64"], "GkXfowD/IHJlY29yZGVk");
}

TEST_F(ServiceClientTest, AJobIdWithSlashAndAmpersandArrivesIntact) {
  service_.changeSettings([](MakerServiceSettings& s) {
    // The prefix holds a slash, an ampersand, an equals sign, a plus and a space. The first job's
    // id is this prefix followed by 1.
    s.jobPrefix = "job/7&x=1+2 ";
    s.transcript = "Lumbar flexion 40 degrees.";
  });
  auto client = newClient();
  signIn(*client, "ada@clinic.test");
  const Outcome<TranscriptionJob> start = client->startTranscription({"audio", "audio/mp4"}, 4);
  ASSERT_TRUE(start.ok());
  ASSERT_EQ(start->id, "job/7&x=1+2 1");
  const TranscriptionStatus status = client->transcriptionStatus(*start->id);
  EXPECT_EQ(service_.polledJobIds(), std::vector<std::string>{"job/7&x=1+2 1"});
  EXPECT_EQ(status.status, "COMPLETED");
  EXPECT_EQ(status.transcript, "Lumbar flexion 40 degrees.");
}

TEST_F(ServiceClientTest, AJobRunsThenCompletesOrFails) {
  // 600 seconds keeps the job in progress for the whole test, so the first poll sees "IN_PROGRESS"
  // and no transcript.
  service_.changeSettings([](MakerServiceSettings& s) { s.jobSeconds = 600; });
  auto client = newClient();
  signIn(*client, "ada@clinic.test");
  const auto running = client->startTranscription({"a", "audio/webm"}, 1);
  ASSERT_TRUE(running.ok());
  const TranscriptionStatus inProgress = client->transcriptionStatus(*running->id);
  EXPECT_EQ(inProgress.status, "IN_PROGRESS");
  EXPECT_EQ(inProgress.transcript, std::nullopt);

  service_.changeSettings([](MakerServiceSettings& s) {
    s.jobSeconds = 0;
    s.failMessage = "The audio was silent.";
  });
  const auto failing = client->startTranscription({"a", "audio/webm"}, 1);
  ASSERT_TRUE(failing.ok());
  const TranscriptionStatus failed = client->transcriptionStatus(*failing->id);
  // A failed status serialises with its message and without a transcript member.
  EXPECT_EQ(failed.toJson(), (Json{{"status", "FAILED"}, {"message", "The audio was silent."}}));
}

TEST_F(ServiceClientTest, AStartTheServiceRefusesCarriesItsMessage) {
  service_.changeSettings([](MakerServiceSettings& s) { s.transcriptionReady = false; });
  auto client = newClient();
  signIn(*client, "ada@clinic.test");
  const Outcome<TranscriptionJob> refused = client->startTranscription({"a", "audio/webm"}, 1);
  EXPECT_FALSE(refused.ok());
  // When the service refuses a start, the service's own message is passed through to the caller.
  EXPECT_EQ(refused.message(), "Transcription is not available for this installation.");

  service_.stop();
  const Outcome<TranscriptionJob> lost = client->startTranscription({"a", "audio/webm"}, 1);
  EXPECT_FALSE(lost.ok());
  // An unreachable service gives an empty message instead of a text of the client's own.
  EXPECT_EQ(lost.message(), "");  // the caller shows its own text
}

TEST_F(ServiceClientTest, APollThatCannotBeReadOrSentIsFailedWithoutAMessage) {
  auto client = newClient();
  signIn(*client, "ada@clinic.test");
  const auto start = client->startTranscription({"a", "audio/webm"}, 1);
  ASSERT_TRUE(start.ok());
  // A poll answer that is not JSON and a poll that cannot be sent both end as "FAILED" with no
  // message member.
  service_.changeSettings([](MakerServiceSettings& s) { s.pollAnswersGarbage = true; });
  EXPECT_EQ(client->transcriptionStatus(*start->id).toJson(), (Json{{"status", "FAILED"}}));
  service_.stop();
  EXPECT_EQ(client->transcriptionStatus(*start->id).toJson(), (Json{{"status", "FAILED"}}));
}

TEST_F(ServiceClientTest, AnExpiredAccessTokenIsRenewedAndTheTokensNeverReachTheLog) {
  // A five-second access lifetime lies within the client's renewal margin, so every accessToken()
  // call refreshes first; that is why the two tokens differ and at least two refresh requests
  // appear.
  service_.changeSettings([](MakerServiceSettings& s) { s.accessLifetimeSeconds = 5; });
  auto client = newClient();
  signIn(*client, "ada@clinic.test");
  const auto first = client->accessToken();  // already inside the renewal margin
  const auto second = client->accessToken();
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_GE(countOf(service_.requests(), "POST /auth/v1/token"), 2u);
  EXPECT_EQ(client->sessionEmail(), "ada@clinic.test");
  const auto start = client->startTranscription({"a", "audio/webm"}, 1);
  EXPECT_TRUE(start.ok());

  for (const std::string& line : service_.printed()) {
    EXPECT_EQ(line.find(*first), std::string::npos) << line;
    EXPECT_EQ(line.find(*second), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace quillary
