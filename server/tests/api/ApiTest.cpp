// The API without the network: each route's answers, its refusals, and that a refusal stores
// nothing.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <tuple>

#include "api/Api.h"
#include "platform/core/Base64.h"
#include "support/TestDatabases.h"

namespace server::test {
namespace {

using nlohmann::json;
using namespace std::chrono;

// Noon UTC on 2 January 2027.
int64_t Noon() {
    // sys_days counts from 1970 in UTC, so the machine's time zone has no say. The result is
    // 1798891200000, in milliseconds like the other times handed to the API and the storage.
    return duration_cast<milliseconds>(
               (sys_days{year{2027} / 1 / 2} + hours{12}).time_since_epoch())
        .count();
}

// Runs the Api directly on a real SQLite storage, with a clock that the test sets. Requests go in
// through Call, and VerifyNext finishes queued runs, so no process, thread or waiting is involved.
class ApiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto opened = database_.Open();
        ASSERT_TRUE(opened.ok()) << opened.error();
        storage_ = std::move(*opened);
        // Reads now_ at each call, so a test moves time by assigning to it. It stands still
        // otherwise, which also keeps rate allowances from refilling.
        options_.clock = [this] { return now_; };
        options_.addressRate = 0;
        options_.tokenRate = 0;
        // Built last, once the storage is open and the options are filled in. A test that changes
        // the limits builds a new Api.
        api_ = std::make_unique<Api>(*storage_, options_);
    }

    // An empty token sends an empty authorization, which is how the missing_token cases are made.
    // The client is the address that the per-address limit goes by. The header text is a local and
    // lives until Handle has returned.
    ApiResponse Call(std::string_view method, std::string_view target, std::string_view body = "",
                     const std::string& token = "", const std::string& client = "127.0.0.1") {
        std::string authorization = token.empty() ? "" : "Bearer " + token;
        return api_->Handle({method, target, authorization, body, client});
    }

    static json Body(const ApiResponse& response) {
        return json::parse(response.body, nullptr, false);
    }

    // A name costs a second request under the player's token, so a test that counts requests per
    // token leaves it out.
    std::string NewPlayer(const std::string& name = "") {
        ApiResponse created = Call("POST", "/v1/players");
        EXPECT_EQ(created.status, 201) << created.body;
        std::string token = Body(created).value("token", "");
        if (!name.empty()) {
            EXPECT_EQ(Call("PUT", "/v1/players/me/name", json{{"name", name}}.dump(), token).status,
                      200);
        }
        return token;
    }

    /// A score's body: the level claimed and a run's replay (any bytes: nothing here plays it).
    static std::string RunBody(int level, const std::string& replay) {
        return json{{"level", level}, {"replay", Base64::Encode(replay)}}.dump();
    }

    /// Plays the verifier's part for the oldest queued run: it reached `level`.
    void VerifyNext(int level) {
        // Claims at the test's time with a lease of 60000 ms and finishes at the same moment, so
        // the lease cannot run out between. The oldest run is taken, so with several queued the
        // order of submission decides which one gets this level. A failed ASSERT here ends the
        // helper, not the test that called it.
        auto job = storage_->Claim("test", now_, 60000);
        ASSERT_TRUE(job.ok() && job.value());
        // The verdict reads: verified, the level, no reason, and 0.1 for the time taken. The
        // metrics test finds that 0.1 again in the duration buckets.
        ASSERT_TRUE(storage_->Finish(*job.value(), {true, level, "", 0.1}, now_).ok());
    }

    // Members go in reverse order of declaration: the Api first, then the storage it refers to,
    // and the database last. Moving api_ above storage_ would leave it referring to a storage
    // already destroyed.
    TestDatabase database_{Backend::Sqlite};
    std::unique_ptr<Storage> storage_;
    ApiOptions options_;
    std::unique_ptr<Api> api_;
    int64_t now_ = Noon();
};

