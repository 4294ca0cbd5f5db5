#include "hazards/NebulaLaucnher.h"

#include "common/GameMath.h"
#include "game/GameManager.h"
#include "platform/device/Random.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "ui/AudioManager.h"

namespace {

// One laid out over the ball's start point would act before the player did anything (a
// launcher would fling a resting ball into the wall): the field's gadgets wait for the run.
bool RunUnderway() {
    const GameManager* gm = GameManager::instance.get();
    return !gm || gm->isGameStarted;
}

}  // namespace

void NebulaLaucnher::OnTriggerEnter2D(Collider2D& other) {
    if (other.gameObject().CompareTag("Player") && RunUnderway()) Launch(other);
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
