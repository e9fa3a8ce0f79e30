#include "host/serve/serve.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/base64.h"
#include "common/json.h"
#include "host/serve/opener.h"
#include "records/testing/temp_dir.h"

namespace quillary::serve {
namespace {

namespace fs = std::filesystem;

class ServeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root / "data");
    fs::create_directories(root / "home");
    // Port 0 makes the OS choose a free port, which the tests read back through server->port().
    server = std::make_unique<Server>(ServeOptions{0, root / "data", root / "home"});
    // run() blocks while serving, so it needs its own thread. server_ready() then waits, because
    // the socket may not answer at once.
    thread = std::thread([this] { server->run(); });
    server_ready();
  }
  void TearDown() override {
    // stop() must come before join(), since run() returns only after stop and the join would
    // otherwise wait for ever.
    server->stop();
    thread.join();
  }
  void server_ready() {
    httplib::Client client("127.0.0.1", server->port());
    // Up to 100 tries 20 ms apart, about two seconds in all. Any reply counts as ready, whatever
    // its status.
    for (int i = 0; i < 100; ++i) {
      if (client.Get("/")) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    FAIL() << "server did not start";
  }

  httplib::Result command(const std::string& name, const httplib::Headers& headers,
                          const std::string& body = "{}") {
    httplib::Client client("127.0.0.1", server->port());
    // A fresh client is used for each request, so no connection is shared between calls.
    return client.Post("/api/commands/" + name, headers, body, "application/json");
  }
  httplib::Headers good() const {
    // The Host value is exactly the form the server accepts for its port;
    // RefusedRequestsTouchNothing changes one piece at a time from this baseline.
    return {{kTokenHeader, server->token()},
            {"Host", "127.0.0.1:" + std::to_string(server->port())}};
  }

  // The value of a command that must succeed.
  Json call(const std::string& name, const Json& args) {
    auto reply = command(name, good(), args.dump());
    // A missing reply is recorded as a failure, but a null Json is returned so the test can go on
    // and report more.
    if (!reply) {
      ADD_FAILURE() << name << ": no reply";
      return Json();
    }
    const Json body = Json::parse(reply->body);
    EXPECT_TRUE(body["ok"].get<bool>()) << name << ": " << reply->body;
    return body["value"];
  }

  test_support::TempDir rootFolder;
  // This reference is bound to rootFolder's path. It works only because rootFolder is declared
  // first, and members are initialized in declaration order.
  const fs::path& root = rootFolder.path();
  std::unique_ptr<Server> server;
  std::thread thread;
};

TEST_F(ServeTest, AddressCarriesTheTokenInTheFragment) {
  EXPECT_EQ(server->address(),
            "http://127.0.0.1:" + std::to_string(server->port()) + "/#token=" + server->token());
  // The token is 64 characters long, and two newly made tokens differ.
  EXPECT_EQ(server->token().size(), 64u);
  EXPECT_NE(newAccessToken(), newAccessToken());
}

TEST_F(ServeTest, StaticFilesNeedNoToken) {
  httplib::Client client("127.0.0.1", server->port());
  auto page = client.Get("/patients/42");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  // rfind with position 0 is a prefix test, so a charset suffix on the type still passes.
  EXPECT_EQ(page->get_header_value("Content-Type").rfind("text/html", 0), 0u);
  EXPECT_TRUE(page->has_header("Content-Security-Policy"));
}

TEST_F(ServeTest, CommandsWithTheTokenAndHostAreAnswered) {
  auto reply = command("deliverables_dir", good());
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  const Json body = Json::parse(reply->body);
  EXPECT_TRUE(body["ok"].get<bool>()) << reply->body;
  // The deliverables folder lies under the test's home folder, which shows the server used the
  // home it was given.
  EXPECT_EQ(body["value"], (root / "home" / "Documents" / "Quillary").string());

  auto unknown = command("no_such_command", good());
  ASSERT_TRUE(unknown);
  EXPECT_FALSE(Json::parse(unknown->body)["ok"].get<bool>());
  // An unknown command still gets a JSON body with ok false and the unknown_command code.
  EXPECT_EQ(Json::parse(unknown->body)["error"]["code"], "unknown_command");

  auto malformed = command("deliverables_dir", good(), "[1,2");
  ASSERT_TRUE(malformed);
  // "[1,2" is truncated JSON and is answered with status 400.
  EXPECT_EQ(malformed->status, 400);
}

