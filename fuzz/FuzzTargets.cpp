/*
 * Runs raw bytes through the game's readers for saves, content, input scripts and replays, and
 * aborts through Require when a promised rule fails. The save and content targets work on real
 * files, each in its own subfolder of one scratch folder per process, so emptying the first leaves
 * the content copy alone. Refused input is a normal outcome: the content, script and replay
 * targets then check the error message, and the script and replay targets go on to check the
 * parsed result only when the input was accepted.
 */
#include "FuzzTargets.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "content/Content.h"
#include "platform/null/InputScript.h"
#include "platform/storage/SqliteStore.h"
#include "session/Replay.h"
#include "session/ReplayPlayer.h"

namespace fs = std::filesystem;

namespace {

// Aborts instead of using assert, so the rules are also checked in builds that define NDEBUG, and
// no catch block can swallow a failure.
void Require(bool rule, const char* what) {
    if (rule) return;
    std::fprintf(stderr, "fuzz: broken rule: %s\n", what);
    std::abort();
}

// One scratch folder per process, emptied before each input and removed at exit, by its
// destructor: a handler given to atexit while the static is being made runs after the static
// is destroyed, when the folder's name is gone.
class ScratchDir {
  public:
    // The process id in the name keeps fuzz processes running side by side out of each other's
    // files.
    ScratchDir()
        : path_(fs::temp_directory_path() / ("orbfling-fuzz-" + std::to_string(getpid()))) {
        fs::create_directories(path_);
    }
    // The error_code overload reports a failed removal without throwing, since an exception
    // leaving a destructor would end the process.
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // A copy's destructor would remove the folder while the first object still uses it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Made on the first call, so a run of the script or replay target, which needs no files, creates
// no folder.
const fs::path& Scratch() {
    static const ScratchDir dir;
    return dir.path();
}

void Empty(const fs::path& dir) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
}

void WriteFile(const fs::path& file, const uint8_t* data, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Flattens a store into text that compares with ==. The leading letter keeps types apart: the
// integer 1 becomes "i1" and the string "1" becomes "s1". Reals go through std::to_string, so they
// are compared to six decimals.
std::map<std::string, std::string> Keys(const SqliteStore& store) {
    std::map<std::string, std::string> keys;
    store.ForEach([&](const std::string& key, ValueKind kind) {
        switch (kind) {
            case ValueKind::Int:
                keys[key] = "i" + std::to_string(store.GetInt(key));
                break;
            case ValueKind::Real:
                keys[key] = "r" + std::to_string(store.GetFloat(key));
                break;
            case ValueKind::String:
                keys[key] = "s" + store.GetString(key);
                break;
        }
    });
    return keys;
}

}  // namespace

namespace FuzzTargets {

void SaveFile(const uint8_t* data, size_t size) {
    const fs::path dir = Scratch() / "save";
    fs::create_directories(dir);
    // Clears whatever the previous input left beside save.db as well, such as an SQLite journal,
    // which could change how the next file opens.
    Empty(dir);
    const std::string save = (dir / "save.db").string();
    WriteFile(save, data, size);
    std::map<std::string, std::string> expected;
    {
        // The inner scope closes this store before the file is opened again, so the second open
        // has to read what was written to the file.
        SqliteStore store(save, 0);
        Require(!store.waitingToRead(), "nobody else holds the save");
        expected = Keys(store);
        // Twice: a table that appends instead of replacing would keep the first value.
        store.SetInt("FuzzProbe", 1);
        store.Commit();
        store.SetInt("FuzzProbe", 2);
        store.Commit();
        Require(!store.writesFailing(), "a save the game opened takes its writes");
    }
    // Assigned rather than inserted, because the input may already hold a FuzzProbe key of its
    // own; "i2" is how Keys spells the integer 2.
    expected["FuzzProbe"] = "i2";
    SqliteStore reopened(save, 0);
    Require(Keys(reopened) == expected, "what was read and written is read back");
}

void ContentFile(const uint8_t* data, size_t size) {
    static const char* const kFiles[] = {"challenges.json", "colours.json", "gadgets.json",
                                         "hazards.json",    "shapes.json",  "sounds.json",
                                         "tunables.json",   "upgrades.json"};
    const fs::path dir = Scratch() / "content";
    // The shipped files are copied once per process and reused, which is why each input must put
    // back the file it replaced.
    static const bool copied = [&] {
        fs::remove_all(dir);
        fs::copy(Content::DefaultDir(), dir);
        return true;
    }();
    (void)copied;
    // Without a first byte there is no file to pick, and size - 1 below would wrap round to a huge
    // length.
    if (size == 0) return;
    // With eight names, a first byte of 10 gives 10 % 8 = 2, which is gadgets.json.
    const std::string file = kFiles[data[0] % (sizeof kFiles / sizeof kFiles[0])];
    const fs::path path = dir / file;
    std::string original;
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        original = text.str();
    }
    WriteFile(path, data + 1, size - 1);
    const ContentResult loaded = Content::Load(dir.string());
    {
        // Restored before the checks, so the next input again meets a folder with a single altered
        // file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << original;
    }
    if (!loaded) {
        Require(!loaded.error().empty(), "a failed load says why");
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        Require(loaded.error().rfind(dir.string(), 0) == 0, "the message names the folder's file");
    }
}

void InputScript(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The leading :: picks the type; inside this namespace the plain name is this function.
    const Expected<::InputScript> script = ::InputScript::Parse(text, "s.txt");
    if (!script) {
        Require(script.error().find('\n') == std::string::npos, "an error is one line");
        Require(script.error().size() < 400, "an error line stays short");
        return;
    }
    const auto& events = script->events();
    // Starts at 1, so an empty or single-event script passes; events sharing a frame are allowed.
    for (size_t i = 1; i < events.size(); ++i)
        Require(events[i - 1].frame <= events[i].frame, "events come in frame order");
}

void ReplayFile(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Expected<Replay> replay = Replay::Decode(bytes);
    if (!replay) {
        Require(!replay.error().empty() && replay.error().size() < 200 &&
                    replay.error().find('\n') == std::string::npos,
                "a refused replay says why on one short line");
        return;
    }
    Require(replay->frames.size() <= Replay::kMaxFrames, "frames within the cap");
    Require(replay->Seconds() <= Replay::kMaxSeconds, "play within the cap");
    // Frames and events are compared by count, while loadout, build and adShows are compared by
    // value. The test of again comes first, as the others dereference it.
    const Expected<Replay> again = Replay::Decode(replay->Encode(false));
    Require(again && again->frames.size() == replay->frames.size() &&
                again->events.size() == replay->events.size() &&
                again->loadout == replay->loadout && again->build == replay->build &&
                again->adShows == replay->adShows,
            "a replay written out reads back the same");
    // A few frames of whatever it holds, against the shipped content: no crash, no hang.
    static const ContentResult content = Content::Load();
    Require(static_cast<bool>(content), "the shipped content loads");
    ReplayPlayer player(*replay, *content.value());
    // Stops after 30 steps or as soon as Step returns false, which keeps long replays cheap.
    for (int i = 0; i < 30 && player.Step(); ++i) {
    }
}

}  // namespace FuzzTargets
