/*
 * Drives HttpGamesClient through sign-in, scores, runs, boards, recordings and names against real
 * HTTP servers on the loopback interface, and judges it by what its handlers are told and what the
 * servers recorded. A test starts a call, ticks the client until it is idle, then looks at both
 * sides. FakeServer and RunServer script the answers and share their counters with the test; other
 * servers stay silent or hang up partway through a reply. Poll and retry delays are set to
 * milliseconds, so that a one-second Retry-After or timeout stands out clearly from them.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/HttpGamesClient.h"
#include "platform/storage/SqliteRunQueue.h"
#include "platform/storage/SqliteStore.h"
#include "support/BrowserBuild.h"
#include "support/SilentServer.h"
#include "support/TempDir.h"

namespace {

/// A loopback server on a port of its own; each test sets the answers it needs.
class Loopback {
  public:
    // Binding comes before the thread starts, so the port is known by the time the constructor
    // returns. The wait, about two seconds at most, lets the server reach its accept loop before a
    // test sends to it or the destructor stops it.
    Loopback() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 2000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() makes listen_after_bind() return, which ends the thread. The join must follow:
    // destroying a std::thread that is still joinable terminates the program.
    ~Loopback() {
        server_.stop();
        thread_.join();
    }
    httplib::Server& server() { return server_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    // Declared before thread_, so it is destroyed after it; the thread's lambda uses the server
    // through `this`.
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

/// Ticks as a frame would until nothing is outstanding (bounded), returning the frames ticked.
int Settle(HttpGamesClient& client) {
    int frames = 0;
    // A client that stays busy ends the loop after 20 seconds, and the caller's own checks then
    // fail instead of the suite hanging. The bound has to stay well above the timeouts the tests
    // give the client, or Settle would return before the client gave up by itself.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (client.busy() && std::chrono::steady_clock::now() < giveUp) {
        client.Tick();
        ++frames;
        // Paces the loop at no more than about a thousand frames a second, which is what lets a
        // caller read the returned count as a rough measure of time.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
}

// `ok` stays empty until the handler has run, so an answer that did not come differs from a
// refusal: comparing an empty optional with either true or false fails.
struct Outcome {
    std::optional<bool> ok;
    std::string reason;
};

// Authenticate passes its handler no reason, so `reason` stays empty here. The handler holds a
// reference to a local, which is why Settle has to run before the return. It can be called again
// on a client that has signed out.
Outcome SignIn(HttpGamesClient& client) {
    Outcome outcome;
    client.Initialize({});
    client.Authenticate([&](bool ok) { outcome.ok = ok; }, true);
    Settle(client);
    return outcome;
}

// Sends one score and waits for its answer. The default board is a name the first test maps to
// another one; tests without a map pass the server's own board name.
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
    // Handlers run on the server's threads, so each one takes this lock before it touches the
    // fields below.
    std::mutex mutex;
    // Also the number inside the one token that is accepted: after a second registration "token-2"
    // works and "token-1" is refused.
    int registrations = 0;
    std::vector<std::string> submissions;  // "board level token"
    std::vector<std::string> names;        // "token name"
    // Turns away submissions even with the latest token, while registering still succeeds. A
    // client that kept registering and trying again would show up as a growing `registrations`.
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
                       // Keeps the whole header value, scheme included, so an entry reads `Bearer
                       // token-1 {"name":"..."}`.
                       names.push_back(req.get_header_value("Authorization") + " " + req.body);
                       res.set_content("{}", "application/json");
                   });
        server.Post(R"(/v1/boards/([^/]+)/scores)", [this](const httplib::Request& req,
                                                           httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            // Before the first registration this is "Bearer token-0", which is handed to nobody,
            // so a token the client brought along is refused until it registers.
            const std::string expected = "Bearer token-" + std::to_string(registrations);
            if (forgetsEveryone || req.get_header_value("Authorization") != expected) {
                res.status = 401;
                res.set_content("{\"error\":\"wrong_token\",\"message\":\"no\"}",
                                "application/json");
                // Leaves before the push below, so `submissions` counts accepted scores and not
                // attempts.
                return;
            }
            // matches[1] is the board name captured from the path, and the body is stored as it
            // came: level 7 on "alltime" becomes `alltime {"level":7}`.
            submissions.push_back(std::string(req.matches[1]) + " " + req.body);
            res.set_content("{\"improved\":true}", "application/json");
        });
    }
};

}  // namespace

// Follows one player from first sign-in to sign-out and back. The registration count must stay at
// 1 to the end, which shows that signing out keeps the token.
TEST(HttpGamesClient, TheFirstSignInRegistersOnceAndReportsGoToTheMappedBoardWithTheToken) {
    Loopback loopback;
    FakeServer fake(loopback.server());
    std::vector<std::string> kept;
    // The trailing slash is deliberate. Joined carelessly, it would give "//v1/players", which
    // matches none of the fake's routes.
    HttpGamesClient client({.server = loopback.url() + "/",
                            .keepToken = [&](const std::string& t) { kept.push_back(t); },
                            .boards = {{"Highest", "alltime"}}});
    client.Initialize({});
    std::vector<bool> signIns;
    // Both calls are made before the first Tick, so the second arrives while the first is still
    // unanswered. One kept token for two successful handlers shows that they shared a
    // registration.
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
    // A board that is not in the map goes out under its own name, while "Highest" above went out
    // as "alltime".
    Report(client, 3, "daily-2027-01-02");
    EXPECT_EQ(fake.submissions, (std::vector<std::string>{"alltime {\"level\":7}",
                                                          "daily-2027-01-02 {\"level\":3}"}));

    // Signed out, nothing is sent; signing in again is the same player, with no new registration.
    client.SignOut();
    // The refusal is the client's own: the final count of three submissions covers levels 7, 3 and
    // the later 9, with no entry for this one.
    Outcome refused = Report(client, 9);
    EXPECT_EQ(refused.ok, false);
    EXPECT_EQ(refused.reason, "signed out");
    EXPECT_EQ(SignIn(client).ok, true);
    EXPECT_EQ(Report(client, 9).ok, true);
    EXPECT_EQ(fake.registrations, 1);
    EXPECT_EQ(fake.submissions.size(), 3u);
}

// The fake starts with no registrations, so the token given here is stale. A sign-in accepts it
// unseen, and the first report is what finds out.
TEST(HttpGamesClient, ATokenTheServerForgotRegistersAgainOnceNotInALoop) {
    Loopback loopback;
    FakeServer fake(loopback.server());
    std::vector<std::string> kept;
    HttpGamesClient client({.server = loopback.url(),
                            .token = "token-from-an-old-database",
                            .keepToken = [&](const std::string& t) { kept.push_back(t); }});
    EXPECT_EQ(SignIn(client).ok, true);
    EXPECT_EQ(fake.registrations, 0) << "a kept token signs in without a round trip";

    // One call covers the whole recovery: the score is answered 401, the client registers and gets
    // "token-1", then sends the score again. The caller sees a plain success, and the score is
    // stored once.
    Outcome reported = Report(client, 5, "alltime");
    EXPECT_EQ(reported.ok, true) << reported.reason;
    EXPECT_EQ(kept, std::vector<std::string>{"token-1"});
    EXPECT_EQ(fake.submissions, std::vector<std::string>{"alltime {\"level\":5}"});

    // From here a new token does not help either. The report gets 401, registers as "token-2",
    // gets 401 again and must then give up, which leaves `registrations` at 2.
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
    // Each `reason` is a fragment that must appear in the client's message. The 422 row expects
    // the server's own "message" text to be passed on, while the 500 row expects the status and
    // not the body.
    const Case cases[] = {
        {"server error", 500, "oops", "the server answered 500"},
        {"too many requests", 429, "", "busy"},
        {"garbage", 200, "<html>not json", "not understood"},
        {"refusal", 422, "{\"error\":\"x\",\"message\":\"level out of range\"}",
         "level out of range"},
    };
    // Server and client are new for each row, so a token or a delay from one row cannot affect the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loopback loopback;
        loopback.server().Post("/v1/players", [](const httplib::Request&, httplib::Response& res) {
            res.status = 201;
            res.set_content("{\"token\":\"t\"}", "application/json");
        });
        // Captures `c` by reference. That holds because the loopback is destroyed at the end of
        // the iteration, joining its thread while the row still exists.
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
        // Takes a free port and gives it up again at the end of the scope, so the URL is well
        // formed but has no listener behind it.
        Loopback gone;
        downUrl = gone.url();
    }
    HttpGamesClient down({.server = downUrl});
    EXPECT_EQ(SignIn(down).ok, false);
    EXPECT_FALSE(down.IsAuthenticated());

    Loopback loopback;
    // The status says success, but the body has no token. Sign-in must judge the body too,
    // otherwise it would keep an empty token.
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
    SilentServer silent;
    // The given token makes sign-in work without a request; registering would stall, as this
    // server does not answer. The timeout of one second is far below Settle's bound, so the wait
    // ends by the client's own timeout.
    HttpGamesClient client({.server = silent.url(), .token = "t", .timeoutSeconds = 1});
    ASSERT_EQ(SignIn(client).ok, true);
    Outcome reported;
    // Calls the client directly instead of through Report, which would settle before the check on
    // the next line could see that the handler has not run yet.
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
    SilentServer silent;
    // Ten minutes of timeout, so that a destructor that waits for it cannot be mistaken for a slow
    // but correct one. The client is held by pointer to let the test choose the moment it is
    // destroyed.
    auto client = std::make_unique<HttpGamesClient>(
        HttpGamesClientDef{.server = silent.url(), .token = "t", .timeoutSeconds = 600});
    SignIn(*client);
    client->ReportScore(3, "alltime", {});
    // Gives the request time to get under way, so that the reset meets a request waiting for its
    // answer and not one that has yet to start.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // A destructor that waited out the timeout would hang here past the suite's limit.
    client.reset();
    SUCCEED();
}

namespace {

/// Accepts connections and answers each with the start of a reply, then hangs up.
class HangsUp {
  public:
    HangsUp() {
        thread_ = std::thread([this] {
            // Takes up to 16 connections one after another, which leaves room for a client that
            // connects more than once.
            for (int connection = 0; connection < 16; ++connection) {
                const int client = accept(listener_.fd(), nullptr, nullptr);
                // The way out of the loop when the destructor shuts the listening socket down.
                if (client < 0) return;
                // The request is read before the socket is closed, because closing with unread
                // input can reset the connection and drop the partial reply on its way to the
                // client.
                char request[4096];
                (void)!read(client, request, sizeof request);
                // Announces 400 bytes of body and sends six, so the headers parse and the failure
                // falls inside the body. The write leaves out the literal's terminating zero.
                const char partial[] = "HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n{\"entr";
                (void)!write(client, partial, sizeof partial - 1);
                close(client);
            }
        });
    }
    ~HangsUp() {
        // Wakes the thread if it is blocked in accept(); without this the join could wait for a
        // connection that does not come. The listener itself is closed later, when the members are
        // destroyed.
        shutdown(listener_.fd(), SHUT_RDWR);
        thread_.join();
    }
    std::string url() const { return listener_.url(); }

  private:
    SilentServer listener_;
    std::thread thread_;
};

/// The server's side of runs and boards: each try of a run is answered with `posts` in turn, and
/// each poll of its fate with `fates` in turn (the last one of each repeats).
struct RunServer {
    // A `retryAfter` of 0 means that no Retry-After header is sent.
    struct Answer {
        int status;
        std::string body;
        int retryAfter = 0;
    };
    std::mutex mutex;
    std::vector<std::string> runs;  // the bodies posted
    // Times are taken on the server's side as a request is answered, so the gap between two
    // entries is the wait the client really kept. Their sizes also select the next scripted
    // answer.
    std::vector<std::chrono::steady_clock::time_point> posted, polls;
    std::vector<std::string> paths;  // every path asked, with its query
    // The submission id contains a space on purpose: the client has to escape it when it builds
    // the path for its polls.
    std::vector<Answer> posts{
        {202, R"({"board":"alltime","submission":"run 7","status":"queued"})"}};
    // Needs at least one entry before a run is polled, because the index is worked out from size()
    // - 1, which wraps round when the list is empty.
    std::vector<Answer> fates;
    bool onBoard = true;
    int registrations = 0;
    int refusedRegistrations = 0;  // the first ones answered 503

    explicit RunServer(httplib::Server& server) {
        // Runs ahead of the routes and returns Unhandled so that they still answer. `target` is
        // the raw request target, with its query and escapes intact, which lets tests check the
        // exact encoding.
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            std::lock_guard<std::mutex> lock(mutex);
            paths.push_back(req.target);
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server.Post("/v1/players", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            // Counts refused attempts too. With refusedRegistrations at 2, the first and second
            // calls get 503 and the third gets the token.
            if (++registrations <= refusedRegistrations) {
                res.status = 503;
                return;
            }
            res.status = 201;
            res.set_content(R"({"player_id":2,"token":"tk"})", "application/json");
        });
        server.Post(R"(/v1/boards/([^/]+)/scores)",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        std::lock_guard<std::mutex> lock(mutex);
                        runs.push_back(req.body);
                        // The index is taken before this try is added to `posted`. With three
                        // answers the tries use 0, 1, 2, then 2 again; swapping this with the push
                        // below would skip the first answer.
                        const Answer& answer = posts[std::min(posted.size(), posts.size() - 1)];
                        posted.push_back(std::chrono::steady_clock::now());
                        res.status = answer.status;
                        if (answer.retryAfter)
                            res.set_header("Retry-After", std::to_string(answer.retryAfter));
                        res.set_content(answer.body, "application/json");
                    });
        server.Get(R"(/v1/submissions/(.+))",
                   [this](const httplib::Request& req, httplib::Response& res) {
                       std::lock_guard<std::mutex> lock(mutex);
                       // Compares the raw target, so "run 7" has to arrive as "run%207". A request
                       // with the wrong token or id gets 404 and is not counted in `polls`.
                       if (req.get_header_value("Authorization") != "Bearer tk" ||
                           req.target != "/v1/submissions/run%207") {
                           res.status = 404;
                           return;
                       }
                       const Answer& fate = fates[std::min(polls.size(), fates.size() - 1)];
                       polls.push_back(std::chrono::steady_clock::now());
                       res.status = fate.status;
                       if (fate.retryAfter)
                           res.set_header("Retry-After", std::to_string(fate.retryAfter));
                       res.set_content(fate.body, "application/json");
                   });
        // Returns the same three rows whatever the limit asked for, so the query has to be checked
        // through `paths`. Row two has player_id 2, the id given at registration, which is how the
        // client can tell its own row.
        server.Get(R"(/v1/boards/alltime/top)",
                   [](const httplib::Request&, httplib::Response& res) {
                       res.set_content(R"({"board":"alltime","entries":[
                {"rank":1,"player_id":5,"name":"Ada","level":40,"verified":true},
                {"rank":2,"player_id":2,"name":"Me","level":31,"verified":true},
                {"rank":3,"player_id":9,"name":"Old","level":30,"verified":false}]})",
                                       "application/json");
                   });
        server.Get(R"(/v1/boards/alltime/around/me)",
                   [this](const httplib::Request&, httplib::Response& res) {
                       // A 404 that carries the code "not_on_board" stands for a player without a
                       // score there, which the client must treat differently from a failed
                       // request.
                       if (!onBoard) {
                           res.status = 404;
                           res.set_content(R"({"error":"not_on_board","message":"no score"})",
                                           "application/json");
                           return;
                       }
                       res.set_content(R"({"board":"alltime","rank":2,"entries":[
                {"rank":1,"player_id":5,"name":"Ada","level":40,"verified":true},
                {"rank":2,"player_id":2,"name":"Me","level":31,"verified":true}]})",
                                       "application/json");
                   });
    }
};

struct BoardOutcome {
    std::optional<bool> ok;
    BoardPage page;
    std::string reason;
};

BoardOutcome Board(HttpGamesClient& client) {
    BoardOutcome outcome;
    // The 10 and the 1 come out in the requests as `limit=10` for the top rows and `radius=1` for
    // the neighbours.
    client.LoadBoard("alltime", 10, 1,
                     [&](bool ok, const BoardPage& page, const std::string& reason) {
                         // Copies the page, because it is used after the handler has returned. It
                         // is filled in on failure too, when the client has an earlier page to
                         // show.
                         outcome = {ok, page, reason};
                     });
    Settle(client);
    return outcome;
}

/// "rank name level", with "*" after a verified level and "<" after the player's own row.
std::vector<std::string> Rows(const std::vector<BoardRow>& rows) {
    // The player's id goes before the name: rank 2, id 2, "Me", level 31, verified and the
    // player's own gives "2 2:Me 31*<".
    std::vector<std::string> out;
    for (const BoardRow& row : rows)
        out.push_back(std::to_string(row.rank) + " " + row.playerId + ":" + row.name + " " +
                      std::to_string(row.level) + (row.verified ? "*" : "") +
                      (row.self ? "<" : ""));
    return out;
}

}  // namespace

// Each row posts one run and then follows it through the scripted polls to a single final answer.
// The run must be posted once however many polls it takes, as the size check on `runs` shows.
TEST(HttpGamesClient, ARunGoesWithItsRecordingAndItsFateIsAskedUntilTheServerHasPlayedIt) {
    using Answer = RunServer::Answer;
    const Answer queued{200, R"({"submission":"run 7","status":"queued","claimed":12})"};
    struct Case {
        const char* name;
        Answer posted;
        std::vector<Answer> fates;
        bool ok;
        const char* reason;
    };
    // In the rows with several fates the last one repeats, so a lone `queued` stays queued for
    // good and the client has to stop by itself. The 409 row and the one without a submission id
    // fail at the post, so their fates are just filler.
    const Case cases[] = {
        {"verified after a wait",
         {202, R"({"submission":"run 7","status":"queued"})"},
         {queued, queued, {200, R"({"status":"verified","level":12,"improved":true})"}},
         true,
         ""},
        {"a resubmission answered with the existing one",
         {200, R"({"submission":"run 7","status":"queued"})"},
         {{200, R"({"status":"verified","level":12})"}},
         true,
         ""},
        {"refused",
         {202, R"({"submission":"run 7","status":"queued"})"},
         {queued, {200, R"({"status":"refused","reason":"level 12 claimed, 9 reached"})"}},
         false,
         "level 12 claimed, 9 reached"},
        {"passing faults are asked through",
         {202, R"({"submission":"run 7","status":"queued"})"},
         {{500, "oops"}, {200, "<html>"}, {503, ""}, {200, R"({"status":"verified"})"}},
         true,
         ""},
        {"still queued when the client stops asking",
         {202, R"({"submission":"run 7","status":"queued"})"},
         {queued},
         false,
         "not checked it yet"},
        {"another player's replay",
         {409, R"({"error":"replay_taken","message":"this replay was sent by another player"})"},
         {queued},
         false,
         "sent by another player"},
        {"an answer without its submission",
         {202, R"({"status":"queued"})"},
         {queued},
         false,
         "not understood"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loopback loopback;
        RunServer fake(loopback.server());
        fake.posts = {c.posted};
        fake.fates = c.fates;
        // Polls start 10 ms apart and grow to no more than 40, and pollSeconds ends the row that
        // stays queued after about a second instead of a real player's wait.
        HttpGamesClient client(
            {.server = loopback.url(), .pollFirstMs = 10, .pollMaxMs = 40, .pollSeconds = 1});
        ASSERT_EQ(SignIn(client).ok, true);
        Outcome outcome;
        // The length is given because the recording starts with a zero byte, which would otherwise
        // end the string at once. The literal is split so that "ab" is not read as more digits of
        // the \xff escape.
        client.ReportRun(12, "alltime",
                         std::string("\0\xff"
                                     "ab\x10",
                                     5),
                         [&](bool ok, const std::string& reason) {
                             outcome = {ok, reason};
                         });
        // Relies on busy() staying true between polls; if it dropped, Settle would return with
        // `outcome` still empty.
        Settle(client);
        EXPECT_EQ(outcome.ok, c.ok) << outcome.reason;
        // An empty expected reason is found at position 0 of any string, so the successful rows
        // check nothing here.
        EXPECT_NE(outcome.reason.find(c.reason), std::string::npos) << outcome.reason;
        ASSERT_EQ(fake.runs.size(), 1u);
        // The five bytes 00 ff 61 62 10 in base64: the first three give "AP9h", the last two "YhA"
        // and one "=" of padding.
        EXPECT_EQ(fake.runs[0], R"({"level":12,"replay":"AP9hYhA="})");
    }
}

TEST(HttpGamesClient, APollThatMeetsRetryAfterWaitsAsLongAsTheServerAsked) {
    Loopback loopback;
    RunServer fake(loopback.server());
    fake.fates = {{429, R"({"error":"rate_limited","message":"slow down"})", 1},
                  {200, R"({"status":"verified"})"}};
    // The client's own delay is capped at 20 ms, so a gap of a second between the two polls can
    // only come from the header.
    HttpGamesClient client({.server = loopback.url(), .pollFirstMs = 10, .pollMaxMs = 20});
    ASSERT_EQ(SignIn(client).ok, true);
    Outcome outcome;
    client.ReportRun(3, "alltime", "r", [&](bool ok, const std::string& r) { outcome = {ok, r}; });
    Settle(client);
    EXPECT_EQ(outcome.ok, true) << outcome.reason;
    ASSERT_EQ(fake.polls.size(), 2u);
    EXPECT_GE(fake.polls[1] - fake.polls[0], std::chrono::milliseconds(1000));
}

TEST(HttpGamesClient, ABoardIsTheBestRowsAndThePlayersNeighboursAndOfflineTheLastOneSaysSo) {
    std::string kept;
    // Held by pointer so that the server can be taken down halfway through, while `fake` and the
    // client live on.
    auto loopback = std::make_unique<Loopback>();
    RunServer fake(loopback->server());
    HttpGamesClient client(
        {.server = loopback->url(), .keepPages = [&](const std::string& pages) { kept = pages; }});
    ASSERT_EQ(SignIn(client).ok, true);
    BoardOutcome fresh = Board(client);
    ASSERT_EQ(fresh.ok, true) << fresh.reason;
    EXPECT_FALSE(fresh.page.stale);
    EXPECT_GT(fresh.page.fetchedAt, 1700000000);
    EXPECT_EQ(Rows(fresh.page.top),
              (std::vector<std::string>{"1 5:Ada 40*", "2 2:Me 31*<", "3 9:Old 30"}));
    EXPECT_EQ(Rows(fresh.page.around), (std::vector<std::string>{"1 5:Ada 40*", "2 2:Me 31*<"}));
    const auto asked = [&](const std::string& path) {
        return std::find(fake.paths.begin(), fake.paths.end(), path) != fake.paths.end();
    };
    EXPECT_TRUE(asked("/v1/boards/alltime/top?limit=10"));
    EXPECT_TRUE(asked("/v1/boards/alltime/around/me?radius=1"));
    ASSERT_NE(kept.find("alltime"), std::string::npos);

    // The top rows still come, and the neighbours are answered with 404. The load must succeed
    // with `around` empty, not fail as a whole.
    fake.onBoard = false;
    BoardOutcome absent = Board(client);
    EXPECT_EQ(absent.ok, true) << "not being on a board is an answer, not a fault";
    EXPECT_TRUE(absent.page.around.empty());
    EXPECT_EQ(absent.page.top.size(), 3u);
    fake.onBoard = true;
    // Loads the page once more with the player back on the board. The load before it left no
    // neighbours, and without this one the offline checks below would find an empty `around`.
    const BoardOutcome last = Board(client);

    loopback.reset();
    BoardOutcome offline = Board(client);
    // Failure and content come together: `ok` is false and a reason is given, yet the page holds
    // the last rows, marked stale.
    EXPECT_EQ(offline.ok, false);
    EXPECT_TRUE(offline.page.stale);
    EXPECT_EQ(Rows(offline.page.top), Rows(fresh.page.top));
    EXPECT_EQ(Rows(offline.page.around), Rows(fresh.page.around));
    EXPECT_NE(offline.reason.find("cannot reach"), std::string::npos) << offline.reason;

    // The next start, with the server still down, shows the page the save kept.
    HttpGamesClient restarted({.server = "http://127.0.0.1:1", .token = "tk", .pages = kept});
    // Succeeds with the server down, because a token that was kept needs no request.
    ASSERT_EQ(SignIn(restarted).ok, true);
    BoardOutcome fromSave = Board(restarted);
    EXPECT_TRUE(fromSave.page.stale);
    // The page kept is the last one fetched, with the second it came.
    EXPECT_EQ(fromSave.page.fetchedAt, last.page.fetchedAt);
    EXPECT_EQ(Rows(fromSave.page.around), Rows(fresh.page.around));
}

TEST(HttpGamesClient, ABoardTheServerCannotGiveIsSaidInWordsAndTheKeptPageStays) {
    Loopback working;
    RunServer fake(working.server());
    std::string kept;
    {
        // Exists to fill `kept` with a good page, which then seeds the client of each row below.
        HttpGamesClient first({.server = working.url(),
                               .keepPages = [&](const std::string& pages) { kept = pages; }});
        ASSERT_EQ(SignIn(first).ok, true);
        ASSERT_EQ(Board(first).ok, true);
    }
    Loopback failing;
    // Atomic because the test's thread sets these between rows while the server's threads read
    // them.
    std::atomic<int> status{500};
    std::atomic<bool> slow{false};
    failing.server().Get(".*", [&](const httplib::Request&, httplib::Response& res) {
        // Half a second longer than the one-second timeout given to the clients below, so the
        // answer comes too late for them.
        if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.status = status;
        if (status == 429) res.set_header("Retry-After", "30");
        // The body sent with 200 is valid JSON whose rank is a string, so it passes the parser and
        // has to be caught when the fields are read.
        res.set_content(status == 200 ? "{\"entries\":[{\"rank\":\"first\"}]}" : "<html>",
                        "text/html");
    });
    HangsUp hangsUp;
    std::string down;
    {
        Loopback gone;
        down = gone.url();
    }
    struct Case {
        const char* name;
        std::string server;
        int status;
        bool slow;
        const char* reason;
    };
    // substr(4) drops "http" and keeps "://" with the host and port, so the client attempts a TLS
    // handshake with a server that speaks plain HTTP.
    const std::string tls = "https" + failing.url().substr(4);
    const Case cases[] = {
        {"down", down, 0, false, "cannot reach the server"},
        {"server error", failing.url(), 500, false, "the server answered 500"},
        {"busy", failing.url(), 429, false, "busy"},
        {"garbage", failing.url(), 200, false, "not understood"},
        {"slow", failing.url(), 200, true, "did not answer in time"},
        {"gone mid-answer", hangsUp.url(), 0, false, "went away mid-answer"},
        {"not secure", tls, 0, false, "secure connection failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        status = c.status;
        slow = c.slow;
        HttpGamesClient client(
            {.server = c.server, .token = "tk", .timeoutSeconds = 1, .pages = kept});
        ASSERT_EQ(SignIn(client).ok, true);
        BoardOutcome outcome = Board(client);
        EXPECT_EQ(outcome.ok, false);
        EXPECT_NE(outcome.reason.find(c.reason), std::string::npos) << outcome.reason;
        EXPECT_TRUE(outcome.page.stale);
        EXPECT_EQ(outcome.page.top.size(), 3u) << "the kept page is shown, not a blank one";
    }
}

TEST(HttpGamesClient, RecordingsComeAsTheirBytesAndNamesAsTheServerTookThem) {
    Loopback loopback;
    RunServer fake(loopback.server());
    // Seven bytes: the zero, 01, the four letters and ff. The explicit length keeps the leading
    // zero from making the string empty, so the comparison below covers all of them.
    const std::string recording("\0\x01zstd\xff", 7);
    loopback.server().Get(R"(/v1/boards/alltime/players/([^/]+)/replay)",
                          [&](const httplib::Request& req, httplib::Response& res) {
                              if (req.matches[1] != "5") {
                                  res.status = 404;
                                  res.set_content(R"({"error":"no_replay","message":"none"})",
                                                  "application/json");
                                  return;
                              }
                              res.set_content(recording, "application/octet-stream");
                          });
    loopback.server().Put(
        "/v1/players/me/name", [](const httplib::Request& req, httplib::Response& res) {
            // Looks for the name with its blanks still inside the quotes: the client sends what
            // was typed and leaves trimming to the server. Other names fall through to the 422.
            if (req.body.find("\"  Zed \"") != std::string::npos) {
                res.set_content(R"({"player_id":2,"name":"Zed"})", "application/json");
                return;
            }
            res.status = 422;
            res.set_content(R"({"error":"name_refused","message":"that name is taken"})",
                            "application/json");
        });
    HttpGamesClient client({.server = loopback.url(), .token = "tk"});
    ASSERT_EQ(SignIn(client).ok, true);

    struct Watch {
        std::optional<bool> ok;
        std::string replay, reason;
    };
    const auto watch = [&](std::string_view player) {
        Watch w;
        client.LoadReplay("alltime", player,
                          [&](bool ok, const std::string& r, const std::string& why) {
                              w = {ok, r, why};
                          });
        Settle(client);
        return w;
    };
    Watch found = watch("5");
    EXPECT_EQ(found.ok, true) << found.reason;
    EXPECT_EQ(found.replay, recording);
    Watch none = watch("9");
    EXPECT_EQ(none.ok, false);
    // The wording is the client's own; the server's message was just "none".
    EXPECT_NE(none.reason.find("no recording"), std::string::npos) << none.reason;
    // An id from the server stays one path segment.
    watch("../../players?x=1");
    // Slashes, the question mark and the equals sign are escaped, so the id cannot climb to
    // another path or start a query. The check needs the raw target, since a decoded path would
    // hide the difference.
    EXPECT_EQ(fake.paths.back(), "/v1/boards/alltime/players/..%2F..%2Fplayers%3Fx%3D1/replay");

    const auto rename = [&](std::string name) {
        Outcome o;
        client.SetPlayerName(std::move(name), [&](bool ok, const std::string& r) { o = {ok, r}; });
        Settle(client);
        return o;
    };
    const std::string before = client.PlayerName();
    Outcome refused = rename("Taken");
    EXPECT_EQ(refused.ok, false);
    EXPECT_NE(refused.reason.find("that name is taken"), std::string::npos) << refused.reason;
    // A refused name must leave the old one in place, so the client may not change it before the
    // answer comes.
    EXPECT_EQ(client.PlayerName(), before);
    EXPECT_EQ(rename("  Zed ").ok, true);
    EXPECT_EQ(client.PlayerName(), "Zed") << "the name as the server keeps it";
}

namespace {

/// Ticks as frames would until the client has no run waiting (bounded), or `limit` passes.
void SettleRuns(HttpGamesClient& client,
                std::chrono::milliseconds limit = std::chrono::seconds(8)) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    // Goes on while either holds, so a run still in the queue keeps the client ticking even when
    // busy() is false between tries. Reaching the limit is not reported, so callers check for
    // themselves that the queue is empty.
    while ((client.busy() || !client.runs().runs().empty()) &&
           std::chrono::steady_clock::now() < giveUp) {
        client.Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

TEST(HttpGamesClient, ARunTheServerCannotTakeYetWaitsAndGoesAsSoonAsItCan) {
    using Answer = RunServer::Answer;
    const Answer taken{202, R"({"submission":"run 7","status":"queued"})"};
    struct Case {
        const char* name;
        std::vector<Answer> answers;  // to each try in turn; the last one repeats
        size_t tries;
        const char* first;  // the first completion's reason
    };
    // In the first row the tries get 503, 500 and 202, so three posts are counted. The handler
    // hears about the first one alone, that the run is kept; the later success is not announced. A
    // 422 is final: one try, and the run leaves the queue.
    const Case cases[] = {
        {"failing, then taken", {{503, "{}"}, {500, "oops"}, taken}, 3, "kept and sent again"},
        {"not understood, then taken",
         {{200, "<html>"}, taken},
         2,
         "not understood; the run is kept"},
        {"refused for good",
         {{422, R"({"error":"bad","message":"the replay is malformed"})"}},
         1,
         "the replay is malformed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loopback loopback;
        RunServer fake(loopback.server());
        fake.fates = {{200, R"({"status":"verified"})"}};
        fake.posts = c.answers;
        HttpGamesClient client({.server = loopback.url(), .token = "tk", .retryFirstMs = 10});
        ASSERT_EQ(SignIn(client).ok, true);
        // A list and not a single outcome, so that a second completion for the same run would be
        // noticed.
        std::vector<std::string> answers;
        client.ReportRun(8, "alltime", "run", [&](bool ok, const std::string& reason) {
            answers.push_back(ok ? "ok" : reason);
        });
        SettleRuns(client);
        EXPECT_TRUE(client.runs().runs().empty());
        EXPECT_EQ(fake.posted.size(), c.tries);
        ASSERT_EQ(answers.size(), 1u) << "one completion, however many tries";
        EXPECT_NE(answers[0].find(c.first), std::string::npos) << answers[0];
    }
}

TEST(HttpGamesClient, ABusyServersRetryAfterIsWaitedOutBeforeTheRunGoesAgain) {
    Loopback loopback;
    RunServer fake(loopback.server());
    fake.posts = {{429, R"({"error":"rate_limited","message":"slow down"})", 1},
                  {202, R"({"submission":"run 7","status":"queued"})"}};
    // A first retry after 10 ms would come far too early, so the measured second shows that the
    // header overrides the client's own delay.
    HttpGamesClient client({.server = loopback.url(), .token = "tk", .retryFirstMs = 10});
    ASSERT_EQ(SignIn(client).ok, true);
    client.ReportRun(8, "alltime", "run", {});
    SettleRuns(client);
    ASSERT_EQ(fake.posted.size(), 2u);
    EXPECT_GE(fake.posted[1] - fake.posted[0], std::chrono::milliseconds(1000));
}

TEST(HttpGamesClient, AFirstStartWithTheServerDownKeepsTheRunAndRegistersWhenItAnswers) {
    Loopback loopback;
    RunServer fake(loopback.server());
    // The sign-in uses up the first refusal and a retry the second; the third registration
    // succeeds, and then the run is sent. That makes the count of 3 below.
    fake.refusedRegistrations = 2;
    HttpGamesClient client({.server = loopback.url(), .retryFirstMs = 10});
    EXPECT_EQ(SignIn(client).ok, false);
    client.ReportRun(8, "alltime", "run", {});
    SettleRuns(client);
    EXPECT_TRUE(client.runs().runs().empty());
    EXPECT_EQ(fake.registrations, 3);
    EXPECT_EQ(fake.runs, std::vector<std::string>{R"({"level":8,"replay":"cnVu"})"});
    // The test asked to sign in once and was told no. The client became authenticated by itself,
    // while it was trying to deliver the run.
    EXPECT_TRUE(client.IsAuthenticated());
}

TEST(HttpGamesClient, ARunKilledBeforeTheServerAnsweredIsSentAtTheNextStart) {
    SKIP_IN_BROWSER_BUILD("has no processes to kill");
    TempDir dir;
    const std::string save = dir / "save.db";
    const std::string recording("\0\xfb\xff", 3);
    // Forks before this test starts a server or opens the save, so the child and the parent each
    // have their own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The game over's frame: the best level and its run go in one commit, and the server
        // never answers before the process dies.
        SilentServer silent;
        SqliteStore store(save);
        HttpGamesClient client({.server = silent.url(),
                                .token = "tk",
                                .runs = std::make_unique<SqliteRunQueue>(store)});
        client.Initialize({});
        client.Authenticate({}, true);
        client.ReportRun(12, "alltime", recording, {});
        store.SetInt("Level", 12);
        // Writes the queued run and the level together. What the parent finds after the kill is
        // what this commit made durable.
        store.Commit();
        client.Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // SIGKILL cannot be caught, so no destructor gets to flush or tidy the save. If the
        // process somehow went on, _exit would end it normally and the parent's WIFSIGNALED check
        // would fail.
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    Loopback loopback;
    RunServer fake(loopback.server());
    {
        // Declared before the client, whose run queue is built on this store, so the store is
        // destroyed after it.
        SqliteStore store(save);
        EXPECT_EQ(store.GetInt("Level"), 12);
        HttpGamesClient client({.server = loopback.url(),
                                .token = "tk",
                                .runs = std::make_unique<SqliteRunQueue>(store)});
        // The run is back as soon as the client is built, before any sign-in or Tick.
        ASSERT_EQ(client.runs().runs().size(), 1u);
        ASSERT_EQ(SignIn(client).ok, true);
        SettleRuns(client);
        EXPECT_TRUE(client.runs().runs().empty());
        // Makes the removal of the run durable, as the last check reads the save through a newly
        // opened store.
        store.Commit();
    }
    // The bytes 00 fb ff become "APv/": the last six bits are all ones, which the standard base64
    // alphabet writes as "/". One entry shows that the run was sent once.
    EXPECT_EQ(fake.runs, std::vector<std::string>{R"({"level":12,"replay":"APv/"})"});
    SqliteStore store(save);
    EXPECT_TRUE(SqliteRunQueue(store).runs().empty()) << "taken, the run leaves the save";
}
