/*
 * Holds a queue of inactive hazards. Wait switches a hazard off and queues it, and each Update
 * tries the queue against the current level and ball position, dropping an entry once its hazard
 * is activated or gone.
 */
#include "hazards/HazardLevels.h"

#include <glm/geometric.hpp>

#include "game/GameManager.h"
#include "hazards/HazardTarget.h"

void HazardLevels::Wait(GameObject& hazard, int fromLevel, float reach) {
    hazard.SetActive(false);
    waiting_.push_back({&hazard, fromLevel, reach});
}

void HazardLevels::Update() {
    if (waiting_.empty()) return;
    const GameManager* gm = GameManager::instance.get();
    if (!gm || gm->isGameover) return;
    const GameObject* ball = HazardTarget::Ball(scene(), ball_);
    const glm::vec2 at = ball ? glm::vec2(ball->transform().position()) : glm::vec2(0.0f);
    std::erase_if(waiting_, [&](const Waiting& w) {
        GameObject* hazard = w.hazard.get();
        if (!hazard) return true;
        if (gm->LevelCount < w.fromLevel) return false;
        // Distance left outside the reach: 12 units away with a reach of 10 leaves 2, enough for a
        // clearance of 1, while 10.5 away leaves 0.5 and waits.
        const float gap = glm::length(glm::vec2(hazard->transform().position()) - at) - w.reach;
        if (ball && gap < clearance) return false;
        hazard->SetActive(true);
        return true;
    });
}
