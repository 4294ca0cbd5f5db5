/*
 * Converts between world points and screen pixels through an orthographic view, and copies the
 * live follow camera's view onto this camera's own transform and half-height. Both conversions
 * start from a cached position and pair of roll axes, which a watch on the transform marks stale
 * and which is trusted only between OnEnable and OnDisable. Start takes the live view in one jump,
 * while LateUpdate eases toward it.
 */
#include "platform/camera/Camera.h"

#include <cmath>
#include <string>

#include "platform/camera/FollowCamera.h"
#include "platform/core/StableMath.h"
#include "platform/device/DebugLog.h"
#include "platform/device/Screen.h"
#include "platform/scene/EnabledList.h"
#include "platform/time/Time.h"

namespace {
// ln(100): after `damping` seconds 1% of the gap is left.
constexpr float kDampingRate = 4.6051702f;

}  // namespace

// The list holds plain pointers, so the entry has to go here even if OnDisable never ran.
Camera::~Camera() { EnabledList<Camera>::Remove(this); }

void Camera::OnEnable() {
    EnabledList<Camera>::Add(this);
    transform().AddWatch(*this);
    watching_ = true;
    // Moves made while unwatched were not reported, so the first place() from here works the axes
    // out afresh.
    placed_ = false;
}

void Camera::OnDisable() {
    EnabledList<Camera>::Remove(this);
    if (watching_) transform().RemoveWatch(*this);
    watching_ = false;
    placed_ = false;
}

Camera::Place Camera::PlaceOf(const Transform& t) {
    const float roll = glm::radians(t.angleZ());
    // The axes are perpendicular unit vectors: a roll of 90 degrees gives right (0, 1) and up (-1,
    // 0).
    const float c = StableMath::Cos(roll), s = StableMath::Sin(roll);
    return {t.position(), {c, s}, {-s, c}};
}

Camera::Place Camera::place() const {
    // With no watch nothing would clear placed_ after a move, so the cache is bypassed.
    if (!watching_) return PlaceOf(transform());
    if (!placed_) {
        place_ = PlaceOf(transform());
        placed_ = true;
    }
    return place_;
}

Camera* Camera::main() {
    const auto& enabled = EnabledList<Camera>::items();
    for (Camera* c : enabled)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return enabled.empty() ? nullptr : enabled.front();
}

void Camera::SetOrthographicSize(float size) {
    if (!std::isfinite(size) || size <= 0.0f) {
        Debug::Log("Camera: refused half-height " + std::to_string(size));
        return;
    }
    orthographicSize_ = size;
}

void Camera::SetFitAspect(float aspect) {
    // Zero passes, unlike in SetOrthographicSize, because it turns the fitting off.
    if (!std::isfinite(aspect) || aspect < 0.0f) {
        Debug::Log("Camera: refused fit aspect " + std::to_string(aspect));
        return;
    }
    fitAspect_ = aspect;
}

float Camera::FitHalfHeight(float halfHeight, float screenAspect, float fitAspect) {
    // The negated comparisons also catch NaN, which then leaves the half-height as it is.
    if (!(fitAspect > 0.0f) || !(screenAspect > 0.0f) || screenAspect >= fitAspect)
        return halfHeight;
    // Half-height 5 with a fit aspect of 0.6 on a 0.5 screen gives 6, and the half-width stays 3.
    return halfHeight * fitAspect / screenAspect;
}

float Camera::aspect() const { return Screen::Current().aspect(); }

int Camera::pixelWidth() const { return Screen::Current().width(); }

int Camera::pixelHeight() const { return Screen::Current().height(); }

float Camera::pixelSize() const {
    return 2.0f * orthographicSize_ / static_cast<float>(pixelHeight());
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const Place axes = place();
    const glm::vec3 eye = axes.eye;
    const glm::vec2 d = glm::vec2(world) - glm::vec2(eye);
    // Dotting with the rolled axes undoes the roll, leaving offsets along the screen's own x and
    // y.
    const glm::vec2 view(glm::dot(d, axes.right), glm::dot(d, axes.up));
    const float halfWidth = orthographicSize_ * aspect();
    // With half-height 5 on a screen 1000 pixels high, a view.y of 2.5 lands on pixel 750.
    return {(view.x / halfWidth + 1.0f) * 0.5f * static_cast<float>(pixelWidth()),
            (view.y / orthographicSize_ + 1.0f) * 0.5f * static_cast<float>(pixelHeight()),
            world.z - eye.z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    const Place axes = place();
    const glm::vec3 eye = axes.eye;
    const float halfWidth = orthographicSize_ * aspect();
    // The inverse of WorldToScreenPoint: pixel 750 of 1000 becomes 0.5, then 2.5 units above the
    // centre.
    const glm::vec2 view(
        (screen.x / static_cast<float>(pixelWidth()) * 2.0f - 1.0f) * halfWidth,
        (screen.y / static_cast<float>(pixelHeight()) * 2.0f - 1.0f) * orthographicSize_);
    const glm::vec2 p = glm::vec2(eye) + axes.right * view.x + axes.up * view.y;
    return {p.x, p.y, eye.z + screen.z};
}

void Camera::Start() { TakeLiveView(true); }

void Camera::LateUpdate() { TakeLiveView(false); }

void Camera::TakeLiveView(bool snap) {
    if (!followsLive_) return;
    FollowCamera* live = FollowCamera::Live();
    if (!live) return;
    const glm::vec3 eye = transform().position();
    const glm::vec2 target(live->ViewPoint());
    glm::vec2 p(eye);
    // Rigid following has to branch off here, since the easing below divides by the damping.
    if (snap || lastLive_.get() != live || live->damping() <= 0.0f) {
        p = target;
    } else {
        // Exponential approach: the same path whatever the frame rate.
        const float dt = Time::Current().deltaTime();
        // With damping 0.5, a step of 0.25 seconds closes 90% of the gap, and a second such step
        // brings it to 99%.
        p += (target - p) * (1.0f - StableMath::Exp(-kDampingRate * dt / live->damping()));
    }
    lastLive_ = live;
    transform().SetPosition({p.x, p.y, eye.z});
    // The rig's roll shows at once: a shake is a few frames long.
    transform().SetRotation(live->transform().rotation());
    // Computed from the follow camera's own half-height, not from the last result, so the widening
    // does not build up over frames. It also replaces any size given to SetOrthographicSize while
    // the live view is followed.
    orthographicSize_ = FitHalfHeight(live->orthographicSize(), aspect(), fitAspect_);
}
