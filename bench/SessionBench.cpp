// The program as a player starts it: the time from the process's start to its first presented
// frame (window on SDL's dummy driver, drawn by the software renderer; and on the offscreen
// driver, whose renderer is OpenGL where the machine has it), and the peak resident memory of a
// 60-second autoplay session, headless and drawing every frame offscreen.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSize.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

// The game's binary sits beside the benchmarks in the build folder.
std::string Binary() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "orbfling";
    std::string path(self, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/') + 1) + "orbfling";
}

struct Run {
    double firstFrameSeconds = -1.0;
    double totalSeconds = 0.0;
    long peakKilobytes = 0;
    int status = -1;
};

/// Runs the game with `args` and `env` (before the inherited environment); with `watchStderr`,
/// notes when the first frame is reported.
Run Spawn(std::vector<std::string> args, std::vector<std::string> env, bool watchStderr) {
    std::string binary = Binary();
    std::vector<char*> argv{binary.data()};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&files, pipeFds[0]);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, binary.c_str(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    close(pipeFds[1]);
    Run run;
    if (spawned != 0) {
        close(pipeFds[0]);
        return run;
    }
    std::string seen;
    char buffer[512];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        seen.append(buffer, static_cast<size_t>(got));
        if (watchStderr && run.firstFrameSeconds < 0.0 &&
            seen.find("first frame presented") != std::string::npos)
            run.firstFrameSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.totalSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKilobytes = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (run.status != 0) std::fprintf(stderr, "SessionBench: the game failed:\n%s\n", seen.c_str());
    return run;
}

void FirstFrame(benchmark::State& state, const char* driver) {
    TempDir dir;
    for (auto _ : state) {
        const Run run = Spawn({"--frames", "1", "--save", dir / "save.db"},
                              {std::string("SDL_VIDEODRIVER=") + driver, "SDL_AUDIODRIVER=dummy",
                               "ORBFLING_REPORT_FIRST_FRAME=1"},
                              true);
        if (run.status != 0 || run.firstFrameSeconds < 0.0) {
            state.SkipWithError("no frame was presented");
            return;
        }
        state.SetIterationTime(run.firstFrameSeconds);
        state.counters["processSeconds"] = run.totalSeconds;
    }
}

void BM_FirstFrameDummyDriver(benchmark::State& state) { FirstFrame(state, "dummy"); }
void BM_FirstFrameOffscreenDriver(benchmark::State& state) { FirstFrame(state, "offscreen"); }

void Soak(benchmark::State& state, std::vector<std::string> extra) {
    TempDir dir;
    for (auto _ : state) {
        // A minute of play; half a second in a smoke run.
        const std::string frames = bench::Size<std::string>("3600", "30");
        std::vector<std::string> args{"--autoplay", "--frames", frames,         "--seed",
                                      "5",          "--save",   dir / "save.db"};
        args.insert(args.end(), extra.begin(), extra.end());
        for (std::string& a : args)
            if (a == "@png") a = dir / "last.png";
        const Run run = Spawn(args, {"SDL_AUDIODRIVER=dummy"}, false);
        if (run.status != 0) {
            state.SkipWithError("the session failed");
            return;
        }
        state.SetIterationTime(run.totalSeconds);
        state.counters["peakMiB"] = static_cast<double>(run.peakKilobytes) / 1024.0;
    }
}

void BM_Soak60sHeadless(benchmark::State& state) { Soak(state, {"--headless"}); }
void BM_Soak60sDrawingEveryFrame(benchmark::State& state) { Soak(state, {"--screenshot", "@png"}); }

BENCHMARK(BM_FirstFrameDummyDriver)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::Size(5, 1));
BENCHMARK(BM_FirstFrameOffscreenDriver)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::Size(5, 1));
BENCHMARK(BM_Soak60sHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Soak60sDrawingEveryFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
