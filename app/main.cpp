// orbfling: command line, then the window loop, the screenshot loop or the headless loop.
#include <CLI/CLI.hpp>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "art/GameShapes.h"
#include "common/SaveKeys.h"
#include "content/Content.h"
#include "content/ServicesReader.h"
#include "orbs/XpBar.h"
#include "platform/audio/WavWriter.h"
#include "platform/core/Expected.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameLoop.h"
#include "platform/input/InputTap.h"
#include "platform/null/InputScript.h"
#include "platform/null/NullAudioDevice.h"
#include "platform/null/ScriptedInput.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlHaptics.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlOffscreen.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/services/HttpGamesClient.h"
#include "platform/services/LocalAdClient.h"
#include "platform/services/LocalGamesClient.h"
#include "platform/storage/FileWriter.h"
#include "platform/storage/SaveLock.h"
#include "platform/storage/SavePath.h"
#include "platform/storage/SqliteRunQueue.h"
#include "platform/storage/SqliteScoreTable.h"
#include "platform/storage/SqliteStore.h"
#include "scene/GameScene.h"
#include "services/WatchRequest.h"
#include "session/AutoPlayer.h"
#include "session/ReplayPlayer.h"
#include "session/ReplayRecorder.h"
#include "session/SoundBank.h"
#include "session/StateDump.h"

// Index
// [SECTION] Options
// [SECTION] Session: the engine with its input drivers (script, bot) and the sound bank
// [SECTION] Loops: headless, screenshot, window
// [SECTION] Replays: reading one, playing it headless or in the window
// [SECTION] main: the command line, the session's services, input and sound

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

constexpr float kFixedFrame = 1.0f / 60.0f;
// One autoplay run with no display: ended by the board's reload, or after this much game time.
constexpr int kAutoplayRunFrameCap = 60 * 60 * 5;
// After a game over with no reload (a board that cannot be left), the summary comes anyway.
constexpr int kAfterGameOverFrames = 60 * 20;
// Seconds a run watched from the board stays on its last frame before the menu comes back.
constexpr double kWatchedEndHold = 1.5;

// [SECTION] Options

struct Options {
    bool headless = false;
    int frames = 0;
    uint64_t seed = 0;
    std::string save;
    std::string content = Content::DefaultDir();
    bool touch = false;
    std::string screenshot;
    bool autoplay = false;
    bool autoplaySkilled = false;
    std::string input;
    std::string dumpState;
    std::string recordAudio;
    std::string record;  // the next run's replay goes here
    std::string replay;  // a replay to play instead of a session
    // The local service clients acting as a failing network, for testing.
    bool adsNeverReady = false;
    bool adsFail = false;
    bool scoresFail = false;
    /// The games server, over services.json's; empty keeps that one.
    std::string server;
    /// The screen of --headless and --screenshot in pixels, or the window's size in points;
    /// 0 keeps each one's own default.
    int width = 0;
    int height = 0;
    bool help = false;     // asked for the help text, and nothing else
    bool version = false;  // asked for the version, and nothing else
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

// The sizes a screen may take: a postage stamp is no screen, and past this a frame's pixels
// would not fit in memory comfortably.
constexpr int kMinSide = 64;
constexpr int kMaxSide = 8192;

/// "WxH" in whole pixels, each side from kMinSide to kMaxSide; fails saying what it expected.
bool ParseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    const auto side = [](const char* first, const char* last, int& out) {
        if (first == last || *first == '-' || *first == '+') return false;
        const auto [stop, ec] = std::from_chars(first, last, out);
        return ec == std::errc() && stop == last && out >= kMinSide && out <= kMaxSide;
    };
    const char* begin = text.data();
    return side(begin, begin + x, width) && side(begin + x + 1, begin + text.size(), height);
}

const CLI::Validator kNonEmpty(
    [](std::string& text) -> std::string { return text.empty() ? "expected a file path" : ""; },
    "");

