// The games client in the browser, through fetch, against real servers: the page's smoke test
// starts an orbfling-server and a few broken ones and names them in the page's address
// (?server=, ?dead=, ?silent=, ?broken=). The page signs a player in, names it, reports a run
// the server's verifier refuses, fetches the board, then meets each fault, and hands what it
// found to the page (window.gamesChecks).
// The frames go on meanwhile: the page counts them while a request waits for a silent server.
#include <emscripten.h>
#include <fmt/format.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/services/HttpGamesClient.h"

namespace {

constexpr const char* kBoard = "highest_level";

struct Check {
    std::string name;
    bool ok = false;
    std::string detail;
};

std::vector<Check> g_checks;
std::vector<std::unique_ptr<HttpGamesClient>> g_clients;
uint64_t g_frames = 0;

EM_JS(int, page_param, (const char* name, char* out, int size), {
    var value = new URLSearchParams(location.search).get(UTF8ToString(name)) || "";
    var length = lengthBytesUTF8(value);
    if (out && length < size) stringToUTF8(value, out, size);
    return length;
});

EM_JS(void, page_report, (const char* json),
      { window.gamesChecks = JSON.parse(UTF8ToString(json)); });

std::string Param(const char* name) {
    const int length = page_param(name, nullptr, 0);
    std::string value(static_cast<size_t>(length) + 1, '\0');
    page_param(name, value.data(), length + 1);
    value.resize(static_cast<size_t>(length));
    return value;
}

void Record(std::string name, bool ok, std::string detail) {
    std::printf("games check: %s: %s (%s)\n", ok ? "ok" : "FAILED", name.c_str(), detail.c_str());
    g_checks.push_back({std::move(name), ok, std::move(detail)});
}

/// A client of the server the page's `param` names; with `token`, a player kept from before.
HttpGamesClient& Client(const char* param, long timeoutSeconds, std::string token = {}) {
    HttpGamesClientDef def;
    def.server = Param(param);
    def.token = std::move(token);
    def.boards = {{kBoard, "alltime"}};
    def.timeoutSeconds = timeoutSeconds;
    def.connectSeconds = timeoutSeconds;
    g_clients.push_back(std::make_unique<HttpGamesClient>(std::move(def)));
    HttpGamesClient& client = *g_clients.back();
    client.Initialize(GamesClientConfig{});
    return client;
}

void Finish() {
    nlohmann::json all = nlohmann::json::array();
    for (const Check& c : g_checks)
        all.push_back({{"name", c.name}, {"ok", c.ok}, {"detail", c.detail}});
    page_report(all.dump().c_str());
}

/// A report by a kept player to a server that fails it: it must fail, say why in words that
/// hold `expected` (so not "signed out": the report went out), and leave at least `frames`
/// frames running meanwhile.
void Refused(const char* param, long timeoutSeconds, uint64_t frames, const char* expected,
             std::string what, void (*next)()) {
    HttpGamesClient& client = Client(param, timeoutSeconds, "kept-token");
    client.Authenticate(
        [&client, param, frames, expected, what = std::move(what), next](bool signedIn) mutable {
            const uint64_t from = g_frames;
            auto done = [what = std::move(what), from, frames, expected, next, signedIn, param](
                            bool ok, const std::string& why) {
                const uint64_t ran = g_frames - from;
                Record(what,
                       signedIn && !ok && why.find(expected) != std::string::npos && ran >= frames,
                       fmt::format("{}: {}; {} frames meanwhile", param,
                                   why.empty() ? "no reason" : why, ran));
                next();
            };
            client.ReportScore(3, kBoard, std::move(done));
        },
        true);
}

void Broken() {
    Refused("broken", 5, 0, "500", "a server answering 500 fails the report, saying so", &Finish);
}

// A second's wait at the page's frame rate: a blocked frame would show as a handful.
void Silent() {
    Refused("silent", 1, 20, "in time",
            "a server that never answers fails the report in time, frames going on", &Broken);
}

void Dead() {
    Refused("dead", 5, 0, "reach", "no server at the address fails the report", &Silent);
}

/// Words of a refusal the server gave, not of a request that never got there.
bool ServerSaid(const std::string& why) {
    return !why.empty() && why != "signed out" && why.find("reach") == std::string::npos &&
           why.find("in time") == std::string::npos;
}

void Live() {
    HttpGamesClient& client = Client("server", 10);
    client.Authenticate(
        [&client](bool signedIn) {
            Record("a new player signs in", signedIn && client.IsAuthenticated(), "");
            client.SetPlayerName("Fetch Check", [&client](bool named, const std::string& why) {
                Record("the player's name changes on the server",
                       named && client.PlayerName() == "Fetch Check", why);
                // Sent, queued by the server and played by its verifier, which finds no run in it.
                client.ReportRun(
                    5, kBoard, "not a recording", [&client](bool taken, const std::string& why2) {
                        Record("a run with no real recording is refused by the server, saying why",
                               !taken && ServerSaid(why2), why2);
                        client.LoadBoard(
                            kBoard, 10, 2,
                            [](bool loaded, const BoardPage& page, const std::string& why3) {
                                bool mine = false;
                                for (const BoardRow& row : page.top) mine = mine || row.self;
                                Record(
                                    "the board comes fresh from the server, without the refused "
                                    "run",
                                    loaded && !page.stale && !mine,
                                    fmt::format("{} rows; {}", page.top.size(), why3));
                                Dead();
                            });
                    });
            });
        },
        true);
}

void Frame() {
    ++g_frames;
    for (const auto& client : g_clients) client->Tick();
}

}  // namespace

int main() {
    Live();
    emscripten_set_main_loop(&Frame, 0, EM_FALSE);
    return 0;
}
