// The full-screen post-processing volume: its blend weight is the strength of the glow pass.
#pragma once

#include <algorithm>

#include "platform/render/RenderSet.h"
#include "platform/scene/Component.h"

class PostVolume : public Component {
  public:
    explicit PostVolume(float weight = 1.0f) : weight_(weight) {}
    ~PostVolume() override;

    /// The volume a frame uses: the most recently enabled one still enabled, or nullptr.
    static PostVolume* Live();
    void OnEnable() override;
    void OnDisable() override;
    RenderSetSlot& renderSlot() { return slot_; }

    /// 0 (no glow) to 1 (full glow).
    float weight() const { return weight_; }
    void SetWeight(float w) { weight_ = std::clamp(w, 0.0f, 1.0f); }

  private:
    static RenderSet<PostVolume>& LiveSet();

    float weight_;
    RenderSetSlot slot_;
};