// Binds every option of the command line to a field of `options`.
void DescribeOptions(CLI::App& app, Options& options) {
    app.set_version_flag("--version", "orbfling " ORBFLING_VERSION, "Print the version and exit");
    app.add_flag("--headless", options.headless, "Run without a window, in frames of 1/60 s")
        ->disable_flag_override();
    app.add_option("--frames", options.frames,
                   "Frames to run, then exit (0: until stopped; with --screenshot, the frame "
                   "to capture, default 1)")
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
    app.add_option("--content", options.content,
                   "Content folder (default: " + options.content + ")")
        ->type_name("DIR")
        ->check(kNonEmpty);
    app.add_flag("--touch", options.touch, "Play the touch path (as on a phone) on any device");
    app.add_option("--screenshot", options.screenshot,
                   "Render frames of 1/60 s with no display and save the last as a PNG")
        ->type_name("FILE")
        ->check(kNonEmpty);
    app.add_flag("--autoplay", options.autoplay, "A bot plays: it aims at orbs in reach")
        ->disable_flag_override();
    app.add_flag("--autoplay-skilled", options.autoplaySkilled,
                 "With --autoplay: the bot plays as one who has learned the game, aiming "
                 "through lines of orbs and saving its launches")
        ->disable_flag_override()
        ->needs("--autoplay");
    app.add_option("--input", options.input, "Play the input events of a script file")
        ->type_name("FILE")
        ->check(kNonEmpty);
    app.add_option("--dump-state", options.dumpState,
                   "At exit, write the frame, scene loads, saved keys and labels as JSON")
        ->type_name("FILE")
        ->check(kNonEmpty);
    app.add_option("--record", options.record,
                   "Write the replay of the next run that reaches its game over to FILE (with "
                   "--dump-state, the dump is written at that game over)")
        ->type_name("FILE")
        ->check(kNonEmpty);
    app.add_option("--replay", options.replay,
                   "Play a recorded run again: in the window (Space pauses, 1 and 4 set the "
                   "speed) or with --headless (with --dump-state, the dump at its game over)")
        ->type_name("FILE")
        ->check(kNonEmpty);
    app.add_option("--record-audio", options.recordAudio,
                   "With --headless, write the sound the game plays to a WAV file (mono, 32-bit "
                   "float); the sounds are made before the first frame, so a seed gives the same "
                   "sound")
        ->type_name("FILE")
        ->check(kNonEmpty);
    app.add_option_function<std::string>(
           "--size",
           [&options](const std::string& text) {
               if (!ParseSize(text, options.width, options.height))
                   throw CLI::ValidationError(
                       "--size", "expected WIDTHxHEIGHT in pixels, each from " +
                                     std::to_string(kMinSide) + " to " + std::to_string(kMaxSide) +
                                     ", got \"" + text + "\"");
           },
           "Screen size of --headless and --screenshot in pixels (default 540x960), or the "
           "window's size in points")
        ->type_name("WxH");
    app.add_flag("--ads-never-ready", options.adsNeverReady,
                 "Testing: no advertisement placement ever becomes ready")
        ->disable_flag_override();
    app.add_flag("--ads-fail", options.adsFail, "Testing: every advertisement show fails at once")
        ->disable_flag_override();
    app.add_option("--server", options.server,
                   "The games server's address (http://host:port), over services.json's")
        ->type_name("URL");
    app.add_flag("--scores-fail", options.scoresFail,
                 "Testing: every leaderboard score report fails")
        ->disable_flag_override();
}

// Reads the command line into `options`. Fails with the parser's message on one line; a call
// for help or the version succeeds with `options.help` or `options.version` set.
Status ParseOptions(CLI::App& app, int argc, char** argv, Options& options) {
    try {
        app.parse(argc, argv);
        if (!options.screenshot.empty()) {
            if (app.count("--frames") == 0) options.frames = 1;
            if (options.frames == 0)
                throw CLI::ValidationError("--frames", "a screenshot needs a frame: 1 or more");
        }
        // Only the headless loop runs at a steady 1/60 s a frame, as a recording needs.
        if (!options.recordAudio.empty() && (!options.headless || !options.screenshot.empty()))
            throw CLI::ValidationError("--record-audio", "a recording needs --headless");
        if (const std::string problem = ServicesReader::ServerProblem(options.server);
            !problem.empty())
            throw CLI::ValidationError("--server", problem);
        // A replay brings its own input, seed, save and screen.
        if (!options.replay.empty()) {
            for (const char* other :
                 {"--record", "--input", "--autoplay", "--seed", "--save", "--screenshot",
                  "--record-audio", "--touch", "--size", "--server"})
                if (app.count(other) > 0)
                    throw CLI::ValidationError("--replay",
                                               std::string("a replay takes no ") + other);
        }
    } catch (const CLI::CallForHelp&) {
        options.help = true;
    } catch (const CLI::CallForVersion&) {
        options.version = true;
    } catch (const CLI::ParseError& e) {
        std::string message = e.what();
        for (char& c : message)
            if (c == '\n') c = ' ';
        return Failure{message};
    }
    return {};
}

// [SECTION] Session

/// What feeds the engine before each frame (the input script, the bot, the sound bank) and
/// takes from it after (the sound's recording, the run's replay).
struct Drivers {
    ScriptedInput* scripted = nullptr;  // the engine's backend when a script or the bot plays
    InputScript script;
    bool hasScript = false;
    std::unique_ptr<AutoPlayer> bot;
    SoundBank* bank = nullptr;
    std::unique_ptr<WavWriter> recording;
    NullAudioDevice* recorded = nullptr;  // the device whose samples go to the recording
    bool recordingFailed = false;
    std::unique_ptr<ReplayRecorder> replays;
    std::string replayPath;  // where the next run's replay goes (--record), until it has gone
    bool replayFailed = false;
    bool dumped = false;  // the dump was written at the recorded run's game over

