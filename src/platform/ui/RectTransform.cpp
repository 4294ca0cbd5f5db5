/*
 * Computes an element's rectangle from its anchors and gathers the UI parts on its object into
 * references. UiSystem reads those during a refresh and stamps its serial here, which visible()
 * compares.
 */
#include "platform/ui/RectTransform.h"

#include "platform/device/DebugLog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/VerticalLayout.h"

UiRect RectTransform::LocalRectIn(const UiRect& parent) const {
    const glm::vec2 parentSize = parent.size();
    const glm::vec2 boxMin = parent.min + def_.anchorMin * parentSize;
    const glm::vec2 boxMax = parent.min + def_.anchorMax * parentSize;
    // The pivot splits the size between both edges: a 0 to 400 parent, stretched anchors, size -20
    // and pivot 0.5 give 10 to 390.
    return {boxMin + def_.position - def_.pivot * def_.size,
            boxMax + def_.position + (glm::vec2(1.0f) - def_.pivot) * def_.size};
}

bool RectTransform::visible() const {
    // Zero means never placed; an older serial means the latest refresh skipped this element.
    return refreshSerial_ != 0 && refreshSerial_ == UiSystem::Current().refreshSerial();
}

void RectTransform::Awake() {
    if (GetComponent<RectTransform>() != this) {
        Debug::Log("UI: '" + gameObject().name() +
                   "' has two RectTransforms; the second is ignored");
        return;
    }
    // The parts may have awoken first (a template adds them in any order).
    if (!graphic_) graphic_ = GetComponent<Graphic>();
    if (!button_) button_ = GetComponent<Button>();
    if (!grid_) grid_ = GetComponent<GridLayout>();
    if (!stack_) stack_ = GetComponent<VerticalLayout>();
    if (!group_) group_ = GetComponent<CanvasGroup>();
    // Set here too, since verticalLayout() and group() return nullptr while their flag is false.
    hasStack_ = hasStack_ || stack_;
    hasGroup_ = hasGroup_ || group_;
    if (!canvas_) canvas_ = GetComponent<Canvas>();
}
