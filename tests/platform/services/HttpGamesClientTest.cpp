#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/HttpGamesClient.h"

namespace {

/// A loopback server on a port of its own; each test sets the answers it needs.
class Loopback {
  public:
    Loopback() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 2000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Loopback() {
        server_.stop();
        thread_.join();
    }
    httplib::Server& server() { return server_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

/// A socket that listens and never accepts: the kernel takes the connection, nobody answers.
class Silent {
  public:
    Silent() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 8);
        socklen_t size = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~Silent() { close(fd_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    int fd_ = -1;
    int port_ = 0;
};

/// Ticks as a frame would until nothing is outstanding (bounded), returning the frames ticked.
int Settle(HttpGamesClient& client) {
    int frames = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (client.busy() && std::chrono::steady_clock::now() < giveUp) {
        client.Tick();
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
}

struct Outcome {
    std::optional<bool> ok;
    std::string reason;
};

Outcome SignIn(HttpGamesClient& client) {
    Outcome outcome;
    client.Initialize({});
    client.Authenticate([&](bool ok) { outcome.ok = ok; }, true);
    Settle(client);
    return outcome;
}

Outcome Report(HttpGamesClient& client, int64_t level, std::string_view board = "Highest") {
    Outcome outcome;
    client.ReportScore(level, board, [&](bool ok, const std::string& reason) {
        outcome.ok = ok;
        outcome.reason = reason;
    });
    Settle(client);
    return outcome;
}

/// Hands out "token-1", "token-2", ... and takes scores only from the latest token.
struct FakeServer {
    std::mutex mutex;
    int registrations = 0;
    std::vector<std::string> submissions;  // "board level token"
    std::vector<std::string> names;        // "token name"
    bool forgetsEveryone = false;

    explicit FakeServer(httplib::Server& server) {
        server.Post("/v1/players", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            ++registrations;
            res.status = 201;
            res.set_content("{\"player_id\":" + std::to_string(registrations) +
                                ",\"token\":\"token-" + std::to_string(registrations) + "\"}",
                            "application/json");
        });
        server.Put("/v1/players/me/name",
                   [this](const httplib::Request& req, httplib::Response& res) {
                       std::lock_guard<std::mutex> lock(mutex);
                       names.push_back(req.get_header_value("Authorization") + " " + req.body);
                       res.set_content("{}", "application/json");
                   });
        server.Post(R"(/v1/boards/([^/]+)/scores)", [this](const httplib::Request& req,
                                                           httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            const std::string expected = "Bearer token-" + std::to_string(registrations);
            if (forgetsEveryone || req.get_header_value("Authorization") != expected) {
                res.status = 401;
                res.set_content("{\"error\":\"wrong_token\",\"message\":\"no\"}",
                                "application/json");
                return;
            }
            submissions.push_back(std::string(req.matches[1]) + " " + req.body);
            res.set_content("{\"improved\":true}", "application/json");
        });
    }
};

}  // namespace

TEST(HttpGamesClient, TheFirstSignInRegistersOnceAndReportsGoToTheMappedBoardWithTheToken) {
    Loopback loopback;
    FakeServer fake(loopback.server());
    std::vector<std::string> kept;
    HttpGamesClient client({.server = loopback.url() + "/",
                            .keepToken = [&](const std::string& t) { kept.push_back(t); },
                            .boards = {{"Highest", "alltime"}}});
    client.Initialize({});
    std::vector<bool> signIns;
    for (int i = 0; i < 2; ++i) client.Authenticate([&](bool ok) { signIns.push_back(ok); }, i > 0);
    Settle(client);
    EXPECT_EQ(signIns, (std::vector<bool>{true, true})) << "both sign-ins answered, by one player";
    EXPECT_TRUE(client.IsAuthenticated());
    EXPECT_EQ(kept, std::vector<std::string>{"token-1"});
    ASSERT_EQ(fake.names.size(), 1u);
    EXPECT_TRUE(std::regex_match(fake.names[0],
                                 std::regex(R"(Bearer token-1 \{"name":"Player[0-9]{4}"\})")))
        << fake.names[0];

    Outcome reported = Report(client, 7);
    EXPECT_EQ(reported.ok, true) << reported.reason;
    Report(client, 3, "daily-2027-01-02");
    EXPECT_EQ(fake.submissions, (std::vector<std::string>{"alltime {\"level\":7}",
                                                          "daily-2027-01-02 {\"level\":3}"}));

    // Signed out, nothing is sent; signing in again is the same player, with no new registration.
    client.SignOut();
    Outcome refused = Report(client, 9);
    EXPECT_EQ(refused.ok, false);
    EXPECT_EQ(refused.reason, "signed out");
    EXPECT_EQ(SignIn(client).ok, true);
    EXPECT_EQ(Report(client, 9).ok, true);
    EXPECT_EQ(fake.registrations, 1);
    EXPECT_EQ(fake.submissions.size(), 3u);
}

TEST(HttpGamesClient, ATokenTheServerForgotRegistersAgainOnceNotInALoop) {
    Loopback loopback;
    FakeServer fake(loopback.server());
    std::vector<std::string> kept;
    HttpGamesClient client({.server = loopback.url(),
                            .token = "token-from-an-old-database",
                            .keepToken = [&](const std::string& t) { kept.push_back(t); }});
    EXPECT_EQ(SignIn(client).ok, true);
    EXPECT_EQ(fake.registrations, 0) << "a kept token signs in without a round trip";

    Outcome reported = Report(client, 5, "alltime");
    EXPECT_EQ(reported.ok, true) << reported.reason;
    EXPECT_EQ(kept, std::vector<std::string>{"token-1"});
    EXPECT_EQ(fake.submissions, std::vector<std::string>{"alltime {\"level\":5}"});

    fake.forgetsEveryone = true;
    Outcome refused = Report(client, 6, "alltime");
    EXPECT_EQ(refused.ok, false);
    EXPECT_NE(refused.reason.find("401"), std::string::npos) << refused.reason;
    EXPECT_EQ(fake.registrations, 2) << "one new registration for the refused report, no more";
}

TEST(HttpGamesClient, AFailingServerIsReportedInWordsAndNothingIsTakenForSuccess) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        const char* reason;
    };
    const Case cases[] = {
        {"server error", 500, "oops", "the server answered 500"},
        {"too many requests", 429, "", "busy"},
        {"garbage", 200, "<html>not json", "not understood"},
        {"refusal", 422, "{\"error\":\"x\",\"message\":\"level out of range\"}",
         "level out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loopback loopback;
        loopback.server().Post("/v1/players", [](const httplib::Request&, httplib::Response& res) {
            res.status = 201;
            res.set_content("{\"token\":\"t\"}", "application/json");
        });
        loopback.server().Post(R"(/v1/boards/([^/]+)/scores)",
                               [&](const httplib::Request&, httplib::Response& res) {
                                   res.status = c.status;
                                   res.set_content(c.body, "application/json");
                               });
        HttpGamesClient client({.server = loopback.url()});
        ASSERT_EQ(SignIn(client).ok, true);
        Outcome reported = Report(client, 4);
        EXPECT_EQ(reported.ok, false);
        EXPECT_NE(reported.reason.find(c.reason), std::string::npos) << reported.reason;
    }
}

TEST(HttpGamesClient, SignInFailsInWordsWhenTheServerIsDownOrAnswersNonsense) {
    std::string downUrl;
    {
        Loopback gone;
        downUrl = gone.url();
    }
    HttpGamesClient down({.server = downUrl});
    EXPECT_EQ(SignIn(down).ok, false);
    EXPECT_FALSE(down.IsAuthenticated());

    Loopback loopback;
    loopback.server().Post("/v1/players", [](const httplib::Request&, httplib::Response& res) {
        res.status = 201;
        res.set_content("{\"player_id\":1}", "application/json");
    });
    std::vector<std::string> kept;
    HttpGamesClient tokenless(
        {.server = loopback.url(), .keepToken = [&](const std::string& t) { kept.push_back(t); }});
    EXPECT_EQ(SignIn(tokenless).ok, false);
    EXPECT_FALSE(tokenless.IsAuthenticated());
    EXPECT_TRUE(kept.empty());
}

TEST(HttpGamesClient, FramesRunOnWhileTheServerNeverAnswersAndTheWaitEndsAsATimeout) {
    Silent silent;
    HttpGamesClient client({.server = silent.url(), .token = "t", .timeoutSeconds = 1});
    ASSERT_EQ(SignIn(client).ok, true);
    Outcome reported;
    client.ReportScore(3, "alltime", [&](bool ok, const std::string& reason) {
        reported.ok = ok;
        reported.reason = reason;
    });
    EXPECT_FALSE(reported.ok.has_value()) << "a handler never runs inside the call that asked";
    const int frames = Settle(client);
    // Each frame sleeps a millisecond; a Tick that waited for the answer would be one frame.
    EXPECT_GT(frames, 50);
    EXPECT_EQ(reported.ok, false);
    EXPECT_NE(reported.reason.find("in time"), std::string::npos) << reported.reason;
}

TEST(HttpGamesClient, GoingAwayWithARequestOutstandingEndsAtOnce) {
    Silent silent;
    auto client = std::make_unique<HttpGamesClient>(
        HttpGamesClientDef{.server = silent.url(), .token = "t", .timeoutSeconds = 600});
    SignIn(*client);
    client->ReportScore(3, "alltime", {});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // A destructor that waited out the timeout would hang here past the suite's limit.
    client.reset();
    SUCCEED();
}