TEST_F(ApiTest, APlayerNamesThemselfSubmitsAndReadsTheirRank) {
    ApiResponse created = Call("POST", "/v1/players");
    ASSERT_EQ(created.status, 201);
    json player = Body(created);
    ASSERT_TRUE(player["player_id"].is_number_integer());
    std::string token = player["token"];
    EXPECT_EQ(token.size(), 43u);

    // The spaces around the name are cut off, the one inside stays, and the letter outside ASCII
    // comes back whole.
    ApiResponse named = Call("PUT", "/v1/players/me/name", R"({"name": "  Zoë Nova "})", token);
    ASSERT_EQ(named.status, 200) << named.body;
    EXPECT_EQ(Body(named)["name"], "Zoë Nova");

    std::string rival = NewPlayer("Rival");
    ASSERT_EQ(Call("POST", "/v1/boards/alltime/scores", RunBody(9, "rival's run"), rival).status,
              202);
    // The rival's run is finished before the next one is sent, so the later VerifyNext calls
    // cannot pick it up.
    VerifyNext(9);
    ApiResponse submitted = Call("POST", "/v1/boards/alltime/scores", RunBody(8, "my run"), token);
    ASSERT_EQ(submitted.status, 202) << submitted.body;
    const std::string id = Body(submitted).value("submission", "");
    EXPECT_EQ(Body(submitted),
              (json{{"board", "alltime"}, {"submission", id}, {"status", "queued"}}));
    const std::string fate = "/v1/submissions/" + id;
    // The whole object is compared: while the run is queued the answer has no level and no
    // "improved".
    EXPECT_EQ(
        Body(Call("GET", fate, "", token)),
        (json{{"submission", id}, {"board", "alltime"}, {"status", "queued"}, {"claimed", 8}}));
    // Until its replay is played again the run is on no board.
    EXPECT_EQ(Call("GET", "/v1/boards/alltime/me", "", token).status, 404);
    // Gives 7 for a run that claimed 8. The board and the rank below follow the 7, while the
    // submission keeps the 8 under "claimed". The API stores the verdict as it is given; refusing
    // a claim that is too high is the verifier's work.
    VerifyNext(7);
    EXPECT_EQ(Body(Call("GET", fate, "", token)), (json{{"submission", id},
                                                        {"board", "alltime"},
                                                        {"status", "verified"},
                                                        {"claimed", 8},
                                                        {"level", 7},
                                                        {"improved", true}}));
    // The same bytes again count once: the same submission, as it stands.
    ApiResponse again = Call("POST", "/v1/boards/alltime/scores", RunBody(8, "my run"), token);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(Body(again),
              (json{{"board", "alltime"}, {"submission", id}, {"status", "verified"}}));

    json top = Body(Call("GET", "/v1/boards/alltime/top?limit=10"));
    ASSERT_EQ(top["entries"].size(), 2u);
    EXPECT_EQ(top["entries"][0]["name"], "Rival");
    // The same five fields and nothing else, so data added to a board entry by accident would show
    // here.
    EXPECT_EQ(top["entries"][1], (json{{"rank", 2},
                                       {"player_id", player["player_id"]},
                                       {"name", "Zoë Nova"},
                                       {"level", 7},
                                       {"verified", true}}));
    // Asked without a token: anyone may watch a run that is on a board. The answer is the decoded
    // bytes, not the Base64 they were sent in.
    ApiResponse watched = Call("GET", fmt::format("/v1/boards/alltime/players/{}/replay",
                                                  player["player_id"].get<int64_t>()));
    EXPECT_EQ(watched.status, 200);
    EXPECT_EQ(watched.contentType, "application/octet-stream");
    EXPECT_EQ(watched.body, "my run");

    json me = Body(Call("GET", "/v1/boards/alltime/me", "", token));
    EXPECT_EQ(me["rank"], 2);
    EXPECT_EQ(me["level"], 7);
    json around = Body(Call("GET", "/v1/boards/alltime/around/me?radius=1", "", token));
    // A radius of 1 allows one neighbour on either side. Nobody stands below rank 2, so the rival
    // and the player make two entries.
    EXPECT_EQ(around["rank"], 2);
    ASSERT_EQ(around["entries"].size(), 2u);
    EXPECT_EQ(around["entries"][0]["name"], "Rival");
    // A rank belongs to one board: the alltime run puts the player on no daily board.
    EXPECT_EQ(Call("GET", "/v1/boards/daily-2027-01-02/me", "", token).status, 404);
}

