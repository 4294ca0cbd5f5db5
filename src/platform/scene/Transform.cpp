/*
 * Derives world values by recursion through the parents and tells watches of changes. World
 * setters convert into the parent's space and end in the local setters, which bump the version and
 * notify. Each transform links its own watches and counts those on its descendants, so a change
 * skips branches without any. Adding, removing and reparenting must keep that count right in every
 * ancestor.
 */
#include "platform/scene/Transform.h"

#include <cmath>

#include "platform/core/StableMath.h"
#include "platform/scene/GameObject.h"

namespace {
const Transform* ParentOf(const Transform& t) {
    GameObject* p = t.gameObject().parent();
    return p ? &p->transform() : nullptr;
}
}  // namespace

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    glm::vec3 p = localRotation_ * (local * localScale_) + localPosition_;
    const Transform* parent = ParentOf(*this);
    return parent ? parent->TransformPoint(p) : p;
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    const Transform* parent = ParentOf(*this);
    glm::vec3 p = parent ? parent->InverseTransformPoint(world) : world;
    // Undoes TransformPoint in reverse: offset, rotation, then scale. With position 10, scale 2
    // and no rotation or parent, world 14 gives (14 - 10) / 2 = 2.
    glm::vec3 unrotated = glm::inverse(localRotation_) * (p - localPosition_);
    // A zero scale flattens its axis, so the local coordinate cannot be recovered; 0 stands in for
    // a division by zero.
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

glm::vec3 Transform::position() const {
    const Transform* parent = ParentOf(*this);
    return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(glm::vec3 world) {
    const Transform* parent = ParentOf(*this);
    SetLocalPosition(parent ? parent->InverseTransformPoint(world) : world);
}

glm::quat Transform::rotation() const {
    const Transform* parent = ParentOf(*this);
    return parent ? parent->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(glm::quat world) {
    const Transform* parent = ParentOf(*this);
    SetLocalRotation(parent ? glm::inverse(parent->rotation()) * world : world);
}

glm::vec3 Transform::lossyScale() const {
    const Transform* parent = ParentOf(*this);
    return parent ? parent->lossyScale() * localScale_ : localScale_;
}

float Transform::angleZ() const {
    glm::vec3 r = rotation() * glm::vec3(1, 0, 0);
    return glm::degrees(StableMath::Atan2(r.y, r.x));
}

glm::quat Transform::AngleAxis(float radians, glm::vec3 axis) {
    const float half = radians * 0.5f;
    const float s = StableMath::Sin(half);
    return {StableMath::Cos(half), axis.x * s, axis.y * s, axis.z * s};
}

void Transform::SetAngleZ(float degrees) {
    SetRotation(AngleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
}

void Transform::AddWatch(Watch& watch) {
    watch.next_ = watches_;
    watches_ = &watch;
    CountWatchesAbove(owner_.parent(), 1);
}

void Transform::RemoveWatch(Watch& watch) {
    // Walks the links themselves, so the head needs no special case. A watch not in this list
    // changes nothing, counts included.
    for (Watch** w = &watches_; *w; w = &(*w)->next_) {
        if (*w != &watch) continue;
        *w = watch.next_;
        watch.next_ = nullptr;
        CountWatchesAbove(owner_.parent(), -1);
        return;
    }
}

void Transform::TellWatches() const { TellWatches(nullptr); }

void Transform::TellWatches(const Watch* except) const {
    // next_ is read after the call, so a watch must not remove itself from TransformChanged:
    // RemoveWatch clears next_ and the walk would stop there.
    for (Watch* w = watches_; w; w = w->next_)
        if (w != except) w->TransformChanged();
    // Only down the branches that hold a watch.
    if (watchedBelow_ > 0)
        for (const GameObject* child : owner_.children()) {
            const Transform& t = child->transform();
            if (t.watches_ || t.watchedBelow_) t.TellWatches();
        }
}

void Transform::MoveWatchCounts(GameObject* from, GameObject* to) {
    int count = watchedBelow_;
    // Ancestors count this transform's own watches too: 2 here and 3 below move 5. Ancestors
    // common to both chains end unchanged.
    for (const Watch* w = watches_; w; w = w->next_) ++count;
    if (count == 0) return;
    CountWatchesAbove(from, -count);
    CountWatchesAbove(to, count);
}

void Transform::CountWatchesAbove(GameObject* parent, int delta) {
    for (GameObject* p = parent; p; p = p->parent()) p->transform().watchedBelow_ += delta;
}
