// The bar's answer to each absorbed particle: a short glow of the particle's colour at the
// point of the bar where it landed, with a white-hot core, swelling a little as it fades. A small
// fixed set of glows, made with the scene and reused, so a burst costs nothing to show.
#pragma once

#include <array>
#include <glm/glm.hpp>

#include "platform/scene/Component.h"

class Image;
class RectTransform;

class XpBarPulses : public Component {
  public:
    /// Glows that can show at once; a landing past that takes the oldest.
    static constexpr int kCount = 12;
    /// Seconds a glow lasts (real time: a burst absorbed while aiming still shows).
    static constexpr float kLife = 0.4f;

    /// The glows and their cores, children of the bar, made with the scene (each core a child
    /// of its glow); a missing one is skipped.
    std::array<Ref<Image>, kCount> Glows;
    std::array<Ref<Image>, kCount> Cores;

    void Start() override;
    void Update() override;

    /// Lights a glow at `along` the bar (0 its left end, 1 its right end, clamped) in `colour`.
    void PulseAt(float along, glm::vec4 colour);

    /// A glow's scale, its alpha and its core's `t` seconds after it was lit; both alphas 0
    /// once it is over.
    struct Look {
        float scale, alpha, coreAlpha;
    };
    static Look At(float t);

  private:
    void Show(int slot);

    std::array<Ref<RectTransform>, kCount> rects_;
    std::array<float, kCount> ages_{};  // below 0: dark
    std::array<glm::vec4, kCount> colours_{};
};
