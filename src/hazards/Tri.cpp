/*
 * Polls the position every frame through OffScreen and switches the cached sprite off; nothing
 * here re-enables it.
 */
#include "hazards/Tri.h"

#include "common/OffScreen.h"
#include "platform/render/SpriteRenderer.h"

void Tri::Start() { renderer_ = GetComponent<SpriteRenderer>(); }

void Tri::Update() {
    if (OffScreen::Vertically(transform().position()))
        if (SpriteRenderer* sr = renderer_.get()) sr->SetEnabled(false);
}
