// The replay payload's pieces, written one at a time so a recording can stream its frames
// into a buffer as they are played (see Replay.h for the layout), and read back with every
// bound checked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Expected.h"
#include "session/Replay.h"

class ReplayCodec {
  public:
    ReplayCodec() = delete;

    /// Varints over a byte range; every read fails rather than run past the end.
    class Reader {
      public:
        explicit Reader(std::string_view bytes) : bytes_(bytes) {}
        bool Varint(uint64_t& out);
        bool U32(uint32_t& out);
        bool Signed(int64_t& out);
        bool Real(float& out);
        bool Real64(double& out);
        bool Text(std::string& out, size_t max);
        size_t left() const { return bytes_.size() - at_; }
        std::string_view Rest() const { return bytes_.substr(at_); }

      private:
        std::string_view bytes_;
        size_t at_ = 0;
    };

    static void Varint(std::string& out, uint64_t value);
    static void Signed(std::string& out, int64_t value);

    /// What the next frame is written against: the frame before it (the replay's starting
    /// screen and touch path for the first) and the last event's pointer position.
    struct Cursor {
        ReplayFrame frame;
        glm::vec2 position{0.0f};
        /// The replay's format: before 3, frames had no advertisement shows.
        bool adShows = true;
    };
    static Cursor Start(const Replay& replay);
    static void WriteHeader(std::string& out, const Replay& replay);
    /// Appends one frame, the advertisement show that began in it (`show`, or null: none,
    /// whatever `frame.adShow` says) and its `frame.events` events, and moves `cursor` past
    /// them. Allocates only when `out` must grow.
    static void WriteFrame(std::string& out, const ReplayFrame& frame, Cursor& cursor,
                           const InputEvent* events, const ReplayAdShow* show = nullptr);
    /// The file's bytes: magic, compression, length, then `payload` with its checksum.
    static std::string Seal(std::string payload, bool compress);
    /// A payload (checksum included) back to a replay, or why it is none.
    static Expected<Replay> Parse(std::string_view payload);

    static uint64_t Checksum(std::string_view bytes);
};
