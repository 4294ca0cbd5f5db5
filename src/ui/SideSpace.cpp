/*
 * Fills the figures once from the save, then shows or hides both cards together as the canvas
 * width allows.
 */
#include "ui/SideSpace.h"

#include <fmt/format.h>

#include "common/SaveKeys.h"
#include "common/SaveManager.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

void SideSpace::Start() {
    if (Text* t = BestLevel.get())
        t->SetText(fmt::format("{}", SaveManager::GetInt(SaveKeys::Level)));
    if (Text* t = OrbsBurst.get())
        t->SetText(fmt::format("{}", SaveManager::GetInt(SaveKeys::OrbsHit)));
    if (Text* t = Runs.get()) t->SetText(fmt::format("{}", SaveManager::GetInt(SaveKeys::Deaths)));
    Update();
}

void SideSpace::Update() {
    const Canvas* layer = Layer.get();
    // Room starts at 2560 units, where each side has (2560 - 1080) / 2 = 740, just 620 + 2 * 60.
    Show(layer && Fits(layer->size().x));
}

void SideSpace::Show(bool shown) {
    // shown_ starts at -1, matching neither 0 nor 1, so the first call sets both cards.
    if (shown_ == static_cast<int>(shown)) return;
    shown_ = static_cast<int>(shown);
    if (GameObject* left = Left.get()) left->SetActive(shown);
    if (GameObject* right = Right.get()) right->SetActive(shown);
}
