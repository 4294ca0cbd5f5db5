#include "orbs/XpHitBox.h"

#include "orbs/XpBar.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/Scene.h"

void XpHitBox::OnTriggerEnter2D(Collider2D& other) {
    GameObject& particle = other.gameObject();
    if (!particle.CompareTag("Xp")) return;
    // A particle already absorbed this frame is still in the world until the frame ends; a
    // fast one that swings out and back in must not count twice.
    if (particle.destroyed()) return;
    if (XpBar* bar = XpBar::instance.get()) bar->PlayAnimation();
    XpBar::Xp += XpAmount;
    scene().Destroy(particle);
}

void XpHitBox::DestoryHItBox() { gameObject().SetActive(false); }
