// One run as it entered the simulation, from its scene load to its game over: what the run
// started from (build, content, the random source, the clock, the class-wide values, the
// loadout) and, frame by frame, the frame time and the input events, with the screen, the
// touch path and advertisement holds where they changed, and the advertisement shows that
// began in the run.
//
// On disk: "OFRP", a compression byte (0 stored, 1 zstd), the payload's length as a varint,
// then the payload: unsigned LEB128 varints (signed values zigzagged, reals as their bits)
// ending in a 64-bit FNV-1a checksum of what came before it. A pointer coordinate in whole
// pixels is written as its step from the last one, any other as its bits. Every length and count is
// bounded before anything is allocated for it, so no input can make the reader allocate more than
// kMaxPayload bytes or keep frames past kMaxFrames.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Expected.h"
#include "platform/device/Random.h"
#include "platform/input/InputEvent.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/time/Time.h"

/// A saved key as the run started with it.
struct LoadoutEntry {
    std::string key;
    ValueKind kind = ValueKind::Int;
    int32_t intValue = 0;
    float realValue = 0.0f;
    std::string text;

    bool operator==(const LoadoutEntry&) const = default;
};

/// A full-screen advertisement show that the run's client began: what the scene's view of the
/// local advertising client drew of it.
struct ReplayAdShow {
    /// Which of the session's shows it was, 1 for the first: the view picks its promotion by it.
    int32_t number = 1;
    bool skippable = false;
    /// Real seconds it was to last.
    float seconds = 0.0f;

    bool operator==(const ReplayAdShow&) const = default;
};

/// What changed in one frame; events are the replay's next `events` of the flat list.
struct ReplayFrame {
    /// The frame's unscaled delta time, as the clock took it (capped, never negative).
    float delta = 0.0f;
    uint16_t events = 0;
    bool held = false;
    bool touchPath = false;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    /// An advertisement show began in this frame: the replay's next one of `adShows`.
    bool adShow = false;
};

struct Replay {
    /// 2: the loadout holds the whole save a run starts from (Loadout), not only its own keys;
    /// and a daily run carries its day. 3: a frame says when an advertisement show began in it.
    /// Format 2 is still read (a run of it shows no advertisement when played again).
    static constexpr uint32_t kFormat = 3;
    static constexpr uint32_t kOldestFormat = 2;
    static constexpr size_t kMaxPayload = 4u << 20;
    static constexpr size_t kMaxEvents = 1u << 20;
    /// Sixty minutes at 240 frames a second: room for any display, and no more.
    static constexpr uint32_t kMaxFrames = 60 * 60 * 240;
    /// The cap on play: sixty minutes of frame time.
    static constexpr double kMaxSeconds = 60.0 * 60.0;
    static constexpr uint16_t kMaxEventsPerFrame = 256;
    /// Far more advertisement shows than an hour's run can see.
    static constexpr size_t kMaxAdShows = 1024;
    static constexpr size_t kMaxLoadout = 256;
    static constexpr size_t kMaxText = 256;
    static constexpr int32_t kMaxScreenSide = 16384;

    uint32_t format = kFormat;
    /// The build that recorded it (Replay::ThisBuild()).
    std::string build;
    uint64_t contentHash = 0;
    SeededRandom::State random;
    Time::Counters clock;
    /// Time the fixed steps had left over at the run's start.
    double fixedRemainder = 0.0;
    // The class-wide values the run starts from.
    float xp = 0.0f;
    int32_t burstStart = 0;
    int32_t burstAdding = 0;
    /// Where the session stood at the run's start: its frame number and scene loads.
    uint64_t startFrame = 0;
    int32_t startLoads = 1;
    std::vector<LoadoutEntry> loadout;
    /// The screen and touch path every frame starts with, until a frame changes them.
    int32_t screenWidth = 540;
    int32_t screenHeight = 960;
    bool touchPath = false;
    /// The UTC day ("YYYY-MM-DD") of a daily run, empty for any other: the build seeds the
    /// random source from it and shows the daily run's start screen.
    std::string daily;
    std::vector<ReplayFrame> frames;
    std::vector<InputEvent> events;
    /// The shows of the frames marked `adShow`, in order.
    std::vector<ReplayAdShow> adShows;

    /// This program's identity: version, compiler and target. Replays are trusted to play the
    /// same only on a build that says the same.
    static std::string_view ThisBuild();
    /// Whether a replay of `build` plays on this build as it played where it was recorded:
    /// this build's own, or, while this build is one of the siblings (builds of one version
    /// that the determinism tests show stepping runs to the same bits: the native x86-64 build
    /// with g++ and the browser build with emscripten's clang, each on Box2D built from source
    /// with the game's maths), any sibling of the same version. Anything else is another
    /// build, which may part from this one in the last bit.
    static bool KnownBuild(std::string_view build);
    /// Whether this build can write and read zstd-compressed replays.
    static bool CanCompress();

    /// Seconds of play: the frames' delta times summed.
    double Seconds() const;

    /// The file's bytes; compressed when this build can.
    std::string Encode(bool compress = true) const;
    /// Reads a file's bytes. Fails with one line that says what is wrong: the wrong magic, a
    /// length or count past its bound, a value out of range (a delta time that is not a
    /// number, negative or above Time::kMaximumDeltaTime), a checksum that does not match,
    /// bytes cut short or left over.
    static Expected<Replay> Decode(std::string_view bytes);
};
