// Judges a submitted run by playing it again: the replay's bytes are read with every bound
// checked, its build and content must be the ones this verifier plays, its loadout one that
// the content allows, and played headless with no window, no sound and no save of its own it
// must end in a game over on its last frame at the level claimed, or higher.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct Content;

struct VerifyRequest {
    std::string_view replay;
    /// The level the player claims the run reached.
    int claimedLevel = 0;
    /// A daily board's run: no upgrade and no gadget.
    bool daily = false;
    /// With `daily`: the board's day ("YYYY-MM-DD"), which must be the day the run was played
    /// for, since the day's seed is what makes the board the same for everyone.
    std::string_view day{};
};

struct VerifyResult {
    bool verified = false;
    /// With `verified`: the level reached at the game over.
    int level = 0;
    /// Without it: why the run is refused, one line.
    std::string reason;
    /// Frames played and seconds of play (0 when refused before playing).
    uint64_t frames = 0;
    double seconds = 0.0;
};

class ReplayVerifier {
  public:
    /// Verifies runs of `content`, which the caller loaded from its folder (Content::Load)
    /// and knows as `content->hash`.
    explicit ReplayVerifier(std::shared_ptr<const Content> content);

    /// Not reentrant: one verification at a time per process, as the game's engine is one
    /// per process.
    VerifyResult Verify(const VerifyRequest& request) const;

  private:
    std::shared_ptr<const Content> content_;
};
