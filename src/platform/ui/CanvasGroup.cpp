/*
 * Clamps a subtree's fade to 0 to 1 and binds the group to its element's RectTransform for
 * UiSystem's refresh.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

void CanvasGroup::SetAlpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }

void CanvasGroup::Awake() {
    alpha_ = std::clamp(alpha_, 0.0f, 1.0f);
    if (RectTransform* rect = GetComponent<RectTransform>()) {
        rect->group_ = this;
        rect->hasGroup_ = true;
    }
}