// The cases run one after another against the same Api, player and storage. That works because a
// refusal changes nothing, so no case depends on the ones before it, and the checks after the loop
// would find whatever one had left behind.
TEST_F(ApiTest, BadInputIsRefusedWithACodeAndStoresNothing) {
    std::string token = NewPlayer("Orig");
    // As long as a real token but given to nobody, so it gets past a check of length and fails on
    // the lookup. The case with "short" covers the other way to be wrong.
    const std::string otherToken(43, 'A');
    // 1 << 20 is 1048576 characters. Length must be answered as name_too_long here as well, not as
    // a parse error.
    const std::string megabyteName = R"({"name": ")" + std::string(1 << 20, 'x') + R"("})";
    struct Case {
        const char* method;
        std::string target;
        std::string body;
        std::string token;
        int status;
        // Clients tell refusals apart by this code, so it is compared exactly; of the message it
        // is just asked that it is not empty.
        const char* code;
    };
    // Several rows have more than one thing wrong, which pins the order of the checks. A body
    // without a replay still gets 401 for a missing token, 404 for an unknown board, 409 for a
    // closed one and 422 for a level out of range. Given a good token, board and level, it gets
    // missing_field.
    const std::string scores = "/v1/boards/alltime/scores";
    // The names in raw strings hold JSON escapes, so the parser makes the tab and the invisible
    // characters. The \xff is in an ordinary string because it has to arrive as a raw byte that is
    // not valid UTF-8. The long name has 17 letters.
    const std::string name = "/v1/players/me/name";
    // Valid Base64, so the row that uses it can fail on nothing but its level.
    const std::string good = Base64::Encode("a run");
    // The malformed replays are, in turn, empty, short of their padding, padded in the middle,
    // with a character outside the alphabet, and with leftover bits that are not zero. The level
    // 18446744073709551615 still fits 64 unsigned bits and is out of range; the longer one does
    // not fit, is parsed as a floating-point number and is a wrong type. At noon on 2 January the
    // board of the 1st is closed and that of the 3rd does not exist yet.
    const Case cases[] = {
        {"POST", scores, R"({"level": 3)", token, 400, "malformed_json"},
        {"POST", scores, R"({"level": 3})", token, 400, "missing_field"},
        {"POST", scores, R"({"level": 3, "replay": 12})", token, 400, "wrong_type"},
        {"POST", scores, R"({"level": 3, "replay": ""})", token, 400, "malformed_replay"},
        {"POST", scores, R"({"level": 3, "replay": "YSBydW4"})", token, 400, "malformed_replay"},
        {"POST", scores, R"({"level": 3, "replay": "YSBy=W4="})", token, 400, "malformed_replay"},
        {"POST", scores, R"({"level": 3, "replay": "YSBydW5*"})", token, 400, "malformed_replay"},
        {"POST", scores, R"({"level": 3, "replay": "YR=="})", token, 400, "malformed_replay"},
        {"POST", scores, R"({"level": -1, "replay": ")" + good + "\"}", token, 422,
         "level_out_of_range"},
        {"GET", "/v1/submissions/1", "", "", 401, "missing_token"},
        {"GET", "/v1/submissions/1", "", token, 404, "unknown_submission"},
        {"GET", "/v1/submissions/one", "", token, 404, "unknown_submission"},
        {"GET", "/v1/submissions/-1", "", token, 404, "unknown_submission"},
        {"POST", "/v1/submissions/1", "", token, 405, "method_not_allowed"},
        {"GET", "/v1/boards/alltime/players/1/replay", "", "", 404, "no_replay"},
        {"GET", "/v1/boards/alltime/players/x/replay", "", "", 404, "no_replay"},
        {"GET", "/v1/boards/nope/players/1/replay", "", "", 404, "unknown_board"},
        {"POST", scores, "", token, 400, "malformed_json"},
        {"POST", scores, "[3]", token, 400, "wrong_type"},
        {"POST", scores, R"({"level": "3"})", token, 400, "wrong_type"},
        {"POST", scores, R"({"level": 3.5})", token, 400, "wrong_type"},
        {"POST", scores, R"({"level": true})", token, 400, "wrong_type"},
        {"POST", scores, R"({"level": 99999999999999999999999})", token, 400, "wrong_type"},
        {"POST", scores, R"({"levels": 3})", token, 400, "missing_field"},
        {"POST", scores, R"({"level": -1})", token, 422, "level_out_of_range"},
        {"POST", scores, R"({"level": 100001})", token, 422, "level_out_of_range"},
        {"POST", scores, R"({"level": 18446744073709551615})", token, 422, "level_out_of_range"},
        {"POST", "/v1/boards/weekly/scores", R"({"level": 3})", token, 404, "unknown_board"},
        {"POST", "/v1/boards/daily-2027-02-30/scores", R"({"level": 3})", token, 404,
         "unknown_board"},
        {"POST", "/v1/boards/daily-2027-1-02/scores", R"({"level": 3})", token, 404,
         "unknown_board"},
        {"POST", "/v1/boards/daily-2027-01-03/scores", R"({"level": 3})", token, 404,
         "unknown_board"},
        {"POST", "/v1/boards/daily-2027-01-01/scores", R"({"level": 3})", token, 409,
         "board_closed"},
        {"POST", scores, R"({"level": 3})", "", 401, "missing_token"},
        {"POST", scores, R"({"level": 3})", otherToken, 401, "wrong_token"},
        {"POST", scores, R"({"level": 3})", "short", 401, "wrong_token"},
        {"PUT", name, "{\"name\": \"\xff\"}", token, 400, "malformed_json"},
        {"PUT", name, R"({"name": 12})", token, 400, "wrong_type"},
        {"PUT", name, R"({"name": "   "})", token, 422, "name_empty"},
        {"PUT", name, R"({"name": "abcdefghijklmnopq"})", token, 422, "name_too_long"},
        {"PUT", name, megabyteName, token, 422, "name_too_long"},
        {"PUT", name, R"({"name": "a\tb"})", token, 422, "name_control_character"},
        {"PUT", name, R"({"name": "a\u200bb"})", token, 422, "name_invisible_character"},
        {"PUT", name, R"({"name": "a\u202eb"})", token, 422, "name_invisible_character"},
        {"PUT", name, R"({"name": "Eve"})", "", 401, "missing_token"},
        {"GET", "/v1/boards/alltime/top?limit=0", "", "", 400, "limit_out_of_range"},
        {"GET", "/v1/boards/alltime/top?limit=101", "", "", 400, "limit_out_of_range"},
        {"GET", "/v1/boards/alltime/top?limit=ten", "", "", 400, "limit_out_of_range"},
        {"GET", "/v1/boards/alltime/around/me?radius=51", "", token, 400, "radius_out_of_range"},
        {"GET", "/v1/boards/alltime/me", "", "", 401, "missing_token"},
        {"GET", "/v1/boards/nope/top", "", "", 404, "unknown_board"},
        {"GET", "/v1/nope", "", "", 404, "not_found"},
        {"GET", "/v2/health", "", "", 404, "not_found"},
        {"GET", "/v1/players", "", "", 405, "method_not_allowed"},
        {"DELETE", scores, "", token, 405, "method_not_allowed"},
    };
    for (const Case& c : cases) {
        ApiResponse response = Call(c.method, c.target, c.body, c.token);
        // Cut to 60 characters because one of the bodies is a megabyte long.
        std::string what =
            std::string(c.method) + " " + c.target.substr(0, 60) + " " + c.body.substr(0, 60);
        EXPECT_EQ(response.status, c.status) << what << " -> " << response.body.substr(0, 200);
        json body = Body(response);
        EXPECT_EQ(body.value("error", ""), c.code) << what;
        EXPECT_TRUE(body["message"].is_string() && !body["message"].get<std::string>().empty())
            << what;
        // The error and the message, and no third field that might tell more than intended.
        EXPECT_EQ(body.size(), 2u) << what;
    }
    EXPECT_TRUE(Body(Call("GET", "/v1/boards/alltime/top"))["entries"].empty());
    EXPECT_TRUE(Body(Call("GET", "/v1/boards/daily-2027-01-01/top"))["entries"].empty());
    // The boards alone would not show a run that slipped in, since a queued run is on no board;
    // the queue has to be empty too.
    EXPECT_EQ(storage_->Stats(now_).value().queued, 0);
    json me = Body(Call("PUT", name, R"({"name": "Orig"})", token));
    EXPECT_EQ(me["name"], "Orig");
}

