// What the games server's client adds to a frame of a run: the whole game scene stepped with
// the device's client (0), with the server's client while its request hangs on a server that
// never answers (1), and while runs wait out their backoff on a server that is down (2). Heap
// allocations per frame, frames per second and the worst frame, as GameFrameBench counts them.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "BenchSize.h"
#include "platform/services/HttpGamesClient.h"
#include "support/AllocationCounter.h"
#include "support/GameSession.h"

namespace {

/// A loopback socket that listens and never accepts: a request to it waits for its timeout.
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
    Silent(const Silent&) = delete;
    Silent& operator=(const Silent&) = delete;
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    int fd_ = -1;
    int port_ = 0;
};

std::unique_ptr<GamesClient> Client(int kind, const Silent& silent) {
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
    const Silent silent;
    TestEngine::Clients clients;
    clients.games = Client(static_cast<int>(state.range(0)), silent);
    GameSession g(nullptr, 7, GameSession::SharedContent(), nullptr, std::move(clients));
    g.Step();
    g.Fling({270.0f, 940.0f}, 2);
    // Long enough for a refused connection's answer to arrive and its retry to be set.
    g.Step(40);
    long frames = 0;
    double worst = 0.0, total = 0.0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        g.Step();
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, took);
        total += took;
        ++frames;
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames));
    state.counters["fps"] = static_cast<double>(frames) / total;
    state.counters["worstMs"] = 1000.0 * worst;
}
BENCHMARK(BM_GameFrameWithGamesClient)
    ->ArgName("client")
    ->DenseRange(0, 2)
    ->Iterations(bench::Size(30, 1))
    ->Repetitions(bench::Size(5, 1));

}  // namespace

BENCHMARK_MAIN();
