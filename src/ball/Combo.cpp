/*
 * Turns an orb hit into a new velocity for the ball. SeeCombo asks the physics world for the
 * colliders in reach and hands them one by one, through the working list, to Combos, which
 * overwrites the body's velocity with the heading Direction works out. A missing body or line is
 * skipped, so either effect works without the other.
 */
#include "ball/Combo.h"

#include "ball/BallController.h"
#include "common/GameMath.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LineRenderer.h"

void Combo::Start() {
    rb = GetComponent<Rigidbody2D>();
    LR = GetComponent<LineRenderer>();
    if (BallController* ball = GetComponent<BallController>()) ball->HasCombo = true;
}

void Combo::SeeCombo() {
    const glm::vec3 p = transform().position();
    // The buffers keep their capacity: a hit allocates nothing once the first few are done.
    if (PhysicsWorld::Current().OverlapCircleAll({p.x, p.y}, kRadius, layers, hitcolliders1) == 0)
        return;
    for (Collider2D* found : hitcolliders1) {
        hitcolliders.push_back(found);
        Combos();
    }
}

void Combo::Combos() {
    while (!hitcolliders.empty()) {
        const glm::vec2 heading = Direction(hitcolliders.front()->transform().position());
        // A collider at the ball's own x and y gives a zero heading, so the ball is stopped: 0
        // times 20 is still 0.
        if (Rigidbody2D* body = rb.get()) body->SetVelocity(heading * kSpeed);
        hitcolliders.erase(hitcolliders.begin());
    }
}

glm::vec2 Combo::Direction(glm::vec3 orbD) {
    const glm::vec3 p = transform().position();
    if (LineRenderer* line = LR.get()) {
        line->SetPositionCount(2);
        line->SetPosition(0, p);
        line->SetPosition(1, orbD);
        line->SetEnabled(true);
    }
    return GameMath::DirectionToward(p, orbD);
}
