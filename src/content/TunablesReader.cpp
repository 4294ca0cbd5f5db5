#include "content/TunablesReader.h"

#include <fmt/format.h>

#include "content/Content.h"
#include "content/ContentEntry.h"
#include "content/ReaderHelpers.h"

namespace {

void ReadParticle(ContentEntry e, ParticleTunables& p) {
    p.size = e.Real("size", RealRange::Positive());
    p.scale = e.Real("scale", RealRange::Positive());
    p.mass = e.Real("mass", RealRange::Positive());
    p.linearDrag = e.Real("linearDrag", RealRange::NonNegative());
    e.Done();
}

}  // namespace

void TunablesReader::Read(ContentFile& f, Content& c) {
    Tunables& t = c.tunables;
    ContentEntry top(f, &f.root(), {});
    {
        ContentEntry e = top.Object("ball");
        t.ball.position = e.Vec2("position");
        t.ball.radius = e.Real("radius", RealRange::Positive());
        t.ball.mass = e.Real("mass", RealRange::Positive());
        t.ball.linearDrag = e.Real("linearDrag", RealRange::NonNegative());
        t.ball.speed = e.Real("speed", RealRange::Positive());
        e.Done();
    }
    {
        ContentEntry e = top.Object("time");
        t.time.SlowdownFactor = e.Real("SlowdownFactor", RealRange::Closed(0.0, 1.0));
        t.time.SlowdownLength = e.Real("SlowdownLength", RealRange::NonNegative());
        t.time.fixedDeltaTime = e.Real("fixedDeltaTime", RealRange::Closed(0.0001, 0.1));
        e.Done();
    }
    {
        ContentEntry e = top.Object("camera");
        t.camera.halfHeight = e.Real("halfHeight", RealRange::Positive());
        t.camera.ZoomLength = e.Real("ZoomLength", RealRange::Positive());
        t.camera.CamStartPoint = e.Vec2("CamStartPoint");
        if (!e.failed() && !(t.camera.ZoomLength > t.camera.halfHeight))
            e.Fail("ZoomLength",
                   fmt::format("expected a number above camera.halfHeight ({}), or aiming never "
                               "widens the view",
                               t.camera.halfHeight));
        e.Done();
    }
    {
        ContentEntry e = top.Object("burst");
        t.burst.startAmount = e.Int("startAmount", IntRange::NonNegative());
        t.burst.AddingAmount = e.Int("AddingAmount", IntRange::Positive());
        if (!e.failed() && t.burst.AddingAmount <= t.burst.startAmount)
            e.Fail("AddingAmount", fmt::format("expected an integer above burst.startAmount ({})",
                                               t.burst.startAmount));
        e.Done();
    }
    {
        ContentEntry e = top.Object("orb");
        t.orb.LowAmount = e.Real("LowAmount", RealRange::NonNegative());
        t.orb.MinAmount = e.Real("MinAmount", RealRange::NonNegative());
        t.orb.MaxAmount = e.Real("MaxAmount", RealRange::NonNegative());
        t.orb.radius = e.Real("radius", RealRange::Positive());
        e.Done();
    }
    {
        ContentEntry e = top.Object("orbSpawner");
        t.orbSpawner.limits = ReaderHelpers::Limits(e, "limits");
        t.orbSpawner.numCopies = e.Int("numCopies", IntRange::NonNegative());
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
        t.xpBar.XpAmount = e.Real("XpAmount", RealRange::AboveUpTo(0.0, 1.0));
        t.xpBar.offset = e.Vec2("offset");
        t.xpBar.size = ReaderHelpers::Size(e, "size");
        e.Done();
    }
    {
        ContentEntry e = top.Object("rewards");
        t.rewards.RewardAmount_1 = e.Real("RewardAmount_1", RealRange::NonNegative());
        t.rewards.RewardAmount_2 = e.Real("RewardAmount_2", RealRange::NonNegative());
        t.rewards.RewardAmount_3 = e.Real("RewardAmount_3", RealRange::NonNegative());
        t.rewards.RewardAmount_4 = e.Real("RewardAmount_4", RealRange::NonNegative());
        e.Done();
    }
    {
        ContentEntry e = top.Object("layers");
        t.layers.orbs = e.Int("orbs", IntRange::Closed(0, 31));
        t.layers.hazards = e.Int("hazards", IntRange::Closed(0, 31));
        t.layers.particles = e.Int("particles", IntRange::Closed(0, 31));
        if (!e.failed() && t.layers.hazards == t.layers.orbs)
            e.Fail("hazards", "expected a layer other than the orbs' own");
        if (!e.failed() &&
            (t.layers.particles == t.layers.orbs || t.layers.particles == t.layers.hazards))
            e.Fail("particles", "expected a layer other than the orbs' and the hazards'");
        e.Done();
    }
    {
        ContentEntry e = top.Object("post");
        t.postWeight = e.Real("weight", RealRange::Closed(0.0, 1.0));
        e.Done();
    }
    top.Done();
}