TEST_F(ApiTest, APlayerChangesOnlyTheirOwnNameAndScores) {
    std::string alice = NewPlayer("Alice"), bob = NewPlayer("Bob");
    ApiResponse hers = Call("POST", "/v1/boards/alltime/scores", RunBody(5, "alice's run"), alice);
    ASSERT_EQ(hers.status, 202);
    VerifyNext(5);
    // The name goes to the player whose token is sent. Alice's entry is checked further down and
    // still has her own.
    ASSERT_EQ(Call("PUT", "/v1/players/me/name", R"({"name": "Mallory"})", bob).status, 200);
    // Her replay is hers: sent again by another, it is refused and changes nothing.
    ApiResponse taken = Call("POST", "/v1/boards/alltime/scores", RunBody(5, "alice's run"), bob);
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(Body(taken)["error"], "replay_taken");
    // Another player's submission gets the same 404 as an id that does not exist, so the answer
    // does not tell Bob that it is there.
    EXPECT_EQ(Call("GET", "/v1/submissions/" + Body(hers).value("submission", ""), "", bob).status,
              404);
    // Bob's own bytes are accepted, which shows that the 409 was about the replay and not about
    // him.
    ASSERT_EQ(Call("POST", "/v1/boards/alltime/scores", RunBody(1, "bob's run"), bob).status, 202);
    VerifyNext(1);
    // There is no way to name someone else: a player id in the path is no route.
    EXPECT_EQ(Call("PUT", "/v1/players/1/name", R"({"name": "Mallory"})", bob).status, 404);
    json top = Body(Call("GET", "/v1/boards/alltime/top"));
    EXPECT_EQ(top["entries"][0]["name"], "Alice");
    EXPECT_EQ(top["entries"][0]["level"], 5);
    EXPECT_EQ(top["entries"][1]["name"], "Mallory");
    EXPECT_EQ(top["entries"][1]["level"], 1);
}

