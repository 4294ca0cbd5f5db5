#include "hazards/Teleport.h"

#include "hazards/TeleportManager.h"
#include "platform/physics/Collider2D.h"

void Teleport::Start() { Invoke(&Teleport::SetPos, kRegisterDelay); }

void Teleport::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    if (TeleportManager* manager = TeleportManager::instance.get()) manager->Teleport(gameObject());
}

void Teleport::SetPos() {
    if (TeleportManager* manager = TeleportManager::instance.get())
        manager->TeleportobjRegister(glm::vec2(transform().position()));
}
