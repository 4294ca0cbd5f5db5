#include "orbs/OrbLook.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/core/Hash.h"
#include "platform/device/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Time.h"

namespace {
constexpr float kGlowAlpha = 0.6f;
constexpr float kShineAlpha = 0.5f;
}  // namespace

float OrbLook::BloomScale(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= kBloom) return 1.0f;
    // Ease out with a back overshoot of about 10%.
    const float u = t / kBloom - 1.0f;
    constexpr float kBack = 1.9f;
    return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
}

float OrbLook::HudFade(float fromTop) {
    const float t = std::clamp((fromTop - 0.5f * kHudBand) / (0.5f * kHudBand), 0.0f, 1.0f);
    return kHudAlpha + (1.0f - kHudAlpha) * t * t * (3.0f - 2.0f * t);
}

void OrbLook::Start() {
    sr_ = GetComponent<SpriteRenderer>();
    if (const SpriteRenderer* sr = sr_.get()) size_ = sr->size();
    if (GameObject* g = glow.get()) glow_ = g->GetComponent<SpriteRenderer>();
    if (GameObject* s = shine.get()) shine_ = s->GetComponent<SpriteRenderer>();
    if (const SpriteRenderer* g = glow_.get()) glowSize_ = g->size();
    if (const SpriteRenderer* s = shine_.get()) shineSize_ = s->size();
    // A counter, not the game's random source, staggers the batch: a look must not change
    // what a seeded run draws.
    static uint32_t made = 0;
    age_ = -kMaxDelay * static_cast<float>(HashU32(++made) & 0xffu) / 255.0f;
}

void OrbLook::Update() {
    SpriteRenderer* sr = sr_.get();
    if (!sr) return;
    float scale = 1.0f;
    if (!settled_) {
        // Real time: a batch laid out while the player aims still blooms at a readable pace.
        age_ += Time::Current().unscaledDeltaTime();
        scale = BloomScale(age_);
        settled_ = age_ >= kBloom;
    }
    float alpha = 1.0f;
    if (const Camera* camera = Camera::main()) {
        const float height = static_cast<float>(Screen::Current().height());
        const float y = camera->WorldToScreenPoint(transform().position()).y;
        alpha = HudFade((height - y) / height);
    }
    // The orb's colour is its collectable's draw; only its alpha is the look's.
    glm::vec4 c = sr->color();
    c.a = alpha;
    sr->SetColor(c);
    sr->SetSize(size_ * scale);
    if (SpriteRenderer* g = glow_.get()) {
        g->SetColor({glm::vec3(c), kGlowAlpha * alpha});
        g->SetSize(glowSize_ * scale);
    }
    if (SpriteRenderer* s = shine_.get()) {
        s->SetColor({1.0f, 1.0f, 1.0f, kShineAlpha * alpha});
        s->SetSize(shineSize_ * scale);
    }
}
