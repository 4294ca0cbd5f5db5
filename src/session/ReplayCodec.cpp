/*
 * Turns a replay into the payload bytes of its file and back. Writing goes header first, then the
 * frames in order, and Seal adds the checksum and the file's prefix; Parse verifies that checksum
 * before it reads a field, then follows the same order. Frames are stored as differences from a
 * Cursor, which holds the last frame and pointer position, so writer and reader must start it
 * alike and advance it at the same points. The fields carry no tags: a change to their order, or
 * to the tests that decide which are present, has to be made on both sides. The writers check no
 * ranges, while Parse refuses whatever is out of bounds.
 */
#include "session/ReplayCodec.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <limits>

#ifdef ORBFLING_HAVE_ZSTD
#include <zstd.h>
#endif

namespace {

// libc++ 13, the browser build's, has no BitCast.
template <class To, class From>
To BitCast(const From& from) {
    // Copying the bytes avoids reading an object through a pointer of another type, which is
    // undefined; with unequal sizes the copy would overrun one of the two.
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// Replay::Decode has its own constants for the compression byte, and these must agree with them.
constexpr uint8_t kStored = 0;
#ifdef ORBFLING_HAVE_ZSTD
constexpr uint8_t kZstd = 1;
// Sealing runs once a run, at its game over: the strongest level costs a few milliseconds.
constexpr int kZstdLevel = 19;
#endif

// Frame flags; the event count sits above them.
constexpr uint64_t kNewDelta = 1u << 0;
// This bit and kTouchPath are the values themselves, written afresh for each frame and not carried
// over when clear.
constexpr uint64_t kHeld = 1u << 1;
constexpr uint64_t kTouchPath = 1u << 2;
// Like kNewDelta, says that a value follows the flags; when clear, the previous frame's size
// stands.
constexpr uint64_t kNewScreen = 1u << 3;
// In format 2 this same bit is the lowest of the event count: one event there gives 1 << 4 = 16,
// which equals this flag. It may be tested only when the cursor says that shows are present.
constexpr uint64_t kAdShow = 1u << 4;
// Format 2 had no advertisement shows, and its count sat one bit lower.
unsigned CountShift(bool adShows) { return adShows ? 5 : 4; }
// A show longer than an hour is no advertisement.
constexpr float kMaxAdSeconds = 3600.0f;

// These four tests decide which fields follow an event's type, for the writer and the reader
// alike. This one lists the types without a position, so a new type gets one unless it is added
// here; the other three list the types that have the field.
bool HasPosition(InputEventType t) {
    return t != InputEventType::TouchCancel && t != InputEventType::KeyDown &&
           t != InputEventType::KeyUp && t != InputEventType::FocusLost;
}
bool HasFinger(InputEventType t) {
    return t == InputEventType::TouchDown || t == InputEventType::TouchMove ||
           t == InputEventType::TouchUp || t == InputEventType::TouchCancel;
}
bool HasButton(InputEventType t) {
    return t == InputEventType::MouseDown || t == InputEventType::MouseUp;
}
bool HasKey(InputEventType t) { return t == InputEventType::KeyDown || t == InputEventType::KeyUp; }

// Keeping the bits makes the round trip exact, down to the sign of zero. A zero takes one byte,
// while 1.0f (0x3F800000) takes five.
void Bits(std::string& out, float v) { ReplayCodec::Varint(out, BitCast<uint32_t>(v)); }
void Bits64(std::string& out, double v) { ReplayCodec::Varint(out, BitCast<uint64_t>(v)); }
// The length is in bytes and is not limited here; Reader::Text refuses a text over the reader's
// maximum, so callers must keep within it.
void Text(std::string& out, std::string_view text) {
    ReplayCodec::Varint(out, text.size());
    out.append(text);
}

// Takes the wide value as read, so that the test comes before the narrowing to 32 bits.
bool ScreenSide(int64_t v) { return v > 0 && v <= Replay::kMaxScreenSide; }

bool DailyDay(std::string_view day) {
    if (day.size() != 10) return false;
    // The conditional binds more loosely than the ors around it: positions 4 and 7 are tested for
    // a dash, the other eight for a digit. This is a test of shape, not of the calendar.
    for (size_t i = 0; i < day.size(); ++i)
        if (i == 4 || i == 7 ? day[i] != '-' : day[i] < '0' || day[i] > '9') return false;
    return true;
}

// Most pointers report whole pixels: those are written as the step from the last position,
// a byte or two; any other value as its bits. The low bit says which.
constexpr float kWholeLimit = 16777216.0f;  // 2^24: every whole float up to it is exact
// Infinities and NaN fail the first comparison. Negative zero is refused because a step between
// integers would bring it back as positive zero.
bool Whole(float v) {
    return std::fabs(v) <= kWholeLimit && v == std::nearbyint(v) && !(v == 0.0f && std::signbit(v));
}

// From 100 to 97 the step is -3, its zigzag form 5, and shifted past the marker bit it is 10: one
// byte. Steps from -32 to 31 fit in one byte, from -4096 to 4095 in two.
void Coordinate(std::string& out, float v, float& last) {
    // Both ends must be whole, so the first whole position after a fractional one is also written
    // as bits.
    if (Whole(v) && Whole(last)) {
        const auto step = static_cast<int64_t>(v) - static_cast<int64_t>(last);
        const uint64_t zigzag =
            (static_cast<uint64_t>(step) << 1u) ^ static_cast<uint64_t>(step >> 63);
        ReplayCodec::Varint(out, zigzag << 1u);
    } else {
        ReplayCodec::Varint(out, (static_cast<uint64_t>(BitCast<uint32_t>(v)) << 1u) | 1u);
    }
    last = v;
}

bool ReadCoordinate(ReplayCodec::Reader& in, float& v, float& last) {
    uint64_t u = 0;
    if (!in.Varint(u)) return false;
    if ((u & 1u) != 0) {
        // A float has 32 bits; anything above them cannot have come from Coordinate.
        if ((u >> 1u) > UINT32_MAX) return false;
        v = BitCast<float>(static_cast<uint32_t>(u >> 1u));
    } else {
        // The writer takes no step from a position that is not whole, and converting a NaN or a
        // huge float to an integer would be undefined in other code built on it.
        if (!Whole(last)) return false;
        const uint64_t zigzag = u >> 1u;
        // Undoes the zigzag: 5 gives 2 ^ -1 = -3.
        const auto step = static_cast<int64_t>(zigzag >> 1u) ^ -static_cast<int64_t>(zigzag & 1u);
        // Sums up to the limit are exact in a double and then in a float, so the writer's position
        // comes back bit for bit; larger ones are refused.
        const double at = static_cast<double>(last) + static_cast<double>(step);
        if (!(std::fabs(at) <= static_cast<double>(kWholeLimit))) return false;
        v = static_cast<float>(at);
    }
    last = v;
    return true;
}

}  // namespace

// [SECTION] Reader

bool ReplayCodec::Reader::Varint(uint64_t& out) {
    // The groups of seven bits come lowest first: 0xAC 0x02 is 44 + 2 * 128 = 300. After a failure
    // the output may hold part of a value and the position has moved on, so callers give up rather
    // than retry.
    out = 0;
    for (unsigned shift = 0; shift < 64; shift += 7) {
        if (at_ >= bytes_.size()) return false;
        const auto byte = static_cast<uint8_t>(bytes_[at_++]);
        // The tenth byte may carry only the top bit.
        if (shift == 63 && byte > 1) return false;
        out |= static_cast<uint64_t>(byte & 0x7fu) << shift;
        if ((byte & 0x80u) == 0) return true;
    }
    return false;
}

bool ReplayCodec::Reader::U32(uint32_t& out) {
    uint64_t v = 0;
    if (!Varint(v) || v > UINT32_MAX) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

bool ReplayCodec::Reader::Signed(int64_t& out) {
    uint64_t v = 0;
    if (!Varint(v)) return false;
    out = static_cast<int64_t>(v >> 1u) ^ -static_cast<int64_t>(v & 1u);
    return true;
}

// Any bit pattern is accepted, NaN and infinity included, so the range check is the caller's. The
// same goes for Real64.
bool ReplayCodec::Reader::Real(float& out) {
    uint32_t bits = 0;
    if (!U32(bits)) return false;
    out = BitCast<float>(bits);
    return true;
}

bool ReplayCodec::Reader::Real64(double& out) {
    uint64_t bits = 0;
    if (!Varint(bits)) return false;
    out = BitCast<double>(bits);
    return true;
}

bool ReplayCodec::Reader::Text(std::string& out, size_t max) {
    uint64_t n = 0;
    // The length is held against both the limit and the bytes that remain before anything is
    // copied, and while still 64 bits wide, so a 32-bit size cannot cut it down to one that
    // passes.
    if (!Varint(n) || n > max || n > left()) return false;
    out.assign(bytes_.substr(at_, n));
    at_ += n;
    return true;
}

// [SECTION] Writing

void ReplayCodec::Varint(std::string& out, uint64_t value) {
    // Every byte but the last has its top bit set: 300 becomes 0xAC 0x02. Zero skips the loop and
    // still writes one byte.
    while (value >= 0x80u) {
        out.push_back(static_cast<char>((value & 0x7fu) | 0x80u));
        value >>= 7u;
    }
    out.push_back(static_cast<char>(value));
}

void ReplayCodec::Signed(std::string& out, int64_t value) {
    // Zigzag keeps small negative numbers short: 0, -1, 1, -2 become 0, 1, 2, 3. The left shift is
    // done unsigned so that it cannot overflow a signed value.
    Varint(out, (static_cast<uint64_t>(value) << 1u) ^ static_cast<uint64_t>(value >> 63));
}

uint64_t ReplayCodec::Checksum(std::string_view bytes) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        // Where char is signed, a byte from 0x80 up would be sign-extended without this cast and
        // give another hash than on a platform where it is not.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// The delta time starts at zero, so a first frame of zero length stores none. The format must be
// set before this is called, as it decides the layout of every frame.
ReplayCodec::Cursor ReplayCodec::Start(const Replay& replay) {
    Cursor c;
    c.frame.touchPath = replay.touchPath;
    c.frame.screenWidth = replay.screenWidth;
    c.frame.screenHeight = replay.screenHeight;
    c.adShows = replay.format >= 3;
    return c;
}

// Parse reads these fields in exactly this order.
void ReplayCodec::WriteHeader(std::string& out, const Replay& r) {
    Varint(out, r.format);
    Text(out, r.build);
    Varint(out, r.contentHash);
    Varint(out, r.random.state);
    Varint(out, r.random.inc);
    Bits64(out, r.clock.time);
    Bits64(out, r.clock.unscaledTime);
    Varint(out, r.clock.frameCount);
    Bits(out, r.clock.timeScale);
    Bits(out, r.clock.fixedDeltaTime);
    Bits64(out, r.fixedRemainder);
    Bits(out, r.xp);
    Signed(out, r.burstStart);
    Signed(out, r.burstAdding);
    Varint(out, r.startFrame);
    Signed(out, r.startLoads);
    Varint(out, r.loadout.size());
    for (const LoadoutEntry& e : r.loadout) {
        Text(out, e.key);
        // The enumeration's number goes into the file, so renumbering ValueKind would change what
        // saved replays mean. The same holds for the event types and keys in WriteFrame.
        Varint(out, static_cast<uint64_t>(e.kind));
        switch (e.kind) {
            case ValueKind::Int:
                Signed(out, e.intValue);
                break;
            case ValueKind::Real:
                Bits(out, e.realValue);
                break;
            case ValueKind::String:
                Text(out, e.text);
                break;
        }
    }
    Signed(out, r.screenWidth);
    Signed(out, r.screenHeight);
    Varint(out, r.touchPath ? 1u : 0u);
    if (r.format >= 2) Text(out, r.daily);
}

// The events pointer is the frame's first event, with f.events of them behind it; a null show
// means that none began. The cursor is changed by the call, so frames have to be written once each
// and in order.
void ReplayCodec::WriteFrame(std::string& out, const ReplayFrame& f, Cursor& cursor,
                             const InputEvent* events, const ReplayAdShow* show) {
    const ReplayFrame& previous = cursor.frame;
    // Compared as bits: by value, a NaN would differ from itself and a change between 0.0 and -0.0
    // would be lost.
    const bool newDelta = BitCast<uint32_t>(f.delta) != BitCast<uint32_t>(previous.delta);
    const bool newScreen =
        f.screenWidth != previous.screenWidth || f.screenHeight != previous.screenHeight;
    // Format 2 has no flag or fields for a show, so it is dropped before the flags are built.
    if (!cursor.adShows) show = nullptr;
    // In format 3, a held frame with two events and nothing else new gives 2 << 5 | 2 = 66, so its
    // flags fit in one byte; up to three events they do.
    uint64_t flags = static_cast<uint64_t>(f.events) << CountShift(cursor.adShows);
    if (newDelta) flags |= kNewDelta;
    if (f.held) flags |= kHeld;
    if (f.touchPath) flags |= kTouchPath;
    if (newScreen) flags |= kNewScreen;
    if (show) flags |= kAdShow;
    Varint(out, flags);
    if (newDelta) Bits(out, f.delta);
    if (newScreen) {
        Signed(out, f.screenWidth);
        Signed(out, f.screenHeight);
    }
    if (show) {
        Signed(out, show->number);
        Varint(out, show->skippable ? 1u : 0u);
        Bits(out, show->seconds);
    }
    for (uint16_t i = 0; i < f.events; ++i) {
        const InputEvent& e = events[i];
        Varint(out, static_cast<uint64_t>(e.type));
        if (HasPosition(e.type)) {
            // There is one last position for all pointers, whatever the finger, so the reader has
            // to replay the events in the same order to find the same steps.
            Coordinate(out, e.position.x, cursor.position.x);
            Coordinate(out, e.position.y, cursor.position.y);
        }
        if (HasFinger(e.type)) Signed(out, e.finger);
        if (HasButton(e.type)) Varint(out, static_cast<uint64_t>(e.button));
        if (HasKey(e.type)) Varint(out, static_cast<uint64_t>(e.key));
    }
    cursor.frame = f;
    // Records what was written, which can differ from the frame's own mark when there was no show
    // to write.
    cursor.frame.adShow = show != nullptr;
}

std::string ReplayCodec::Seal(std::string payload, bool compress) {
    const uint64_t sum = Checksum(payload);
    // The checksum goes lowest byte first whatever the machine's byte order, and counts as part of
    // the payload from here on.
    for (int i = 0; i < 8; ++i) payload.push_back(static_cast<char>((sum >> (8 * i)) & 0xffu));
    std::string file = "OFRP";
#ifdef ORBFLING_HAVE_ZSTD
    if (compress) {
        file.push_back(static_cast<char>(kZstd));
        // This is the length before compression, checksum included; Decode compares it with the
        // size that the zstd frame declares.
        Varint(file, payload.size());
        const size_t head = file.size();
        // The buffer is made large enough for the worst case and cut to the real size once that is
        // known.
        file.resize(head + ZSTD_compressBound(payload.size()));
        const size_t n = ZSTD_compress(file.data() + head, file.size() - head, payload.data(),
                                       payload.size(), kZstdLevel);
        if (!ZSTD_isError(n)) {
            file.resize(head + n);
            return file;
        }
        // A failed compression is no error: the prefix is started over, which drops the zstd byte
        // and the length, and the payload is stored as it is.
        file = "OFRP";
    }
#else
    (void)compress;
#endif
    file.push_back(static_cast<char>(kStored));
    Varint(file, payload.size());
    file.append(payload);
    return file;
}

// [SECTION] Parsing

Expected<Replay> ReplayCodec::Parse(std::string_view payload) {
    // Without this test the subtraction below would wrap around for a payload shorter than its
    // checksum.
    if (payload.size() < 8) return Failure{"malformed: cut short before its checksum"};
    const std::string_view body = payload.substr(0, payload.size() - 8);
    uint64_t sum = 0;
    for (int i = 0; i < 8; ++i)
        sum |= static_cast<uint64_t>(static_cast<uint8_t>(payload[body.size() + i])) << (8 * i);
    if (sum != Checksum(body)) return Failure{"malformed: the checksum does not match"};

    Reader in(body);
    Replay r;
    const auto cut = [] { return Failure{"malformed: cut short in its header"}; };
    if (!in.U32(r.format)) return cut();
    // Format 1 carried only the run's own keys: a run whose start screen spent money or drew
    // from the save's other keys played differently again, so it is not played at all.
    if (r.format < Replay::kOldestFormat)
        return Failure{
            fmt::format("an older format {}, from before replays carried the save a "
                        "run starts from (this build reads {})",
                        r.format, Replay::kFormat)};
    if (r.format > Replay::kFormat)
        return Failure{
            fmt::format("unknown format {} (this build reads {})", r.format, Replay::kFormat)};
    if (!in.Text(r.build, Replay::kMaxText)) return cut();
    // Read at full width and narrowed after the range check, so that a large count cannot wrap
    // into a valid one.
    int64_t burstStart = 0, burstAdding = 0, loads = 0;
    uint64_t loadout = 0;
    // The chain stops at the first field that fails, and its order is the one WriteHeader uses.
    if (!in.Varint(r.contentHash) || !in.Varint(r.random.state) || !in.Varint(r.random.inc) ||
        !in.Real64(r.clock.time) || !in.Real64(r.clock.unscaledTime) ||
        !in.Varint(r.clock.frameCount) || !in.Real(r.clock.timeScale) ||
        !in.Real(r.clock.fixedDeltaTime) || !in.Real64(r.fixedRemainder) || !in.Real(r.xp) ||
        !in.Signed(burstStart) || !in.Signed(burstAdding) || !in.Varint(r.startFrame) ||
        !in.Signed(loads) || !in.Varint(loadout))
        return cut();
    // The conditions of the form !(x >= low) also refuse NaN, for which every ordering comparison
    // is false; the time scale uses plain comparisons and needs the isfinite before them.
    if (!std::isfinite(r.clock.time) || !std::isfinite(r.clock.unscaledTime) ||
        !std::isfinite(r.clock.timeScale) || r.clock.timeScale < 0.0f ||
        r.clock.timeScale > Time::kMaximumTimeScale || !(r.clock.fixedDeltaTime >= 0.0001f) ||
        !(r.clock.fixedDeltaTime <= 1.0f) || !(r.fixedRemainder >= 0.0) ||
        !(r.fixedRemainder <= 1.0) || !std::isfinite(r.xp))
        return Failure{
            "malformed: the clock or the class-wide values at the start are out of range"};
    if (burstStart < 0 || burstStart > INT32_MAX || burstAdding < 0 || burstAdding > INT32_MAX ||
        loads < 1 || loads > INT32_MAX)
        return Failure{"malformed: a count at the start is out of range"};
    r.burstStart = static_cast<int32_t>(burstStart);
    r.burstAdding = static_cast<int32_t>(burstAdding);
    r.startLoads = static_cast<int32_t>(loads);
    // Has to come before the resize, which would otherwise allocate whatever the file asks for.
    if (loadout > Replay::kMaxLoadout)
        return Failure{fmt::format("malformed: {} loadout keys, over the limit of {}", loadout,
                                   Replay::kMaxLoadout)};
    r.loadout.resize(loadout);
    for (LoadoutEntry& e : r.loadout) {
        uint64_t kind = 0;
        if (!in.Text(e.key, Replay::kMaxText) || !in.Varint(kind)) return cut();
        if (e.key.empty()) return Failure{"malformed: a loadout key with no name"};
        int64_t v = 0;
        switch (kind) {
            case static_cast<uint64_t>(ValueKind::Int):
                if (!in.Signed(v)) return cut();
                if (v < INT32_MIN || v > INT32_MAX)
                    return Failure{"malformed: loadout key \"" + e.key + "\" out of range"};
                e.kind = ValueKind::Int;
                e.intValue = static_cast<int32_t>(v);
                break;
            case static_cast<uint64_t>(ValueKind::Real):
                if (!in.Real(e.realValue)) return cut();
                if (!std::isfinite(e.realValue))
                    return Failure{"malformed: loadout key \"" + e.key + "\" is not a number"};
                e.kind = ValueKind::Real;
                break;
            case static_cast<uint64_t>(ValueKind::String):
                if (!in.Text(e.text, Replay::kMaxText)) return cut();
                e.kind = ValueKind::String;
                break;
            default:
                // The kind decides how the value is laid out, so with an unknown one there is no
                // telling where the next entry begins.
                return Failure{"malformed: loadout key \"" + e.key + "\" of an unknown kind"};
        }
    }
    int64_t w = 0, h = 0;
    uint64_t touch = 0;
    if (!in.Signed(w) || !in.Signed(h) || !in.Varint(touch)) return cut();
    if (!ScreenSide(w) || !ScreenSide(h) || touch > 1)
        return Failure{"malformed: the starting screen is out of range"};
    r.screenWidth = static_cast<int32_t>(w);
    r.screenHeight = static_cast<int32_t>(h);
    r.touchPath = touch == 1;
    if (r.format >= 2) {
        if (!in.Text(r.daily, Replay::kMaxText)) return cut();
        if (!r.daily.empty() && !DailyDay(r.daily))
            return Failure{"malformed: the daily run's day is not a YYYY-MM-DD"};
    }

    // The header must be complete by now: the cursor takes its screen, touch path and format from
    // it.
    Cursor cursor = Start(r);
    // A reference, so it follows the cursor when the end of the loop moves it to the frame just
    // read.
    const ReplayFrame& previous = cursor.frame;
    double seconds = 0.0;
    // The file holds no frame count; frames run to the end of the body.
    while (in.left() > 0) {
        if (r.frames.size() >= Replay::kMaxFrames)
            return Failure{fmt::format("over the cap: more than {} frames", Replay::kMaxFrames)};
        const size_t index = r.frames.size();
        const auto bad = [index](std::string_view what) {
            return Failure{fmt::format("malformed: frame {}: {}", index, what)};
        };
        uint64_t flags = 0;
        if (!in.Varint(flags)) return bad("cut short");
        const unsigned shift = CountShift(cursor.adShows);
        const uint64_t count = flags >> shift;
        // Tested at 64 bits, before the cast to 16 would turn 65536 into 0.
        if (count > Replay::kMaxEventsPerFrame)
            return bad(
                fmt::format("{} events, over the limit of {}", count, Replay::kMaxEventsPerFrame));
        // Starting from the previous frame carries over the delta time and the screen size; the
        // remaining fields are overwritten below.
        ReplayFrame f = previous;
        f.events = static_cast<uint16_t>(count);
        f.held = (flags & kHeld) != 0;
        f.adShow = cursor.adShows && (flags & kAdShow) != 0;
        f.touchPath = (flags & kTouchPath) != 0;
        if ((flags & kNewDelta) != 0 && !in.Real(f.delta)) return bad("cut short");
        // Negated so that NaN is caught as well; the message then tells the two apart.
        if (!(f.delta >= 0.0f))
            return bad(std::isnan(f.delta) ? "a delta time that is not a number"
                                           : "a negative delta time");
        if (f.delta > Time::kMaximumDeltaTime)
            return bad(fmt::format("a delta time of {} s, over the clock's cap", f.delta));
        if ((flags & kNewScreen) != 0) {
            if (!in.Signed(w) || !in.Signed(h)) return bad("cut short");
            if (!ScreenSide(w) || !ScreenSide(h)) return bad("a screen size out of range");
            f.screenWidth = static_cast<int32_t>(w);
            f.screenHeight = static_cast<int32_t>(h);
        }
        if (f.adShow) {
            ReplayAdShow show;
            int64_t number = 0;
            uint64_t skippable = 0;
            if (!in.Signed(number) || !in.Varint(skippable) || !in.Real(show.seconds))
                return bad("cut short");
            if (number < 1 || number > std::numeric_limits<int32_t>::max() || skippable > 1)
                return bad("an advertisement show out of range");
            if (!(show.seconds >= 0.0f && show.seconds <= kMaxAdSeconds))
                return bad("an advertisement show's length out of range");
            show.number = static_cast<int32_t>(number);
            show.skippable = skippable == 1;
            // Counted over the whole replay, not per frame, as a frame holds at most one show.
            if (r.adShows.size() >= Replay::kMaxAdShows)
                return Failure{fmt::format("over the cap: more than {} advertisement shows",
                                           Replay::kMaxAdShows)};
            r.adShows.push_back(show);
        }
        seconds += static_cast<double>(f.delta);
        // The frame cap above is still needed, since frames with a delta time of zero add nothing
        // to this sum.
        if (seconds > Replay::kMaxSeconds)
            return Failure{"over the cap: more than 60 minutes of play"};
        for (uint64_t i = 0; i < count; ++i) {
            InputEvent e;
            uint64_t type = 0;
            if (!in.Varint(type)) return bad("cut short");
            // Takes FocusLost for the highest type; a type numbered after it would be refused here
            // until this bound moves.
            if (type > static_cast<uint64_t>(InputEventType::FocusLost))
                return bad("an input event of an unknown type");
            e.type = static_cast<InputEventType>(type);
            if (HasPosition(e.type)) {
                if (!ReadCoordinate(in, e.position.x, cursor.position.x) ||
                    !ReadCoordinate(in, e.position.y, cursor.position.y))
                    return bad("a pointer position cut short or out of range");
                // A position stored as bits can be infinite or NaN, which ReadCoordinate lets
                // through.
                if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y))
                    return bad("a pointer position that is not a number");
            }
            if (HasFinger(e.type) && !in.Signed(e.finger)) return bad("cut short");
            uint64_t v = 0;
            if (HasButton(e.type)) {
                if (!in.Varint(v)) return bad("cut short");
                if (v > 7) return bad("a mouse button out of range");
                e.button = static_cast<int>(v);
            }
            if (HasKey(e.type)) {
                if (!in.Varint(v)) return bad("cut short");
                // Zero is refused along with anything from Key::Count up, so the cast below yields
                // a value inside the enumeration's range.
                if (v == 0 || v >= static_cast<uint64_t>(Key::Count)) return bad("an unknown key");
                e.key = static_cast<Key>(v);
            }
            if (r.events.size() >= Replay::kMaxEvents)
                return Failure{
                    fmt::format("over the cap: more than {} input events", Replay::kMaxEvents)};
            r.events.push_back(e);
        }
        // Added once its events are all in the flat list, so the frames' event counts sum to the
        // list's size, which Encode relies on when it walks the list by those counts.
        r.frames.push_back(f);
        cursor.frame = f;
    }
    return r;
}
