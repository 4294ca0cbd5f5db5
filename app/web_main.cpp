// orbfling in the browser: the window loop of main.cpp, driven by the page's animation frames.
// The page's shell (web/shell.html) sizes the canvas, shows the loading bar and reads the
// session's state for its smoke test; the save lives on IndexedDB through a mounted folder.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <string>

#include "common/SaveKeys.h"
#include "content/Content.h"
#include "content/ServicesReader.h"
#include "game/DailyRun.h"
#include "orbs/XpBar.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameGovernor.h"
#include "platform/engine/FrameLoop.h"
#include "platform/input/InputTap.h"
#include "platform/null/ScriptedInput.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/services/HttpGamesClient.h"
#include "platform/services/LocalGamesClient.h"
#include "platform/storage/SaveMirror.h"
#include "platform/storage/SqliteRunQueue.h"
#include "platform/storage/SqliteScoreTable.h"
#include "platform/storage/SqliteStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "platform/web/IdbfsSync.h"
#include "platform/web/WebHaptics.h"
#include "scene/GameScene.h"
#include "services/WatchRequest.h"
#include "session/AutoPlayer.h"
#include "session/Replay.h"
#include "session/ReplayPlayer.h"
#include "session/ReplayRecorder.h"
#include "session/SoundBank.h"
#include "session/StateDump.h"

namespace {

// Packed into the page's data by the build (see CMakeLists.txt).
constexpr const char* kContentDir = "/content";
constexpr const char* kSaveDir = "/save";
constexpr const char* kSavePath = "/save/save.db";
// Seconds a watched run's last frame stays before the menu comes back, as in the window.
constexpr double kWatchedEndHold = 1.5;

/// A board entry's run played in the page: the session's engine is gone meanwhile, as the
/// window build ends its session to watch one.
struct Watching {
    Replay replay;
    std::unique_ptr<ReplayPlayer> player;
    SdlInput keys;
    double owed = 0.0;  // recorded seconds the clock has passed and the run has not played
    double endedAt = -1.0;
    bool paused = false;
    int speed = 1;
};

/// Everything a page's session holds, made once the saved files are back from IndexedDB.
struct Session {
    std::shared_ptr<const Content> content;
    std::unique_ptr<SdlWindow> window;
    SdlInput* input = nullptr;
    // With the page's "autoplay" parameter the bot plays through scripted input, and the
    // window's own events only keep the page alive.
    ScriptedInput* scripted = nullptr;
    std::unique_ptr<AutoPlayer> bot;
    std::unique_ptr<SdlInput> pumped;
    SqliteStore* store = nullptr;
    std::unique_ptr<Engine> engine;
    // Every run is recorded, so a new best goes to the games server with its replay.
    std::unique_ptr<ReplayRecorder> replays;
    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<FrameLoop> loop;
    std::unique_ptr<SoundBank> bank;
    std::unique_ptr<SaveMirror> mirror;
    std::unique_ptr<FrameGovernor> governor;
    double last = 0.0;
    // Seconds the last frame spent making a clip of the sound bank.
    double making = 0.0;
    bool touched = false;
    bool drawn = false;  // the page has heard of the first frame
    // Why the game is not playing: the page is hidden, or covered by the card asking to turn
    // the phone.
    bool hidden = false;
    // The save went to another tab: nothing runs or is written here any more. The tab waits
    // for the copy of its last writes to reach IndexedDB before it lets the save go.
    bool released = false;
    bool releasePending = false;
    // A run to watch was asked for: the session's last writes go out to IndexedDB first.
    bool closing = false;
    std::unique_ptr<Watching> watching;
};

Session* g_session = nullptr;
// Before the session exists: the card is up, or the save went to another tab while the saved
// files were still being read.
bool g_covered = false;
bool g_released = false;

EM_JS(void, orbfling_page_failed, (const char* message), {
    if (Module.onGameFailed) Module.onGameFailed(UTF8ToString(message));
});

EM_JS(void, orbfling_page_first_frame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});

EM_JS(void, orbfling_page_first_touch, (), {
    if (Module.onFirstTouch) Module.onFirstTouch();
});