TEST_F(ServeTest, RefusedRequestsTouchNothing) {
  const std::string port = std::to_string(server->port());
  // A missing, wrong or truncated token gives 401. Another Host, the right host with another port,
  // or the localhost name gives 403. An Origin of another site, another port, or "null" also gives
  // 403, even with a valid token.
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
      {"another origin",
       {{kTokenHeader, server->token()},
        {"Host", "127.0.0.1:" + port},
        {"Origin", "http://evil.example"}},
       403},
      {"the same host on another port",
       {{kTokenHeader, server->token()},
        {"Host", "127.0.0.1:" + port},
        {"Origin", "http://127.0.0.1:1"}},
       403},
      {"an opaque origin",
       {{kTokenHeader, server->token()}, {"Host", "127.0.0.1:" + port}, {"Origin", "null"}},
       403},
  };
  for (const auto& c : cases) {
    // One command that would create a folder, and one that would create and seed a workspace.
    for (const char* name : {"deliverables_dir", "open_sample_workspace"}) {
      auto reply = command(name, c.headers);
      ASSERT_TRUE(reply) << c.name;
      EXPECT_EQ(reply->status, c.status) << c.name;
      EXPECT_FALSE(Json::parse(reply->body)["ok"].get<bool>()) << c.name;
      EXPECT_EQ(reply->get_header_value("Cache-Control"), "no-store") << c.name;
    }
  }
  // These two checks show that none of the refused requests had a side effect on disk.
  EXPECT_FALSE(fs::exists(root / "home" / "Documents")) << "a refused request created a folder";
  EXPECT_TRUE(fs::is_empty(root / "data")) << "a refused request wrote into the data folder";
}

TEST_F(ServeTest, TheServersOwnOriginIsAccepted) {
  httplib::Headers headers = good();
  // An Origin equal to the server's own address is accepted alongside the token and Host.
  headers.emplace("Origin", "http://127.0.0.1:" + std::to_string(server->port()));
  auto reply = command("deliverables_dir", headers);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
}

