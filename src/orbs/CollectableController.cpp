#include "orbs/CollectableController.h"

#include "platform/device/Random.h"

Ref<CollectableController> CollectableController::instance;

void CollectableController::Awake() {
    if (!instance) instance = this;
}

glm::vec2 CollectableController::RegisterPos(glm::vec2 pos) {
    glm::vec2 result = pos;
    // Every coincidence draws again, so a point that matches several gets the last draw.
    for (const glm::vec2& q : ObjPos) {
        const glm::vec2 d = pos - q;
        if (glm::dot(d, d) < 1e-10f) result = Newpos(pos);
    }
    ObjPos.push_back(result);
    return result;
}

glm::vec2 CollectableController::Newpos(glm::vec2 pos) {
    (void)pos;
    Random& random = Random::Current();
    const float x = random.Range(-limits.y, limits.y);
    // Reaches 10 units further down than a spawner's own draw.
    const float y = random.Range(-60.0f, limits.x);
    return {x, y};
}