EM_JS(void, orbfling_page_touch, (), {
    if (Module.onTouch) Module.onTouch();
});

EM_JS(void, orbfling_page_key, (const char* name), {
    if (Module.onKey) Module.onKey(UTF8ToString(name));
});

EM_JS(void, orbfling_page_density, (float density), {
    if (Module.onDensity) Module.onDensity(density);
});

EM_JS(void, orbfling_page_sounds_ready, (), {
    if (Module.onSoundsReady) Module.onSoundsReady();
});

// The save went to another tab before this one started the game.
EM_JS(int, orbfling_page_handed_over, (),
      { return Module.handedOver && Module.handedOver() ? 1 : 0; });

EM_JS(void, orbfling_page_save_released, (), {
    if (Module.onSaveReleased) Module.onSaveReleased();
});

// The screen's own pixels per point: the governor's ceiling. SDL reads the page's choice.
EM_JS(float, orbfling_device_density, (), { return window.devicePixelRatio || 1; });

// The page's own "server" parameter (?server=http://host:port), copied into `out` (of `size`
// bytes) when it fits; its length in bytes, 0 when there is none.
EM_JS(int, orbfling_page_server, (char* out, int size), {
    var value = new URLSearchParams(location.search).get("server") || "";
    var length = lengthBytesUTF8(value);
    if (out && length < size) stringToUTF8(value, out, size);
    return length;
});

void Fail(const std::string& message) {
    std::fprintf(stderr, "orbfling: %s\n", message.c_str());
    orbfling_page_failed(message.c_str());
}

// The page's "autoplay" parameter: "" when absent, else its value ("daily" starts today's run).
EM_JS(int, orbfling_page_autoplay, (char* out, int size), {
    var params = new URLSearchParams(location.search);
    if (!params.has("autoplay")) return -1;
    var value = params.get("autoplay") || "";
    if (out) stringToUTF8(value, out, size);
    return lengthBytesUTF8(value);
});

/// Whether the bot plays (the page's "autoplay" parameter, as --autoplay natively: for demos
/// and the page's tests), and with "daily", whether its first run is today's.
struct PageAutoplay {
    bool on = false;
    bool daily = false;
};

PageAutoplay ReadPageAutoplay() {
    const int length = orbfling_page_autoplay(nullptr, 0);
    if (length < 0) return {};
    std::string value(static_cast<size_t>(length) + 1, '\0');
    orbfling_page_autoplay(value.data(), length + 1);
    value.resize(static_cast<size_t>(length));
    return {true, value == "daily"};
}

/// The games server the page names, or empty. An address no server could have is left out
/// with a line saying why: the scores then go where services.json says.
std::string PageServer() {
    const int length = orbfling_page_server(nullptr, 0);
    if (length <= 0) return {};
    std::string server(static_cast<size_t>(length) + 1, '\0');
    orbfling_page_server(server.data(), length + 1);
    server.resize(static_cast<size_t>(length));
    if (const std::string problem = ServicesReader::ServerProblem(server); !problem.empty()) {
        std::fprintf(stderr, "orbfling: the page's server parameter is left out: %s\n",
                     problem.c_str());
        return {};
    }
    return server;
}

