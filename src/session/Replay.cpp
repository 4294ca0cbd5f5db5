#include "session/Replay.h"

#include <fmt/format.h>

#ifdef ORBFLING_HAVE_ZSTD
#include <zstd.h>
#endif

#include "session/ReplayCodec.h"

#ifndef ORBFLING_VERSION
#define ORBFLING_VERSION "dev"
#endif

namespace {

constexpr std::string_view kMagic = "OFRP";
constexpr uint8_t kStored = 0;
constexpr uint8_t kZstd = 1;

#if defined(__EMSCRIPTEN__)
#define ORBFLING_TARGET "wasm32-emscripten"
#elif defined(__x86_64__)
#define ORBFLING_TARGET "x86_64"
#elif defined(__aarch64__)
#define ORBFLING_TARGET "aarch64"
#else
#define ORBFLING_TARGET "other"
#endif

#if defined(__clang__)
#define ORBFLING_COMPILER "clang " __clang_version__
#elif defined(__GNUC__)
#define ORBFLING_COMPILER "g++ " __VERSION__
#else
#define ORBFLING_COMPILER "unknown"
#endif

struct Sibling {
    std::string_view compiler;
    std::string_view target;
};

// The compilers and targets whose runs agree to the bit (the ReplayAgreement tests, run on both).
// A new compiler joins only once those tests pass on it and on every other build here.
constexpr Sibling kSiblings[] = {
    {"g++ 12.2.0", "x86_64"},
    {"clang 14.0.6 ", "wasm32-emscripten"},
};

std::string BuildOf(std::string_view compiler, std::string_view target) {
    return fmt::format("orbfling {} ({}, {})", ORBFLING_VERSION, compiler, target);
}

}  // namespace

std::string_view Replay::ThisBuild() {
#ifdef ORBFLING_STABLE_BOX2D
    static const std::string build = BuildOf(ORBFLING_COMPILER, ORBFLING_TARGET);
#else
    // The installed Box2D turns bodies with the C library's sine and cosine, which part from
    // ours in the last bit: its runs agree only with builds that link it too, so they must not
    // pass for the source-built ones with the same compiler.
    static const std::string build =
        BuildOf(ORBFLING_COMPILER, ORBFLING_TARGET ", the installed Box2D");
#endif
    return build;
}

bool Replay::KnownBuild(std::string_view build) {
    if (build == ThisBuild()) return true;
#ifdef ORBFLING_STABLE_BOX2D
    bool sibling = false;
    for (const Sibling& s : kSiblings)
        sibling = sibling || BuildOf(s.compiler, s.target) == ThisBuild();
    if (!sibling) return false;
    for (const Sibling& s : kSiblings)
        if (BuildOf(s.compiler, s.target) == build) return true;
#endif
    return false;
}

bool Replay::CanCompress() {
#ifdef ORBFLING_HAVE_ZSTD
    return true;
#else
    return false;
#endif
}

double Replay::Seconds() const {
    double seconds = 0.0;
    for (const ReplayFrame& f : frames) seconds += static_cast<double>(f.delta);
    return seconds;
}

std::string Replay::Encode(bool compress) const {
    std::string raw;
    ReplayCodec::WriteHeader(raw, *this);
    ReplayCodec::Cursor cursor = ReplayCodec::Start(*this);
    size_t next = 0, nextShow = 0;
    for (const ReplayFrame& f : frames) {
        // A replay made in code may mark more shows than it holds: the rest are written as none.
        const ReplayAdShow* show =
            f.adShow && nextShow < adShows.size() ? &adShows[nextShow++] : nullptr;
        ReplayCodec::WriteFrame(raw, f, cursor, events.data() + next, show);
        next += f.events;
    }
    return ReplayCodec::Seal(raw, compress);
}

Expected<Replay> Replay::Decode(std::string_view bytes) {
    if (bytes.size() < kMagic.size() + 2 || bytes.substr(0, kMagic.size()) != kMagic)
        return Failure{"not a replay (no \"OFRP\" at the start)"};
    const auto compression = static_cast<uint8_t>(bytes[kMagic.size()]);
    ReplayCodec::Reader head(bytes.substr(kMagic.size() + 1));
    uint64_t length = 0;
    if (!head.Varint(length)) return Failure{"malformed: the payload's length is cut short"};
    if (length > kMaxPayload)
        return Failure{fmt::format("malformed: a payload of {} bytes, over the limit of {}", length,
                                   kMaxPayload)};
    const std::string_view body = head.Rest();
    std::string payload;
    if (compression == kStored) {
        if (body.size() != length)
            return Failure{fmt::format("malformed: {} bytes of payload where {} were announced",
                                       body.size(), length)};
        payload.assign(body);
    } else if (compression == kZstd) {
#ifdef ORBFLING_HAVE_ZSTD
        const unsigned long long declared = ZSTD_getFrameContentSize(body.data(), body.size());
        if (declared != length)
            return Failure{"malformed: the compressed payload does not hold the announced length"};
        payload.resize(length);
        const size_t got =
            ZSTD_decompress(payload.data(), payload.size(), body.data(), body.size());
        if (ZSTD_isError(got) || got != length)
            return Failure{"malformed: the compressed payload does not decompress"};
#else
        return Failure{"this build reads no compressed replays"};
#endif
    } else {
        return Failure{fmt::format("malformed: unknown compression {}", compression)};
    }
    return ReplayCodec::Parse(payload);
}
