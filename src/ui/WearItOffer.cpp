/*
 * Offers a colour just bought for wearing: Show fills and activates the object, then WearIt or the
 * timeout in Update hides it.
 */
#include "ui/WearItOffer.h"

#include <fmt/format.h>

#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "stores/CustomizeManager.h"
#include "ui/UiManager.h"

void WearItOffer::Show(std::string_view name, glm::vec4 colour) {
    colour_ = colour;
    age_ = 0.0f;
    // The swatch is always opaque, while colour_ keeps the alpha it came with for WearIt.
    if (Image* swatch = Swatch.get()) swatch->SetColour({colour.r, colour.g, colour.b, 1.0f});
    if (Text* caption = Caption.get()) caption->SetText(fmt::format("{} is yours!", name));
    gameObject().SetActive(true);
}

void WearItOffer::WearIt() {
    if (UiManager* ui = UiManager::instance.get()) ui->PlayMenuSound();
    if (CustomizeManager* custom = CustomizeManager::instance.get())
        custom->OnButtonClicked(colour_);
    gameObject().SetActive(false);
}

void WearItOffer::Update() {
    // Unscaled time, so a slowed or stopped time scale doesn't prolong the offer.
    age_ += Time::Current().unscaledDeltaTime();
    if (age_ >= kShowTime) gameObject().SetActive(false);
}
