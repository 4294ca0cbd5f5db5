#include "hazards/NebulaLaucnher.h"

#include "common/GameMath.h"
#include "platform/device/Random.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "ui/AudioManager.h"

void NebulaLaucnher::OnTriggerEnter2D(Collider2D& other) {
    if (other.gameObject().CompareTag("Player")) Launch(other);
}

void NebulaLaucnher::Launch(Collider2D& col) {
    Rigidbody2D* body = col.attachedRigidbody();
    if (!body) return;
    const glm::vec2 target = LauchPoint();
    body->SetVelocity(Direction({target, 0.0f}, col.gameObject()) * kSpeed);
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("Fling");
}

glm::vec2 NebulaLaucnher::LauchPoint() {
    Random& random = Random::Current();
    const int x = random.Range(-5, 5);
    const int y = random.Range(-5, 5);
    return {static_cast<float>(x), static_cast<float>(y)};
}

glm::vec2 NebulaLaucnher::Direction(glm::vec3 pointLaucnh, const GameObject& player) {
    return GameMath::DirectionToward(player.transform().position(), pointLaucnh);
}
