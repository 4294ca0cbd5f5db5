#include "orbs/ParticleLook.h"

#include <algorithm>
#include <cmath>

#include "orbs/DespawnParticle.h"
#include "platform/core/Hash.h"
#include "platform/core/StableMath.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Time.h"

namespace {
constexpr float kDegrees = 57.29577951f;
// The streak's length per unit of speed, in the particle's own (scaled) units, and its cap.
constexpr float kStreakPerSpeed = 0.55f;
constexpr float kStreakMax = 12.0f;
}  // namespace

float ParticleLook::AbsorbScale(float distance) {
    const float t = std::clamp(distance / kAbsorbReach, 0.0f, 1.0f);
    return 0.25f + 0.75f * t * t * (3.0f - 2.0f * t);
}

void ParticleLook::Start() {
    body_ = GetComponent<SpriteRenderer>();
    rb_ = GetComponent<Rigidbody2D>();
    fate_ = GetComponent<DespawnParticle>();
    if (GameObject* s = spark.get()) spark_ = s->GetComponent<SpriteRenderer>();
    if (GameObject* s = streak.get()) streak_ = s->GetComponent<SpriteRenderer>();
    // From a counter, not the game's random source: a look must not change what a seeded run
    // draws.
    static uint32_t made = 0;
    const uint32_t h = HashU32(++made);
    spin_ = (static_cast<float>(h & 0xffffu) / 32767.5f - 1.0f) * kSpin;
    angle_ = static_cast<float>(h >> 16) / 65535.0f * 90.0f;
}

void ParticleLook::Update() {
    const SpriteRenderer* body = body_.get();
    if (!body) return;
    // The burst colours the body: the spark is that colour lifted toward white, the light of
    // the particle's middle.
    const glm::vec4 c = body->color();
    float scale = 1.0f;
    if (const DespawnParticle* fate = fate_.get(); fate && fate->homing())
        if (const GameObject* bar = fate->destination())
            scale = AbsorbScale(glm::length(glm::vec2(bar->transform().position()) -
                                            glm::vec2(transform().position())));
    angle_ += spin_ * Time::Current().deltaTime();
    if (GameObject* s = spark.get()) {
        s->transform().SetAngleZ(angle_);
        s->transform().SetLocalScale(glm::vec3(scale));
    }
    if (SpriteRenderer* sr = spark_.get())
        sr->SetColor({glm::mix(glm::vec3(c), glm::vec3(1.0f), 0.45f), c.a});
    GameObject* s = streak.get();
    SpriteRenderer* sr = streak_.get();
    const Rigidbody2D* rb = rb_.get();
    if (!s || !sr || !rb) return;
    const glm::vec2 v = rb->velocity();
    const float speed = glm::length(v);
    const float length = std::min(speed * kStreakPerSpeed, kStreakMax);
    if (length < 0.3f) {
        sr->SetColor(glm::vec4(0.0f));
        return;
    }
    // Laid behind the particle along its flight, as long as its speed says.
    const glm::vec2 dir = v / speed;
    const glm::vec3 local(-dir * 0.5f * length, 0.0f);
    s->transform().SetLocalPosition(local);
    s->transform().SetAngleZ(StableMath::Atan2(dir.y, dir.x) * kDegrees);
    s->transform().SetLocalScale({length, scale * 1.4f, 1.0f});
    sr->SetColor({glm::vec3(c), 0.55f * c.a});
}
