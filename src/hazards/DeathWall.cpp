#include "hazards/DeathWall.h"

#include <cmath>

#include "platform/core/StableMath.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

DeathWall::Look DeathWall::At(float t) {
    constexpr float kTau = 6.2831853f;
    const float breath = 0.5f + 0.5f * StableMath::Sin(kTau * kPulseRate * t);
    return {0.7f + 0.3f * breath, 0.35f + 0.65f * breath};
}

void DeathWall::Start() {
    if (const SpriteRenderer* edge = Edge.get()) edgeColour_ = edge->color();
    if (!Glow.empty())
        if (const SpriteRenderer* glow = Glow.front().get()) glowColour_ = glow->color();
}

void DeathWall::Update() {
    const float t = static_cast<float>(Time::Current().unscaledTime());
    const Look look = At(t);
    if (SpriteRenderer* edge = Edge.get())
        edge->SetColor({glm::vec3(edgeColour_), edgeColour_.a * look.edge});
    const glm::vec4 glowNow{glm::vec3(glowColour_), glowColour_.a * look.glow};
    for (const Ref<SpriteRenderer>& piece : Glow)
        if (SpriteRenderer* glow = piece.get()) glow->SetColor(glowNow);
    // One stripe's spacing, again and again: the stripes seem to march on for ever.
    if (GameObject* stripes = Stripes.get()) {
        const float shift = std::fmod(t * kMarch, Spacing);
        stripes->transform().SetLocalPosition({Along * shift, 0.0f});
    }
}
