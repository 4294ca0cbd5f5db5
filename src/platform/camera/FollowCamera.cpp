#include "platform/camera/FollowCamera.h"

#include <cmath>
#include <string>

#include "platform/device/DebugLog.h"
#include "platform/scene/EnabledList.h"

FollowCamera::~FollowCamera() { EnabledList<FollowCamera>::Remove(this); }

void FollowCamera::OnEnable() { EnabledList<FollowCamera>::Add(this); }

void FollowCamera::OnDisable() { EnabledList<FollowCamera>::Remove(this); }

FollowCamera* FollowCamera::Live() { return EnabledList<FollowCamera>::last(); }

Transform* FollowCamera::follow() const {
    GameObject* o = target_.get();
    return o ? &o->transform() : nullptr;
}

void FollowCamera::SetFollow(Transform* target) {
    target_ = target ? &target->gameObject() : nullptr;
    holding_ = target != nullptr;
    if (target) lastSeen_ = target->position();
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
    if (Transform* t = follow()) {
        lastSeen_ = t->position();
        return lastSeen_;
    }
    return holding_ ? lastSeen_ : transform().position();
}
