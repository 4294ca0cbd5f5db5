// Where the orb field must not lay an orb: around every hazard that takes an orb at once and
// that a level band lets into the run. A launcher is not among them: its range only wakes it,
// and an orb laid on it is left alone.
#pragma once

#include <vector>

#include "orbs/CollectableSpawnManager.h"

struct Content;

class OrbKeepOut {
  public:
    OrbKeepOut() = delete;

    /// The pull of each black hole and the sweep of each spinning triangle, widened by the
    /// orb's radius, for hazards of every band: one that comes in at a later level would take
    /// the orbs under it then.
    static std::vector<CollectableSpawnManager::KeepOut> FromHazards(const Content& c);

    /// The share, from 0 to 1, of the orb spawner's layout region that lies clear of `areas`,
    /// estimated on a fine grid.
    static float ClearShare(const Content& c,
                            const std::vector<CollectableSpawnManager::KeepOut>& areas);
};
