// What a hit earned, shown where the orb burst: "+$0.05" rises from the orb and fades. A few
// labels made with the scene are reused in turn, so a hit allocates nothing. Looks only, in
// real time, so the pop-up reads the same in slow motion.
#pragma once

#include <array>
#include <glm/glm.hpp>

#include "platform/scene/Component.h"

class Canvas;
class Text;

class HitPopups : public Component {
  public:
    static Ref<HitPopups> instance;
    static constexpr int kLabels = 6;
    /// Seconds a pop-up shows, and canvas units it rises meanwhile.
    static constexpr float kLife = 0.75f;
    static constexpr float kRise = 110.0f;
    static constexpr float kLift = 70.0f;

    /// Set with the scene: the canvas the labels sit on (anchored at its bottom left corner)
    /// and the labels, hidden.
    Ref<Canvas> Layer;
    std::array<Ref<Text>, kLabels> Labels;

    void Awake() override;
    void Update() override;

    /// Shows `money` rising from the world point `at`; the oldest label is taken when all
    /// are showing.
    void Show(glm::vec3 at, float money);

  private:
    struct Slot {
        glm::vec2 from{0.0f};
        float age = kLife;
    };
    std::array<Slot, kLabels> slots_{};
    int next_ = 0;
};
