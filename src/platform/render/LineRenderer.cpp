/*
 * Keeps a line's points and its place in the shared live set. The set holds raw pointers, so the
 * destructor leaves it too, not just OnDisable.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>

void LineRenderer::SetPositionCount(int count) {
    // A negative count becomes 0 first; cast directly, -1 would turn into a huge size.
    points_.resize(static_cast<size_t>(std::max(count, 0)), glm::vec3(0.0f));
}

void LineRenderer::SetPosition(int index, glm::vec3 point) {
    if (index >= 0 && index < positionCount()) points_[static_cast<size_t>(index)] = point;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index >= 0 && index < positionCount()) return points_[static_cast<size_t>(index)];
    return glm::vec3(0.0f);
}

RenderSet<LineRenderer>& LineRenderer::LiveSet() {
    static RenderSet<LineRenderer> live;
    return live;
}

LineRenderer::~LineRenderer() { LiveSet().Remove(*this); }

void LineRenderer::OnEnable() { LiveSet().Add(*this); }

void LineRenderer::OnDisable() { LiveSet().Remove(*this); }
