#include "orbs/XpHitBox.h"

#include "orbs/XpBar.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Scene.h"

void XpHitBox::OnTriggerEnter2D(Collider2D& other) {
    GameObject& particle = other.gameObject();
    if (!particle.CompareTag("Xp")) return;
    // A particle already absorbed this frame is still in the world until the frame ends; a
    // fast one that swings out and back in must not count twice.
    if (particle.destroyed()) return;
    if (XpBar* bar = XpBar::instance.get()) {
        bar->PlayAnimation();
        bar->PulseAt(particle.transform().position(), Colour(particle));
    }
    XpBar::Xp += XpAmount;
    scene().Destroy(particle);
}

glm::vec4 XpHitBox::Colour(const GameObject& particle) {
    const auto* look = particle.GetComponent<SpriteRenderer>();
    return look ? look->color() : glm::vec4(1.0f);
}

void XpHitBox::DestoryHItBox() { gameObject().SetActive(false); }