/// The games service: the server the page or services.json names, else the device's own
/// leaderboard in the save (as the desktop keeps it).
std::unique_ptr<GamesClient> MakeGamesClient(const ServiceSettings& services, SqliteStore& save) {
    const std::string named = PageServer();
    const std::string& server = named.empty() ? services.server : named;
    if (server.empty()) {
        return std::make_unique<LocalGamesClient>(LocalGamesClientDef{
            .scores = std::make_unique<SqliteScoreTable>(save),
            .player = save.GetString(SaveKeys::GamesName),
            .keepName =
                [&save](const std::string& name) { save.SetString(SaveKeys::GamesName, name); },
        });
    }
    HttpGamesClientDef def;
    def.server = server;
    def.boards = {{services.leaderboard_highest_level, "alltime"}};
    // Any page can be opened with any server named, so a kept token goes only to the server
    // that gave it. A player kept for another server stays kept, with its name, its waiting
    // runs and its boards: this server gets a player for the visit only (all in memory), and
    // following a link never costs the player their place on the boards.
    const std::string token(save.GetString(SaveKeys::GamesToken));
    if (!token.empty() && save.GetString(SaveKeys::GamesServer) != server)
        return std::make_unique<HttpGamesClient>(std::move(def));
    def.token = token;
    // All committed with the frame's other writes: the next visit is the same player.
    def.keepToken = [&save, server](const std::string& kept) {
        save.SetString(SaveKeys::GamesToken, kept);
        save.SetString(SaveKeys::GamesServer, server);
    };
    def.name = save.GetString(SaveKeys::GamesName);
    def.keepName = [&save](const std::string& name) { save.SetString(SaveKeys::GamesName, name); };
    // A run reported at a game over waits in the save, committed with that frame.
    def.runs = std::make_unique<SqliteRunQueue>(save);
    def.pages = save.GetString(SaveKeys::GamesBoards);
    def.keepPages = [&save](const std::string& pages) {
        save.SetString(SaveKeys::GamesBoards, pages);
    };
    return std::make_unique<HttpGamesClient>(std::move(def));
}

void UpdatePause(Session& s) {
    if (!s.loop) return;  // a run is being watched
    if (s.released || s.hidden || g_covered) {
        s.loop->Pause();
        return;
    }
    if (s.loop->paused()) {
        s.loop->Resume();
        s.last = SdlWindow::Now();
    }
}

// [SECTION] Watching a board entry's run

void OpenEngine(Session& s, bool first);

/// A renderer of its own for each engine that draws, as the window build makes one for each
/// session and for each watched run: nothing it keeps of one scene reaches the next.
void Redraw(Session& s) {
    s.renderer.reset();
    s.renderer = std::make_unique<SdlRenderer>(s.window->renderer());
    if (s.governor) s.renderer->SetDirectGlow(s.governor->cheapGlow());
}

/// The session's engine ends, as the window build ends its session to watch a run: once the
/// copy of its last writes has reached IndexedDB, the run plays in an engine of its own.
/// False while the copy is still on its way (the next frame asks again).
bool BeginWatching(Session& s) {
    if (!s.closing) {
        s.closing = true;
        s.loop->Pause();  // commits
        s.mirror->Flush();
    }
    if (s.mirror->copying()) return false;
    s.closing = false;
    auto watching = std::make_unique<Watching>();
    Expected<Replay> replay = Replay::Decode(WatchRequest::Take());
    if (!replay) {
        std::fprintf(stderr, "orbfling: the run to watch is damaged: %s\n", replay.error().c_str());
        s.loop->Resume();
        s.last = SdlWindow::Now();
        return true;
    }
    watching->replay = std::move(*replay);
    s.engine->SetRenderer(nullptr);
    Redraw(s);
    s.loop.reset();
    s.mirror.reset();
    s.bot.reset();
    s.replays.reset();
    s.engine.reset();
    s.store = nullptr;
    s.input = nullptr;
    s.scripted = nullptr;
    watching->player = std::make_unique<ReplayPlayer>(watching->replay, *s.content, s.bank.get(),
                                                      std::make_unique<SdlAudioDevice>());
    watching->player->engine().mixer().SetMasterGain(SoundBank::kMasterGain);
    watching->player->engine().screen().SetSize(s.window->drawableSize().x,
                                                s.window->drawableSize().y);
    s.watching = std::move(watching);
    s.last = SdlWindow::Now();
    return true;
}

