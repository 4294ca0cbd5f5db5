#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

void Button::AddListener(Handler handler) {
    if (handler) sceneHandlers_.push_back(std::move(handler));
}

void Button::SetHandler(std::string_view purpose, Handler handler) {
    auto it = std::find_if(runtimeHandlers_.begin(), runtimeHandlers_.end(),
                           [&](const auto& entry) { return entry.first == purpose; });
    if (!handler) {
        if (it != runtimeHandlers_.end()) runtimeHandlers_.erase(it);
        return;
    }
    if (it != runtimeHandlers_.end())
        it->second = std::move(handler);
    else
        runtimeHandlers_.emplace_back(std::string(purpose), std::move(handler));
}

bool Button::HasHandler(std::string_view purpose) const {
    return std::any_of(runtimeHandlers_.begin(), runtimeHandlers_.end(),
                       [&](const auto& entry) { return entry.first == purpose; });
}

void Button::SetInteractable(bool on) {
    interactable_ = on;
    if (!on) pressed_ = false;
}

bool Button::Click() {
    if (!interactable_ || !isActiveAndEnabled()) return false;
    // A handler may replace a handler of this button (the tool-tip toggle swaps its own) or
    // add one: work on a copy, so the click runs exactly the handlers it began with and no
    // handler is destroyed while it runs. Clicks are rare; the copy is cheap enough.
    std::vector<Handler> handlers;
    handlers.reserve(sceneHandlers_.size() + runtimeHandlers_.size());
    handlers.insert(handlers.end(), sceneHandlers_.begin(), sceneHandlers_.end());
    for (const auto& entry : runtimeHandlers_) handlers.push_back(entry.second);
    for (const Handler& h : handlers) h();
    return true;
}

ButtonVisual Button::visual() const {
    if (!interactable_) return ButtonVisual::Disabled;
    return pressed_ ? ButtonVisual::Pressed : ButtonVisual::Normal;
}

glm::vec4 Button::tint() const {
    switch (visual()) {
        case ButtonVisual::Pressed:
            return pressedTint;
        case ButtonVisual::Disabled:
            return disabledTint;
        case ButtonVisual::Normal:
            break;
    }
    return normalTint;
}

void Button::Awake() {
    if (RectTransform* rect = GetComponent<RectTransform>()) rect->button_ = this;
}
