#include "hazards/Teleport.h"

#include "game/GameManager.h"
#include "hazards/TeleportManager.h"
#include "platform/physics/Collider2D.h"

namespace {

// One laid out over the ball's start point would act before the player did anything (a
// launcher would fling a resting ball into the wall): the field's gadgets wait for the run.
bool RunUnderway() {
    const GameManager* gm = GameManager::instance.get();
    return !gm || gm->isGameStarted;
}

}  // namespace

void Teleport::Start() { Invoke(&Teleport::SetPos, kRegisterDelay); }

void Teleport::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag("Player") || !RunUnderway()) return;
    if (TeleportManager* manager = TeleportManager::instance.get()) manager->Teleport(gameObject());
}

void Teleport::SetPos() {
    if (TeleportManager* manager = TeleportManager::instance.get())
        manager->TeleportobjRegister(glm::vec2(transform().position()));
}
