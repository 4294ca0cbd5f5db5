#include "platform/camera/FollowCamera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/device/DebugLog.h"

std::vector<FollowCamera*>& FollowCamera::Enabled() {
    static std::vector<FollowCamera*> enabled;
    return enabled;
}

FollowCamera::~FollowCamera() { std::erase(Enabled(), this); }

void FollowCamera::OnEnable() {
    std::erase(Enabled(), this);
    Enabled().push_back(this);
}

void FollowCamera::OnDisable() { std::erase(Enabled(), this); }

FollowCamera* FollowCamera::Live() {
    auto& enabled = Enabled();
    return enabled.empty() ? nullptr : enabled.back();
}

Transform* FollowCamera::follow() const {
    GameObject* o = target_.get();
    return o ? &o->transform() : nullptr;
}

void FollowCamera::SetFollow(Transform* target) {
    target_ = target ? &target->gameObject() : nullptr;
}

void FollowCamera::SetOrthographicSize(float size) {
    if (!std::isfinite(size) || size <= 0.0f) {
        Debug::Log("FollowCamera: refused half-height " + std::to_string(size));
        return;
    }
    orthographicSize_ = size;
}

void FollowCamera::SetDamping(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        Debug::Log("FollowCamera: refused damping " + std::to_string(seconds));
        return;
    }
    damping_ = seconds;
}

glm::vec3 FollowCamera::ViewPoint() const {
    if (Transform* t = follow()) return t->position();
    return transform().position();
}
