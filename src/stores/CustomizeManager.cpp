/*
 * Builds the two customisation lists and applies what the player picks from them. Each populate
 * method spawns one copy of the shared item template per authored entry, checks the save for
 * ownership, and either wires a press or locks the copy. A press goes to OnButtonClicked or
 * OnButtonClicked1, which writes the choice to the save and then has PlayerCustomize dress the
 * ball from it. Populating adds to what a container already holds, so the matching DePopulate call
 * has to come before a list is built again, or its items appear twice.
 */
#include "stores/CustomizeManager.h"

#include <fmt/format.h>

#include <cmath>

#include "common/SaveKeys.h"
#include "common/SaveManager.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "stores/PlayerCustomize.h"
#include "stores/StorePattern.h"

Ref<CustomizeManager> CustomizeManager::instance;

namespace {

// A locked colour shows what it would be, faded, so it reads as not yours yet.
constexpr float kLockedAlpha = 0.3f;

// Red's key stands for the whole colour, because OnButtonClicked saves the three channels
// together. With nothing saved the answer is false and no swatch is marked.
bool IsSavedColour(glm::vec4 c) {
    KeyValueStore& store = KeyValueStore::Current();
    if (!store.HasKey(SaveKeys::SavedPlayerColour_R)) return false;
    // Saved as reals: a colour read back from the save matches to well within a shade.
    const auto near = [](std::string_view key, float v) {
        // One step of an 8-bit channel is 1/255, about 0.0039, so a tolerance of 0.0001 absorbs
        // storage error without confusing neighbouring shades. A saved value that is not a number
        // matches nothing.
        return std::abs(SaveManager::GetFloat(key) - v) < 1e-4f;
    };
    return near(SaveKeys::SavedPlayerColour_R, c.r) && near(SaveKeys::SavedPlayerColour_G, c.g) &&
           near(SaveKeys::SavedPlayerColour_B, c.b);
}

// The key is tested first so that a save without a shape marks none, whatever number GetInt gives
// for a missing key.
bool IsSavedShape(int num) {
    return KeyValueStore::Current().HasKey(SaveKeys::PlayerShape) &&
           SaveManager::GetInt(SaveKeys::PlayerShape) == num;
}

// The defaults are every player's from the first start, whoever has written their markers.
bool OwnsColour(const std::string& name) {
    return name == SaveKeys::DefaultColour || StorePattern::Owns(name);
}

// For a shape the mere presence of a key with its name is enough; its value is not looked at.
// Colours are stricter: StorePattern::Owns compares the saved text with the name.
bool Unlocked(const std::string& name) {
    return name == SaveKeys::DefaultShape || KeyValueStore::Current().HasKey(name);
}

/// A locked item: not pressable, "Locked", and under it how it is won (`hint`).
void Lock(const ItemButtonParts& parts, std::string_view hint) {
    if (parts.button) parts.button->SetInteractable(false);
    if (parts.label) parts.label->SetText("Locked");
    if (parts.name) parts.name->SetText(hint);
}

}  // namespace

void CustomizeManager::Awake() {
    if (!instance) instance = this;
}

void CustomizeManager::populateColours_Custome() {
    GameObject* container = CuztomizeContainer.get();
    if (!container || !CuztomizeItemTemplate) return;
    for (const ShopItems& s : CuztomizeItems) {
        GameObject& copy =
            StorePattern::Spawn(CuztomizeItemTemplate, *container, "Custom " + s.ItemName);
        const ItemButtonParts parts = StorePattern::Parts(copy);
        if (OwnsColour(s.ItemName)) {
            if (parts.icon) parts.icon->SetColour(s.SpriteColour);
            if (parts.label) parts.label->SetText(s.ItemName);
            // The handler holds a Ref and its own copy of the colour, so it does nothing once the
            // manager is gone and does not point into CuztomizeItems.
            StorePattern::OnSelect(copy, parts,
                                   [self = Ref<CustomizeManager>(this), c = s.SpriteColour] {
                                       if (self) self->OnButtonClicked(c);
                                   });
            // MarkSelected turns off the siblings' highlights, so if two entries carry the saved
            // colour, the later one ends up marked.
            if (IsSavedColour(s.SpriteColour)) StorePattern::MarkSelected(copy);
        } else {
            if (parts.icon)
                parts.icon->SetColour(
                    {s.SpriteColour.r, s.SpriteColour.g, s.SpriteColour.b, kLockedAlpha});
            // The hint for a locked colour is its shop price, so a cost of 8.55 reads "$8.55".
            Lock(parts, StorePattern::PriceLabel(s.cost));
        }
    }
}

// Shapes reuse the colours' item template but go under the second container, so each list can be
// cleared without touching the other.
void CustomizeManager::PopulateShapes_Customize() {
    GameObject* container = CuztomizeContainer2.get();
    if (!container || !CuztomizeItemTemplate) return;
    for (const Challenge& c : Shapes) {
        GameObject& copy =
            StorePattern::Spawn(CuztomizeItemTemplate, *container, "Custom " + c.UnlockName);
        const ItemButtonParts parts = StorePattern::Parts(copy);
        if (parts.icon) parts.icon->SetSprite(c.UnlockItem);
        if (Unlocked(c.UnlockName)) {
            if (parts.button) parts.button->SetInteractable(true);
            if (parts.label) parts.label->SetText(c.UnlockName);
            // The number handed on is the entry's itemweight, not its place in Shapes. It is saved
            // as the shape number, which indexes PlayerCustomize::playerSprite, so the authored
            // weights have to agree with that list's order.
            StorePattern::OnSelect(copy, parts,
                                   [self = Ref<CustomizeManager>(this), num = c.itemweight] {
                                       if (self) self->OnButtonClicked1(num);
                                   });
            if (IsSavedShape(c.itemweight)) StorePattern::MarkSelected(copy);
        } else {
            if (parts.icon) parts.icon->SetAlpha(kLockedAlpha);
            Lock(parts, fmt::format("{} orbs", c.Value));
        }
    }
}

void CustomizeManager::DePopulateColour_Customize() {
    StorePattern::Clear(CuztomizeContainer.get());
}

void CustomizeManager::DePopulateShapes_Customize() {
    StorePattern::Clear(CuztomizeContainer2.get());
}

// Expects a colour the player owns, since ownership is decided when the list is built. The save
// comes first because Costumize reads the colour back from it; with no ball present the choice
// simply stays saved.
void CustomizeManager::OnButtonClicked(glm::vec4 spriteColour) {
    SaveManager::SaveFloat(SaveKeys::SavedPlayerColour_R, spriteColour.r);
    SaveManager::SaveFloat(SaveKeys::SavedPlayerColour_B, spriteColour.b);
    SaveManager::SaveFloat(SaveKeys::SavedPlayerColour_G, spriteColour.g);
    if (PlayerCustomize* ball = PlayerCustomize::instance.get()) ball->Costumize();
}

// Same order as for a colour: ChangeShape takes the number from the save, so it has to be written
// before the call.
void CustomizeManager::OnButtonClicked1(int num) {
    SaveManager::SaveInt(SaveKeys::PlayerShape, num);
    if (PlayerCustomize* ball = PlayerCustomize::instance.get()) ball->ChangeShape();
}
