/*
 * Fills `content.tunables` section by section and checks the numbers as they come in. Read wraps
 * the root object in an entry and passes each named child to a small function, which writes the
 * matching part of Tunables and ends with Done on its own entry. Rules that compare several
 * numbers run only while the entry has not failed, so a value already refused does not raise a
 * second complaint. Values are stored as they are read, so a failed load can leave the tunables
 * partly overwritten.
 */
#include "content/TunablesReader.h"

#include <fmt/format.h>

#include "content/Content.h"
#include "content/ContentEntry.h"
#include "content/ReaderHelpers.h"
#include "orbs/CollectableSpawnManager.h"
#include "orbs/CreateCubeParticle.h"

namespace {

// What a field of play can sensibly hold, in world units, kilograms, seconds and dollars: a
// value past these is a typing slip (an extra zero or three), and the game would not play.
constexpr double kMaxLength = 1000.0;
constexpr double kMaxRadius = 10.0;
constexpr double kMaxMass = 1000.0;
constexpr double kMaxDrag = 1000.0;
constexpr double kMaxSpeed = 1000.0;
constexpr double kMaxMoney = 1e6;
// Below this a body has no area the physics can touch and no pixel on the screen.
constexpr double kMinRadius = 0.01;

void ReadBall(ContentEntry e, Tunables::Ball& b) {
    b.position = e.Vec2("position");
    b.radius = e.Real("radius", RealRange::Closed(kMinRadius, kMaxRadius));
    // Zero is shut out for mass and speed but allowed for drag, whose default is 0.
    b.mass = e.Real("mass", RealRange::AboveUpTo(0.0, kMaxMass));
    b.linearDrag = e.Real("linearDrag", RealRange::Closed(0.0, kMaxDrag));
    b.speed = e.Real("speed", RealRange::AboveUpTo(0.0, kMaxSpeed));
    e.Done();
}

void ReadTime(ContentEntry e, Tunables::Time& t) {
    // This is the time scale while aiming, so 1 leaves time at full speed and nothing above it is
    // accepted.
    t.SlowdownFactor = e.Real("SlowdownFactor", RealRange::Closed(0.0, 1.0));
    t.SlowdownLength = e.Real("SlowdownLength", RealRange::Closed(0.0, 60.0));
    // The lower bound keeps the physics step above zero. The range runs from 10 to 10000 steps per
    // second of game time, and the default 0.02 gives 50.
    t.fixedDeltaTime = e.Real("fixedDeltaTime", RealRange::Closed(0.0001, 0.1));
    e.Done();
}

void ReadLookAhead(ContentEntry ahead, Tunables::Camera::LookAhead& l) {
    l.seconds = ahead.Real("seconds", RealRange::Closed(0.0, 10.0));
    l.limit = ahead.Vec2("limit");
    const float most = static_cast<float>(kMaxLength);
    // Vec2 takes no range here, so both axes are checked by hand. The test asks for "in range" and
    // negates it, which also refuses NaN, since every comparison with NaN is false. [0.5, 1.2]
    // passes, while [-0.1, 1.2] fails on x.
    if (!ahead.failed() &&
        !(l.limit.x >= 0.0f && l.limit.y >= 0.0f && l.limit.x <= most && l.limit.y <= most))
        ahead.Fail("limit", fmt::format("expected [x, y], each from 0 to {}", kMaxLength));
    l.smoothing = ahead.Real("smoothing", RealRange::Closed(0.0, 60.0));
    ahead.Done();
}

void ReadCamera(ContentEntry e, Tunables::Camera& c) {
    c.halfHeight = e.Real("halfHeight", RealRange::AboveUpTo(0.0, kMaxLength));
    c.ZoomLength = e.Real("ZoomLength", RealRange::AboveUpTo(0.0, kMaxLength));
    c.CamStartPoint = e.Vec2("CamStartPoint");
    c.CustomizePan = e.Vec2("CustomizePan");
    ReadLookAhead(e.Object("lookAhead"), c.lookAhead);
    // Both heights must be read before they can be compared. Equal values are refused too: with
    // halfHeight 5, a ZoomLength of 5 fails and 7 passes.
    if (!e.failed() && !(c.ZoomLength > c.halfHeight))
        e.Fail("ZoomLength",
               fmt::format("expected a number above camera.halfHeight ({}), or aiming never "
                           "widens the view",
                           c.halfHeight));
    e.Done();
}

void ReadBurst(ContentEntry e, Tunables::Burst& b) {
    // The limit is the constant GameManager also clamps the saved upgrade to, so the file and the
    // save share one ceiling.
    b.startAmount = e.Int("startAmount", IntRange::Closed(0, CreateCubeParticle::kMaxAddingAmount));
    b.AddingAmount =
        e.Int("AddingAmount", IntRange::Closed(1, CreateCubeParticle::kMaxAddingAmount));
    // The upper bound of the draw is exclusive, so it has to lie above the lower one: 10 and 20
    // draw 10 to 19, while 10 and 10 would leave nothing to draw. A startAmount equal to
    // kMaxAddingAmount therefore fails whatever AddingAmount is.
    if (!e.failed() && b.AddingAmount <= b.startAmount)
        e.Fail("AddingAmount",
               fmt::format("expected an integer above burst.startAmount ({})", b.startAmount));
    e.Done();
}

void ReadOrb(ContentEntry e, Tunables::Orb& o) {
    o.LowAmount = e.Real("LowAmount", RealRange::Closed(0.0, kMaxMoney));
    o.MinAmount = e.Real("MinAmount", RealRange::Closed(0.0, kMaxMoney));
    o.MaxAmount = e.Real("MaxAmount", RealRange::Closed(0.0, kMaxMoney));
    o.radius = e.Real("radius", RealRange::Closed(kMinRadius, kMaxRadius));
    e.Done();
}

void ReadOrbSpawner(ContentEntry e, SpawnerTunables& s) {
    s.limits = ReaderHelpers::Limits(e, "limits");
    // Zero copies is a valid setting. The upper limit is the spawner's own constant, so raising it
    // there raises it here as well.
    s.numCopies = e.Int("numCopies", IntRange::Closed(0, CollectableSpawnManager::kMaxCopies));
    e.Done();
}

void ReadOrbRegistry(ContentEntry e, glm::vec2& limits) {
    limits = ReaderHelpers::Limits(e, "limits");
    e.Done();
}

// Serves both the orb particles and the death burst, so a range changed here changes for both.
void ReadParticle(ContentEntry e, ParticleTunables& p) {
    p.size = e.Real("size", RealRange::AboveUpTo(0.0, kMaxLength));
    p.scale = e.Real("scale", RealRange::AboveUpTo(0.0, kMaxLength));
    p.mass = e.Real("mass", RealRange::AboveUpTo(0.0, kMaxMass));
    p.linearDrag = e.Real("linearDrag", RealRange::Closed(0.0, kMaxDrag));
    e.Done();
}

void ReadXpBar(ContentEntry e, Tunables::XpBar& x) {
    // A full bar is 1, so one particle can fill it at most, and zero is refused because the bar
    // would never fill. At the default 0.005 a level takes about 200 particles.
    x.XpAmount = e.Real("XpAmount", RealRange::AboveUpTo(0.0, 1.0));
    x.offset = e.Vec2("offset");
    x.size = ReaderHelpers::Size(e, "size");
    e.Done();
}

void ReadRewards(ContentEntry e, Tunables::Rewards& r) {
    r.RewardAmount_1 = e.Real("RewardAmount_1", RealRange::Closed(0.0, kMaxMoney));
    r.RewardAmount_2 = e.Real("RewardAmount_2", RealRange::Closed(0.0, kMaxMoney));
    r.RewardAmount_3 = e.Real("RewardAmount_3", RealRange::Closed(0.0, kMaxMoney));
    r.RewardAmount_4 = e.Real("RewardAmount_4", RealRange::Closed(0.0, kMaxMoney));
    e.Done();
}

void ReadLayers(ContentEntry e, Tunables::Layers& l) {
    l.orbs = e.Int("orbs", IntRange::Closed(0, 31));
    l.hazards = e.Int("hazards", IntRange::Closed(0, 31));
    l.particles = e.Int("particles", IntRange::Closed(0, 31));
    // Each layer is compared with those read before it, so once the last check passes all four
    // differ. The defaults 8, 9, 2 and 10 pass; gadgets on 9 would clash with the hazards.
    if (!e.failed() && l.hazards == l.orbs)
        e.Fail("hazards", "expected a layer other than the orbs' own");
    if (!e.failed() && (l.particles == l.orbs || l.particles == l.hazards))
        e.Fail("particles", "expected a layer other than the orbs' and the hazards'");
    l.gadgets = e.Int("gadgets", IntRange::Closed(1, 31));
    if (!e.failed() && (l.gadgets == l.orbs || l.gadgets == l.hazards || l.gadgets == l.particles))
        e.Fail("gadgets",
               "expected a layer of their own, not the orbs', the hazards' or the "
               "particles'");
    e.Done();
}

void ReadPost(ContentEntry e, float& weight) {
    weight = e.Real("weight", RealRange::Closed(0.0, 1.0));
    e.Done();
}

}  // namespace

void TunablesReader::Read(ContentFile& f, Content& c) {
    Tunables& t = c.tunables;
    // The sections below are all children of this entry, and its own Done comes after the last of
    // them has been asked for.
    ContentEntry top(f, &f.root(), {});
    ReadBall(top.Object("ball"), t.ball);
    ReadTime(top.Object("time"), t.time);
    ReadCamera(top.Object("camera"), t.camera);
    ReadBurst(top.Object("burst"), t.burst);
    ReadOrb(top.Object("orb"), t.orb);
    ReadOrbSpawner(top.Object("orbSpawner"), t.orbSpawner);
    ReadOrbRegistry(top.Object("orbRegistry"), t.orbRegistryLimits);
    ReadParticle(top.Object("xpParticle"), t.xpParticle);
    ReadParticle(top.Object("deathParticle"), t.deathParticle);
    ReadXpBar(top.Object("xpBar"), t.xpBar);
    ReadRewards(top.Object("rewards"), t.rewards);
    ReadLayers(top.Object("layers"), t.layers);
    ReadPost(top.Object("post"), t.postWeight);
    top.Done();
}
