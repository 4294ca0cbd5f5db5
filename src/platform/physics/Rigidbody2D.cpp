/*
 * Holds a body's settings and passes changes on to whatever simulates it: a particle slot, a
 * library body, or neither. Getters look in that order and fall back on the transform or the
 * stored definition. Most setters refuse bad values, store good ones in def_, then push them to
 * the live state, so a value set outside the world is kept. Callers see degrees, while both
 * simulations hold radians. Removal goes through world_, not the current world, so a body leaves
 * the world it joined.
 */
#include "platform/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>

#include "platform/device/DebugLog.h"
#include "platform/physics/PhysicsWorld.h"

namespace {
b2Vec2 ToB2(glm::vec2 v) { return {v.x, v.y}; }
}  // namespace

Rigidbody2D::~Rigidbody2D() {
    // Covers destruction while still registered; the world keeps raw pointers to its bodies.
    if (world_) world_->RemoveRigidbody(*this);
}

void Rigidbody2D::OnEnable() { PhysicsWorld::Current().AddRigidbody(*this); }

void Rigidbody2D::OnDisable() {
    if (world_) world_->RemoveRigidbody(*this);
}

bool Rigidbody2D::Finite(glm::vec2 v, const char* what) const {
    if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
    Debug::Log(std::string("Rigidbody2D: refused non-finite ") + what + " on '" +
               gameObject().name() + "'");
    return false;
}

bool Rigidbody2D::Finite(float v, const char* what) const {
    // The padding zero is finite, so only v decides the outcome.
    return Finite(glm::vec2(v, 0.0f), what);
}

glm::vec2 Rigidbody2D::position() const {
    // A slot of zero or more implies a registered body, so world_ is used without a null test.
    if (particle_ >= 0) return world_->particles_[particle_].position;
    if (link_.body) {
        const b2Vec2 p = link_.body->GetPosition();
        return {p.x, p.y};
    }
    return glm::vec2(transform().position());
}

void Rigidbody2D::SetPosition(glm::vec2 position) {
    if (!Finite(position, "position")) return;
    const glm::vec3 p = transform().position();
    transform().SetPosition({position.x, position.y, p.z});
    // At once, so position() and queries agree with it before the next step.
    if (world_) world_->SyncBody(link_);
}

glm::vec2 Rigidbody2D::velocity() const {
    if (particle_ >= 0) return world_->particles_[particle_].velocity;
    if (link_.body) {
        const b2Vec2 v = link_.body->GetLinearVelocity();
        return {v.x, v.y};
    }
    return def_.velocity;
}

void Rigidbody2D::SetVelocity(glm::vec2 velocity) {
    if (!Finite(velocity, "velocity")) return;
    def_.velocity = velocity;
    if (particle_ >= 0) world_->particles_[particle_].velocity = velocity;
    if (link_.body) link_.body->SetLinearVelocity(ToB2(velocity));
}

float Rigidbody2D::angularVelocity() const {
    if (particle_ >= 0) return glm::degrees(world_->particles_[particle_].angularVelocity);
    if (link_.body) return glm::degrees(link_.body->GetAngularVelocity());
    return def_.angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!Finite(degreesPerSecond, "angular velocity")) return;
    def_.angularVelocity = degreesPerSecond;
    // A particle with frozen rotation keeps its slot untouched; only def_ takes the new value.
    if (particle_ >= 0 && !def_.freezeRotation)
        world_->particles_[particle_].angularVelocity = glm::radians(degreesPerSecond);
    if (link_.body) link_.body->SetAngularVelocity(glm::radians(degreesPerSecond));
}

void Rigidbody2D::AddImpulse(glm::vec2 impulse) {
    if (!Finite(impulse, "impulse")) return;
    if (def_.type != BodyType2D::Dynamic) return;
    if (particle_ >= 0) {
        ParticleState& s = world_->particles_[particle_];
        // With an inverseMass of 0.5, an impulse of (4, 0) adds (2, 0).
        s.velocity += impulse * s.inverseMass;
    } else if (link_.body) {
        // The true wakes a sleeping body, which would otherwise ignore the impulse.
        link_.body->ApplyLinearImpulseToCenter(ToB2(impulse), true);
    } else {
        // Outside the world the stored velocity takes the change: (3, 0) at mass 2 adds (1.5, 0).
        def_.velocity += impulse / def_.mass;
    }
}

void Rigidbody2D::SetBodyType(BodyType2D type) {
    if (type == def_.type) return;
    def_.type = type;
    if (world_) world_->BodyTypeChanged(*this);
}

void Rigidbody2D::SetMass(float mass) {
    // NaN compares false with zero, so the isfinite test is what catches it.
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
    if (particle_ >= 0) {
        ParticleState& s = world_->particles_[particle_];
        s.fixedRotation = freeze;
        // Clears the stored value with the live one, so the two agree.
        if (freeze) s.angularVelocity = def_.angularVelocity = 0.0f;
    }
    if (link_.body) {
        // The library stops the turning of a body whose rotation it freezes; a kinematic
        // body's kept angular velocity, put back every step, stops with it.
        if (freeze) def_.angularVelocity = 0.0f;
        link_.body->SetFixedRotation(freeze);
        // The library recomputes the mass from the colliders here; put ours back.
        world_->ApplyMass(*this);
    }
}

bool Rigidbody2D::IsSleeping() const { return link_.body && !link_.body->IsAwake(); }

void Rigidbody2D::Sleep() {
    // The library zeroes both velocities of a body it puts to sleep, so velocity() then reads zero
    // although def_ keeps the last value set.
    if (link_.body) link_.body->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
    if (link_.body) link_.body->SetAwake(true);
}
