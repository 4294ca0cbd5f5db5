/*
 * Waits for the first press outside the interface, then fades the labels over kFade; fade_ below
 * zero means still waiting.
 */
#include "ui/StartTitle.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"

void StartTitle::Update() {
    if (fade_ < 0.0f) {
        const Input& input = Input::Current();
        const bool pressed = input.isTouchPath() ? input.touchCount() > 0 &&
                                                       input.GetTouch(0).phase == TouchPhase::Began
                                                 : input.GetMouseButtonDown(0);
        if (!pressed || input.IsPointerOverUI()) return;
        fade_ = 0.0f;
    }
    // fade_ passes kFade in a frame that already drew alpha 0, so stopping here leaves the labels
    // clear.
    if (fade_ > kFade) return;
    fade_ += Time::Current().unscaledDeltaTime();
    const float alpha = std::clamp(1.0f - fade_ / kFade, 0.0f, 1.0f);
    for (const Ref<Text>& label : Labels)
        if (Text* text = label.get()) text->SetAlpha(alpha);
}
