#include "orbs/CreateCubeParticle.h"

#include "platform/device/Random.h"
#include "platform/render/SpriteRenderer.h"

namespace {
constexpr int kStartAmount = 10;
constexpr int kAddingAmount = 20;
}  // namespace

int CreateCubeParticle::startAmount = kStartAmount;
int CreateCubeParticle::AddingAmount = kAddingAmount;

void CreateCubeParticle::ResetAmounts() {
    startAmount = kStartAmount;
    AddingAmount = kAddingAmount;
}

void CreateCubeParticle::CreateCubeP(const ObjectTemplate& particle, GameObject& T, glm::vec4 c) {
    // No template (a scene that left it unset) is no burst, not a spray of empty objects.
    if (!particle) return;
    Scene& scene = T.scene();
    const glm::vec3 at = T.transform().position();
    Random& random = Random::Current();
    for (int i = 0; i < random.Range(startAmount, AddingAmount); ++i) {
        GameObject& copy = scene.Instantiate(particle, at);
        if (SpriteRenderer* sr = copy.GetComponent<SpriteRenderer>()) sr->SetColor(c);
    }
}
