/*
 * Keeps enabled volumes in a shared set. Removal moves the last item into the gap, so Live
 * compares join serials rather than trusting position.
 */
#include "platform/render/PostVolume.h"

RenderSet<PostVolume>& PostVolume::LiveSet() {
    static RenderSet<PostVolume> live;
    return live;
}

PostVolume::~PostVolume() { LiveSet().Remove(*this); }

void PostVolume::OnEnable() { LiveSet().Add(*this); }

void PostVolume::OnDisable() { LiveSet().Remove(*this); }

PostVolume* PostVolume::Live() {
    PostVolume* newest = nullptr;
    for (PostVolume* v : LiveSet().items())
        if (!newest || v->slot_.serial > newest->slot_.serial) newest = v;
    return newest;
}
