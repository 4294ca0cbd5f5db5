/*
 * Dresses the ball from the save. Awake records the default colour and shape as owned, Start
 * applies the saved choices, and the menu calls Costumize or ChangeShape again after saving a new
 * one. Neither takes an argument, and when either returns early the sprite stays as it was.
 */
#include "stores/PlayerCustomize.h"

#include <algorithm>
#include <cmath>

#include "common/SaveKeys.h"
#include "common/SaveManager.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/storage/KeyValueStore.h"

Ref<PlayerCustomize> PlayerCustomize::instance;

void PlayerCustomize::Awake() {
    KeyValueStore& store = KeyValueStore::Current();
    // The marker's value is its own name, the form StorePattern::Owns looks for. A key that
    // already exists is left untouched.
    if (!store.HasKey(SaveKeys::DefaultColour))
        SaveManager::SaveString(SaveKeys::DefaultColour, SaveKeys::DefaultColour);
    if (!instance) instance = this;
    if (!store.HasKey(SaveKeys::DefaultShape))
        SaveManager::SaveString(SaveKeys::DefaultShape, SaveKeys::DefaultShape);
}

void PlayerCustomize::Start() {
    Costumize();
    ChangeShape();
}

void PlayerCustomize::Costumize() {
    if (!KeyValueStore::Current().HasKey(SaveKeys::SavedPlayerColour_R)) return;
    SpriteRenderer* sprite = GetComponent<SpriteRenderer>();
    if (!sprite) return;
    const float r = SaveManager::GetFloat(SaveKeys::SavedPlayerColour_R);
    const float g = SaveManager::GetFloat(SaveKeys::SavedPlayerColour_G);
    const float b = SaveManager::GetFloat(SaveKeys::SavedPlayerColour_B);
    // An edited or damaged save could hold anything; only a colour is put on the ball.
    if (!std::isfinite(r) || !std::isfinite(g) || !std::isfinite(b)) return;
    // Saved values of 1.5, -0.2 and 0.5 become 1, 0 and 0.5. The finite test has to come first,
    // since std::clamp passes a NaN through.
    sprite->SetColor(
        {std::clamp(r, 0.0f, 1.0f), std::clamp(g, 0.0f, 1.0f), std::clamp(b, 0.0f, 1.0f), 1.0f});
}

// With four sprites, 0 to 3 are accepted while -1 and 4 change nothing; with an empty list no
// number is accepted.
void PlayerCustomize::ChangeShape() {
    if (!KeyValueStore::Current().HasKey(SaveKeys::PlayerShape)) return;
    const int num = SaveManager::GetInt(SaveKeys::PlayerShape);
    // A number from a longer shape list (content shrunk since) keeps the authored sprite.
    if (num < 0 || num >= static_cast<int>(playerSprite.size())) return;
    if (SpriteRenderer* sprite = GetComponent<SpriteRenderer>())
        sprite->SetSprite(playerSprite[static_cast<size_t>(num)]);
}
