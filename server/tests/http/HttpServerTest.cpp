// The HTTP layer against real sockets: deadlines for slow clients, size limits, bad HTTP.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "api/Api.h"
#include "api/Tokens.h"
#include "http/HttpServer.h"
#include "platform/core/Base64.h"
#include "support/RawClient.h"
#include "support/TestDatabases.h"

namespace server::test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Runs a real HttpServer on a loopback port over an Api and a temporary SQLite database, and talks
// to it through sockets. SetUp builds the layers from the storage up and leaves Run on its own
// thread; TearDown stops the server and joins that thread. The tests send whole, partial or broken
// requests and check the status, the error code and sometimes the storage behind the server. Short
// server deadlines keep the timeout cases quick.
class HttpServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto opened = database_.Open();
        ASSERT_TRUE(opened.ok()) << opened.error();
        storage_ = std::move(*opened);
        ApiOptions apiOptions;
        apiOptions.addressRate = 0;
        apiOptions.tokenRate = 0;
        api_ = std::make_unique<Api>(*storage_, apiOptions);
        HttpOptions options;
        // Both deadlines lie far below the 10 s that the tests wait for a close, so a 408 comes
        // from the server well before the client gives up.
        options.headerTimeout = 300ms;
        options.bodyTimeout = 300ms;
        http_ = std::make_unique<HttpServer>(*api_, options);
        // Port 0 lets the system pick a free port, so the real number can be read only after
        // Listen has succeeded.
        Status listening = http_->Listen("127.0.0.1:0");
        ASSERT_TRUE(listening.ok()) << listening.error();
        port_ = http_->port();
        serving_ = std::thread([this] { http_->Run(2, false); });
    }
    // Stop has to come before join, because the thread is inside Run until the server stops. The
    // two guards cover a SetUp that ended early at a failed assertion, with no server or no thread
    // yet.
    void TearDown() override {
        if (http_) http_->Stop();
        if (serving_.joinable()) serving_.join();
    }

    std::string NewToken() {
        return json::parse(BodyOf(Request(port_, "POST", "/v1/players")))["token"];
    }

    // Members are destroyed in reverse order, so the server goes before the Api it was given, the
    // Api before the storage, and the storage before its database.
    TestDatabase database_{Backend::Sqlite};
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<Api> api_;
    std::unique_ptr<HttpServer> http_;
    std::thread serving_;
    uint16_t port_ = 0;
};

TEST_F(HttpServerTest, AKeptConnectionServesRequestAfterRequest) {
    RawClient client(port_);
    ASSERT_TRUE(client.connected());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(client.Send("GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n"));
        std::string response = client.ReadResponse();
        EXPECT_EQ(StatusOf(response), 200) << response;
        EXPECT_NE(response.find("Content-Type: application/json"), std::string::npos);
    }
}

// What a client sends and how the server must answer before it drops the connection.
TEST_F(HttpServerTest, SlowOversizedAndMalformedRequestsAreAnsweredAndDropped) {
    // 9000 filler bytes exceed the 8192 of an 8 KiB limit by themselves, whatever the other
    // headers add.
    const std::string bigHeader = "X-Filler: " + std::string(9000, 'a') + "\r\n";
    const struct {
        const char* what;
        std::string bytes;
        int status;
        const char* code;
    } cases[] = {
        {"headers that stop coming", "GET /v1/health HTTP/1.1\r\nHost: x\r\n", 408,
         "request_timeout"},
        {"a body that stops coming",
         "POST /v1/players HTTP/1.1\r\nHost: x\r\nContent-Length: 20\r\n\r\n{\"a\"", 408,
         "request_timeout"},
        {"a body over 64 KiB",
         "PUT /v1/players/me/name HTTP/1.1\r\nHost: x\r\nContent-Length: 1048600\r\n\r\n{\"name\": "
         "\"",
         413, "body_too_large"},
        {"headers over 8 KiB", "GET /v1/health HTTP/1.1\r\nHost: x\r\n" + bigHeader + "\r\n", 431,
         "headers_too_large"},
        {"not HTTP", "HELLO THERE\r\n\r\n", 400, "bad_request"},
        {"a broken length", "POST /v1/players HTTP/1.1\r\nHost: x\r\nContent-Length: x\r\n\r\n",
         400, "bad_request"},
    };
    // Each case gets a new connection, since the server closes the one before. The 413 case
    // declares 1048600 bytes but sends only a few, so the answer has to come from the declared
    // length and not from counting a body.
    for (const auto& c : cases) {
        RawClient client(port_);
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.Send(c.bytes)) << c.what;
        // The server answers and closes by itself; the client's own wait is only a backstop.
        std::string response = client.ReadToClose(10s);
        EXPECT_EQ(StatusOf(response), c.status) << c.what << ": " << response;
        json body = json::parse(BodyOf(response), nullptr, false);
        EXPECT_EQ(body.value("error", ""), c.code) << c.what;
    }
}

