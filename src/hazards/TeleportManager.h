// The teleport pads' hub: every pad registers its place, and a ball that enters a pad is put on
// a pad drawn at random, its speed and heading kept. After a teleport the pads rest for 0.3 s,
// so arriving on a pad does not send the ball on again.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/scene/Component.h"

class TeleportManager : public Component {
  public:
    static Ref<TeleportManager> instance;

    /// Seconds of game time the pads rest after a teleport.
    static constexpr float kCoolDown = 0.3f;

    /// A teleport happened less than kCoolDown ago: the pads refuse.
    bool IsTeleporting = false;
    /// The registered pad places, in registration order.
    std::vector<glm::vec2> Teleportobjects;
    /// The ball's object, found before the first frame.
    Ref<GameObject> Player;

    void Awake() override;
    void Start() override;

    void TeleportobjRegister(glm::vec2 tp);
    /// Moves the ball to a random pad (another than `Teleportobj` when the first draw lands on
    /// it, unless the second draw does too); nothing while resting or with no pad registered.
    void Teleport(GameObject& Teleportobj);
    /// Ends the rest.
    void TeleportIsAvalible();
    /// A registered place, drawn at random, with z = 0.
    glm::vec3 Tp();
    int getRandomFromList();
};
