#include "content/OrbKeepOut.h"

#include "content/Content.h"

namespace {

// Points of the grid along each side of the layout region.
constexpr int kGridX = 64;
constexpr int kGridY = 512;

}  // namespace

std::vector<CollectableSpawnManager::KeepOut> OrbKeepOut::FromHazards(const Content& c) {
    const HazardLayout& h = c.hazards;
    // The pull's query finds any collider that overlaps its circle; a triangle's sides and
    // edges meet an orb that overlaps the circle they sweep.
    const float orb = c.tunables.orb.radius;
    std::vector<CollectableSpawnManager::KeepOut> areas;
    for (size_t i = 0; i < h.blackHoles.size(); ++i)
        if (h.FromLevel(&HazardBand::blackHoles, i) >= 0)
            areas.push_back({h.blackHoles[i].position, h.blackHoles[i].FastRadius + orb});
    for (size_t i = 0; i < h.triangles.size(); ++i)
        if (h.FromLevel(&HazardBand::triangles, i) >= 0)
            areas.push_back({h.triangles[i].position, h.triangles[i].sweep() + orb});
    return areas;
}

float OrbKeepOut::ClearShare(const Content& c,
                             const std::vector<CollectableSpawnManager::KeepOut>& areas) {
    // The spawner's own draw: x in [-limits.y, limits.y], y in [-50, limits.x].
    const glm::vec2 limits = c.tunables.orbSpawner.limits;
    const glm::vec2 low{-limits.y, -50.0f};
    const glm::vec2 high{limits.y, limits.x};
    int clear = 0;
    // Cell centres, so a region of no width or height still samples its line.
    for (int i = 0; i < kGridX; ++i)
        for (int j = 0; j < kGridY; ++j) {
            const glm::vec2 t{(static_cast<float>(i) + 0.5f) / kGridX,
                              (static_cast<float>(j) + 0.5f) / kGridY};
            if (CollectableSpawnManager::IsClear(areas, low + t * (high - low))) ++clear;
        }
    return static_cast<float>(clear) / static_cast<float>(kGridX * kGridY);
}
