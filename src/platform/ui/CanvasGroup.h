// Fades a whole UI subtree at once: every graphic under the element (its own included) draws
// with its alpha times the group's, and nested groups multiply.
#pragma once

#include "platform/scene/Component.h"

class CanvasGroup : public Component {
  public:
    explicit CanvasGroup(float alpha = 1.0f) : alpha_(alpha) {}

    /// 0 (nothing of the subtree draws) to 1 (each graphic draws at its own alpha). Drawing
    /// only: the subtree still takes the pointer.
    float alpha() const { return alpha_; }
    void SetAlpha(float alpha);

    void Awake() override;

  private:
    float alpha_;
};