TEST(ServeHosts, TheDefaultPortMayBeLeftOut) {
  const struct {
    int port;
    std::vector<std::string> hosts, origins;
  } cases[] = {
      {8080, {"127.0.0.1:8080"}, {"http://127.0.0.1:8080"}},
      {80, {"127.0.0.1:80", "127.0.0.1"}, {"http://127.0.0.1:80", "http://127.0.0.1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(acceptedHosts(c.port), c.hosts) << c.port;
    EXPECT_EQ(acceptedOrigins(c.port), c.origins) << c.port;
  }
}

TEST_F(ServeTest, PagesCannotBeFramedByAnotherSite) {
  httplib::Client client("127.0.0.1", server->port());
  auto page = client.Get("/");
  ASSERT_TRUE(page);
  // Framing is refused in two ways: the policy's frame-ancestors 'none' and the X-Frame-Options
  // DENY header.
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("frame-ancestors 'none'"),
            std::string::npos);
  EXPECT_EQ(page->get_header_value("X-Frame-Options"), "DENY");
}

// A bare socket to the server, for requests no well-behaved client would send.
class RawConnection {
 public:
  explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Connects to the loopback address. connected_ records whether this worked, and the destructor
    // closes the descriptor either way.
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawConnection() { ::close(fd_); }
  bool connected() const { return connected_; }
  // False once the server has closed the connection or refused more.
  bool send(const std::string& bytes) {
    // MSG_NOSIGNAL makes a send to a connection the server has closed return an error instead of
    // raising SIGPIPE, which would end the test process. A partial send also counts as false.
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }
  // What arrives within `wait`, until the server closes the connection.
  std::string receive(std::chrono::milliseconds wait) {
    std::string got;
    const auto until = std::chrono::steady_clock::now() + wait;
    char buffer[4096];
    for (;;) {
      // The time left is recomputed on each pass, so the whole receive never runs past `wait`.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{fd_, POLLIN, 0};
      // A poll timeout or error ends the wait without marking the connection closed.
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      // recv returns 0 when the server closes the connection in order and a negative value on
      // error; both are taken as a close by the server.
      if (n <= 0) {
        closedByServer_ = true;
        break;
      }
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
  bool closedByServer() const { return closedByServer_; }

 private:
  int fd_;
  bool connected_ = false;
  bool closedByServer_ = false;
};

// Returns the text before the first CRLF, or the whole reply when there is none.
std::string statusLine(const std::string& reply) {
  return reply.substr(0, reply.find("\r\n"));
}

TEST_F(ServeTest, TheTokenIsCheckedBeforeTheBodyIsRead) {
  RawConnection connection(server->port());
  ASSERT_TRUE(connection.connected());
  // Announces a gigabyte and sends none of it: the refusal must not wait for the body.
  ASSERT_TRUE(connection.send("POST /api/commands/deliverables_dir HTTP/1.1\r\nHost: 127.0.0.1:" +
                              std::to_string(server->port()) +
                              "\r\nContent-Length: 1073741824\r\n\r\n"));
  const std::string reply = connection.receive(std::chrono::seconds(2));
  EXPECT_EQ(statusLine(reply), "HTTP/1.1 401 Unauthorized");
  EXPECT_TRUE(connection.closedByServer());
}

TEST_F(ServeTest, BodiesOverTheCapAreRefusedChunkedOrNot) {
  const std::string head = "POST /api/commands/deliverables_dir HTTP/1.1\r\nHost: 127.0.0.1:" +
                           std::to_string(server->port()) + "\r\n" + kTokenHeader + ": " +
                           server->token() + "\r\n";
  {
    RawConnection connection(server->port());
    // 67108865 is 64 × 1048576 + 1, one byte over the cap, so the declared length alone is enough
    // to refuse the request.
    ASSERT_TRUE(connection.send(head + "Content-Length: 67108865\r\n\r\n"));
    EXPECT_EQ(statusLine(connection.receive(std::chrono::seconds(2))),
              "HTTP/1.1 413 Payload Too Large");
  }
  RawConnection connection(server->port());
  ASSERT_TRUE(connection.send(head + "Transfer-Encoding: chunked\r\n\r\n"));
  const std::string chunk(1 << 20, ' ');
  char size[32];
  // The chunk size line is the length in hex, "100000" for 1 << 20.
  std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
  int sent = 0;
  // 65 chunks of 1 MB: the server stops reading after the 64th and answers.
  for (; sent < 80 && connection.send(size + chunk + "\r\n"); ++sent) {
  }
  const std::string reply = connection.receive(std::chrono::seconds(5));
  EXPECT_EQ(statusLine(reply), "HTTP/1.1 413 Payload Too Large") << sent << " chunks sent";
  EXPECT_NE(reply.find("larger than 64 MB"), std::string::npos);
}

TEST_F(ServeTest, HeadersBeyondTheLimitsAreRefused) {
  const std::string head =
      "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server->port()) + "\r\n";
  std::string manyLines;
  // 150 header lines go past the server's limit on header lines. Twenty lines of about 4000 bytes
  // each make about 80 KB in all, past the limit on total header size.
  for (int i = 0; i < 150; ++i) manyLines += "X-Filler-" + std::to_string(i) + ": x\r\n";
  std::string longTotal;
  for (int i = 0; i < 20; ++i)
    longTotal += "X-Long-" + std::to_string(i) + ": " + std::string(4000, 'x') + "\r\n";
  const struct {
    const char* name;
    std::string headers;
  } cases[] = {{"150 header lines", manyLines}, {"80 KB of headers", longTotal}};
  for (const auto& c : cases) {
    RawConnection connection(server->port());
    // The send result is ignored, since the server may refuse and close before all the headers
    // arrive.
    connection.send(head + c.headers + "\r\n");
    const std::string reply = connection.receive(std::chrono::seconds(2));
    EXPECT_EQ(statusLine(reply), "HTTP/1.1 400 Bad Request") << c.name;
    EXPECT_TRUE(connection.closedByServer()) << c.name;
  }
}

TEST_F(ServeTest, AStalledRequestIsDroppedAfterTheReadWait) {
  RawConnection connection(server->port());
  // The Host line never ends with CRLF, so the headers never complete. The server must close the
  // connection before the seven-second bound, within the eight seconds allowed to wait.
  ASSERT_TRUE(connection.send("GET / HTTP/1.1\r\nHost: 127.0.0.1"));
  const auto start = std::chrono::steady_clock::now();
  connection.receive(std::chrono::seconds(8));
  EXPECT_TRUE(connection.closedByServer());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(7));
}

TEST_F(ServeTest, SlowClientsDoNotHoldUpOthers) {
  // 64 connections that send one byte of a request every second or so.
  std::vector<std::unique_ptr<RawConnection>> slow;
  // Each of the 64 connections holds an unfinished request open.
  for (int i = 0; i < 64; ++i) {
    slow.push_back(std::make_unique<RawConnection>(server->port()));
    ASSERT_TRUE(slow.back()->connected());
    slow.back()->send("P");
  }
  const std::string dribble = "OST /api/commands/deliverables_dir HTTP/1.1\r\n";
  for (std::size_t step = 0; step < 3; ++step) {
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    // Each step waits 900 ms and then sends one more byte on every slow connection, giving "O",
    // "S", "T" in turn. The ordinary command sent next must still be answered in under a second.
    for (auto& connection : slow) connection->send(std::string(1, dribble[step]));
    const auto start = std::chrono::steady_clock::now();
    auto reply = command("deliverables_dir", good());
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_LT(took, std::chrono::seconds(1));
  }
}

TEST(ServePort, APortInUseIsAClearErrorAndNotShared) {
  fs::path data = fs::temp_directory_path() / "quillary-serve-port";
  // No fixture is used here: `first` is built directly, bound to a port the OS chose, and a second
  // server is then asked for that same port.
  Server first(ServeOptions{0, data, data});
  try {
    Server second(ServeOptions{first.port(), data, data});
    // Reached only if the constructor returned, meaning a second server got the port.
    ADD_FAILURE() << "a second server bound the same port";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "could not listen on 127.0.0.1:" + std::to_string(first.port()) +
                  ": the port is already in use");
  }
  // Nor can any other process share it, whatever it asks for.
  const int other = ::socket(AF_INET, SOCK_STREAM, 0);
  const int yes = 1;
  ::setsockopt(other, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  ::setsockopt(other, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(first.port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_NE(::bind(other, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(other);
}

// A NUL in a patient's name once made the export of the patient's note spin for ever in the
// deliverables folder and took the worker with it.
TEST_F(ServeTest, ANulInANameGoesThroughCreateImportAndExport) {
  // The explicit length of 7 keeps the NUL byte, which a plain literal would end the string at.
  const std::string nulName("Ann\0Lee", 7);
  const std::string workspaceId = call("open_sample_workspace", Json::object())["id"];
  const Json patient = call("create_patient", {{"workspaceId", workspaceId}, {"name", nulName}});
  // The stored name has the NUL removed.
  EXPECT_EQ(patient["name"], "AnnLee");
  const std::string visitId =
      call("create_visit", {{"workspaceId", workspaceId}, {"patientId", patient["id"]}})["id"];
  call("compose_draft", {{"workspaceId", workspaceId},
                         {"visitId", visitId},
                         {"dictation", "Low back pain 6/10. Lumbar flexion 40 degrees."}});
  call("finalize_visit", {{"workspaceId", workspaceId}, {"visitId", visitId}});
  const Json created = call("export_visit_pdf",
                            {{"workspaceId", workspaceId}, {"visitId", visitId}, {"save", true}});
  ASSERT_TRUE(created["path"].is_string()) << created.dump();
  // The exported file's path contains no NUL.
  EXPECT_EQ(created["path"].get<std::string>().find('\0'), std::string::npos);

  // A text file with a NUL byte is no text file; one with a few other controls in the name is
  // read, and the controls go at reading.
  const std::string body =
      "\nVisit 04/20/2026\nS: Neck pain 5/10.\nO: Cervical rotation 60 degrees.\n";
  const Json withNul =
      call("import_read_file",
           {{"name", "bea.txt"},
            {"bytesBase64", encodeBase64(std::string("Patient: Bea\0Cole", 17) + body)}});
  EXPECT_EQ(withNul, Json({{"error", "bea.txt: bea.txt is not a text file."}}));
  const Json read =
      call("import_read_file", {{"name", "bea.txt"},
                                {"bytesBase64", encodeBase64(std::string("Patient: Bea\x01"
                                                                         "Cole\u202e") +
                                                             body)}});
  ASSERT_TRUE(read.contains("note")) << read.dump();
  const Json plan =
      call("import_plan", {{"workspaceId", workspaceId}, {"notes", Json::array({read["note"]})}});
  ASSERT_EQ(plan["groups"].size(), 1u) << plan.dump();
  const Json committed =
      call("import_commit",
           {{"workspaceId", workspaceId}, {"group", plan["groups"][0]}, {"target", "new"}});
  const std::string importedName = committed["patient"]["name"];
  // The explicit length of 3 makes the NUL one of the characters searched for.
  EXPECT_EQ(importedName.find_first_of(std::string("\0\x01\x1b", 3)), std::string::npos)
      << importedName;
  const Json loaded = call("load_workspace", {{"workspaceId", workspaceId}});
  std::string importedVisit;
  // The imported visit is found through its patientId, since the commit reply gives only the
  // patient.
  for (const Json& visit : loaded["visits"]) {
    if (visit["patientId"] == committed["patient"]["id"]) importedVisit = visit["id"];
  }
  ASSERT_FALSE(importedVisit.empty());
  const Json imported =
      call("export_visit_pdf",
           {{"workspaceId", workspaceId}, {"visitId", importedVisit}, {"save", true}});
  ASSERT_TRUE(imported["path"].is_string()) << imported.dump();
  const std::string importedPath = imported["path"];
  EXPECT_EQ(importedPath.find_first_of(std::string("\0\x01\x1b", 3)), std::string::npos);
  EXPECT_EQ(importedPath.find("\u202e"), std::string::npos) << importedPath;
  // The path keeps the name's letters with the control characters dropped.
  EXPECT_NE(importedPath.find("Beacole"), std::string::npos) << importedPath;

  // A command right after both exports must be answered within a second, which shows the worker is
  // free again.
  const auto start = std::chrono::steady_clock::now();
  auto next = command("deliverables_dir", good());
  ASSERT_TRUE(next);
  EXPECT_EQ(next->status, 200);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(ServeOpener, TheTokenTravelsInAPrivateFileNotOnACommandLine) {
  const std::string address = "http://127.0.0.1:41234/#token=" + std::string(64, 'a');
  fs::path folder;
  {
    // The scope makes the OpenerFile's destructor run at the closing brace. The file must be 0600
    // inside a 0700 folder, hold openerPage(address) with the address after url=, and have no
    // "token" in its path.
    OpenerFile opener(address);
    folder = opener.path().parent_path();
    struct stat info {};
    ASSERT_EQ(::stat(opener.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    std::ifstream in(opener.path());
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(page, openerPage(address));
    EXPECT_NE(page.find("url=" + address + "\""), std::string::npos);
    EXPECT_EQ(opener.path().string().find("token"), std::string::npos);
  }
  // Destroying the opener removes its folder as well.
  EXPECT_FALSE(fs::exists(folder)) << "the opener file outlived the server";
  // Only a plain address goes into the page.
  EXPECT_THROW(openerPage("http://127.0.0.1:1/\"><script>"), std::invalid_argument);
}

TEST_F(ServeTest, NotReachableOnOtherAddresses) {
  ifaddrs* interfaces = nullptr;
  // getifaddrs fills a list that freeifaddrs must release once the loop ends.
  ASSERT_EQ(getifaddrs(&interfaces), 0);
  int tried = 0;
  for (ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text);
    // Loopback addresses are skipped; each other IPv4 address gets a one-second connection timeout
    // and must not answer.
    if (std::string(text).rfind("127.", 0) == 0) continue;
    httplib::Client client(text, server->port());
    client.set_connection_timeout(1, 0);
    EXPECT_FALSE(client.Get("/")) << "answered on " << text;
    ++tried;
  }
  freeifaddrs(interfaces);
  // With no non-loopback IPv4 address nothing was tried, so the test is skipped instead of passing
  // vacuously.
  if (tried == 0) GTEST_SKIP() << "this machine has no non-loopback IPv4 address";
}

}  // namespace
}  // namespace quillary::serve
