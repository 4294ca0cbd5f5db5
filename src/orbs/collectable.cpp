#include "orbs/collectable.h"

#include <algorithm>
#include <cmath>

#include "common/SaveKeys.h"
#include "common/SaveManager.h"
#include "game/GameManager.h"
#include "orbs/CreateCubeParticle.h"
#include "orbs/OrbPop.h"
#include "platform/camera/Camera.h"
#include "platform/device/Random.h"
#include "platform/device/Screen.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/storage/KeyValueStore.h"
#include "ui/HitPopups.h"

namespace {
// The burst bound before any upgrade.
constexpr float kBaseBurst = 20.0f;
}  // namespace

void collectable::Start() {
    if (KeyValueStore::Current().HasKey(SaveKeys::EzMoney)) {
        const float bonus = SaveManager::GetFloat(SaveKeys::EzMoney);
        // A stored bonus of 0.05 turns 0.1, 0.2 and 0.3 into 0.15, 0.25 and 0.35; the fixed 0.05
        // in amount() does not grow with it.
        LowAmount += bonus;
        MinAmount += bonus;
        MaxAmount += bonus;
    }
    SR = GetComponent<SpriteRenderer>();
    effect_ = GetComponentInChildren<ParticleEffect>(true);
    // The draw must stay within 1 to 5, because k - 1 indexes the five entries of Colours.
    const int k = Random::Current().Range(1, 6);
    const Colour& colour = Colours[static_cast<size_t>(k - 1)];
    if (SpriteRenderer* sr = SR.get()) sr->SetColor(colour.sprite);
    if (ParticleEffect* effect = effect_.get(); effect && colour.effect)
        effect->SetStartColor(*colour.effect);
}

void collectable::Update() {
    const Camera* camera = Camera::main();
    if (!camera) return;
    const float y = camera->WorldToScreenPoint(transform().position()).y;
    // Both edges count as on screen: y = 0 keeps the orb visible, y = -1 hides it.
    if (y <= static_cast<float>(Screen::Current().height()) && y >= 0.0f) return;
    // Hidden for good: only the object finder shows it again. The trigger stays in play.
    if (SpriteRenderer* sr = SR.get()) sr->SetEnabled(false);
    for (GameObject* child : gameObject().children()) child->SetActive(false);
}

void collectable::OnTriggerEnter2D(Collider2D& other) {
    GameObject& hit = other.gameObject();
    if (hit.CompareTag("Player")) {
        const SpriteRenderer* sr = SR.get();
        // The burst takes the orb's colour as drawn, whatever its look fades.
        glm::vec4 colour = sr ? sr->color() : Colours[4].sprite;
        colour.a = 1.0f;
        CreateCubeParticle::CreateCubeP(particleTemplate, gameObject(), colour);
        // The flash grows with the burst the upgrades buy: twice the bound, about 1.4 times
        // the flash.
        const float burst = std::sqrt(std::clamp(
            static_cast<float>(CreateCubeParticle::AddingAmount) / kBaseBurst, 1.0f, 4.0f));
        OrbPop::Spawn(scene(), transform().position(), colour,
                      burst * (sr ? 0.5f * sr->size().x : 0.25f));
        // The money is drawn only for a run that counts it.
        if (GameManager* gm = GameManager::instance.get()) {
            const float earned = amount();
            gm->MoneyMutiplyer += earned;
            if (HitPopups* popups = HitPopups::instance.get())
                popups->Show(transform().position(), earned);
        }
        scene().Destroy(gameObject());
    }
    // Later tests of the same contact still run: the object goes at the end of the frame.
    if (hit.CompareTag("Death")) scene().Destroy(gameObject());
    if (hit.CompareTag("Collectable")) scene().Destroy(gameObject());
    if (hit.CompareTag("TriCollider")) scene().Destroy(gameObject());
}

float collectable::amount() {
    // Draws 1, 2 and 3 pick the orb's own values; 0, 4 and 5 fall through to the default, which
    // makes it three cases of six.
    switch (Random::Current().Range(0, 6)) {
        case 1:
            return LowAmount;
        case 2:
            return MinAmount;
        case 3:
            return MaxAmount;
        default:
            return 0.05f;
    }
}
