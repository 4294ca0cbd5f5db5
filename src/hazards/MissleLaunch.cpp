/*
 * Fires on a timer that Update advances by the frame's game time. A shot needs a run still going,
 * the ball in range, a full interval and missiles left, and it then resets the timer and uses up
 * one missile. The ball comes from a single lookup in Start.
 */
#include "hazards/MissleLaunch.h"

#include "common/OffScreen.h"
#include "game/GameManager.h"
#include "hazards/HazardTarget.h"
#include "platform/time/Time.h"
#include "ui/AudioManager.h"

void MissleLaunch::Start() {
    count = Timer;
    Ref<BallController> controller;
    Player = HazardTarget::Ball(scene(), controller);
}

void MissleLaunch::Update() {
    // Scaled: the launcher slows down with slow motion like everything else.
    count += Time::Current().deltaTime();
    const GameManager* gm = GameManager::instance.get();
    const bool over = gm && gm->isGameover;
    if (!over && Inraneg() && count >= Timer && MissleCounter != 0.0f) {
        const GameObject* at = MissleSpawnPos.get();
        const glm::vec3 p = (at ? *at : gameObject()).transform().position();
        scene().Instantiate(Missle, p);
        // Back to zero, not reduced by Timer: after 5 seconds out of range with a Timer of 1, the
        // ball draws one shot, not a burst of five.
        count = 0.0f;
        MissleCounter -= 1.0f;
        if (AudioManager* audio = AudioManager::instance.get()) audio->Play("MissleLaunch");
    }
    if (OffScreen::Vertically(transform().position()))
        for (GameObject* child : gameObject().children()) child->SetActive(false);
}

bool MissleLaunch::Inraneg() const {
    const GameObject* player = Player.get();
    if (!player) return false;
    return glm::length(glm::vec2(player->transform().position()) -
                       glm::vec2(transform().position())) < Radius;
}
