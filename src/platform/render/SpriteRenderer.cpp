/*
 * Enabling puts a renderer into one shared draw set; disabling or destroying it takes it out
 * again.
 */
#include "platform/render/SpriteRenderer.h"

RenderSet<SpriteRenderer>& SpriteRenderer::LiveSet() {
    static RenderSet<SpriteRenderer> live;
    return live;
}

SpriteRenderer::~SpriteRenderer() { LiveSet().Remove(*this); }

void SpriteRenderer::OnEnable() { LiveSet().Add(*this); }

void SpriteRenderer::OnDisable() { LiveSet().Remove(*this); }