/// One animation frame of a watched run: the recorded frames the clock has passed, the last of
/// them drawn. As in the window, Space pauses and resumes, 1 and 4 set the speed; Escape (or the
/// browser's Back) leaves, and so does the end after a moment on its last frame; then the
/// session starts again on the save.
void WatchFrame(Session& s) {
    Watching& w = *s.watching;
    const WindowEvents events = s.window->Pump(&w.keys);
    if (events.quit) return;
    std::vector<InputEvent> keys;
    w.keys.Poll(keys);
    bool leave = false;
    for (const InputEvent& e : keys) {
        if (e.type != InputEventType::KeyDown) continue;
        if (e.key == Key::Escape) leave = true;
        if (e.key == Key::Space) w.paused = !w.paused;
        if (e.key == Key::Alpha1) w.speed = 1;
        if (e.key == Key::Alpha4) w.speed = 4;
    }
    const double now = SdlWindow::Now();
    ReplayPlayer& player = *w.player;
    if (!s.hidden && !g_covered && !w.paused && !player.finished())
        w.owed += (now - s.last) * w.speed;
    s.last = now;
    Engine& engine = player.engine();
    engine.SetRenderer(nullptr);
    const std::vector<ReplayFrame>& frames = w.replay.frames;
    // A page that was hidden owes no catching up beyond a few frames.
    for (int turn = 0; !player.finished() && turn < 16 * w.speed; ++turn) {
        const double delta = static_cast<double>(frames[player.played()].delta);
        if (w.owed < delta) break;
        w.owed -= std::max(delta, 1e-4);
        player.Step();
    }
    if (player.finished()) w.owed = 0.0;
    engine.ui().Refresh();
    s.renderer->Draw(engine.scene());
    if (w.paused || player.finished()) s.renderer->DrawPausedVeil();
    s.window->Present();
    if (player.finished() && w.endedAt < 0.0) w.endedAt = now;
    if (!leave && (w.endedAt < 0.0 || now - w.endedAt < kWatchedEndHold)) return;
    s.renderer.reset();
    s.watching.reset();
    // The watched run leaves its class-wide values behind; the session starts afresh.
    XpBar::Xp = 0.0f;
    Redraw(s);
    OpenEngine(s, false);
    UpdatePause(s);
}

// [SECTION] The frame

void Frame() {
    Session& s = *g_session;
    if (s.released) {
        if (s.releasePending && (!s.mirror || !s.mirror->copying())) {
            s.releasePending = false;
            orbfling_page_save_released();
        }
        return;
    }
    if (s.watching) return WatchFrame(s);
    if (s.closing || WatchRequest::pending()) {
        if (!BeginWatching(s)) {
            s.window->Pump(s.input ? s.input : s.pumped.get());
            s.renderer->DrawPausedVeil();
            s.window->Present();
        }
        return;
    }
    // Focus is not the page's business: a page that is shown plays, whether or not it has
    // the keyboard (the visibility callback pauses it).
    const WindowEvents events = s.window->Pump(s.input ? s.input : s.pumped.get());
    if (events.quit) return;
    const glm::ivec2 size = s.window->drawableSize();
    Engine& engine = *s.engine;
    if (size.x > 0 && size.y > 0 &&
        (size.x != engine.screen().width() || size.y != engine.screen().height()))
        engine.screen().SetSize(size.x, size.y);
    const double now = SdlWindow::Now();
    const auto delta = static_cast<float>(now - s.last);
    s.last = now;
    if (!s.loop->paused()) {
        if (s.bot) s.bot->BeforeFrame(engine);
        s.bank->Deliver();
    }
    const bool ran = s.loop->Tick(delta, s.renderer.get());
    if (ran) s.replays->AfterFrame(s.loop->frame());
    if (!ran) s.renderer->DrawPausedVeil();
    s.window->Present();
    if (!s.drawn && s.renderer->frames() >= 1) {
        s.drawn = true;
        orbfling_page_first_frame();
    }
    if (!s.touched && engine.input().touchCount() > 0) {
        s.touched = true;
        orbfling_page_first_touch();
    }
    if (engine.input().touchCount() > 0 && engine.input().GetTouch(0).phase == TouchPhase::Began)
        orbfling_page_touch();
    if (engine.input().GetKeyDown(Key::Escape)) orbfling_page_key("Escape");
    // The frame's commit is done: a save that changed goes out to IndexedDB.
    s.mirror->Update();
    // The governor judges the drawing: the time spent making a clip is not the frame's.
    if (!ran) {
        s.governor->Restart();
    } else if (s.governor->Frame(static_cast<double>(delta) - s.making)) {
        s.renderer->SetDirectGlow(s.governor->cheapGlow());
        orbfling_page_density(s.governor->density());
    }
    s.making = 0.0;
    // No threads here: the clips are made one a frame, effects first, after the frame is shown.
    if (!s.bank->allReady()) {
        const double start = SdlWindow::Now();
        s.bank->MakeNext();
        s.making = SdlWindow::Now() - start;
        if (s.bank->allReady()) orbfling_page_sounds_ready();
    }
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    Session& s = *g_session;
    if (s.released) return EM_TRUE;
    s.hidden = event->hidden;
    UpdatePause(s);
    // A hidden page may be closed without another word: copy out what the pause committed.
    if (s.hidden && s.mirror) s.mirror->Flush();
    return EM_TRUE;
}

