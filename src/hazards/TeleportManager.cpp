/*
 * Pads add their places to a shared list, and a pad the ball enters calls Teleport, which draws
 * from that list and moves the ball. IsTeleporting blocks further calls until the delayed
 * TeleportIsAvalible clears it.
 */
#include "hazards/TeleportManager.h"

#include "ball/BallController.h"
#include "platform/device/Random.h"
#include "platform/scene/Scene.h"
#include "ui/AudioManager.h"

Ref<TeleportManager> TeleportManager::instance;

void TeleportManager::Awake() {
    if (!instance) instance = this;
}

void TeleportManager::Start() {
    if (BallController* ball = scene().FindObjectOfType<BallController>())
        Player = &ball->gameObject();
}

void TeleportManager::TeleportobjRegister(glm::vec2 tp) { Teleportobjects.push_back(tp); }

void TeleportManager::Teleport(GameObject& Teleportobj) {
    if (IsTeleporting) return;
    // Must come before Tp, which indexes the list without checking it.
    if (Teleportobjects.empty()) return;
    glm::vec3 destination = Tp();
    // One redraw only, so with two pads the ball stays on the same pad one time in four.
    if (glm::distance(destination, Teleportobj.transform().position()) <= 1e-5f) destination = Tp();
    if (GameObject* player = Player.get()) player->transform().SetPosition(destination);
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("Teleport");
    IsTeleporting = true;
    Invoke(&TeleportManager::TeleportIsAvalible, kCoolDown);
}

void TeleportManager::TeleportIsAvalible() { IsTeleporting = false; }

glm::vec3 TeleportManager::Tp() {
    const glm::vec2 p = Teleportobjects[static_cast<size_t>(getRandomFromList())];
    return {p, 0.0f};
}

int TeleportManager::getRandomFromList() {
    // The upper bound is exclusive: three pads give 0, 1 or 2.
    return Random::Current().Range(0, static_cast<int>(Teleportobjects.size()));
}
