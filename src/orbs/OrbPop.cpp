/*
 * Plays a short two-sprite effect driven by one age counter. Spawn builds an object with the flash
 * and a child with the ring, then hands over colour and diameter. After that Update maps the age
 * through At to sizes and alphas, and destroys the object at the end.
 */
#include "orbs/OrbPop.h"

#include <algorithm>

#include "art/GameShapes.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace {
// Over the particles (8), under the ball (10).
constexpr int kPopOrder = 9;
}  // namespace

void OrbPop::Spawn(Scene& scene, glm::vec3 at, glm::vec4 colour, float radius) {
    GameObject& o = scene.CreateObject("OrbPop");
    o.transform().SetPosition(at);
    auto& pop = o.AddComponent<OrbPop>();
    pop.colour_ = colour;
    pop.diameter_ = 2.0f * radius;
    pop.flash_ = &o.AddComponent<SpriteRenderer>(SpriteDef{
        .sprite = {BuiltinShapes::kGlow, nullptr}, .color = glm::vec4(0.0f), .order = kPopOrder});
    GameObject& ring = scene.CreateObject("Ring", &o);
    pop.ring_ = &ring.AddComponent<SpriteRenderer>(SpriteDef{
        .sprite = {GameShapes::Get().Ring, nullptr}, .color = glm::vec4(0.0f), .order = kPopOrder});
    // Both sprites are created at alpha 0; this call gives them their look for age 0 at once:
    // flash 2.2 diameters at alpha 1, ring 1 diameter at 0.9.
    pop.Update();
}

OrbPop::Frame OrbPop::At(float t) {
    const float u = std::clamp(t / kDuration, 0.0f, 1.0f);
    const float out = 1.0f - (1.0f - u) * (1.0f - u);
    // The flash is at its brightest at once and gone by 60% of the pop; the ring runs to three
    // orbs wide, thinning as it goes.
    const float f = std::clamp(u / 0.6f, 0.0f, 1.0f);
    // At t = 0.14, u is 0.5 and out 0.75, so the ring is 2.65 diameters wide at alpha 0.45.
    return {2.2f + 1.6f * f, (1.0f - f) * (1.0f - f), 1.0f + 2.2f * out, 0.9f * (1.0f - u)};
}

void OrbPop::Update() {
    const Frame f = At(age_);
    if (SpriteRenderer* flash = flash_.get()) {
        flash->SetSize(glm::vec2(f.flashSize * diameter_));
        const glm::vec3 lit = glm::mix(glm::vec3(colour_), glm::vec3(1.0f), 0.6f);
        flash->SetColor({lit, f.flashAlpha});
    }
    if (SpriteRenderer* ring = ring_.get()) {
        ring->SetSize(glm::vec2(f.ringSize * diameter_));
        ring->SetColor({glm::vec3(colour_), f.ringAlpha});
    }
    // By this age both alphas have reached 0, so the removal causes no visible jump.
    if (age_ >= kDuration) scene().Destroy(gameObject());
    age_ += Time::Current().unscaledDeltaTime();
}
