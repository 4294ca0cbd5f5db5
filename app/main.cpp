// orbfling: command line, then the window loop or the headless loop.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engine/Engine.h"
#include "scene/GameScene.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

struct Options {
    bool headless = false;
    int frames = 0;
    uint64_t seed = 0;
    std::string save;
    bool touch = false;
};

int RunHeadless(Engine& engine, const Options& options) {
    constexpr float kFrame = 1.0f / 60.0f;
    // frames 0 runs until a signal asks to stop.
    for (int i = 0; (options.frames == 0 || i < options.frames) && !g_stop; ++i) engine.RunFrame(kFrame);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App app{"orbfling: fling the ball, burst the orbs, fill the bar."};
    app.add_flag("--headless", options.headless, "Run without a window, in frames of 1/60 s");
    app.add_option("--frames", options.frames, "Frames to run, then exit (0: until stopped)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--seed", options.seed, "Seed of the random source");
    app.add_option("--save", options.save, "Save database (default: the user's data folder)");
    app.add_flag("--touch", options.touch, "Play the touch path (as on a phone) on any device");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "orbfling: %s\n%s", e.what(), app.help().c_str());
        return 2;
    }

    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);

    EngineConfig config;
    config.seed = options.seed;
    Engine engine(std::move(config));
    engine.input().SetTouchPath(options.touch);
    engine.scenes().Register(0, &GameScene::Build);
    engine.LoadFirstScene(0);
    return RunHeadless(engine, options);
}
