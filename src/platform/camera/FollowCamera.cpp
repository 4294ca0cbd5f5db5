/*
 * Works out where a view should be centred: the target's position plus a lead eased from its
 * velocity. SetFollow picks the target and looks up its body, Update moves the lead, and ViewPoint
 * adds the two when asked. Enabled instances share one list, whose last entry is the live camera.
 */
#include "platform/camera/FollowCamera.h"

#include <cmath>
#include <string>

#include "platform/core/StableMath.h"
#include "platform/device/DebugLog.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/EnabledList.h"
#include "platform/time/Time.h"

namespace {
// ln(100): after `smoothing` seconds 1% of the gap is left.
constexpr float kEaseRate = 4.6051702f;
}  // namespace

FollowCamera::~FollowCamera() { EnabledList<FollowCamera>::Remove(this); }

void FollowCamera::OnEnable() { EnabledList<FollowCamera>::Add(this); }

void FollowCamera::OnDisable() { EnabledList<FollowCamera>::Remove(this); }

FollowCamera* FollowCamera::Live() { return EnabledList<FollowCamera>::last(); }

Transform* FollowCamera::follow() const {
    GameObject* o = target_.get();
    return o ? &o->transform() : nullptr;
}

void FollowCamera::SetFollow(Transform* target) {
    GameObject* object = target ? &target->gameObject() : nullptr;
    // The game names the same target every frame: look its body up only when it changes.
    if (object != target_.get() || !object) {
        // A destroyed target also reads as null, so the comparison alone would miss a
        // SetFollow(nullptr) that comes after it, and the old lead would stay.
        targetBody_ = object ? object->GetComponent<Rigidbody2D>() : nullptr;
        // Not following anything: the view rests on this object, leading nowhere.
        if (!object) lead_ = glm::vec2(0.0f);
    }
    target_ = object;
    // Tells a lost target from none at all, since follow() returns nullptr for both.
    holding_ = target != nullptr;
    // Recorded now so that a target destroyed before the first ViewPoint still leaves a place to
    // hold.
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

void FollowCamera::SetLookAhead(const LookAheadDef& def) {
    const bool finite = std::isfinite(def.seconds) && std::isfinite(def.limit.x) &&
                        std::isfinite(def.limit.y) && std::isfinite(def.smoothing);
    // A negative limit would turn the clamp range in Update upside down. Zero smoothing is
    // accepted and makes the lead jump.
    if (!finite || def.seconds < 0.0f || def.limit.x < 0.0f || def.limit.y < 0.0f ||
        def.smoothing < 0.0f) {
        Debug::Log("FollowCamera: refused look-ahead");
        return;
    }
    lookAhead_ = def;
}

void FollowCamera::Update() {
    glm::vec2 want(0.0f);
    if (follow()) {
        // Velocity (10, -2) over 0.3 seconds asks for (3, -0.6), which a limit of (2, 2) cuts to
        // (2, -0.6). A target without a body asks for no lead.
        if (const Rigidbody2D* body = targetBody_.get())
            want = glm::clamp(body->velocity() * lookAhead_.seconds, -lookAhead_.limit,
                              lookAhead_.limit);
    } else if (holding_) {
        return;
    }
    if (lookAhead_.smoothing <= 0.0f) {
        lead_ = want;
        return;
    }
    const float dt = Time::Current().deltaTime();
    lead_ += (want - lead_) * (1.0f - StableMath::Exp(-kEaseRate * dt / lookAhead_.smoothing));
}

glm::vec3 FollowCamera::ViewPoint() const {
    const glm::vec3 lead(lead_, 0.0f);
    if (Transform* t = follow()) {
        // Refreshed by each query, so the held position is as recent as the last ViewPoint or
        // SetFollow that found the target.
        lastSeen_ = t->position();
        return lastSeen_ + lead;
    }
    return (holding_ ? lastSeen_ : transform().position()) + lead;
}