TEST_F(ApiTest, ADailyBoardClosesAtMidnightUtcAndStaysReadable) {
    std::string token = NewPlayer("Late");
    // 12 * 3600 * 1000 is 43200000 ms, from noon to midnight; one less is the last millisecond of
    // the day, when the board still takes runs.
    now_ = Noon() + (12 * 3600 * 1000 - 1);  // 23:59:59.999
    ASSERT_EQ(
        Call("POST", "/v1/boards/daily-2027-01-02/scores", RunBody(4, "late run"), token).status,
        202);
    // One millisecond later the day is over: from exactly midnight on, the board is closed.
    now_ = Noon() + 12 * 3600 * 1000;  // 24:00
    // A run sent before midnight counts on its day's board, however late it is verified.
    VerifyNext(4);
    ApiResponse late =
        Call("POST", "/v1/boards/daily-2027-01-02/scores", RunBody(6, "too late"), token);
    EXPECT_EQ(late.status, 409);
    json top = Body(Call("GET", "/v1/boards/daily-2027-01-02/top"));
    // One entry, at level 4: the refused run with level 6 left no trace, and reading a closed
    // board still works.
    ASSERT_EQ(top["entries"].size(), 1u);
    EXPECT_EQ(top["entries"][0]["level"], 4);
    // The very bytes refused above are now taken as new on the next day's board. Had the refusal
    // stored them, they would count as a repeat.
    EXPECT_EQ(
        Call("POST", "/v1/boards/daily-2027-01-03/scores", RunBody(6, "too late"), token).status,
        202);
}

TEST_F(ApiTest, RateLimitsAnswer429WithRetryAfterPerAddressAndPerToken) {
    // With the clock standing still nothing is refilled, so a burst of 3 means exactly three
    // answers and then a 429.
    options_.addressRate = 1;
    options_.addressBurst = 3;
    // A new Api takes up the changed options and starts with unused allowances.
    api_ = std::make_unique<Api>(*storage_, options_);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Call("GET", "/v1/health", "", "", "10.0.0.1").status, 200);
    ApiResponse limited = Call("GET", "/v1/health", "", "", "10.0.0.1");
    EXPECT_EQ(limited.status, 429);
    // A wait of 0 would tell the client to come straight back.
    EXPECT_GE(limited.retryAfter, 1);
    EXPECT_EQ(Body(limited)["error"], "rate_limited");
    // Another address has an allowance of its own and is not held up by the first.
    EXPECT_EQ(Call("GET", "/v1/health", "", "", "10.0.0.2").status, 200);

    // With the address limit off again, a 429 below can come from the token limit alone, although
    // the calls share one address.
    options_.addressRate = 0;
    options_.tokenRate = 1;
    options_.tokenBurst = 2;
    api_ = std::make_unique<Api>(*storage_, options_);
    // Players without names: setting one would already spend part of the allowance of 2.
    std::string a = NewPlayer(), b = NewPlayer();
    // These calls carry no token and leave both players' allowances whole.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Call("GET", "/v1/boards/alltime/top", "", "", "x").status, 200);
    EXPECT_EQ(Call("POST", "/v1/boards/alltime/scores", RunBody(1, "a1"), a).status, 202);
    EXPECT_EQ(Call("POST", "/v1/boards/alltime/scores", RunBody(2, "a2"), a).status, 202);
    // The third request under a's token is one over the burst of 2, while b's first still goes
    // through. The replays all differ, since a repeat would be answered 200 and not 202.
    EXPECT_EQ(Call("POST", "/v1/boards/alltime/scores", RunBody(3, "a3"), a).status, 429);
    EXPECT_EQ(Call("POST", "/v1/boards/alltime/scores", RunBody(3, "b3"), b).status, 202);
}

