/*
 * Fills the tunables in `content` section by section and reports numbers that fall outside their
 * range. Each block opens one section through `top`, reads its keys straight into the struct,
 * compares the values that depend on each other and closes the entry with Done(). Nothing returns
 * early or is rolled back, so after a failure the struct can hold a mix of values and the caller
 * has to ask the file whether it failed. The caps on bursts and orb copies come from the classes
 * that own them, which keeps one limit for both sides.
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
// Caps the ball and the orbs alike; their default radius of 0.25 is a fortieth of it.
constexpr double kMaxRadius = 10.0;
constexpr double kMaxMass = 1000.0;
constexpr double kMaxDrag = 1000.0;
constexpr double kMaxSpeed = 1000.0;
constexpr double kMaxMoney = 1e6;

// Shared by both particle templates, so a new key or range here applies to each. Size, scale and
// mass must be above zero, while a drag of zero is allowed. With the defaults a particle starts
// 4.5 × 0.015 = 0.0675 units wide and ends at 4.5 × 0.04 = 0.18.
void ReadParticle(ContentEntry e, ParticleTunables& p) {
    p.size = e.Real("size", RealRange::AboveUpTo(0.0, kMaxLength));
    p.scale = e.Real("scale", RealRange::AboveUpTo(0.0, kMaxLength));
    p.mass = e.Real("mass", RealRange::AboveUpTo(0.0, kMaxMass));
    p.linearDrag = e.Real("linearDrag", RealRange::Closed(0.0, kMaxDrag));
    e.Done();
}

}  // namespace

void TunablesReader::Read(ContentFile& f, Content& c) {
    Tunables& t = c.tunables;
    ContentEntry top(f, &f.root(), {});
    {
        ContentEntry e = top.Object("ball");
        t.ball.position = e.Vec2("position");
        t.ball.radius = e.Real("radius", RealRange::AboveUpTo(0.0, kMaxRadius));
        t.ball.mass = e.Real("mass", RealRange::AboveUpTo(0.0, kMaxMass));
        t.ball.linearDrag = e.Real("linearDrag", RealRange::Closed(0.0, kMaxDrag));
        t.ball.speed = e.Real("speed", RealRange::AboveUpTo(0.0, kMaxSpeed));
        e.Done();
    }
    {
        ContentEntry e = top.Object("time");
        // A time scale: 0 stands still and 1 is full speed, so aiming can slow the game but not
        // hurry it.
        t.time.SlowdownFactor = e.Real("SlowdownFactor", RealRange::Closed(0.0, 1.0));
        t.time.SlowdownLength = e.Real("SlowdownLength", RealRange::Closed(0.0, 60.0));
        // The lower bound keeps the step off zero and limits the work: 0.0001 already means 10,000
        // physics steps for one second of game time, 0.1 means ten.
        t.time.fixedDeltaTime = e.Real("fixedDeltaTime", RealRange::Closed(0.0001, 0.1));
        e.Done();
    }
    {
        ContentEntry e = top.Object("camera");
        t.camera.halfHeight = e.Real("halfHeight", RealRange::AboveUpTo(0.0, kMaxLength));
        t.camera.ZoomLength = e.Real("ZoomLength", RealRange::AboveUpTo(0.0, kMaxLength));
        t.camera.CamStartPoint = e.Vec2("CamStartPoint");
        t.camera.CustomizePan = e.Vec2("CustomizePan");
        {
            ContentEntry ahead = e.Object("lookAhead");
            auto& l = t.camera.lookAhead;
            l.seconds = ahead.Real("seconds", RealRange::Closed(0.0, 10.0));
            l.limit = ahead.Vec2("limit");
            const float most = static_cast<float>(kMaxLength);
            // Vec2 takes no range, so both axes are checked by hand. Written as a negated "all in
            // range", the test also rejects NaN, for which every comparison is false.
            if (!ahead.failed() &&
                !(l.limit.x >= 0.0f && l.limit.y >= 0.0f && l.limit.x <= most && l.limit.y <= most))
                ahead.Fail("limit", fmt::format("expected [x, y], each from 0 to {}", kMaxLength));
            l.smoothing = ahead.Real("smoothing", RealRange::Closed(0.0, 60.0));
            ahead.Done();
        }
        // CameraShake widens the view only while the next step stays below ZoomLength, so it needs
        // room above the resting half-height: 7 over 5 passes, 5 over 5 fails.
        if (!e.failed() && !(t.camera.ZoomLength > t.camera.halfHeight))
            e.Fail("ZoomLength",
                   fmt::format("expected a number above camera.halfHeight ({}), or aiming never "
                               "widens the view",
                               t.camera.halfHeight));
        e.Done();
    }
    {
        ContentEntry e = top.Object("burst");
        // The cap itself passes this range but then fails the comparison below, because
        // AddingAmount cannot go higher than the same cap.
        t.burst.startAmount =
            e.Int("startAmount", IntRange::Closed(0, CreateCubeParticle::kMaxAddingAmount));
        t.burst.AddingAmount =
            e.Int("AddingAmount", IntRange::Closed(1, CreateCubeParticle::kMaxAddingAmount));
        // AddingAmount is an exclusive bound, so equal numbers would leave nothing to draw from;
        // 10 and 20 give bursts of 10 to 19.
        if (!e.failed() && t.burst.AddingAmount <= t.burst.startAmount)
            e.Fail("AddingAmount", fmt::format("expected an integer above burst.startAmount ({})",
                                               t.burst.startAmount));
        e.Done();
    }
    {
        ContentEntry e = top.Object("orb");
        t.orb.LowAmount = e.Real("LowAmount", RealRange::Closed(0.0, kMaxMoney));
        t.orb.MinAmount = e.Real("MinAmount", RealRange::Closed(0.0, kMaxMoney));
        t.orb.MaxAmount = e.Real("MaxAmount", RealRange::Closed(0.0, kMaxMoney));
        t.orb.radius = e.Real("radius", RealRange::AboveUpTo(0.0, kMaxRadius));
        e.Done();
    }
    {
        ContentEntry e = top.Object("orbSpawner");
        t.orbSpawner.limits = ReaderHelpers::Limits(e, "limits");
        t.orbSpawner.numCopies =
            e.Int("numCopies", IntRange::Closed(0, CollectableSpawnManager::kMaxCopies));
        e.Done();
    }
    {
        ContentEntry e = top.Object("orbRegistry");
        t.orbRegistryLimits = ReaderHelpers::Limits(e, "limits");
        e.Done();
    }
    ReadParticle(top.Object("xpParticle"), t.xpParticle);
    ReadParticle(top.Object("deathParticle"), t.deathParticle);
    {
        ContentEntry e = top.Object("xpBar");
        // A bar is full at 1, so the default 0.005 takes about 200 particles per level and the
        // maximum of 1 fills it with a single one.
        t.xpBar.XpAmount = e.Real("XpAmount", RealRange::AboveUpTo(0.0, 1.0));
        t.xpBar.offset = e.Vec2("offset");
        t.xpBar.size = ReaderHelpers::Size(e, "size");
        e.Done();
    }
    {
        ContentEntry e = top.Object("rewards");
        // Zero is accepted and then pays the same as a draw that wins nothing.
        t.rewards.RewardAmount_1 = e.Real("RewardAmount_1", RealRange::Closed(0.0, kMaxMoney));
        t.rewards.RewardAmount_2 = e.Real("RewardAmount_2", RealRange::Closed(0.0, kMaxMoney));
        t.rewards.RewardAmount_3 = e.Real("RewardAmount_3", RealRange::Closed(0.0, kMaxMoney));
        t.rewards.RewardAmount_4 = e.Real("RewardAmount_4", RealRange::Closed(0.0, kMaxMoney));
        e.Done();
    }
    {
        ContentEntry e = top.Object("layers");
        t.layers.orbs = e.Int("orbs", IntRange::Closed(0, 31));
        t.layers.hazards = e.Int("hazards", IntRange::Closed(0, 31));
        t.layers.particles = e.Int("particles", IntRange::Closed(0, 31));
        // The combo finder searches the orbs' layer, so hazards placed there would turn up among
        // the orbs.
        if (!e.failed() && t.layers.hazards == t.layers.orbs)
            e.Fail("hazards", "expected a layer other than the orbs' own");
        // Queries skip the particles' layer, so orbs or hazards sharing it would no longer be
        // found. Each check blames the key read later, and the failed() test keeps a first problem
        // from causing a second report.
        if (!e.failed() &&
            (t.layers.particles == t.layers.orbs || t.layers.particles == t.layers.hazards))
            e.Fail("particles", "expected a layer other than the orbs' and the hazards'");
        t.layers.gadgets = e.Int("gadgets", IntRange::Closed(1, 31));
        // Gadgets meet the ball alone, a rule that cannot hold on a layer shared with any of the
        // other three.
        if (!e.failed() &&
            (t.layers.gadgets == t.layers.orbs || t.layers.gadgets == t.layers.hazards ||
             t.layers.gadgets == t.layers.particles))
            e.Fail("gadgets",
                   "expected a layer of their own, not the orbs', the hazards' or the "
                   "particles'");
        e.Done();
    }
    {
        ContentEntry e = top.Object("post");
        t.postWeight = e.Real("weight", RealRange::Closed(0.0, 1.0));
        e.Done();
    }
    top.Done();
}
