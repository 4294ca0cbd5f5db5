// A small decorative emitter (the sparkle around an orb). Its particles are a pure function
// of the emitter's age, so nothing is simulated per frame: a renderer asks for them when it
// draws, and a headless run pays nothing.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/core/Hash.h"
#include "platform/render/RenderSet.h"
#include "platform/scene/Component.h"

struct ParticleEffectDef {
    glm::vec4 startColor{1.0f};
    float rate = 6.0f;      // particles per second
    float lifetime = 0.8f;  // seconds
    float speed = 0.6f;     // world units per second, outward
    float size = 0.12f;     // world units at birth; shrinks to 0
    float radius = 0.3f;    // distance from the centre at birth
    int order = -1;
};

/// One live particle, in world space.
struct EffectParticle {
    glm::vec2 position;
    float size;
    glm::vec4 color;
};

class ParticleEffect : public Component {
  public:
    explicit ParticleEffect(ParticleEffectDef def = {}) : def_(def) {}
    ~ParticleEffect() override;

    /// Every enabled effect on an active object: what a frame draws.
    static const RenderSet<ParticleEffect>& Live() { return LiveSet(); }
    void OnEnable() override;
    void OnDisable() override;
    RenderSetSlot& renderSlot() { return slot_; }
    uint64_t drawSerial() const { return slot_.serial; }
    /// False until Start has run: the effect has no birth time yet and shows nothing.
    bool started() const { return started_; }

    void Start() override;
    glm::vec4 startColor() const { return def_.startColor; }
    void SetStartColor(glm::vec4 c) { def_.startColor = c; }
    const ParticleEffectDef& def() const { return def_; }

    /// Calls `fn(const EffectParticle&)` for each particle alive at game time `now`.
    template <class Fn>
    void ForEachParticle(double now, Fn&& fn) const;

  private:
    ParticleEffectDef def_;
    static RenderSet<ParticleEffect>& LiveSet();

    double bornAt_ = 0.0;
    uint32_t seed_ = 0;
    bool started_ = false;
    RenderSetSlot slot_;
};

template <class Fn>
void ParticleEffect::ForEachParticle(double now, Fn&& fn) const {
    if (def_.rate <= 0.0f || def_.lifetime <= 0.0f) return;
    const double age = now - bornAt_;
    if (age < 0.0) return;
    const glm::vec3 centre = transform().position();
    const double interval = 1.0 / static_cast<double>(def_.rate);
    const auto newest = static_cast<int64_t>(age / interval);
    const auto oldest = static_cast<int64_t>((age - static_cast<double>(def_.lifetime)) / interval);
    for (int64_t i = std::max<int64_t>(oldest, 0); i <= newest; ++i) {
        const float t = static_cast<float>(age - static_cast<double>(i) * interval) / def_.lifetime;
        if (t < 0.0f || t > 1.0f) continue;
        // Each particle's own direction, from its index and the emitter's seed.
        const uint32_t h = HashU32(static_cast<uint32_t>(i) * 2654435761u ^ seed_);
        const float angle = static_cast<float>(h & 0xffffu) / 65535.0f * 6.2831853f;
        const glm::vec2 dir{std::cos(angle), std::sin(angle)};
        const float dist = def_.radius + def_.speed * t * def_.lifetime;
        glm::vec4 color = def_.startColor;
        color.a *= 1.0f - t;
        fn(EffectParticle{glm::vec2(centre) + dir * dist, def_.size * (1.0f - t), color});
    }
}
