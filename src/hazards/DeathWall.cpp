#include "hazards/DeathWall.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/core/StableMath.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

DeathWall::Look DeathWall::At(float t) {
    constexpr float kTau = 6.2831853f;
    const float breath = 0.5f + 0.5f * StableMath::Sin(kTau * kPulseRate * t);
    return {0.7f + 0.3f * breath, 0.35f + 0.65f * breath};
}

int DeathWall::Place(float t, float from, float to, Placed* out, int count) const {
    if (Spacing <= 0.0f || count <= 0) return 0;
    const float half = 0.5f * Length;
    // The pattern is fixed to the wall and slides along it by less than one spacing, again and
    // again: the stripes seem to march on for ever.
    const float phase = std::fmod(t * kMarch, Spacing);
    // A stripe is worth placing when some of it is in view and all of it is on the wall.
    const float lo = std::max(from - StripeReach, -half + StripeReach);
    const float hi = std::min(to + StripeReach, half - StripeReach);
    if (hi < lo) return 0;
    const auto first = static_cast<int>(std::ceil((lo + half - phase) / Spacing - 0.5f));
    int placed = 0;
    for (int k = first; placed < count; ++k) {
        const float at = -half + Spacing * (static_cast<float>(k) + 0.5f) + phase;
        if (at > hi) break;
        if (at < lo) continue;
        // Fading over the last half spacing before an end, so the one that marches off the
        // wall goes out instead of vanishing.
        const float room = half - StripeReach - std::abs(at);
        out[placed++] = {at, std::clamp(room / (0.5f * Spacing), 0.0f, 1.0f)};
    }
    return placed;
}

void DeathWall::Start() {
    if (const SpriteRenderer* edge = Edge.get()) edgeColour_ = edge->color();
    if (!Glow.empty())
        if (const SpriteRenderer* glow = Glow.front().get()) glowColour_ = glow->color();
    if (!Stripes.empty())
        if (const SpriteRenderer* stripe = Stripes.front().get()) stripeColour_ = stripe->color();
    placed_.resize(Stripes.size());
}

void DeathWall::Update() {
    const float t = static_cast<float>(Time::Current().unscaledTime());
    const Look look = At(t);
    if (SpriteRenderer* edge = Edge.get())
        edge->SetColor({glm::vec3(edgeColour_), edgeColour_.a * look.edge});
    const glm::vec4 glowNow{glm::vec3(glowColour_), glowColour_.a * look.glow};
    for (const Ref<SpriteRenderer>& piece : Glow)
        if (SpriteRenderer* glow = piece.get()) glow->SetColor(glowNow);
    if (Stripes.empty()) return;
    // The view's reach along the wall, whichever way the camera rolls: its half-diagonal, and a
    // spacing more, since the camera takes its place after this.
    const float centre = glm::dot(glm::vec2(transform().position()), Along);
    float from = -0.5f * Length, to = 0.5f * Length;
    if (const Camera* camera = Camera::main()) {
        const float h = camera->orthographicSize(), w = h * camera->aspect();
        const float reach = std::sqrt(h * h + w * w) + Spacing;
        const float eye = glm::dot(glm::vec2(camera->transform().position()), Along) - centre;
        from = eye - reach;
        to = eye + reach;
    }
    const int shown = Place(t, from, to, placed_.data(),
                            static_cast<int>(std::min(placed_.size(), Stripes.size())));
    for (size_t i = 0; i < Stripes.size(); ++i) {
        SpriteRenderer* stripe = Stripes[i].get();
        if (!stripe) continue;
        if (static_cast<int>(i) >= shown) {
            // Hidden, not switched off: the drawing skips a clear colour at once.
            if (stripe->color().a != 0.0f) stripe->SetColor(glm::vec4(0.0f));
            continue;
        }
        stripe->transform().SetLocalPosition({StripeAt + Along * placed_[i].at, 0.0f});
        stripe->SetColor({glm::vec3(stripeColour_), stripeColour_.a * placed_[i].alpha});
    }
}
