/*
 * Polls the local advertising client each frame and mirrors its state onto the card, countdown,
 * skip button and banner. Texts, sprites and anchors are rewritten just when the remembered value
 * differs. Awake must find the client first; without it Update and Skip do nothing.
 */
#include "services/AdOverlay.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/services/LocalAdClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
void Show(GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}
}  // namespace

void AdOverlay::Awake() {
    client_ = dynamic_cast<LocalAdClient*>(&AdClient::Current());
    // A show already running is left out of the count, so Update still fills the new card: at
    // count 3 mid-show this stores 2, and 3 differs from it.
    if (client_) shownCount_ = client_->showCount() - (client_->isShowing() ? 1 : 0);
}

void AdOverlay::Update() {
    if (!client_) return;
    const bool showing = client_->isShowing();
    Show(Card.get(), showing);
    if (showing) {
        if (client_->showCount() != shownCount_ && !promotions.empty()) {
            shownCount_ = client_->showCount();
            // Counts start at 1, so the first show takes entry 0; with 5 promotions the sixth show
            // wraps back to it.
            const AdPromotion& p =
                promotions[static_cast<size_t>(shownCount_ - 1) % promotions.size()];
            if (Text* t = PromotionTitle.get()) t->SetText(p.title);
            if (Text* t = PromotionLine.get()) t->SetText(p.line);
            if (Image* icon = PromotionIcon.get()) {
                icon->SetSprite(p.icon);
                icon->SetColour(p.colour);
            }
            // No countdown value matches -1, so the label is rewritten for the new show.
            shownSeconds_ = -1;
        }
        // The label is rebuilt once a second, not every frame.
        const int seconds = static_cast<int>(std::ceil(client_->showRemaining()));
        if (seconds != shownSeconds_) {
            shownSeconds_ = seconds;
            if (Text* t = Countdown.get()) t->SetText(fmt::format("Ad closes in {}", seconds));
        }
        if (SkipButton) Show(&SkipButton->gameObject(), client_->showSkippable());
    }
    GameObject* banner = Banner.get();
    Show(banner, client_->bannerVisible());
    if (banner && client_->bannerVisible())
        if (RectTransform* rect = banner->GetComponent<RectTransform>()) {
            const bool top = client_->bannerPosition() == BannerPosition::TopCenter;
            const float y = top ? 1.0f : 0.0f;
            // `y` is exactly 0 or 1, so comparing floats directly is enough to detect a changed
            // edge.
            if (rect->anchorMin().y != y) {
                rect->SetAnchors({0.5f, y}, {0.5f, y});
                rect->SetPivot({0.5f, y});
            }
        }
}

void AdOverlay::Skip() {
    if (client_) client_->Skip();
}