// A storage that has lost its database, or its disk.
class BrokenStorage final : public Storage {
  public:
    explicit BrokenStorage(StorageFault fault) : fault_(fault) {}
    // One text serves for all faults. "SQLite" is looked for in the answers, where it must not
    // appear, and "disk is full" in the log, where it must. The return type converts to whatever
    // Stored type the calling method has.
    StorageFailure Fail() const {
        return {fault_, "SQLite: submit a score: database or disk is full"};
    }
    Stored<int64_t> CreatePlayer(const std::string&, int64_t) override { return Fail(); }
    // The one method that succeeds: it knows every token hash. The score request therefore gets
    // past its token check and meets the fault when the run is to be stored.
    Stored<std::optional<PlayerRecord>> FindPlayer(const std::string& hash) override {
        return std::optional<PlayerRecord>(PlayerRecord{1, "x", hash});
    }
    Stored<Done> SetName(int64_t, const std::string&) override { return Fail(); }
    Stored<SubmitOutcome> SubmitScore(const ScoreSubmission&) override { return Fail(); }
    Stored<std::vector<BoardEntry>> Top(const std::string&, int) override { return Fail(); }
    Stored<std::optional<BoardEntry>> Rank(const std::string&, int64_t) override { return Fail(); }
    Stored<std::optional<Neighbourhood>> Around(const std::string&, int64_t, int) override {
        return Fail();
    }
    Stored<Done> Ping() override { return Fail(); }
    Stored<EnqueueOutcome> Enqueue(const RunSubmission&) override { return Fail(); }
    Stored<std::optional<SubmissionRecord>> FindSubmission(int64_t) override { return Fail(); }
    Stored<std::optional<VerifyJob>> Claim(const std::string&, int64_t, int64_t) override {
        return Fail();
    }
    Stored<bool> Finish(const VerifyJob&, const JobVerdict&, int64_t) override { return Fail(); }
    // Failing here is what leaves the queue's lines out of the metrics.
    Stored<QueueStats> Stats(int64_t) override { return Fail(); }
    Stored<std::optional<std::string>> ReplayOf(const std::string&, int64_t) override {
        return Fail();
    }

  private:
    StorageFault fault_;
};

