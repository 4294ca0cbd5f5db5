/*
 * Turns a world position into a point on the label canvas and animates a label from it. Show fills
 * the slot and label at next_ and steps next_ on; Update ages each running slot, moves and fades
 * its label, and hides it at kLife.
 */
#include "ui/HitPopups.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

Ref<HitPopups> HitPopups::instance;

void HitPopups::Awake() {
    if (!instance) instance = this;
}

void HitPopups::Show(glm::vec3 at, float money) {
    const Camera* camera = Camera::main();
    const Canvas* layer = Layer.get();
    Text* label = Labels[static_cast<size_t>(next_)].get();
    if (!camera || !layer || !label) return;
    const float scale = layer->scaleFactor();
    if (scale <= 0.0f) return;
    const glm::vec3 screen = camera->WorldToScreenPoint(at);
    const UiRect area = layer->LayoutArea(glm::vec2(static_cast<float>(camera->pixelWidth()),
                                                    static_cast<float>(camera->pixelHeight())));
    Slot& slot = slots_[static_cast<size_t>(next_)];
    // Starts above the orb, clear of the ball that hit it.
    slot.from = (glm::vec2(screen) - area.min) / scale + glm::vec2(0.0f, kLift);
    // Zero hands the slot to Update; slots start at kLife, which Update treats as finished.
    slot.age = 0.0f;
    // Into a buffer: the label keeps its string's room, so a hit allocates nothing.
    char text[24];
    const auto end = fmt::format_to_n(text, sizeof text, "+${:.2f}", money);
    // end.size is the untruncated length, which may exceed the buffer, so it is capped at 24.
    label->SetText(std::string_view(text, std::min(end.size, sizeof text)));
    label->gameObject().SetActive(true);
    next_ = (next_ + 1) % kLabels;
}

void HitPopups::Update() {
    const float dt = Time::Current().unscaledDeltaTime();
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        Text* label = Labels[i].get();
        if (!label || slot.age >= kLife) continue;
        slot.age += dt;
        if (slot.age >= kLife) {
            label->gameObject().SetActive(false);
            continue;
        }
        // At 0.375 s u is 0.5: the rise is 0.75 of the way, 82.5 units, and alpha is still 1; at u
        // 0.75 alpha is 0.5.
        const float u = slot.age / kLife;
        // Out fast, then a drift; solid for the first half, gone at the end.
        const float rise = 1.0f - (1.0f - u) * (1.0f - u);
        if (RectTransform* rect = label->rectTransform())
            rect->SetAnchoredPosition(slot.from + glm::vec2(0.0f, kRise * rise));
        label->SetAlpha(u < 0.5f ? 1.0f : 1.0f - (u - 0.5f) / 0.5f);
    }
}
