/*
 * Keeps the enabled backdrops in one shared set and shows the one with the highest serial;
 * Decorate adds nothing unless overridden.
 */
#include "platform/render/BackdropRenderer.h"

RenderSet<BackdropRenderer>& BackdropRenderer::LiveSet() {
    // Built on first use, so static initialization order does not matter.
    static RenderSet<BackdropRenderer> live;
    return live;
}

BackdropRenderer::~BackdropRenderer() { LiveSet().Remove(*this); }

void BackdropRenderer::OnEnable() { LiveSet().Add(*this); }

void BackdropRenderer::OnDisable() { LiveSet().Remove(*this); }

BackdropRenderer* BackdropRenderer::Live() {
    BackdropRenderer* newest = nullptr;
    for (BackdropRenderer* b : LiveSet().items())
        if (!newest || b->slot_.serial > newest->slot_.serial) newest = b;
    return newest;
}

void BackdropRenderer::Decorate(const ComposerView&, std::vector<DrawCommand>&) const {}
