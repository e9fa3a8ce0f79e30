#include "host/serve/serve.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <filesystem>
#include <thread>

#include "common/json.h"

namespace quillary::serve {
namespace {

namespace fs = std::filesystem;

class ServeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quillary-serve-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    fs::create_directories(root / "data");
    fs::create_directories(root / "home");
    server = std::make_unique<Server>(ServeOptions{0, root / "data", root / "home"});
    thread = std::thread([this] { server->run(); });
    server_ready();
  }
  void TearDown() override {
    server->stop();
    thread.join();
    fs::remove_all(root);
  }
  void server_ready() {
    httplib::Client client("127.0.0.1", server->port());
    for (int i = 0; i < 100; ++i) {
      if (client.Get("/")) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    FAIL() << "server did not start";
  }

  httplib::Result command(const std::string& name, const httplib::Headers& headers,
                          const std::string& body = "{}") {
    httplib::Client client("127.0.0.1", server->port());
    return client.Post("/api/commands/" + name, headers, body, "application/json");
  }
  httplib::Headers good() const {
    return {{kTokenHeader, server->token()},
            {"Host", "127.0.0.1:" + std::to_string(server->port())}};
  }

  fs::path root;
  std::unique_ptr<Server> server;
  std::thread thread;
};

TEST_F(ServeTest, AddressCarriesTheTokenInTheFragment) {
  EXPECT_EQ(server->address(),
            "http://127.0.0.1:" + std::to_string(server->port()) + "/#token=" + server->token());
  EXPECT_EQ(server->token().size(), 64u);
  EXPECT_NE(newAccessToken(), newAccessToken());
}

TEST_F(ServeTest, StaticFilesNeedNoToken) {
  httplib::Client client("127.0.0.1", server->port());
  auto page = client.Get("/patients/42");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type").rfind("text/html", 0), 0u);
  EXPECT_TRUE(page->has_header("Content-Security-Policy"));
}

TEST_F(ServeTest, CommandsWithTheTokenAndHostAreAnswered) {
  auto reply = command("deliverables_dir", good());
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  const Json body = Json::parse(reply->body);
  EXPECT_TRUE(body["ok"].get<bool>()) << reply->body;
  EXPECT_EQ(body["value"], (root / "home" / "Documents" / "Quillary").string());

  auto unknown = command("no_such_command", good());
  ASSERT_TRUE(unknown);
  EXPECT_FALSE(Json::parse(unknown->body)["ok"].get<bool>());
  EXPECT_EQ(Json::parse(unknown->body)["error"]["code"], "unknown_command");

  auto malformed = command("deliverables_dir", good(), "[1,2");
  ASSERT_TRUE(malformed);
  EXPECT_EQ(malformed->status, 400);
}

TEST_F(ServeTest, RefusedRequestsTouchNothing) {
  const std::string port = std::to_string(server->port());
  const struct {
    const char* name;
    httplib::Headers headers;
    int status;
  } cases[] = {
      {"no token", {{"Host", "127.0.0.1:" + port}}, 401},
      {"wrong token", {{kTokenHeader, std::string(64, '0')}, {"Host", "127.0.0.1:" + port}}, 401},
      {"token prefix",
       {{kTokenHeader, server->token().substr(0, 63)}, {"Host", "127.0.0.1:" + port}},
       401},
      {"rebinding host", {{kTokenHeader, server->token()}, {"Host", "evil.example"}}, 403},
      {"host with another port", {{kTokenHeader, server->token()}, {"Host", "127.0.0.1:1"}}, 403},
      {"localhost name", {{kTokenHeader, server->token()}, {"Host", "localhost:" + port}}, 403},
  };
  for (const auto& c : cases) {
    // One command that would create a folder, and one that would create and seed a workspace.
    for (const char* name : {"deliverables_dir", "open_sample_workspace"}) {
      auto reply = command(name, c.headers);
      ASSERT_TRUE(reply) << c.name;
      EXPECT_EQ(reply->status, c.status) << c.name;
      EXPECT_FALSE(Json::parse(reply->body)["ok"].get<bool>()) << c.name;
    }
  }
  EXPECT_FALSE(fs::exists(root / "home" / "Documents")) << "a refused request created a folder";
  EXPECT_TRUE(fs::is_empty(root / "data")) << "a refused request wrote into the data folder";
}

TEST_F(ServeTest, NotReachableOnOtherAddresses) {
  ifaddrs* interfaces = nullptr;
  ASSERT_EQ(getifaddrs(&interfaces), 0);
  int tried = 0;
  for (ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text);
    if (std::string(text).rfind("127.", 0) == 0) continue;
    httplib::Client client(text, server->port());
    client.set_connection_timeout(1, 0);
    EXPECT_FALSE(client.Get("/")) << "answered on " << text;
    ++tried;
  }
  freeifaddrs(interfaces);
  if (tried == 0) GTEST_SKIP() << "this machine has no non-loopback IPv4 address";
}

}  // namespace
}  // namespace quillary::serve
