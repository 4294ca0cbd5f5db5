// Turns what the scene shows into the frame's draw commands, the same for every backend: the
// live backdrop (its picture and what moves over it), the glow pass (a soft additive halo under
// every bright thing, as strong as the live post-processing volume's weight), the world's sprites,
// lines and particles in draw order through the main camera (its position, zoom and roll), the
// on-screen pulse of a vibration, then the UI's draw list on top. No allocation in steady state.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/DrawCommand.h"

class LineRenderer;
class ParticleEffect;
class SpriteRenderer;

/// The view the world is drawn through: where the camera looks, how far it sees, how it rolls.
struct ComposerView {
    glm::vec2 eye{0.0f};
    /// Half the view's height in world units.
    float halfHeight = 5.0f;
    /// The camera's roll, degrees counter-clockwise.
    float roll = 0.0f;
    glm::ivec2 screen{540, 960};
    /// 0 to 1: how far into a vibration's on-screen pulse the view is.
    float pulse = 0.0f;
    /// Scaled and real seconds since start-up (particles follow game time, a backdrop may
    /// follow real time).
    double gameTime = 0.0;
    double realTime = 0.0;
    /// 0 to 1: the post-processing volume's blend weight.
    float glow = 0.0f;

    /// Screen pixels per world unit, the pulse included.
    float PixelsPerUnit() const;
    /// A world point in pixels, origin top left, y down.
    glm::vec2 ToPixels(glm::vec2 world) const;
};

class FrameComposer {
  public:
    /// How much bigger than a sprite its halo is drawn, and how bright at full weight.
    static constexpr float kHaloScale = 2.6f;
    static constexpr float kHaloAlpha = 0.7f;
    /// How much the view swells at the start of a pulse.
    static constexpr float kPulseZoom = 0.035f;

    /// The view of the engine's current main camera, screen, time, vibration and post volume
    /// (with no camera: the origin, 5 units up and down, no roll).
    static ComposerView CurrentView();

    /// Every command of a frame seen through `view`, the UI's current draw list included.
    const std::vector<DrawCommand>& Compose(const ComposerView& view);
    const std::vector<DrawCommand>& commands() const { return commands_; }

    /// World things the last frame culled as off screen (for tests and the benchmark).
    int culled() const { return culled_; }

  private:
    struct WorldItem {
        int order;
        uint8_t kind;  // 0 sprite, 1 line, 2 particles: a tie-break between kinds
        uint64_t serial;
        const void* item;
    };

    void Backdrop(const ComposerView& view);
    void Gather();
    void Halos(const ComposerView& view);
    void World(const ComposerView& view);
    void DrawSprite(const ComposerView& view, const SpriteRenderer& sprite, bool halo);
    void DrawLine(const ComposerView& view, const LineRenderer& line, bool halo);
    void DrawParticles(const ComposerView& view, const ParticleEffect& effect, bool halo);
    void Pulse(const ComposerView& view);
    void Ui(const ComposerView& view);
    bool OnScreen(const ComposerView& view, glm::vec2 centre, float radius) const;

    std::vector<DrawCommand> commands_;
    std::vector<WorldItem> items_;
    int culled_ = 0;
};
