/*
 * Setters check their argument, store it in def_ and, while world_ is set, have the world carry
 * the change to the running body. Without a world the stored value is all that changes, and the
 * velocity getters read it back. While registered, position and velocities come from the world
 * instead, because simulation moves them away from def_. Sleep state is not kept in def_: those
 * calls go straight to the library body and do nothing without one.
 */
#include "platform/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>

#include "platform/device/DebugLog.h"
#include "platform/physics/PhysicsWorld.h"

Rigidbody2D::~Rigidbody2D() {
    // Uses the world that registered this body, not Current(), which may have been switched since.
    if (world_) world_->RemoveRigidbody(*this);
}

void Rigidbody2D::OnEnable() { PhysicsWorld::Current().AddRigidbody(*this); }

void Rigidbody2D::OnDisable() {
    if (world_) world_->RemoveRigidbody(*this);
}

bool Rigidbody2D::Refuse(const char* what) const {
    Debug::Log(std::string("Rigidbody2D: refused non-finite ") + what + " on '" +
               gameObject().name() + "'");
    // Always false, so Finite can return its test || Refuse(what).
    return false;
}

glm::vec2 Rigidbody2D::position() const {
    return world_ ? world_->PositionOf(*this) : glm::vec2(transform().position());
}

void Rigidbody2D::SetPosition(glm::vec2 position) {
    if (!Finite(position, "position")) return;
    const glm::vec3 p = transform().position();
    transform().SetPosition({position.x, position.y, p.z});
    // At once, so position() and queries agree with it before the next step.
    if (world_) world_->SyncBody(link_);
}

glm::vec2 Rigidbody2D::velocity() const {
    return world_ ? world_->VelocityOf(*this) : def_.velocity;
}

void Rigidbody2D::SetVelocity(glm::vec2 velocity) {
    if (!Finite(velocity, "velocity")) return;
    def_.velocity = velocity;
    if (world_) world_->PushVelocity(*this);
}

float Rigidbody2D::angularVelocity() const {
    // The world answers in radians while def_ holds degrees: pi per second reads as 180.
    return world_ ? glm::degrees(world_->AngularVelocityOf(*this)) : def_.angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!Finite(degreesPerSecond, "angular velocity")) return;
    def_.angularVelocity = degreesPerSecond;
    if (world_) world_->PushAngularVelocity(*this);
}

void Rigidbody2D::AddImpulse(glm::vec2 impulse) {
    if (!Finite(impulse, "impulse")) return;
    if (def_.type != BodyType2D::Dynamic) return;
    // Outside a world the impulse goes into the stored velocity: (4, 0) at mass 2 adds (2, 0).
    if (world_)
        world_->AddImpulse(*this, impulse);
    else
        def_.velocity += impulse / def_.mass;
}

void Rigidbody2D::SetBodyType(BodyType2D type) {
    if (type == def_.type) return;
    def_.type = type;
    if (world_) world_->BodyTypeChanged(*this);
}

void Rigidbody2D::SetMass(float mass) {
    // Zero is refused too, since AddImpulse divides by the mass.
    if (!std::isfinite(mass) || mass <= 0.0f) {
        Debug::Log("Rigidbody2D: refused mass " + std::to_string(mass) + " on '" +
                   gameObject().name() + "'");
        return;
    }
    def_.mass = mass;
    if (world_) world_->ApplyMass(*this);
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (!Finite(scale, "gravity scale")) return;
    def_.gravityScale = scale;
    if (world_) world_->ApplyMotion(*this);
}

void Rigidbody2D::SetLinearDrag(float drag) {
    // Zero is allowed and means no drag. A negative value would speed the body up: at drag -2 and
    // step 0.02, 10 becomes 10 / 0.96, about 10.4.
    if (!std::isfinite(drag) || drag < 0.0f) {
        Debug::Log("Rigidbody2D: refused drag " + std::to_string(drag) + " on '" +
                   gameObject().name() + "'");
        return;
    }
    def_.linearDrag = drag;
    if (world_) world_->ApplyMotion(*this);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    if (freeze == def_.freezeRotation) return;
    def_.freezeRotation = freeze;
    if (world_) world_->FreezeRotationChanged(*this);
}

bool Rigidbody2D::IsSleeping() const { return link_.body && !link_.body->IsAwake(); }

void Rigidbody2D::Sleep() {
    if (link_.body) link_.body->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
    if (link_.body) link_.body->SetAwake(true);
}
