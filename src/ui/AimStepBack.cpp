/*
 * Moves one shared alpha towards its target each frame and gives it to every group, keeping them
 * in step.
 */
#include "ui/AimStepBack.h"

#include <algorithm>

#include "ball/BallController.h"
#include "platform/time/Time.h"
#include "platform/ui/CanvasGroup.h"

void AimStepBack::Update() {
    const BallController* ball = Ball.get();
    const float target = ball && ball->MouseHeldDown ? kDimmed : 1.0f;
    if (alpha_ == target) return;
    // A 0.02 s frame moves 0.07; clamping at the target lets the equality test above succeed.
    const float step = (1.0f - kDimmed) * Time::Current().unscaledDeltaTime() / kTime;
    alpha_ = alpha_ < target ? std::min(alpha_ + step, target) : std::max(alpha_ - step, target);
    for (const Ref<CanvasGroup>& group : Groups)
        if (CanvasGroup* g = group.get()) g->SetAlpha(alpha_);
}