// The same three requests are sent under each fault. A lost or full database is answered 503, as a
// state that can pass, and an internal fault 500. The detail goes to the log and not to the
// client.
TEST_F(ApiTest, StorageFailuresAre503WithAMessageAndLogNoToken) {
    const std::string token(43, 'Q');
    const struct {
        StorageFault fault;
        int status;
        const char* code;
    } cases[] = {{StorageFault::Unavailable, 503, "storage_unavailable"},
                 {StorageFault::Full, 503, "storage_full"},
                 {StorageFault::Internal, 500, "internal"}};
    for (const auto& c : cases) {
        // Declared before the Api that refers to it, and made anew for each fault so that the
        // error counters start from zero.
        BrokenStorage broken(c.fault);
        std::string logged;
        ApiOptions options;
        options.log = [&](const std::string& line) { logged += line + "\n"; };
        Api api(broken, options);
        // Three routes that need different storage methods: queue a run, check the connection,
        // create a player. The replay is valid Base64, so the first is not refused as bad input
        // before it reaches the storage.
        for (auto [method, target, body] :
             {std::tuple{"POST", "/v1/boards/alltime/scores", R"({"level": 3, "replay": "QUJD"})"},
              std::tuple{"GET", "/v1/health", ""}, std::tuple{"POST", "/v1/players", ""}}) {
            ApiResponse response = api.Handle({method, target, "Bearer " + token, body, "x"});
            EXPECT_EQ(response.status, c.status) << target;
            EXPECT_EQ(Body(response)["error"], c.code) << target;
            EXPECT_EQ(response.body.find("SQLite"), std::string::npos) << "no internals to clients";
        }
        // Without this check a log that stayed empty would pass the search for the token below.
        EXPECT_NE(logged.find("disk is full"), std::string::npos);
        EXPECT_EQ(logged.find(token), std::string::npos);
        // Three calls, and the metrics' own read of the queue; the request counters still show.
        const ApiResponse metrics = api.Handle({"GET", "/v1/metrics", "", "", "x"});
        // The metrics still answer when the database does not, which is when they are needed most.
        // The queue's lines are left out, so a missing figure cannot be taken for an empty queue.
        EXPECT_EQ(metrics.status, 200);
        EXPECT_EQ(metrics.body.find("orbfling_verify_queue_depth"), std::string::npos);
        // The fourth error arises while this very answer is made, so the queue has to be read
        // before the counters are written out. The doubled braces are fmt's way to print single
        // ones.
        EXPECT_NE(metrics.body.find(fmt::format("orbfling_storage_errors_total{{kind=\"{}\"}} 4",
                                                c.fault == StorageFault::Unavailable ? "unavailable"
                                                : c.fault == StorageFault::Full      ? "full"
                                                                                     : "internal")),
                  std::string::npos);
    }
}

TEST_F(ApiTest, MetricsCountRequestsByRouteAndStatus) {
    Call("GET", "/v1/boards/alltime/top");
    Call("GET", "/v1/boards/alltime/top");
    Call("GET", "/v1/boards/nope/top");
    Call("GET", "/v1/health");
    ApiResponse metrics = Call("GET", "/v1/metrics");
    EXPECT_EQ(metrics.contentType, "text/plain; version=0.0.4");
    const std::string& text = metrics.body;
    // The newline at the end closes the number: without it a 2 would also match 20 or 25.
    EXPECT_NE(text.find("orbfling_requests_total{route=\"top\",status=\"200\"} 2\n"),
              std::string::npos)
        << text;
    // The unknown board is counted under the same route "top". The label names the route and not
    // the path, so made-up board names add no new series.
    EXPECT_NE(text.find("orbfling_requests_total{route=\"top\",status=\"404\"} 1\n"),
              std::string::npos);
    EXPECT_NE(text.find("orbfling_requests_total{route=\"health\",status=\"200\"} 1\n"),
              std::string::npos);
    // Two good answers and one 404 make 3: refused requests are timed as well.
    EXPECT_NE(text.find("orbfling_request_duration_seconds_count{route=\"top\"} 3\n"),
              std::string::npos);
    // Buckets are cumulative, so the +Inf one always equals the count.
    EXPECT_NE(text.find("orbfling_request_duration_seconds_bucket{route=\"top\",le=\"+Inf\"} 3\n"),
              std::string::npos);
    // The verification queue, as the database counts it for every verifier.
    std::string token = NewPlayer();
    ASSERT_EQ(Call("POST", "/v1/boards/alltime/scores", RunBody(1, "one"), token).status, 202);
    ASSERT_EQ(Call("POST", "/v1/boards/alltime/scores", RunBody(1, "two"), token).status, 202);
    // Of two queued runs one is finished, which leaves a depth of 1 and one verified job.
    VerifyNext(1);
    const std::string queue = Call("GET", "/v1/metrics").body;
    // A bucket includes its bound, so the 0.1 reported by VerifyNext falls under le="0.1" and not
    // under le="0.05". The one worker alive is the name "test" that VerifyNext claimed with; no
    // verifier process is running.
    for (const char* line :
         {"orbfling_verify_queue_depth 1\n", "orbfling_verify_jobs_total{result=\"verified\"} 1\n",
          "orbfling_verify_jobs_total{result=\"refused\"} 0\n", "orbfling_verify_workers_alive 1\n",
          "orbfling_verify_duration_seconds_bucket{le=\"0.1\"} 1\n",
          "orbfling_verify_duration_seconds_bucket{le=\"0.05\"} 0\n",
          "orbfling_verify_duration_seconds_count 1\n"})
        EXPECT_NE(queue.find(line), std::string::npos) << line << queue;
}

}  // namespace
}  // namespace server::test
