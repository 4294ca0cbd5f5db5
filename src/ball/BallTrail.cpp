/*
 * Draws a fading trail from a ring of the ball's recent positions. Start creates the dots and
 * seeds the ring; LateUpdate then records one position per frame and places every dot from it, so
 * the trail's length in space grows with the ball's speed and the frame rate.
 */
#include "ball/BallTrail.h"

#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Scene.h"

namespace {
// Under the ball (10), over the particles.
constexpr int kTrailOrder = 9;
}  // namespace

void BallTrail::Start() {
    ball_ = GetComponent<SpriteRenderer>();
    const glm::vec2 size = ball_ ? ball_->size() : glm::vec2(0.5f);
    for (int i = 0; i < kDots; ++i) {
        GameObject& dot = scene().CreateObject("TrailDot", &gameObject());
        dots_[static_cast<size_t>(i)] = &dot;
        sprites_[static_cast<size_t>(i)] =
            &dot.AddComponent<SpriteRenderer>(SpriteDef{.sprite = {BuiltinShapes::kGlow, nullptr},
                                                        .color = glm::vec4(0.0f),
                                                        .size = size * 1.6f,
                                                        .order = kTrailOrder});
    }
    const glm::vec2 at(transform().position());
    // Seeds every slot, so none holds a position the ball never had.
    path_.fill(at);
}

void BallTrail::LateUpdate() {
    const glm::vec2 at(transform().position());
    head_ = (head_ + 1) % kDots;
    path_[static_cast<size_t>(head_)] = at;
    // Counts recorded frames up to kDots; dots beyond it stay transparent.
    if (filled_ < kDots) ++filled_;
    const SpriteRenderer* ball = ball_.get();
    const glm::vec4 colour = ball ? ball->color() : glm::vec4(1.0f);
    for (int i = 0; i < kDots; ++i) {
        // Dot i sits where the ball was i frames ago.
        const glm::vec2 p = path_[static_cast<size_t>((head_ - i + kDots) % kDots)];
        GameObject* dot = dots_[static_cast<size_t>(i)].get();
        SpriteRenderer* sprite = sprites_[static_cast<size_t>(i)].get();
        if (!dot || !sprite) continue;
        dot->transform().SetPosition({p, 0.0f});
        // Falls from 1 at the ball to 1 / kDots at the last dot; squared, it fades faster than the
        // dots shrink.
        const float tail = 1.0f - static_cast<float>(i) / static_cast<float>(kDots);
        // A still ball shows no trail: the dots stack under it and the ball covers them.
        const float alpha = i < filled_ ? 0.5f * tail * tail : 0.0f;
        sprite->SetColor({glm::vec3(colour), alpha});
        dot->transform().SetLocalScale(glm::vec3(0.35f + 0.65f * tail));
    }
}