    void AfterFrame(Engine& engine, const FrameLoop& loop, const Options& options) {
        if (replays) {
            replays->AfterFrame(loop.frame());
            if (!replayPath.empty() && replays->runs() > 0) KeepReplay(engine, loop, options);
        }
        if (!recording) return;
        const std::vector<float>& samples = recorded->captured();
        const Status appended = recording->Append(samples.data(), samples.size());
        recorded->ClearCaptured();
        if (!appended) EndRecording(appended);
    }
    /// Writes the first run's replay, and the dump of its game over when one is asked for.
    void KeepReplay(Engine& engine, const FrameLoop& loop, const Options& options) {
        if (const Status written = FileWriter::Replace(replayPath, replays->lastRun()); !written) {
            std::fprintf(stderr, "orbfling: %s\n", written.error().c_str());
            replayFailed = true;
        }
        replayPath.clear();
        if (options.dumpState.empty()) return;
        const Status dump =
            StateDump::Write(options.dumpState, options.save, loop.frame(),
                             engine.scenes().loadCount(), engine.store(), engine.scene());
        if (!dump) std::fprintf(stderr, "orbfling: %s\n", dump.error().c_str());
        dumped = dump.ok();
        replayFailed = replayFailed || !dump;
    }
    /// Finishes the recordings; false when any of it failed.
    bool FinishRecording() {
        if (recording) EndRecording(recording->Close());
        return !recordingFailed && !replayFailed;
    }
    void EndRecording(const Status& status) {
        if (!status) {
            std::fprintf(stderr, "orbfling: %s\n", status.error().c_str());
            recordingFailed = true;
        }
        recording.reset();
        if (recorded) recorded->SetCapture(false);
    }

    void BeforeFrame(Engine& engine, uint64_t frame) {
        if (hasScript && scripted) {
            script.Feed(frame, *scripted, engine.input().isTouchPath());
            for (const std::string& warning : script.TakeWarnings())
                std::fprintf(stderr, "orbfling: %s\n", warning.c_str());
        }
        if (bot) bot->BeforeFrame(engine);
        if (bank) bank->Deliver();
    }
};

// Where the system has no message boxes, the window itself says it, until it is closed or a
// few seconds pass.
void ShowNotice(SdlWindow& window, const std::vector<std::string>& lines) {
    SdlRenderer renderer(window.renderer());
    if (!renderer.status()) return;
    const double until = SdlWindow::Now() + 8.0;
    while (!g_stop && SdlWindow::Now() < until) {
        if (window.Pump(nullptr).quit) break;
        renderer.DrawNotice(lines);
        window.Present();
        SdlWindow::Delay(50);
    }
}

// One game per save: two copies on one save would each write their own progress over the
// other's, frame by frame. The exit code when this copy must not play, else 0.
int HoldSave(const std::string& save, SdlWindow* window, std::unique_ptr<SaveLock>& lock) {
    SaveLock::Outcome outcome{};
    std::string message;
    lock = SaveLock::Take(save, outcome, message);
    if (outcome == SaveLock::Outcome::Held) return 0;
    std::fprintf(stderr, "orbfling: %s\n", message.c_str());
    if (outcome == SaveLock::Outcome::NoLock) return 0;
    if (window && !window->ShowMessage("orbfling",
                                       "This save is open in another copy of the game. Close "
                                       "that one to play here."))
        ShowNotice(*window, {"This save is open in another", "copy of the game.",
                             "Close that one to play here."});
    return 1;
}

int Finish(Engine& engine, const FrameLoop& loop, const Drivers& drivers, const Options& options,
           int code) {
    if (options.dumpState.empty() || drivers.dumped) return code;
    const Status written =
        StateDump::Write(options.dumpState, options.save, loop.frame(), engine.scenes().loadCount(),
                         engine.store(), engine.scene());
    if (!written) {
        std::fprintf(stderr, "orbfling: %s\n", written.error().c_str());
        return code == 0 ? 1 : code;
    }
    return code;
}

// [SECTION] Loops

