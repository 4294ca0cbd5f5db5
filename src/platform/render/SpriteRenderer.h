// Draws a generated shape at its object's transform, tinted by a colour. Disabling the
// component hides it.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/RenderSet.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"

struct SpriteDef {
    Sprite sprite{};
    glm::vec4 color{1.0f};
    /// Width and height in world units before the transform's scale.
    glm::vec2 size{1.0f};
    /// Higher orders draw on top.
    int order = 0;
};

class SpriteRenderer : public Component {
  public:
    explicit SpriteRenderer(SpriteDef def = {}) : def_(def) {}
    ~SpriteRenderer() override;

    /// Every enabled renderer on an active object: what a frame draws.
    static const RenderSet<SpriteRenderer>& Live() { return LiveSet(); }
    void OnEnable() override;
    void OnDisable() override;
    RenderSetSlot& renderSlot() { return slot_; }
    uint64_t drawSerial() const { return slot_.serial; }

    Sprite sprite() const { return def_.sprite; }
    void SetSprite(Sprite s) { def_.sprite = s; }
    glm::vec4 color() const { return def_.color; }
    void SetColor(glm::vec4 c) { def_.color = c; }
    glm::vec2 size() const { return def_.size; }
    void SetSize(glm::vec2 s) { def_.size = s; }
    int order() const { return def_.order; }
    void SetOrder(int order) { def_.order = order; }

  private:
    static RenderSet<SpriteRenderer>& LiveSet();

    SpriteDef def_;
    RenderSetSlot slot_;
};
