#include "hazards/Blackhole.h"

#include <algorithm>

#include "common/GameMath.h"
#include "common/OffScreen.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Scene.h"
#include "ui/AudioManager.h"

void Blackhole::Start() { renderer_ = GetComponent<SpriteRenderer>(); }

void Blackhole::OnDisable() {
    // Routines end with the object's deactivation; what they would have destroyed is free again.
    doomed_.clear();
}

void Blackhole::Update() {
    FastPullIn();
    std::erase_if(doomed_, [](const Ref<GameObject>& o) { return !o; });
    bool ballInside = false;
    for (Collider2D* c : hitcolliders) {
        // Only a body on the collider's own object counts: a child collider of a body is not
        // the body's object.
        Rigidbody2D* body = c->attachedRigidbody();
        GameObject& o = c->gameObject();
        if (!body || &body->gameObject() != &o) continue;
        // A ball that died this frame (or anything else on its way out) is left alone.
        if (o.destroyed()) continue;
        if (o.CompareTag("Player")) {
            body->SetVelocity(direction(o.transform().position()) * kPullSpeed);
            ballInside = true;
        } else {
            body->SetKinematic(false);
            body->SetVelocity(direction(o.transform().position()) * kPullSpeed);
            if (!Doomed(o)) {
                doomed_.emplace_back(&o);
                StartRoutine(DestroyAnythingthatisntPlayer(&o));
            }
        }
    }
    // The pull is heard as the ball is caught, not every frame it stays caught.
    if (ballInside && !ballInside_)
        if (AudioManager* audio = AudioManager::instance.get()) audio->Play("BlackholePull");
    ballInside_ = ballInside;

    // Hidden, it still pulls; only the object finder brings its children back.
    if (OffScreen::Vertically(transform().position())) {
        hidden_ = true;
        if (SpriteRenderer* sr = renderer_.get()) sr->SetEnabled(false);
        for (GameObject* child : gameObject().children()) child->SetActive(false);
    }
}

void Blackhole::FastPullIn() {
    const glm::vec3 p = transform().position();
    PhysicsWorld::Current().OverlapCircleAll(
        {p.x, p.y}, FastRadius, PhysicsWorld::kAllLayers & ~PhysicsWorld::LayerBit(skippedLayer),
        hitcolliders);
}

glm::vec2 Blackhole::direction(glm::vec3 pos) const {
    return GameMath::DirectionToward(pos, transform().position());
}

Routine Blackhole::DestroyAnythingthatisntPlayer(Ref<GameObject> Obj) {
    co_await WaitSeconds{kDestroyDelay};
    if (GameObject* o = Obj.get()) o->scene().Destroy(*o);
}

bool Blackhole::Doomed(const GameObject& o) const {
    return std::any_of(doomed_.begin(), doomed_.end(),
                       [&](const Ref<GameObject>& d) { return d.get() == &o; });
}
