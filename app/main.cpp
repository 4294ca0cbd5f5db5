// orbfling: command line, then the window loop or the headless loop.
#include <CLI/CLI.hpp>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/storage/SavePath.h"
#include "platform/storage/SqliteStore.h"
#include "scene/Content.h"
#include "scene/GameScene.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

struct Options {
    bool headless = false;
    int frames = 0;
    uint64_t seed = 0;
    std::string save;
    std::string content = Content::DefaultDir();
    bool touch = false;
};

// Plain decimal digits up to `max`. On its own the parser would also take "0x10", a "-5" that
// wraps round to a huge seed, or a seed beyond 64 bits.
CLI::Validator WholeNumber(uint64_t max) {
    return CLI::Validator(
        [max](std::string& text) -> std::string {
            uint64_t value = 0;
            const char* end = text.data() + text.size();
            const auto [stop, ec] = std::from_chars(text.data(), end, value);
            const bool digitsOnly = !text.empty() && text[0] != '-' && stop == end;
            if (digitsOnly && ec == std::errc() && value <= max) return {};
            return "expected a whole number from 0 to " + std::to_string(max) + ", got \"" + text +
                   "\"";
        },
        "");
}

const CLI::Validator kNonEmpty(
    [](std::string& text) -> std::string { return text.empty() ? "expected a file path" : ""; },
    "");

int RunHeadless(Engine& engine, const Options& options) {
    constexpr float kFrame = 1.0f / 60.0f;
    // frames 0 runs until a signal asks to stop.
    for (int i = 0; (options.frames == 0 || i < options.frames) && !g_stop; ++i)
        engine.RunFrame(kFrame);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App app{"orbfling: fling the ball, burst the orbs, fill the bar."};
    app.add_flag("--headless", options.headless, "Run without a window, in frames of 1/60 s")
        ->disable_flag_override();
    app.add_option("--frames", options.frames, "Frames to run, then exit (0: until stopped)")
        ->type_name("N")
        ->check(WholeNumber(INT32_MAX));
    app.add_option("--seed", options.seed, "Seed of the random source")
        ->type_name("N")
        ->check(WholeNumber(UINT64_MAX));
    app.add_option("--save", options.save,
                   "Save database (default: $XDG_DATA_HOME/orbfling/save.db or "
                   "~/.local/share/orbfling/save.db)")
        ->type_name("PATH")
        ->check(kNonEmpty);
    app.add_option("--content", options.content, "Content folder (default: the game's own)")
        ->type_name("DIR")
        ->check(kNonEmpty);
    app.add_flag("--touch", options.touch, "Play the touch path (as on a phone) on any device");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::string message = e.what();
        for (char& c : message)
            if (c == '\n') c = ' ';
        std::fprintf(stderr, "orbfling: %s\n%s", message.c_str(), app.help().c_str());
        return 2;
    }

    // Bad content would build a broken scene: refuse to start and say what is wrong.
    const ContentResult content = Content::Load(options.content);
    if (!content) {
        std::fprintf(stderr, "orbfling: %s\n", content.error.c_str());
        return 1;
    }

    // Before the save is opened, so a stop request from here on always ends in a clean close.
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);

    EngineConfig config;
    config.seed = options.seed;
    config.store =
        std::make_unique<SqliteStore>(options.save.empty() ? SavePath::Default() : options.save);
    // The engine commits the last frame's writes and closes the save when it goes out of scope.
    Engine engine(std::move(config));
    engine.input().SetTouchPath(options.touch);
    engine.scenes().Register(0, [game = content.content](Scene& scene) { GameScene::Build(scene, *game); });
    engine.LoadFirstScene(0);
    return RunHeadless(engine, options);
}