// A page closed while shown (a reload) may never report itself hidden.
const char* OnBeforeUnload(int, const void*, void*) {
    Session& s = *g_session;
    if (s.released || !s.engine) return nullptr;  // the save is another tab's now, or at rest
    s.engine->store().Commit();
    s.mirror->Flush();
    return nullptr;  // no "leave this page?" question
}

/// The session's engine on the save, its first scene loaded, and the loop and the save's copy
/// to IndexedDB that go with it: at the start, and again after a watched run.
void OpenEngine(Session& s, bool first) {
    EngineConfig config;
    auto store = std::make_unique<SqliteStore>(kSavePath);
    s.store = store.get();
    // The engine owns both; the store outlives the games client, whose scores it commits.
    config.games = MakeGamesClient(s.content->services, *store);
    config.store = std::move(store);
    if (WebHaptics::Available()) config.haptics = std::make_unique<WebHaptics>();
    const PageAutoplay autoplay = ReadPageAutoplay();
    s.input = nullptr;
    s.scripted = nullptr;
    s.bot.reset();
    std::unique_ptr<InputBackend> backend;
    if (autoplay.on) {
        auto scripted = std::make_unique<ScriptedInput>();
        scripted->SetTouchDevice(true);
        s.scripted = scripted.get();
        s.bot = std::make_unique<AutoPlayer>(*scripted);
        backend = std::move(scripted);
        if (!s.pumped) s.pumped = std::make_unique<SdlInput>();
    } else {
        auto input = std::make_unique<SdlInput>();
        // The page plays the touch path on every device: a mouse plays the finger.
        input->SetMouseEmulatesTouch(true);
        s.input = input.get();
        backend = std::move(input);
    }
    // What enters the simulation passes the recorder's tap.
    auto tapped = std::make_unique<InputTap>(std::move(backend));
    InputTap& tap = *tapped;
    config.input = std::move(tapped);
    config.audioDevice = std::make_unique<SdlAudioDevice>();
    s.engine = std::make_unique<Engine>(std::move(config));
    Engine& engine = *s.engine;
    const glm::ivec2 size = s.window->drawableSize();
    engine.screen().SetSize(size.x, size.y);
    engine.input().SetTouchPath(true);
    s.mirror = std::make_unique<SaveMirror>(*s.store, &IdbfsSync::CopyOut);
    engine.SetRenderer(s.renderer.get());
    s.replays = std::make_unique<ReplayRecorder>(engine, *s.content, tap);
    engine.scenes().Register(
        0, [game = s.content, bank = s.bank.get(), replays = s.replays.get()](Scene& scene) {
            replays->BeforeBuild();
            GameScene::Build(scene, *game, bank);
        });
    if (first && autoplay.daily) DailyRun::Request(DailyRun::Today());
    engine.LoadFirstScene(0);
    s.loop = std::make_unique<FrameLoop>(engine);
    s.replays->Begin(s.loop->frame());
    s.last = SdlWindow::Now();
}

void Start(std::shared_ptr<const Content> content, bool savesLoaded, const std::string& why) {
    auto session = std::make_unique<Session>();
    Session& s = *session;
    s.content = std::move(content);
    Expected<std::unique_ptr<SdlWindow>> window = SdlWindow::Open(WindowDef{});
    if (!window) return Fail("no canvas to draw on (" + window.error() + ")");
    s.window = std::move(*window);
    if (!savesLoaded)
        std::fprintf(stderr, "orbfling: the browser's saved files could not be read (%s)\n",
                     why.c_str());

    s.renderer = std::make_unique<SdlRenderer>(s.window->renderer());
    if (!s.renderer->status()) return Fail(s.renderer->status().error());
    s.bank = std::make_unique<SoundBank>(s.content->sounds, Mixer::kDefaultSampleRate);
    SoundBank::SetCurrent(s.bank.get());
    WatchRequest::supported = true;
    OpenEngine(s, true);
    s.governor = std::make_unique<FrameGovernor>(orbfling_device_density());
    g_session = session.release();  // lives as long as the page
    UpdatePause(*g_session);

    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibility);
    emscripten_set_beforeunload_callback(nullptr, &OnBeforeUnload);
    // Every animation frame of the browser, at the display's rate.
    emscripten_set_main_loop(&Frame, 0, EM_FALSE);
}

