// A polyline in world space (the aiming and combo line). Disabled until the game shows it.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/render/RenderSet.h"
#include "platform/scene/Component.h"

struct LineDef {
    float width = 0.08f;
    glm::vec4 color{1.0f};
    int order = 5;
};

class LineRenderer : public Component {
  public:
    explicit LineRenderer(LineDef def = {}) : def_(def) {}
    ~LineRenderer() override;

    /// Every enabled line on an active object: what a frame draws.
    static const RenderSet<LineRenderer>& Live() { return LiveSet(); }
    void OnEnable() override;
    void OnDisable() override;
    RenderSetSlot& renderSlot() { return slot_; }
    uint64_t drawSerial() const { return slot_.serial; }

    int positionCount() const { return static_cast<int>(points_.size()); }
    /// Resizes the point list; new points sit at the origin.
    void SetPositionCount(int count);
    /// Sets point `index`; an index outside the list is ignored.
    void SetPosition(int index, glm::vec3 point);
    glm::vec3 GetPosition(int index) const;
    const std::vector<glm::vec3>& points() const { return points_; }

    float width() const { return def_.width; }
    void SetWidth(float w) { def_.width = w; }
    glm::vec4 color() const { return def_.color; }
    void SetColor(glm::vec4 c) { def_.color = c; }
    int order() const { return def_.order; }

  private:
    static RenderSet<LineRenderer>& LiveSet();

    LineDef def_;
    std::vector<glm::vec3> points_;
    RenderSetSlot slot_;
};