TEST_F(HttpServerTest, AMegabyteNameIsRefusedAtTheCapAndStoresNothing) {
    std::string token = NewToken();
    ASSERT_EQ(StatusOf(Request(port_, "PUT", "/v1/players/me/name", R"({"name": "Kept"})", token)),
              200);
    std::string huge = R"({"name": ")" + std::string(1 << 20, 'x') + R"("})";
    EXPECT_EQ(StatusOf(Request(port_, "PUT", "/v1/players/me/name", huge, token)), 413);
    // The storage is asked directly, so the check does not depend on what the server says about
    // the name.
    auto player = storage_->FindPlayer(Tokens::Hash(token));
    ASSERT_TRUE(player.ok() && player.value());
    EXPECT_EQ(player.value()->name, "Kept");
}

// A score carries its run's replay, so that one route takes up to 1 MiB; the rest keep 64 KiB.
TEST_F(HttpServerTest, OnlyAScoreWithItsReplayTakesAMegabyte) {
    std::string token = NewToken();
    const auto run = [](size_t bytes, char fill) {
        // Base64 turns 3 bytes into 4 characters: 512 KiB becomes about 683 KiB and fits under 1
        // MiB, while 800 KiB becomes about 1067 KiB and does not.
        return json{{"level", 1}, {"replay", Base64::Encode(std::string(bytes, fill))}}.dump();
    };
    // 100 KiB lies between the two limits, so a 413 here shows that the larger one has not spread
    // to the name route.
    const std::string name = R"({"name": ")" + std::string(100 << 10, 'x') + R"("})";
    const struct {
        const char* what;
        const char* method;
        const char* target;
        std::string body;
        int status;
    } cases[] = {
        {"a 700 KiB run", "POST", "/v1/boards/alltime/scores", run(512 << 10, 'a'), 202},
        {"a run over 1 MiB", "POST", "/v1/boards/alltime/scores", run(800 << 10, 'b'), 413},
        {"a 100 KiB name", "PUT", "/v1/players/me/name", name, 413},
    };
    for (const auto& c : cases) {
        std::string response = Request(port_, c.method, c.target, c.body, token);
        EXPECT_EQ(StatusOf(response), c.status)
            << c.what << ": " << BodyOf(response).substr(0, 200);
    }
    // Only the run answered with 202 may have reached the queue.
    EXPECT_EQ(storage_->Stats(0).value().queued, 1);
    // Over both limits, the refusal names the route's own.
    const std::string huge = R"({"name": ")" + std::string(2 << 20, 'x') + R"("})";
    EXPECT_NE(BodyOf(Request(port_, "PUT", "/v1/players/me/name", huge, token)).find("65536 bytes"),
              std::string::npos);
}

TEST_F(HttpServerTest, SlowClientsDoNotHoldTheServer) {
    // More idle half-requests than there are serving threads, many times over.
    std::vector<std::unique_ptr<RawClient>> slow;
    // Each client sends a request line without the blank line that ends the headers, so the server
    // is left waiting on all 64.
    for (int i = 0; i < 64; ++i) {
        slow.push_back(std::make_unique<RawClient>(port_));
        ASSERT_TRUE(slow.back()->Send("GET /v1/health HTTP/1.1\r\n"));
    }
    EXPECT_EQ(StatusOf(Request(port_, "GET", "/v1/health")), 200);
    // And each of them is let go once its deadline passes.
    EXPECT_EQ(StatusOf(slow.front()->ReadToClose(10s)), 408);
}

}  // namespace
}  // namespace server::test
