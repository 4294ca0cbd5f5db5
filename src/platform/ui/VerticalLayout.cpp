#include "platform/ui/VerticalLayout.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace {

/// A child that takes a line: active, not being destroyed, placed by a RectTransform and not a
/// canvas of its own (the UI refresh lays out the same children).
RectTransform* Line(const GameObject& child) {
    if (!child.activeSelf() || child.destroyed()) return nullptr;
    RectTransform* rect = child.GetComponent<RectTransform>();
    if (!rect || rect->canvas()) return nullptr;
    return rect;
}

}  // namespace

int VerticalLayout::Arrange() {
    const auto& children = gameObject().children();
    float content = 0.0f;
    int lines = 0;
    for (const GameObject* child : children) {
        if (const RectTransform* line = Line(*child)) {
            content += line->sizeDelta().y;
            ++lines;
        }
    }
    lines_ = lines;
    RectTransform* self = GetComponent<RectTransform>();
    if (lines == 0 || !self) return lines;
    content += def_.spacing * static_cast<float>(lines - 1);
    const float height = content + def_.paddingTop + def_.paddingBottom;
    self->SetSizeDelta({self->sizeDelta().x, height});

    // From the element's middle: the first line's top, then down line by line.
    float top = 0.5f * height - def_.paddingTop;
    for (GameObject* child : children) {
        RectTransform* line = Line(*child);
        if (!line) continue;
        const float h = line->sizeDelta().y;
        line->SetAnchors({line->anchorMin().x, 0.5f}, {line->anchorMax().x, 0.5f});
        line->SetAnchoredPosition({line->anchoredPosition().x, top - (1.0f - line->pivot().y) * h});
        top -= h + def_.spacing;
    }
    return lines;
}

void VerticalLayout::Awake() {
    if (RectTransform* rect = GetComponent<RectTransform>()) {
        rect->stack_ = this;
        rect->hasStack_ = true;
    }
}
