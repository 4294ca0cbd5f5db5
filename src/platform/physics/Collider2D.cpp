/*
 * Ties a collider's lifetime and edits to the physics world. Enabling registers it with the
 * current world; disabling or destroying it takes it out of the world it joined. Setters store the
 * value in def_ first, so a change made while unregistered is used when a shape is next built.
 */
#include "platform/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "platform/device/DebugLog.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace {
uint64_t g_nextSerial = 1;
}

Collider2D::Collider2D(ColliderDef def) : def_(std::move(def)), serial_(g_nextSerial++) {}

Collider2D::~Collider2D() {
    // Normally OnDisable has already left the world; this covers a collider freed directly.
    if (world_) world_->RemoveCollider(*this);
}

void Collider2D::OnEnable() { PhysicsWorld::Current().AddCollider(*this); }

void Collider2D::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider2D::SetTrigger(bool isTrigger) {
    def_.isTrigger = isTrigger;
    if (fixture_) fixture_->SetSensor(Senses());
}

bool Collider2D::Senses() const {
    return def_.isTrigger || (attached_ && attached_->isKinematic());
}

void Collider2D::SetOffset(glm::vec2 offset) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        Debug::Log("Collider2D: refused non-finite offset on '" + gameObject().name() + "'");
        return;
    }
    def_.offset = offset;
    ShapeChanged();
}

void Collider2D::ShapeChanged() {
    // Reset before the rebuild, so a new shape that also fails is logged again.
    refusedShape_ = false;
    if (world_) world_->RefreshCollider(*this);
}
