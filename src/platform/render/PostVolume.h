// The full-screen post-processing volume: its blend weight is the strength of the glow pass.
#pragma once

#include <algorithm>

#include "platform/scene/Component.h"

class PostVolume : public Component {
public:
    explicit PostVolume(float weight = 1.0f) : weight_(weight) {}
    /// 0 (no glow) to 1 (full glow).
    float weight() const { return weight_; }
    void SetWeight(float w) { weight_ = std::clamp(w, 0.0f, 1.0f); }

private:
    float weight_;
};
