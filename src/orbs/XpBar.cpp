#include "orbs/XpBar.h"

#include "orbs/XpHitBox.h"
#include "platform/animation/Animator.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"

Ref<XpBar> XpBar::instance;
float XpBar::Xp = 0.0f;

void XpBar::Awake() {
    if (!instance) instance = this;
    if (GameObject* bar = gameObject().FindChild("Bar")) BarImage = bar->GetComponent<Image>();
    animator_ = GetComponent<Animator>();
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

void XpBar::GameOver() {
    Xp = 0.0f;
    if (Gameover) return;
    Gameover = true;
    if (XpHitBox* hitBox = scene().FindObjectOfType<XpHitBox>()) hitBox->DestoryHItBox();
}
