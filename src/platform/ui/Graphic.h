// What the UI draws on an element: the shared part of text labels and images (colour, whether
// the element catches the pointer).
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

class RectTransform;

class Graphic : public Component {
  public:
    /// Red, green, blue, alpha in [0, 1].
    glm::vec4 colour() const { return colour_; }
    void SetColour(glm::vec4 colour) { colour_ = colour; }
    void SetAlpha(float alpha) { colour_.a = alpha; }

    /// Whether the element catches the pointer (and so counts as "pointer over UI"). Transparent
    /// graphics catch it too; full-screen faders and backgrounds that must not, turn this off.
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

    /// The placement of this graphic's object, or nullptr when it has none (then it is not UI).
    RectTransform* rectTransform() const;

    void Awake() override;

  protected:
    Graphic(glm::vec4 colour, bool raycastTarget)
        : colour_(colour), raycastTarget_(raycastTarget) {}

  private:
    glm::vec4 colour_;
    bool raycastTarget_;
};
