// The space field behind the game: a deep gradient from the palette's background colour at the
// top to near black below, a few faint nebulae, and a field of stars that twinkle and slide
// with the camera in three depths. The picture is painted once per screen size (dithered, so the
// dark gradient shows no bands); the stars cost a few commands a frame and no allocation.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/BackdropRenderer.h"

class SpaceBackdrop : public BackdropRenderer {
  public:
    /// Stars per million screen pixels.
    static constexpr float kStarDensity = 260.0f;
    /// How much of the background's light is left at the bottom of the screen.
    static constexpr float kFloorLight = 0.16f;
    /// How far each depth of stars moves on screen, far to near, as a share of what the field
    /// itself moves.
    static constexpr float kParallax[3] = {0.06f, 0.18f, 0.42f};
    /// Veils of nebula light the richer look drifts over the sky.
    static constexpr int kVeils = 5;

    /// `background` is the colour at the top of the screen (its alpha is ignored).
    explicit SpaceBackdrop(glm::vec4 background) : background_(background) {}

    glm::vec4 background() const { return background_; }
    /// The colour at the bottom of the screen.
    glm::vec4 floor() const;

    SpriteTexture Paint(int width, int height) const override;
    uint64_t paintKey() const override;
    void Decorate(const ComposerView& view, std::vector<DrawCommand>& out) const override;

  private:
    glm::vec4 background_;
};
