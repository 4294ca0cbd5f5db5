#include "hazards/Missle.h"

#include "ball/BallController.h"
#include "common/GameMath.h"
#include "common/OffScreen.h"
#include "game/GameManager.h"
#include "hazards/HazardTarget.h"
#include "platform/physics/Rigidbody2D.h"

void Missle::Start() { rb = GetComponent<Rigidbody2D>(); }

void Missle::Update() {
    // First, so that after the ball's death nothing here touches what is left of it. Frozen
    // means still: the body would otherwise coast on at its last velocity.
    if (const GameManager* gm = GameManager::instance.get(); gm && gm->isGameover) {
        if (!frozen_)
            if (Rigidbody2D* body = rb.get()) {
                body->SetVelocity(glm::vec2(0.0f));
                body->SetKinematic(true);
            }
        frozen_ = true;
        return;
    }
    Player = HazardTarget::Ball(scene(), ball_);
    GameObject* player = Player.get();
    if (!player) return;
    Rigidbody2D* body = rb.get();

    if (TrackPlayer) {
        playerpos = glm::vec2(player->transform().position());
        MoveTowards(playerpos);
        if (OffScreen::Vertically(transform().position())) {
            // Dark: the children stay off even when it wakes again.
            for (GameObject* child : gameObject().children()) child->SetActive(false);
            if (body) {
                body->SetVelocity(glm::vec2(0.0f));
                body->SetKinematic(true);
            }
            TrackPlayer = false;
        }
    }
    // After the homing step: a missile near the ball keeps or takes up the chase this frame.
    if (Inrang(*player)) {
        if (body) body->SetKinematic(false);
        TrackPlayer = true;
    }
}

bool Missle::Inrang(const GameObject& player) const {
    return glm::length(glm::vec2(player.transform().position()) -
                       glm::vec2(transform().position())) < Radius;
}

void Missle::MoveTowards(glm::vec2 player) {
    if (Rigidbody2D* body = rb.get()) body->SetVelocity(direction({player, 0.0f}) * speed);
}

glm::vec2 Missle::direction(glm::vec3 pos) const {
    return GameMath::DirectionToward(transform().position(), pos);
}
