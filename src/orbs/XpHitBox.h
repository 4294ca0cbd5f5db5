// The experience bar's hit box: the trigger area the homing particles fly to. Each "Xp"
// particle that enters it is absorbed and fills the bar.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

class XpHitBox : public Component {
  public:
    /// Experience per absorbed particle.
    float XpAmount = 0.005f;

    /// Absorbs an "Xp" particle: the bar pulses, Xp grows by XpAmount, the particle goes.
    /// Anything else passes through.
    void OnTriggerEnter2D(Collider2D& other) override;
    /// Deactivates the hit box's own object.
    void DestoryHItBox();

  private:
    /// The colour the burst gave the particle; white for one without a sprite.
    static glm::vec4 Colour(const GameObject& particle);
};
