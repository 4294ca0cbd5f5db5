/*
 * Copies the static Xp into the fill image every frame, so other code changes the bar by writing
 * Xp. Awake caches the components once, and each method skips its work when the one it needs is
 * absent. Gain animation and pulses run only when called.
 */
#include "orbs/XpBar.h"

#include "orbs/XpBarPulses.h"
#include "orbs/XpHitBox.h"
#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

Ref<XpBar> XpBar::instance;
float XpBar::Xp = 0.0f;

void XpBar::Awake() {
    if (!instance) instance = this;
    if (GameObject* bar = gameObject().FindChild("Bar")) BarImage = bar->GetComponent<Image>();
    animator_ = GetComponent<Animator>();
    pulses_ = GetComponent<XpBarPulses>();
    rect_ = GetComponent<RectTransform>();
}

void XpBar::Update() {
    if (Image* image = BarImage.get()) image->SetFillAmount(Xp);
}

void XpBar::RetureXp(float XpNormalized) {
    if (Image* image = BarImage.get()) image->SetFillAmount(XpNormalized);
}

void XpBar::PlayAnimation() {
    if (Animator* animator = animator_.get()) animator->Play("XpBarGainAni");
}

void XpBar::PulseAt(glm::vec3 world, glm::vec4 colour) {
    XpBarPulses* pulses = pulses_.get();
    const RectTransform* rect = rect_.get();
    const Camera* camera = Camera::main();
    if (!pulses || !rect || !camera) return;
    const UiRect bar = rect->screenRect();
    const float width = bar.size().x;
    // Negated so that a NaN width is turned away along with zero, before the division.
    if (!(width > 0.0f)) return;
    // A bar from x 100 to 500 with the particle at 200 gives 0.25.
    pulses->PulseAt((camera->WorldToScreenPoint(world).x - bar.min.x) / width, colour);
}

void XpBar::GameOver() {
    // Ahead of the guard, so Xp gained after the first call is cleared too.
    Xp = 0.0f;
    if (Gameover) return;
    Gameover = true;
    if (XpHitBox* hitBox = scene().FindObjectOfType<XpHitBox>()) hitBox->DestoryHItBox();
}
