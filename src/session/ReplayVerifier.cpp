/*
 * Decides whether a submitted replay supports its claimed level by playing it again. The checks
 * that need only the decoded data come first, so a replay that fails one costs no simulation. The
 * run is then played through, and the level comes from the game's own state, not from the request.
 */
#include "session/ReplayVerifier.h"

#include <fmt/format.h>

#include "content/Content.h"
#include "session/Loadout.h"
#include "session/Replay.h"
#include "session/ReplayPlayer.h"

namespace {

VerifyResult Refused(std::string reason) {
    VerifyResult r;
    r.reason = std::move(reason);
    return r;
}

}  // namespace

ReplayVerifier::ReplayVerifier(std::shared_ptr<const Content> content)
    : content_(std::move(content)) {}

VerifyResult ReplayVerifier::Verify(const VerifyRequest& request) const {
    Expected<Replay> decoded = Replay::Decode(request.replay);
    if (!decoded) return Refused(decoded.error());
    const Replay& replay = *decoded;
    if (!Replay::KnownBuild(replay.build))
        return Refused(fmt::format("unknown build \"{}\"", replay.build));
    if (replay.contentHash != content_->hash)
        return Refused(fmt::format("unknown content {:016x}", replay.contentHash));
    if (const Status possible = Loadout::Check(replay.loadout, *content_, request.daily); !possible)
        return Refused("impossible loadout: " + possible.error());
    if (request.daily && replay.daily != request.day)
        return Refused(
            replay.daily.empty()
                ? fmt::format("not the daily run of {}: a free run", request.day)
                : fmt::format("not the daily run of {}: the run of {}", request.day, replay.daily));
    if (replay.frames.empty()) return Refused("malformed: no frame");

    ReplayPlayer player(replay, *content_);
    VerifyResult result;
    while (player.Step()) {
        // The game over has to fall on the last frame, where the recorder seals a run: in a replay
        // of 100 frames, one seen after frame 60 is refused.
        if (player.gameOver() && !player.finished())
            return Refused(fmt::format("the game was over at frame {} of {}", player.played(),
                                       replay.frames.size()));
    }
    result.frames = player.played();
    result.seconds = replay.Seconds();
    if (!player.gameOver())
        return Refused(fmt::format("no game over after its {} frames", player.played()));
    result.level = player.level();
    // A claim below the reached level passes: with 12 reached, a claim of 10 is verified and the
    // result still says 12, while 13 is refused.
    if (request.claimedLevel > result.level)
        return Refused(
            fmt::format("claimed level {}, reached level {}", request.claimedLevel, result.level));
    result.verified = true;
    return result;
}
