#include "orbs/CreateCubeParticle.h"

#include "platform/device/Random.h"
#include "platform/render/SpriteRenderer.h"

namespace {
// What the session started with, for a wiped save to start again from.
int sessionStart = 10;
int sessionAdding = 20;
}  // namespace

int CreateCubeParticle::startAmount = sessionStart;
int CreateCubeParticle::AddingAmount = sessionAdding;

void CreateCubeParticle::SetSessionAmounts(int start, int adding) {
    sessionStart = start;
    sessionAdding = adding;
    ResetAmounts();
}

void CreateCubeParticle::ResetAmounts() {
    startAmount = sessionStart;
    AddingAmount = sessionAdding;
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
