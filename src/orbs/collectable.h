// An orb: one of five colours and a small money value. The ball bursts it into particles that
// fly to the experience bar; it hides itself once it has been above or below the screen.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <optional>

#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

class ParticleEffect;
class SpriteRenderer;

class collectable : public Component {
  public:
    /// A colour an orb can take: its sprite, and the start colour of its particle effect
    /// (none: the effect keeps the template's colour).
    struct Colour {
        glm::vec4 sprite{1.0f};
        std::optional<glm::vec4> effect;
    };
    /// Red, green, yellow, magenta, white: colour k of the draw is entry k - 1.
    static constexpr std::array<Colour, 5> kColours{{
        {{1.0f, 0.0f, 0.0f, 1.0f}, glm::vec4{1.0f, 0.0f, 0.0f, 1.0f}},
        {{0.0f, 1.0f, 0.0f, 1.0f}, glm::vec4{0.0f, 1.0f, 0.0f, 1.0f}},
        {{1.0f, 0.92156863f, 0.015686275f, 1.0f}, glm::vec4{1.0f, 0.92156863f, 0.015686275f, 1.0f}},
        {{1.0f, 0.0f, 1.0f, 1.0f}, glm::vec4{1.0f, 0.0f, 1.0f, 1.0f}},
        {{1.0f, 1.0f, 1.0f, 1.0f}, std::nullopt},
    }};

    /// The particle of this orb's burst.
    ObjectTemplate particleTemplate;
    float LowAmount = 0.1f;
    float MinAmount = 0.2f;
    float MaxAmount = 0.3f;
    /// The five colours, set with the scene.
    std::array<Colour, 5> Colours = kColours;

    /// "EzMoney" raises the three values; the orb takes its colour.
    void Start() override;
    /// Hides the orb once its screen position is above or below the screen.
    void Update() override;
    /// The ball bursts it; a "Death", "Collectable" or "TriCollider" contact removes it.
    void OnTriggerEnter2D(Collider2D& other) override;

    /// The money of one hit: 0.05 half of the time, else one of the three values.
    float amount();

  private:
    Ref<SpriteRenderer> SR;
    Ref<ParticleEffect> effect_;
};
