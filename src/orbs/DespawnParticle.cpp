#include "orbs/DespawnParticle.h"

#include <algorithm>

#include "common/GameMath.h"
#include "platform/device/Random.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace {
// A burst spawns a dozen particles at once, each of which wants the hit box: the object found
// by name is kept and reused while it stays the active "XpHitBox", so the scene is searched
// only when it is gone or deactivated.
Ref<GameObject>& CachedHitBox() {
    static Ref<GameObject> cached;
    return cached;
}

GameObject* FindHitBox(Scene& scene) {
    Ref<GameObject>& cached = CachedHitBox();
    if (GameObject* o = cached.get(); o && &o->scene() == &scene && o->activeInHierarchy() &&
                                      !o->destroyed() && o->name() == "XpHitBox")
        return o;
    cached = scene.Find("XpHitBox");
    return cached.get();
}
}  // namespace

void DespawnParticle::Awake() { XpBar = FindHitBox(scene()); }

void DespawnParticle::Start() {
    rb_ = GetComponent<Rigidbody2D>();
    // Its first step records the template's scale as the start of the easing...
    StartRoutine(ScaleTOTargetRoutine({0.04f, 0.04f, 0.01f}, 0.5f));
    // ...so this tiny scale shows for one frame only.
    transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    Random& random = Random::Current();
    const float a = random.Range(-10.0f, 10.0f);
    const float b = random.Range(-10.0f, 10.0f);
    if (Rigidbody2D* rb = rb_.get()) rb->AddImpulse(4.0f * glm::vec2(a, b));
    // A particle with nowhere to go expires like a death-burst particle instead of drifting
    // for the rest of the run.
    if (gameObject().CompareTag("PP") || !XpBar)
        StartRoutine(Despawn());
    else
        StartRoutine(GOTOXP());
}

void DespawnParticle::Update() {
    if (!DirectionChange) return;
    Rigidbody2D* rb = rb_.get();
    const GameObject* target = XpBar.get();
    if (!rb || !target) return;
    rb->AddImpulse(10.0f * glm::vec2(Direction(*target)));
}

Routine DespawnParticle::GOTOXP() {
    co_await WaitSeconds{0.3f};
    if (Rigidbody2D* rb = rb_.get()) rb->SetVelocity(glm::vec2(0.0f));
    DirectionChange = true;
}

Routine DespawnParticle::Despawn() {
    co_await WaitSeconds{kLifetime};
    scene().Destroy(gameObject());
}

Routine DespawnParticle::ScaleTOTargetRoutine(glm::vec3 targetScale, float duration) {
    const glm::vec3 start = transform().localScale();
    float T = 0.0f;
    while (T < duration) {
        T += Time::Current().deltaTime();
        const float t = T / duration;
        const float s = std::clamp(t * t * t * (t * (6.0f * t - 15.0f) + 10.0f), 0.0f, 1.0f);
        // The end is set, not computed: start + (target - start) need not round to target.
        transform().SetLocalScale(s >= 1.0f ? targetScale : start + (targetScale - start) * s);
        co_await NextFrame{};
    }
}

glm::vec3 DespawnParticle::Direction(const GameObject& xp) const {
    const glm::vec2 d =
        GameMath::DirectionToward(transform().position(), xp.transform().position());
    return {d.x, d.y, 0.0f};
}