/// A headless session's last run may still be on its way to the games server: its answers are
/// waited for a few seconds, so that a scripted session ends with the server's word. The run
/// stays in the save until the server has it, so a session that stops sooner loses nothing.
void AwaitGamesServer(Engine& engine) {
    auto* client = dynamic_cast<HttpGamesClient*>(&engine.games());
    if (!client) return;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (client->busy() && std::chrono::steady_clock::now() < giveUp && !g_stop) {
        client->Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    engine.store().Commit();
}

int RunHeadless(Engine& engine, FrameLoop& loop, Drivers& drivers, const Options& options) {
    // frames 0 runs until a signal asks to stop.
    while ((options.frames == 0 || loop.frame() < static_cast<uint64_t>(options.frames)) &&
           !g_stop) {
        drivers.BeforeFrame(engine, loop.frame());
        loop.Tick(kFixedFrame);
        drivers.AfterFrame(engine, loop, options);
    }
    AwaitGamesServer(engine);
    return Finish(engine, loop, drivers, options, drivers.FinishRecording() ? 0 : 1);
}

/// One autoplay run where no window opens: plays until the run's board is left (the scene
/// reloads) or a cap, then prints what the run did.
int RunAutoplaySummary(Engine& engine, FrameLoop& loop, Drivers& drivers, const Options& options) {
    KeyValueStore& store = engine.store();
    const int deathsBefore = store.GetInt("Deaths");
    const int orbsBefore = store.GetInt("OrbsHit");
    const float moneyBefore = store.GetFloat("Currency");
    const int loadsBefore = engine.scenes().loadCount();
    const uint64_t cap =
        options.frames > 0 ? static_cast<uint64_t>(options.frames) : kAutoplayRunFrameCap;
    int64_t gameOverAt = -1;
    while (loop.frame() < cap && !g_stop) {
        drivers.BeforeFrame(engine, loop.frame());
        loop.Tick(kFixedFrame);
        drivers.AfterFrame(engine, loop, options);
        if (gameOverAt < 0 && store.GetInt("Deaths") > deathsBefore)
            gameOverAt = static_cast<int64_t>(loop.frame());
        if (engine.scenes().loadCount() > loadsBefore) break;
        if (gameOverAt >= 0 &&
            static_cast<int64_t>(loop.frame()) - gameOverAt > kAfterGameOverFrames)
            break;
    }
    const bool over = store.GetInt("Deaths") > deathsBefore;
    std::printf("autoplay: %s after %llu frames (%.1f s of play), %d launches\n",
                over ? "run over" : "no game over", static_cast<unsigned long long>(loop.frame()),
                static_cast<double>(loop.frame()) / 60.0,
                drivers.bot ? drivers.bot->launches() : 0);
    std::printf("autoplay: level %d (best), %d orbs hit, $%.2f earned, balance $%.2f\n",
                store.GetInt("Level"), store.GetInt("OrbsHit") - orbsBefore,
                static_cast<double>(store.GetFloat("Currency") - moneyBefore),
                static_cast<double>(store.GetFloat("Currency")));
    AwaitGamesServer(engine);
    return Finish(engine, loop, drivers, options, 0);
}

int RunScreenshot(Engine& engine, FrameLoop& loop, Drivers& drivers, const Options& options) {
    // The headless screen's size, so an input script's pixels mean the same here.
    SdlOffscreen surface(engine.screen().width(), engine.screen().height());
    if (!surface.status()) {
        std::fprintf(stderr, "orbfling: %s\n", surface.status().error().c_str());
        return 1;
    }
    SdlRenderer renderer(surface.renderer());
    renderer.SetFrameSurface(surface.surface());
    if (!renderer.status()) {
        std::fprintf(stderr, "orbfling: %s\n", renderer.status().error().c_str());
        return 1;
    }
    // Every frame is drawn, as in the window, so label caches and the like age as they would.
    engine.SetRenderer(&renderer);
    const auto frames = static_cast<uint64_t>(options.frames);
    while (loop.frame() < frames && !g_stop) {
        drivers.BeforeFrame(engine, loop.frame());
        loop.Tick(kFixedFrame);
        drivers.AfterFrame(engine, loop, options);
        surface.Present();
    }
    engine.SetRenderer(nullptr);
    if (const Status saved = surface.SavePng(options.screenshot); !saved) {
        std::fprintf(stderr, "orbfling: %s\n", saved.error().c_str());
        return Finish(engine, loop, drivers, options, 1);
    }
    return Finish(engine, loop, drivers, options, 0);
}

int RunWindow(Engine& engine, FrameLoop& loop, Drivers& drivers, const Options& options,
              SdlWindow& window, SdlInput* sdlInput) {
    SdlRenderer renderer(window.renderer());
    if (!renderer.status()) {
        std::fprintf(stderr, "orbfling: %s\n", renderer.status().error().c_str());
        return 1;
    }
    engine.SetRenderer(&renderer);
    const bool reportStartup = std::getenv("ORBFLING_REPORT_FIRST_FRAME") != nullptr;
    double last = SdlWindow::Now();
    while (!g_stop) {
        const WindowEvents events = window.Pump(sdlInput);
        if (events.quit) break;
        // Pausing commits the save: an app sent to the background may never come back.
        if (events.suspended) loop.Pause();
        if (events.resumed) loop.Resume();
        // A minimised window may report no area at all; the screen keeps its last size.
        const glm::ivec2 size = window.drawableSize();
        if (size.x > 0 && size.y > 0 &&
            (size.x != engine.screen().width() || size.y != engine.screen().height()))
            engine.screen().SetSize(size.x, size.y);
        const double now = SdlWindow::Now();
        const auto delta = static_cast<float>(now - last);
        last = now;
        if (!loop.paused()) drivers.BeforeFrame(engine, loop.frame());
        if (loop.Tick(delta, &renderer))
            drivers.AfterFrame(engine, loop, options);
        else
            renderer.DrawPausedVeil();
        window.Present();
        if (reportStartup && renderer.frames() == 1) {
            std::fputs("orbfling: first frame presented\n", stderr);
            std::fflush(stderr);
        }
        if (options.frames > 0 && loop.frame() >= static_cast<uint64_t>(options.frames)) break;
        // A board entry's run to watch: this session ends, the run plays, the menu comes back.
        if (WatchRequest::pending()) break;
        // Minimised windows may not wait for vsync: do not spin.
        if (loop.paused()) SdlWindow::Delay(30);
        // Nothing drawn while minimised or hidden would be seen: sleep until something happens
        // (the window shown again, a quit). The paused loop counts no time meanwhile.
        bool quit = false;
        while (!g_stop && !quit && loop.paused() && window.unseen()) {
            SdlWindow::WaitForEvent(250);
            const WindowEvents waited = window.Pump(sdlInput);
            quit = waited.quit;
            if (waited.resumed) loop.Resume();
            last = SdlWindow::Now();
        }
        if (quit) break;
    }
    engine.SetRenderer(nullptr);
    return Finish(engine, loop, drivers, options, 0);
}

// [SECTION] Replays

/// Reads and decodes a replay file; fails with a line that names the file.
Expected<Replay> LoadReplay(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Failure{path + ": cannot be read"};
    std::string bytes;
    // Past the largest replay the reader takes, nothing more is worth reading.
    bytes.resize(Replay::kMaxPayload + 64);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    Expected<Replay> replay = Replay::Decode(bytes);
    if (!replay) return Failure{path + ": " + replay.error()};
    return replay;
}

/// How a replay ended, on one line; 0 when it ended in its game over.
int ReportReplay(ReplayPlayer& player, const Replay& replay) {
    const bool over = player.gameOver() && player.finished();
    std::printf("replay: %s after %zu of %zu frames (%.1f s of play), level %d, state %016llx\n",
                over ? "game over" : "no game over", player.played(), replay.frames.size(),
                replay.Seconds(), player.level(),
                static_cast<unsigned long long>(StateDump::Fingerprint(player.engine().scene())));
    if (!Replay::KnownBuild(replay.build))
        std::fprintf(stderr, "orbfling: the replay was recorded by another build (%s)\n",
                     replay.build.c_str());
    return over ? 0 : 1;
}

int DumpReplay(ReplayPlayer& player, const Options& options, int code) {
    if (options.dumpState.empty()) return code;
    Engine& engine = player.engine();
    const Status written = StateDump::Write(options.dumpState, options.save, player.sessionFrame(),
                                            player.sessionLoads(), engine.store(), engine.scene());
    if (!written) {
        std::fprintf(stderr, "orbfling: %s\n", written.error().c_str());
        return code == 0 ? 1 : code;
    }
    return code;
}

/// The window's replay: Space pauses and resumes, 1 and 4 set the speed; the last frame stays
/// until the window is closed. Watched from the board (`fromBoard`), Escape leaves, and so does
/// the end after a moment on its last frame. False when the window was closed.
bool WatchReplay(ReplayPlayer& player, SdlWindow& window, SdlRenderer& renderer,
                 bool fromBoard = false) {
    SdlInput keys;
    std::vector<InputEvent> events;
    bool paused = false;
    int speed = 1;
    double owed = 0.0;  // recorded seconds the speed asks for and the replay has not played
    double last = SdlWindow::Now();
    const std::vector<ReplayFrame>& frames = player.replay().frames;
    double endedAt = -1.0;
    while (!g_stop) {
        if (window.Pump(&keys).quit) return false;
        events.clear();
        keys.Poll(events);
        for (const InputEvent& e : events) {
            if (e.type != InputEventType::KeyDown) continue;
            if (fromBoard && e.key == Key::Escape) return true;
            if (e.key == Key::Space) paused = !paused;
            if (e.key == Key::Alpha1) speed = 1;
            if (e.key == Key::Alpha4) speed = 4;
        }
        const double now = SdlWindow::Now();
        if (!paused && !player.finished()) owed += (now - last) * speed;
        last = now;
        // A frame drawn for each one played would cost the speed-up its point: only the last
        // one of a turn is drawn.
        Engine& engine = player.engine();
        engine.SetRenderer(nullptr);
        int turn = 0;
        while (!player.finished() && owed > 0.0 && turn < 16 * speed) {
            const double delta = static_cast<double>(frames[player.played()].delta);
            if (owed < delta) break;
            owed -= std::max(delta, 1e-4);
            player.Step();
            ++turn;
        }
        if (player.finished()) owed = 0.0;
        engine.ui().Refresh();
        renderer.Draw(engine.scene());
        if (paused || player.finished()) renderer.DrawPausedVeil();
        window.Present();
        if (paused || player.finished()) SdlWindow::Delay(30);
        if (fromBoard && player.finished()) {
            if (endedAt < 0.0) endedAt = SdlWindow::Now();
            if (SdlWindow::Now() - endedAt > kWatchedEndHold) return true;
        }
    }
    return !g_stop;
}

/// Plays a board entry's run in the window; false when the window was closed meanwhile.
bool WatchFromBoard(const std::string& bytes, const Content& content, SdlWindow& window) {
    Expected<Replay> replay = Replay::Decode(bytes);
    if (!replay) {
        std::fprintf(stderr, "orbfling: the run to watch is damaged: %s\n", replay.error().c_str());
        return true;
    }
    SoundBank bank(content.sounds, Mixer::kDefaultSampleRate);
    SoundBank::SetCurrent(&bank);
    bool open = true;
    {
        ReplayPlayer player(*replay, content, &bank, std::make_unique<SdlAudioDevice>());
        player.engine().mixer().SetMasterGain(SoundBank::kMasterGain);
        bank.Start();
        SdlRenderer renderer(window.renderer());
        if (renderer.status())
            open = WatchReplay(player, window, renderer, true);
        else
            std::fprintf(stderr, "orbfling: %s\n", renderer.status().error().c_str());
    }
    SoundBank::SetCurrent(nullptr);
    // The watched run leaves its class-wide values behind; the next session starts afresh.
    XpBar::Xp = 0.0f;
    return open;
}

int RunReplay(const Options& options, const ContentResult& content) {
    Expected<Replay> replay = LoadReplay(options.replay);
    if (!replay) {
        std::fprintf(stderr, "orbfling: %s\n", replay.error().c_str());
        return 1;
    }
    if (replay->contentHash != content.value()->hash)
        std::fprintf(stderr,
                     "orbfling: the replay was recorded with other content (%016llx, this is "
                     "%016llx); it may play differently\n",
                     static_cast<unsigned long long>(replay->contentHash),
                     static_cast<unsigned long long>(content.value()->hash));
    std::unique_ptr<SdlWindow> window;
    if (!options.headless) {
        WindowDef def;
        def.width = replay->screenWidth;
        def.height = replay->screenHeight;
        Expected<std::unique_ptr<SdlWindow>> opened = SdlWindow::Open(def);
        if (!opened) {
            std::fprintf(stderr, "orbfling: no display (%s); try --headless\n",
                         opened.error().c_str());
            return 1;
        }
        window = std::move(*opened);
    }
    // The clips as the recording session made them, so the scene is built as it was.
    SoundBank bank(content.value()->sounds, Mixer::kDefaultSampleRate);
    SoundBank::SetCurrent(&bank);
    std::unique_ptr<AudioDevice> device;
    if (window) device = std::make_unique<SdlAudioDevice>();
    int code = 0;
    {
        ReplayPlayer player(*replay, *content.value(), &bank, std::move(device));
        player.engine().mixer().SetMasterGain(SoundBank::kMasterGain);
        bank.Start();
        if (window) {
            SdlRenderer renderer(window->renderer());
            if (!renderer.status()) {
                std::fprintf(stderr, "orbfling: %s\n", renderer.status().error().c_str());
                code = 1;
            } else {
                WatchReplay(player, *window, renderer);
            }
        } else {
            while (!g_stop && player.Step()) bank.Deliver();
        }
        if (code == 0) code = DumpReplay(player, options, ReportReplay(player, *replay));
    }
    SoundBank::SetCurrent(nullptr);
    return code;
}

// [SECTION] main

/// The command line into `options`; an exit code when the program ends here (help, version,
/// a bad option), -1 when it goes on.
int ReadCommandLine(int argc, char** argv, Options& options) {
    CLI::App app{"orbfling: fling the ball, burst the orbs, fill the bar."};
    DescribeOptions(app, options);
    if (const Status parsed = ParseOptions(app, argc, argv, options); !parsed) {
        std::fprintf(stderr, "orbfling: %s\n%s", parsed.error().c_str(), app.help().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts("orbfling " ORBFLING_VERSION);
        return 0;
    }
    return -1;
}

/// A dump, a recording, a screenshot or a replay that could not be written is found out
/// before the session, not after it; none may land on the save or a file beside it.
Status MayWriteOutputs(const Options& options) {
    for (const auto& [out, what] :
         {std::pair{options.dumpState, "state dump"}, std::pair{options.recordAudio, "recording"},
          std::pair{options.screenshot, "screenshot"}, std::pair{options.record, "replay"}}) {
        if (out.empty()) continue;
        if (const Status allowed = StateDump::MayWrite(out, options.save, what); !allowed)
            return allowed;
    }
    return {};
}

/// The window, when one is wanted and a display has room for it. Without a display the play
/// command still plays: one autoplay run, headless (`autoplayRun`).
std::unique_ptr<SdlWindow> OpenWindow(Options& options, bool& autoplayRun) {
    autoplayRun = false;
    if (options.headless || !options.screenshot.empty()) return nullptr;
    WindowDef def;
    if (options.width > 0) {
        def.width = options.width;
        def.height = options.height;
    }
    Expected<std::unique_ptr<SdlWindow>> opened = SdlWindow::Open(def);
    if (opened) return std::move(*opened);
    std::fprintf(stderr, "orbfling: no display (%s); playing one autoplay run headless\n",
                 opened.error().c_str());
    autoplayRun = true;
    options.autoplay = true;
    return nullptr;
}

/// The save, the local service clients and the devices of a window.
EngineConfig ServicesConfig(const Options& options, const Content& content, bool windowed) {
    EngineConfig config;
    config.seed = options.seed;
    auto store = std::make_unique<SqliteStore>(options.save);
    // The engine owns both; the store outlives the games client, whose scores it commits.
    SqliteStore& save = *store;
    config.store = std::move(store);
    const ServiceSettings& services = content.services;
    config.ads = std::make_unique<LocalAdClient>(LocalAdClientDef{
        .readyDelay = services.adReadyDelay,
        .showSeconds = services.adShowSeconds,
        // The interstitial can be skipped; the rewarded video pays only when watched.
        .skippable = {services.regularPlacementid},
        .neverReady = options.adsNeverReady,
        .failShows = options.adsFail,
    });
    const std::string& server = options.server.empty() ? services.server : options.server;
    if (server.empty()) {
        config.games = std::make_unique<LocalGamesClient>(LocalGamesClientDef{
            .scores = std::make_unique<SqliteScoreTable>(save),
            .player = save.GetString(SaveKeys::GamesName),
            .keepName =
                [&save](const std::string& name) { save.SetString(SaveKeys::GamesName, name); },
            .failReports = options.scoresFail,
        });
    } else {
        config.games = std::make_unique<HttpGamesClient>(HttpGamesClientDef{
            .server = server,
            .token = save.GetString(SaveKeys::GamesToken),
            // Committed with the frame's other writes: the next start is the same player.
            .keepToken =
                [&save](const std::string& token) { save.SetString(SaveKeys::GamesToken, token); },
            .name = save.GetString(SaveKeys::GamesName),
            .keepName =
                [&save](const std::string& name) { save.SetString(SaveKeys::GamesName, name); },
            .boards = {{services.leaderboard_highest_level, "alltime"}},
            // A run reported at a game over waits in the save, committed with that frame.
            .runs = std::make_unique<SqliteRunQueue>(save),
            .pages = save.GetString(SaveKeys::GamesBoards),
            .keepPages =
                [&save](const std::string& pages) { save.SetString(SaveKeys::GamesBoards, pages); },
        });
    }
    if (windowed) {
        config.audioDevice = std::make_unique<SdlAudioDevice>();
        Expected<std::unique_ptr<SdlHaptics>> haptics = SdlHaptics::Open();
        if (haptics)
            config.haptics = std::move(*haptics);
        else
            std::fprintf(stderr, "orbfling: %s\n", haptics.error().c_str());
    }
    return config;
}

/// The input backend: the script or the bot's where one plays (or no window takes the
/// player's), SDL's otherwise; behind a tap that the run's replay reads.
InputTap* ChooseInput(EngineConfig& config, const Options& options, Drivers& drivers, bool windowed,
                      SdlInput*& sdlInput) {
    std::unique_ptr<InputBackend> backend;
    if (options.autoplay || drivers.hasScript || !windowed) {
        auto scripted = std::make_unique<ScriptedInput>();
        drivers.scripted = scripted.get();
        backend = std::move(scripted);
    } else {
        auto input = std::make_unique<SdlInput>();
        input->SetMouseEmulatesTouch(options.touch);
        sdlInput = input.get();
        backend = std::move(input);
    }
    auto tap = std::make_unique<InputTap>(std::move(backend));
    InputTap* taps = tap.get();
    config.input = std::move(tap);
    return taps;
}

/// The clips are made in the background, so the first frames do not wait for the music;
/// a sound recording has them all before the first frame. Fails when the recording cannot.
Status StartSound(Engine& engine, SoundBank& bank, const Options& options, Drivers& drivers) {
    engine.mixer().SetMasterGain(SoundBank::kMasterGain);
    SoundBank::SetCurrent(&bank);
    drivers.bank = &bank;
    if (options.recordAudio.empty()) {
        bank.Start();
        return {};
    }
    Expected<std::unique_ptr<WavWriter>> recording =
        WavWriter::Open(options.recordAudio, engine.mixer().sampleRate());
    drivers.recorded = dynamic_cast<NullAudioDevice*>(&engine.audioDevice());
    if (!recording || !drivers.recorded)
        return Failure{recording ? "no headless audio device to record" : recording.error()};
    drivers.recording = std::move(*recording);
    drivers.recorded->SetCapture(true);
    // Every sound ready before the first frame: the music starts on the same sample whatever
    // the machine's speed.
    bank.MakeAllNow();
    return {};
}

int PlaySession(Options& options, const ContentResult& content, Drivers& drivers, SdlWindow* window,
                bool autoplayRun);

int RunSession(Options& options, const ContentResult& content, Drivers& drivers) {
    bool autoplayRun = false;
    std::unique_ptr<SdlWindow> window = OpenWindow(options, autoplayRun);
    // Let go after the engine, which commits the last frame's writes as it goes.
    std::unique_ptr<SaveLock> saveLock;
    if (const int refused = HoldSave(options.save, window.get(), saveLock); refused != 0)
        return refused;
    WatchRequest::supported = window != nullptr;
    int code = 0;
    for (;;) {
        code = PlaySession(options, content, drivers, window.get(), autoplayRun);
        if (code != 0 || !window || g_stop || !WatchRequest::pending()) break;
        if (!WatchFromBoard(WatchRequest::Take(), *content.value(), *window)) break;
    }
    return code;
}

/// One session on the save: an engine from the first scene load until the loop ends.
int PlaySession(Options& options, const ContentResult& content, Drivers& drivers, SdlWindow* window,
                bool autoplayRun) {
    EngineConfig config = ServicesConfig(options, *content.value(), window != nullptr);
    SdlInput* sdlInput = nullptr;
    InputTap* tap = ChooseInput(config, options, drivers, window != nullptr, sdlInput);
    // The engine commits the last frame's writes and closes the save when it goes out of scope.
    Engine engine(std::move(config));
    if (!engine.audioStatus())
        std::fprintf(stderr, "orbfling: %s\n", engine.audioStatus().error().c_str());
    if (window) {
        const glm::ivec2 size = window->drawableSize();
        engine.screen().SetSize(size.x, size.y);
    } else if (options.width > 0) {
        engine.screen().SetSize(options.width, options.height);
    }
    engine.input().SetTouchPath(options.touch);

    SoundBank bank(content.value()->sounds, engine.mixer().sampleRate());
    if (const Status sound = StartSound(engine, bank, options, drivers); !sound) {
        std::fprintf(stderr, "orbfling: %s\n", sound.error().c_str());
        SoundBank::SetCurrent(nullptr);
        return 1;
    }
    if (options.autoplay && drivers.scripted)
        drivers.bot = std::make_unique<AutoPlayer>(
            *drivers.scripted, AutoPlayerDef{.skilled = options.autoplaySkilled});

    drivers.replays = std::make_unique<ReplayRecorder>(engine, *content.value(), *tap);
    drivers.replayPath = options.record;
    engine.scenes().Register(0, [game = content.value(), &bank, &drivers](Scene& scene) {
        drivers.replays->BeforeBuild();
        GameScene::Build(scene, *game, &bank);
    });
    engine.LoadFirstScene(0);
    FrameLoop loop(engine);
    drivers.replays->Begin(loop.frame());
    int code = 0;
    if (!options.screenshot.empty())
        code = RunScreenshot(engine, loop, drivers, options);
    else if (window)
        code = RunWindow(engine, loop, drivers, options, *window, sdlInput);
    else if (autoplayRun)
        code = RunAutoplaySummary(engine, loop, drivers, options);
    else
        code = RunHeadless(engine, loop, drivers, options);
    if (!drivers.replayPath.empty())
        std::fprintf(stderr, "orbfling: no run reached its game over; %s was not written\n",
                     drivers.replayPath.c_str());
    SoundBank::SetCurrent(nullptr);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // First of all: a stop asked for at any moment ends in a clean close and the dump.
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    Options options;
    if (const int code = ReadCommandLine(argc, argv, options); code >= 0) return code;
    if (options.save.empty()) options.save = SavePath::Default();
    if (const Status outputs = MayWriteOutputs(options); !outputs) {
        std::fprintf(stderr, "orbfling: %s\n", outputs.error().c_str());
        return 1;
    }
    // The game's shapes join the renderer's library before content names them.
    GameShapes::Get();
    // Bad content would build a broken scene: refuse to start and say what is wrong.
    const ContentResult content = Content::Load(options.content);
    if (!content) {
        std::fprintf(stderr, "orbfling: %s\n", content.error().c_str());
        return 1;
    }
    if (!options.replay.empty()) return RunReplay(options, content);
    Drivers drivers;
    if (!options.input.empty()) {
        Expected<InputScript> script = InputScript::Load(options.input);
        if (!script) {
            std::fprintf(stderr, "orbfling: %s\n", script.error().c_str());
            return 1;
        }
        drivers.script = std::move(*script);
        drivers.hasScript = true;
    }
    return RunSession(options, content, drivers);
}
