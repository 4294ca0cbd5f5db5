// Brings the field's hazards in as the run's level rises: each waits, inactive, for its level,
// and comes in only once the ball is clear of its reach, so a level-up never drops a hazard
// on the ball.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

class BallController;

class HazardLevels : public Component {
  public:
    /// A hazard that is not in the field yet.
    struct Waiting {
        Ref<GameObject> hazard;
        int fromLevel = 1;
        /// How far it acts on the ball (a pull, a firing distance, a spinning edge).
        float reach = 0.0f;
    };

    /// World units kept free between a hazard's reach and the ball when it comes in.
    float clearance = 1.0f;

    /// Deactivates `hazard` until the run reaches `fromLevel`.
    void Wait(GameObject& hazard, int fromLevel, float reach);
    /// Activates what the game manager's level has reached, once the ball is clear of it.
    void Update() override;

    const std::vector<Waiting>& waiting() const { return waiting_; }

  private:
    std::vector<Waiting> waiting_;
    Ref<BallController> ball_;
};
