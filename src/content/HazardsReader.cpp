#include "content/HazardsReader.h"

#include "content/Content.h"
#include "content/ContentEntry.h"
#include "content/ReaderHelpers.h"
#include "orbs/CollectableSpawnManager.h"

namespace {

// Sizes and reaches of hazards, in world units: past these, a hazard covers the whole field.
constexpr double kMaxRadius = 10.0;
constexpr double kMaxReach = 100.0;

GadgetSpawnerTunables ReadGadgetSpawner(ContentEntry e) {
    GadgetSpawnerTunables s;
    s.limits = ReaderHelpers::Limits(e, "limits");
    s.numCopies = e.Int("numCopies", IntRange::Closed(0, CollectableSpawnManager::kMaxCopies));
    s.radius = e.Real("radius", RealRange::AboveUpTo(0.0, kMaxRadius));
    e.Done();
    return s;
}

}  // namespace

void HazardsReader::Read(ContentFile& f, Content& c) {
    HazardLayout& h = c.hazards;
    ContentEntry top(f, &f.root(), {});
    for (ContentEntry& e : top.Entries("deathBorders", "death area", "")) {
        DeathArea a;
        a.position = e.Vec2("position");
        a.size = ReaderHelpers::Size(e, "size");
        e.Done();
        h.deathBorders.push_back(a);
    }
    if (!f.failed() && h.deathBorders.empty())
        top.Fail("deathBorders", "expected at least one \"Death\" area, or no run could end");
    for (ContentEntry& e : top.Entries("blackHoles", "black hole", "")) {
        BlackholePlacement b;
        b.position = e.Vec2("position");
        b.FastRadius = e.Real("FastRadius", RealRange::AboveUpTo(0.0, kMaxReach));
        b.coreRadius =
            e.Real("coreRadius", RealRange::Closed(0.0, static_cast<double>(b.FastRadius)));
        e.Done();
        h.blackHoles.push_back(b);
    }
    for (ContentEntry& e : top.Entries("missileLaunchers", "missile launcher", "")) {
        MissileLauncherPlacement m;
        m.position = e.Vec2("position");
        // Counted down by 1 and compared with 0 exactly, so it must be whole.
        m.MissleCounter = static_cast<float>(e.Int("MissleCounter", IntRange::Closed(0, 1000)));
        m.Timer = e.Real("Timer", RealRange::Closed(0.01, 3600.0));
        m.Radius = e.Real("Radius", RealRange::AboveUpTo(0.0, kMaxReach));
        m.spawnOffset = e.Vec2("spawnOffset");
        e.Done();
        h.missileLaunchers.push_back(m);
    }
    {
        ContentEntry e = top.Object("missile");
        h.missile.TrackPlayer = e.Bool("TrackPlayer");
        h.missile.Radius = e.Real("Radius", RealRange::AboveUpTo(0.0, kMaxReach));
        h.missile.speed = e.Real("speed", RealRange::AboveUpTo(0.0, 1000.0));
        h.missile.radius = e.Real("radius", RealRange::AboveUpTo(0.0, kMaxRadius));
        e.Done();
    }
    for (ContentEntry& e : top.Entries("triangles", "triangle", "")) {
        TrianglePlacement t;
        t.position = e.Vec2("position");
        t.size = e.Real("size", RealRange::AboveUpTo(0.0, kMaxReach));
        t.XRotateSpeed = e.Real("XRotateSpeed", RealRange::Closed(-90.0, 90.0));
        t.YRotateSpeed = e.Real("YRotateSpeed", RealRange::Closed(-90.0, 90.0));
        t.ZRotateSpeed = e.Real("ZRotateSpeed", RealRange::Closed(-90.0, 90.0));
        e.Done();
        h.triangles.push_back(t);
    }
    h.teleportPads = ReadGadgetSpawner(top.Object("teleportPads"));
    h.nebulaLaunchers = ReadGadgetSpawner(top.Object("nebulaLaunchers"));
    top.Done();
}
