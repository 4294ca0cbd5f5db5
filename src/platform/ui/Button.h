// A UI button: handlers wired with the scene, plus at most one handler per purpose that the
// game sets at run time (a store's Buy action, the tool-tip toggle). A click is a press and a
// release over the same interactable button; the UI system delivers it.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"

class RectTransform;

/// What the renderer shows for a button.
enum class ButtonVisual { Normal, Pressed, Disabled };

class Button : public Component {
  public:
    using Handler = std::function<void()>;

    Button() = default;
    explicit Button(Handler sceneHandler) { AddListener(std::move(sceneHandler)); }

    /// Wires a scene handler. Scene handlers run first, in the order they were added, and are
    /// never replaced.
    void AddListener(Handler handler);
    /// Sets the one run-time handler of `purpose`, replacing the one set before; an empty
    /// handler removes it. Run-time handlers run after the scene handlers, in the order their
    /// purposes were first set. Safe from inside a click of this very button: the click under
    /// way keeps the handlers it started with.
    void SetHandler(std::string_view purpose, Handler handler);
    void ClearHandler(std::string_view purpose) { SetHandler(purpose, nullptr); }
    bool HasHandler(std::string_view purpose) const;
    size_t sceneHandlerCount() const { return sceneHandlers_.size(); }
    size_t runtimeHandlerCount() const { return runtimeHandlers_.size(); }

    /// A button that is not interactable takes presses (they do not fall through to what lies
    /// below) but never clicks.
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);

    /// Runs every handler once, as a click does. Refused (returns false) when the button is not
    /// interactable, disabled, or its object is inactive. Scripted clicks use this too.
    bool Click();

    /// True between a press on this button and its release.
    bool pressed() const { return pressed_; }
    ButtonVisual visual() const;
    /// Colour multiplier of the button's graphic for its visual state.
    glm::vec4 tint() const;
    glm::vec4 normalTint{1.0f};
    glm::vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    /// How much smaller what the button holds (its label, its icon) is drawn while it is held.
    float pressedScale = 0.92f;

    void Awake() override;
    void OnDisable() override { pressed_ = false; }

  private:
    friend class UiSystem;

    std::vector<Handler> sceneHandlers_;
    std::vector<std::pair<std::string, Handler>> runtimeHandlers_;
    bool interactable_ = true;
    bool pressed_ = false;
};
