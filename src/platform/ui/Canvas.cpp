/*
 * Converts between screen pixels and canvas units, and keeps the canvas registered with one UI
 * system from Awake to OnDestroy. The size in units is the pixel area from LayoutArea divided by
 * ScaleFactor, so both clamp the reference resolution alike. Outside that span the screen size
 * comes from the current system.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

void Canvas::SetSortOrder(int order) {
    if (order == def_.sortOrder) return;
    def_.sortOrder = order;
    // Re-register, so the system keeps its canvases in drawing order.
    if (system_) {
        system_->Unregister(*this);
        system_->Register(*this);
    }
}

float Canvas::ScaleFactor(glm::vec2 screen) const {
    const glm::vec2 ref = glm::max(def_.referenceResolution, glm::vec2(1.0f));
    if (screen.x <= 0.0f || screen.y <= 0.0f) return 0.0f;
    const float byWidth = screen.x / ref.x;
    const float byHeight = screen.y / ref.y;
    switch (def_.match) {
        case CanvasMatch::Width:
            return byWidth;
        case CanvasMatch::Height:
            return byHeight;
        case CanvasMatch::Expand:
            break;
    }
    // With the default reference, a 1920x1080 screen gives 1.78 by width and 0.5625 by height; the
    // smaller one fits both axes.
    return std::min(byWidth, byHeight);
}

float Canvas::scaleFactor() const {
    const UiSystem& ui = system_ ? *system_ : UiSystem::Current();
    return ScaleFactor(glm::vec2(ui.screenSize()));
}

glm::vec2 Canvas::size() const {
    const UiSystem& ui = system_ ? *system_ : UiSystem::Current();
    const glm::vec2 screen(ui.screenSize());
    const float s = ScaleFactor(screen);
    // An empty screen has scale 0, which must not become a divisor.
    return s > 0.0f ? LayoutArea(screen).size() / s : glm::vec2(0.0f);
}

UiRect Canvas::LayoutArea(glm::vec2 screen) const {
    const glm::vec2 ref = glm::max(def_.referenceResolution, glm::vec2(1.0f));
    const float width = screen.y * ref.x / ref.y;
    if (!def_.column || screen.x <= width) return {glm::vec2(0.0f), screen};
    // On a 1920x1080 screen the default reference gives a column 607.5 pixels wide, starting at
    // 656.25.
    const float left = 0.5f * (screen.x - width);
    return {{left, 0.0f}, {left + width, screen.y}};
}

void Canvas::Awake() {
    if (RectTransform* rect = GetComponent<RectTransform>()) rect->canvas_ = this;
    system_ = &UiSystem::Current();
    system_->Register(*this);
}

void Canvas::OnDestroy() {
    // Leaves the system joined in Awake, even if another has become current since.
    if (system_) system_->Unregister(*this);
    system_ = nullptr;
}