std::shared_ptr<const Content> g_content;

void OnSavesLoaded(bool ok, const std::string& error) {
    // Another tab took the save while it was being read.
    if (g_released || orbfling_page_handed_over()) return;
    Start(std::move(g_content), ok, error);
}

}  // namespace

extern "C" {

/// The session's state as StateDump's JSON, for the page's tests; "{}" before the game runs.
/// The string lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* orbfling_state_json() {
    static std::string json;
    if (!g_session) return "{}";
    Session& s = *g_session;
    if (s.watching) {
        // The watched run's state, and how far it has played.
        ReplayPlayer& player = *s.watching->player;
        Engine& engine = player.engine();
        json = StateDump::ToJson(player.sessionFrame(), player.sessionLoads(), engine.store(),
                                 engine.scene());
        json.insert(1, "\"watching\": {\"played\": " + std::to_string(player.played()) +
                           ", \"frames\": " + std::to_string(s.watching->replay.frames.size()) +
                           ", \"level\": " + std::to_string(player.level()) + "}, ");
        return json.c_str();
    }
    if (!s.engine) return "{}";
    json = StateDump::ToJson(s.loop->frame(), s.engine->scenes().loadCount(), s.engine->store(),
                             s.engine->scene());
    return json.c_str();
}

/// Where the button on the object named `name` is, for the page's tests to tap it as a player
/// would: {"x", "y"} (its centre in the canvas's pixels) and whether it takes a tap now, or
/// "null" when no such button is up. The string lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* orbfling_button_json(const char* name) {
    static std::string json;
    if (!g_session || !g_session->engine) return "null";
    const Button* button = g_session->engine->ui().FindButton(name);
    const RectTransform* rect = button ? button->GetComponent<RectTransform>() : nullptr;
    if (!rect) return "null";
    const glm::vec2 at = rect->screenRect().center();
    json = "{\"x\": " + std::to_string(at.x) + ", \"y\": " + std::to_string(at.y) +
           ", \"live\": " + (button->gameObject().activeInHierarchy() ? "true" : "false") + "}";
    return json.c_str();
}

/// The browser's Back: closes what Escape closes.
EMSCRIPTEN_KEEPALIVE void orbfling_back() {
    if (g_session && !g_session->released) SdlInput::PostEscape();
}

/// The card asking to turn the phone is up (1) or gone (0): the game waits behind it.
EMSCRIPTEN_KEEPALIVE void orbfling_cover(int covered) {
    g_covered = covered != 0;
    if (g_session) UpdatePause(*g_session);
}

/// Another tab takes the save. With `flush`, this tab commits, copies its save out to
/// IndexedDB and then calls the page's onSaveReleased; without, the save was taken already
/// and this tab only stops. Either way nothing runs or is written here afterwards.
EMSCRIPTEN_KEEPALIVE void orbfling_release_save(int flush) {
    if (!g_session) {
        g_released = true;
        if (flush) orbfling_page_save_released();
        return;
    }
    Session& s = *g_session;
    if (s.released) return;
    if (flush && s.loop) {
        s.loop->Pause();  // commits
        s.mirror->Flush();
    }
    s.released = true;
    s.releasePending = flush != 0;
}

}  // extern "C"

int main() {
    const ContentResult content = Content::Load(kContentDir);
    if (!content) {
        Fail(content.error());
        return 1;
    }
    g_content = *content;
    IdbfsSync::Mount(kSaveDir, &OnSavesLoaded);
    // The runtime stays up: the mount's callback starts the frames.
    return 0;
}
