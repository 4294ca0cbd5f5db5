/*
 * Fills `c.hazards` from the top object, range-checking values as they are read. The order of the
 * steps matters: the death borders come first because the rectangle they enclose bounds where
 * black holes, launchers and triangles may stand. Those three lists must in turn be full before
 * the level bands, whose counts are capped by the list sizes. The spacing check then compares the
 * placed hazards with one another, and the gadget spawners are read last.
 */
#include "content/HazardsReader.h"

#include <fmt/format.h>

#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/ContentEntry.h"
#include "content/ReaderHelpers.h"
#include "orbs/CollectableSpawnManager.h"

namespace {

// Sizes and reaches of hazards, in world units: past these, a hazard covers the whole field.
constexpr double kMaxRadius = 10.0;
constexpr double kMaxReach = 100.0;
// Below this a body has no area the physics can touch and no pixel on the screen.
constexpr double kMinSize = 0.01;
// The death borders stand within this of the origin: a border 1e30 wide would end every run at
// once, and the field's own numbers lose their precision far out.
constexpr float kMaxBorder = 1000.0f;

/// The rectangle the death borders enclose (their outer edges).
struct FieldBox {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    // Points on the edge count as inside.
    bool Holds(glm::vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// Needs at least one border. The box grows from the first border's centre and not from zero, so a
// field away from the origin is not stretched to reach it. Two borders 2 wide, centred at x = 10
// and x = 30, give x from 9 to 31.
FieldBox Enclosed(const std::vector<DeathArea>& borders) {
    FieldBox box{borders.front().position, borders.front().position};
    for (const DeathArea& a : borders) {
        box.min = glm::min(box.min, a.position - a.size * 0.5f);
        box.max = glm::max(box.max, a.position + a.size * 0.5f);
    }
    return box;
}

// A hazard placed outside the field's borders could never be met, or, far enough out, makes a
// run that never ends.
glm::vec2 Placement(ContentEntry& e, const FieldBox& field) {
    const glm::vec2 p = e.Vec2("position");
    // Judged only while nothing has failed, so a position that could not be read is not also
    // reported as outside the field.
    if (!e.failed() && !field.Holds(p))
        e.Fail("position", fmt::format("expected a point inside the field's death borders, x from "
                                       "{:g} to {:g} and y from {:g} to {:g}",
                                       field.min.x, field.max.x, field.min.y, field.max.y));
    return p;
}

// Takes the entry by value so that `Read` can pass the result of `top.Object` straight in.
GadgetSpawnerTunables ReadGadgetSpawner(ContentEntry e) {
    GadgetSpawnerTunables s;
    s.limits = ReaderHelpers::Limits(e, "limits");
    s.numCopies = e.Int("numCopies", IntRange::Closed(0, CollectableSpawnManager::kMaxCopies));
    s.radius = e.Real("radius", RealRange::Closed(kMinSize, kMaxRadius));
    e.Done();
    return s;
}

// The field grows with the level: each band starts higher and keeps what the one before had.
void ReadBands(ContentEntry& top, HazardLayout& h) {
    for (ContentEntry& e : top.Entries("levelBands", "level band", "")) {
        HazardBand b;
        // Points into the vector that the `push_back` below may reallocate, so it is fetched anew
        // for each band and not used after that call.
        const HazardBand* before = h.levelBands.empty() ? nullptr : &h.levelBands.back();
        // The first band must be level 1 and each later one strictly higher: after a band at level
        // 5 the next may start at 6 at the earliest. `HazardLayout::FromLevel` returns the first
        // band that counts a hazard, so it relies on this order.
        b.fromLevel = before ? e.Int("fromLevel", IntRange::Closed(before->fromLevel + 1, 1 << 20))
                             : e.Int("fromLevel", IntRange::Closed(1, 1));
        // The band before sets the floor and the number of hazards placed sets the ceiling. With 4
        // black holes placed and 2 in the previous band, this band may say 2 to 4, so no band
        // counts a hazard that has no placement.
        auto count = [&](const char* field, size_t placed, int previous) {
            return e.Int(field, IntRange::Closed(previous, static_cast<long long>(placed)));
        };
        b.blackHoles = count("blackHoles", h.blackHoles.size(), before ? before->blackHoles : 0);
        b.missileLaunchers = count("missileLaunchers", h.missileLaunchers.size(),
                                   before ? before->missileLaunchers : 0);
        b.triangles = count("triangles", h.triangles.size(), before ? before->triangles : 0);
        e.Done();
        h.levelBands.push_back(b);
    }
    if (!top.failed() && h.levelBands.empty())
        top.Fail("levelBands", "expected at least the band of level 1");
}

/// A hazard as the spacing rule sees it.
struct Spot {
    // Kind and number, counted from 1, used in the message for either side of a clash.
    std::string label;
    glm::vec2 position;
    float extent;
};

// No two hazards on top of each other: a triangle in a launcher, a hole over a hole.
void CheckSpacing(ContentEntry& top, const HazardLayout& h) {
    if (top.failed()) return;
    // All three kinds share one list, so a triangle is compared with a launcher just as with
    // another triangle. Level bands play no part: hazards that come in at different levels must be
    // apart too.
    std::vector<Spot> spots;
    for (size_t i = 0; i < h.blackHoles.size(); ++i)
        spots.push_back({fmt::format("black hole #{}", i + 1), h.blackHoles[i].position,
                         h.blackHoles[i].extent()});
    for (size_t i = 0; i < h.missileLaunchers.size(); ++i)
        spots.push_back({fmt::format("missile launcher #{}", i + 1), h.missileLaunchers[i].position,
                         h.missileLaunchers[i].extent()});
    for (size_t i = 0; i < h.triangles.size(); ++i)
        spots.push_back(
            {fmt::format("triangle #{}", i + 1), h.triangles[i].position, h.triangles[i].extent()});
    // Taking only `j < i` visits each pair once and puts the problem on the one later in the list.
    // Touching is allowed: extents 2 and 3 pass at a distance of 5 and fail at 4.9.
    for (size_t i = 0; i < spots.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (glm::length(spots[i].position - spots[j].position) <
                spots[i].extent + spots[j].extent) {
                top.file().Fail(spots[i].label, "position",
                                fmt::format("overlaps {}: hazards may not stand on each other",
                                            spots[j].label));
                return;
            }
}

}  // namespace

void HazardsReader::Read(ContentFile& f, Content& c) {
    // The lists are appended to and not cleared here, so they must arrive empty; a second read
    // into the same content would place each hazard twice.
    HazardLayout& h = c.hazards;
    ContentEntry top(f, &f.root(), {});
    for (ContentEntry& e : top.Entries("deathBorders", "death area", "")) {
        DeathArea a;
        a.position = e.Vec2("position");
        if (!e.failed() &&
            (std::fabs(a.position.x) > kMaxBorder || std::fabs(a.position.y) > kMaxBorder))
            e.Fail("position", fmt::format("expected x and y from -{0:g} to {0:g}", kMaxBorder));
        a.size = ReaderHelpers::Size(e, "size");
        // `Size` has only asked for positive sides; this adds the floor and the ceiling. The
        // ceiling of 2000 lets a single area centred on the origin span -1000 to 1000. The negated
        // form also refuses a NaN.
        if (!e.failed() && !(a.size.x >= static_cast<float>(kMinSize) &&
                             a.size.y >= static_cast<float>(kMinSize) &&
                             a.size.x <= 2.0f * kMaxBorder && a.size.y <= 2.0f * kMaxBorder))
            e.Fail("size", fmt::format("expected a width and a height from {:g} to {:g}", kMinSize,
                                       2.0f * kMaxBorder));
        e.Done();
        h.deathBorders.push_back(a);
    }
    if (!f.failed() && h.deathBorders.empty())
        top.Fail("deathBorders", "expected at least one \"Death\" area, or no run could end");
    // `Enclosed` may not see an empty list, so the zero box stands in; a failure has been recorded
    // by then.
    const FieldBox field = h.deathBorders.empty() ? FieldBox{} : Enclosed(h.deathBorders);
    for (ContentEntry& e : top.Entries("blackHoles", "black hole", "")) {
        BlackholePlacement b;
        b.position = Placement(e, field);
        b.FastRadius = e.Real("FastRadius", RealRange::Closed(kMinSize, kMaxReach));
        // The core may not be wider than the pull, so `FastRadius` has to be read first: a pull of
        // 5 allows a core from 0 to 5.
        b.coreRadius =
            e.Real("coreRadius", RealRange::Closed(0.0, static_cast<double>(b.FastRadius)));
        e.Done();
        h.blackHoles.push_back(b);
    }
    for (ContentEntry& e : top.Entries("missileLaunchers", "missile launcher", "")) {
        MissileLauncherPlacement m;
        m.position = Placement(e, field);
        // Counted down by 1 and compared with 0 exactly, so it must be whole.
        m.MissleCounter = static_cast<float>(e.Int("MissleCounter", IntRange::Closed(0, 1000)));
        m.Timer = e.Real("Timer", RealRange::Closed(0.01, 3600.0));
        m.Radius = e.Real("Radius", RealRange::Closed(kMinSize, kMaxReach));
        m.spawnOffset = e.Vec2("spawnOffset");
        // The length is limited, not each coordinate: (60, 80) is exactly 100 long and passes,
        // (80, 80) is about 113 and fails.
        if (!e.failed() && glm::length(m.spawnOffset) > static_cast<float>(kMaxReach))
            e.Fail("spawnOffset", fmt::format("expected an offset of at most {:g}", kMaxReach));
        // Differs from `Radius` above only in case: this is the body that the spacing check uses,
        // that one the firing distance.
        m.radius = e.Real("radius", RealRange::Closed(kMinSize, kMaxRadius));
        e.Done();
        h.missileLaunchers.push_back(m);
    }
    {
        ContentEntry e = top.Object("missile");
        h.missile.TrackPlayer = e.Bool("TrackPlayer");
        h.missile.Radius = e.Real("Radius", RealRange::Closed(kMinSize, kMaxReach));
        h.missile.speed = e.Real("speed", RealRange::AboveUpTo(0.0, 1000.0));
        h.missile.radius = e.Real("radius", RealRange::Closed(kMinSize, kMaxRadius));
        e.Done();
    }
    for (ContentEntry& e : top.Entries("triangles", "triangle", "")) {
        TrianglePlacement t;
        t.position = Placement(e, field);
        // This is the side length; spacing uses the circumradius, so a side of 2 takes up a circle
        // of about 1.15.
        t.size = e.Real("size", RealRange::Closed(kMinSize, kMaxReach));
        t.XRotateSpeed = e.Real("XRotateSpeed", RealRange::Closed(-90.0, 90.0));
        t.YRotateSpeed = e.Real("YRotateSpeed", RealRange::Closed(-90.0, 90.0));
        t.ZRotateSpeed = e.Real("ZRotateSpeed", RealRange::Closed(-90.0, 90.0));
        t.deadlyEdges = e.Int("deadlyEdges", IntRange::Closed(0, 3));
        t.bounciness = e.Real("bounciness", RealRange::Closed(0.0, 1.0));
        e.Done();
        h.triangles.push_back(t);
    }
    h.clearance = top.Real("clearance", RealRange::Closed(0.0, kMaxReach));
    ReadBands(top, h);
    CheckSpacing(top, h);
    h.teleportPads = ReadGadgetSpawner(top.Object("teleportPads"));
    h.nebulaLaunchers = ReadGadgetSpawner(top.Object("nebulaLaunchers"));
    top.Done();
}
