// What the games server's client adds to a frame of a run: the whole game scene stepped with
// the device's client (0), with the server's client while its request hangs on a server that
// never answers (1), and while runs wait out their backoff on a server that is down (2). Heap
// allocations per frame, frames per second and the worst frame, as GameFrameBench counts them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "BenchSize.h"
#include "FrameTimings.h"
#include "platform/services/HttpGamesClient.h"
#include "support/AllocationCounter.h"
#include "support/GameSession.h"
#include "support/SilentServer.h"

namespace {

std::unique_ptr<GamesClient> Client(int kind, const SilentServer& silent) {
    if (kind == 0) return nullptr;
    auto runs = std::make_unique<RunQueue>();
    auto client = std::make_unique<HttpGamesClient>(HttpGamesClientDef{
        // Port 1 refuses at once: every run fails and waits for its next try.
        .server = kind == 1 ? silent.url() : "http://127.0.0.1:1",
        .token = "t",
        .timeoutSeconds = 600,
        .runs = std::move(runs),
        .retryFirstMs = 60000});
    client->Initialize({});
    client->Authenticate({}, true);
    for (int i = 0; i < static_cast<int>(RunQueue::kKept); ++i)
        client->ReportRun(i + 1, "alltime", std::string(8192, 'r'), {});
    return client;
}

void BM_GameFrameWithGamesClient(benchmark::State& state) {
    const SilentServer silent;
    TestEngine::Clients clients;
    clients.games = Client(static_cast<int>(state.range(0)), silent);
    GameSession g(nullptr, 7, GameSession::SharedContent(), nullptr, std::move(clients));
    g.Step();
    g.Fling({270.0f, 940.0f}, 2);
    // Long enough for a refused connection's answer to arrive and its retry to be set.
    g.Step(40);
    TimeFrames(state, g);
}
BENCHMARK(BM_GameFrameWithGamesClient)
    ->ArgName("client")
    ->DenseRange(0, 2)
    ->Iterations(bench::Size(30, 1))
    ->Repetitions(bench::Size(5, 1));

}  // namespace

BENCHMARK_MAIN();
