// A field spawner: lays out copies of one template at random points of the play field, each
// point passed through the shared registry. The orb spawner also adds a batch at every level-up.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

class CollectableSpawnManager : public Component {
  public:
    /// Extent of a layout point: x in [-limits.y, limits.y], y in [-50, limits.x].
    glm::vec2 limits{50.0f, 50.0f};
    /// The spawner's own position after its most recent layout.
    glm::vec2 goalpos{0.0f};
    ObjectTemplate Template;
    /// The most copies one layout makes: the extra-orbs gadget asks for 220, and each copy is a
    /// body of the physics world.
    static constexpr int kMaxCopies = 1000;

    /// Copies of the first layout (the orb spawner adds the saved "MoreOrbs"), at most
    /// kMaxCopies.
    int numCopies = 20;
    /// Set on the orb spawner only: "MoreOrbs" and the level-up re-layout apply to it.
    bool iscollectable = false;

    /// A circle where a copy would be taken the moment it is laid out (a black hole's pull, a
    /// triangle's sweep), widened by the copy's own radius.
    struct KeepOut {
        glm::vec2 centre{0.0f};
        float radius = 0.0f;
    };
    /// A layout point in one of these is drawn again, up to kLayoutTries draws in all; when
    /// none is clear the last draw stands. Empty (a gadget spawner): every first draw stands.
    std::vector<KeepOut> keepOut;
    static constexpr int kLayoutTries = 64;
    /// True when `p` lies inside none of `areas`.
    static bool IsClear(const std::vector<KeepOut>& areas, glm::vec2 p);
    /// The copies of the most recent layout, in spawn order.
    std::vector<Ref<GameObject>> allCopies;
    /// Every point this spawner registered, for the life of the scene.
    std::vector<glm::vec2> GoalPositions;

    ~CollectableSpawnManager() override;
    void OnEnable() override;
    void OnDisable() override;
    /// The first layout, before the spawner's first frame (after it is first enabled).
    void Start() override;

    /// Adds 10 to 49 copies to the field; earlier copies stay. Does nothing unless
    /// `iscollectable`.
    void Respawn();

    /// The live, enabled spawner whose `iscollectable` is set, or nullptr. A walk over the
    /// few enabled spawners: no lookup by name, no allocation.
    static CollectableSpawnManager* OrbSpawner();

  private:
    void LayOut(int count);
};
