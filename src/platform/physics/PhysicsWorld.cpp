#include "platform/physics/PhysicsWorld.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/ServiceSlot.h"
#include "platform/device/DebugLog.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/GameObject.h"

// [SECTION] Helpers

namespace {
ServiceSlot<PhysicsWorld> g_current;

constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;
// The physics library's own overlap tolerance.
constexpr float kTouching = 10.0f * b2_epsilon;

b2Vec2 ToB2(glm::vec2 v) { return {v.x, v.y}; }

uint32_t AncestorVersions(const GameObject& o) {
    uint32_t sum = 0;
    for (const GameObject* p = o.parent(); p; p = p->parent()) sum += p->transform().version();
    return sum;
}

// Versions of `o` and its ancestors below `top`: what places `o` on `top`'s body.
uint32_t VersionsUpTo(const GameObject& o, const GameObject* top) {
    uint32_t sum = 0;
    for (const GameObject* p = &o; p && p != top; p = p->parent()) sum += p->transform().version();
    return sum;
}

// The nearest simulated rigid body on `o` or above it.
Rigidbody2D* NearestBody(const GameObject& o) {
    for (const GameObject* g = &o; g; g = g->parent())
        for (const auto& c : g->components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get()); rb && rb->simulated()) return rb;
    return nullptr;
}

// Where the collider's object sits on the body's object, in the body's unscaled frame.
ColliderGeometry::Pose PoseOnBody(const Collider2D& collider, const GameObject& bodyObject) {
    const GameObject& o = collider.gameObject();
    ColliderGeometry::Pose pose;
    pose.scale = glm::vec2(o.transform().lossyScale());
    if (&o == &bodyObject) return pose;
    const glm::vec2 d = glm::vec2(o.transform().position() - bodyObject.transform().position());
    const float bodyAngle = glm::radians(bodyObject.transform().angleZ());
    const float c = std::cos(-bodyAngle), s = std::sin(-bodyAngle);
    pose.position = {c * d.x - s * d.y, s * d.x + c * d.y};
    pose.angle = glm::radians(o.transform().angleZ()) - bodyAngle;
    return pose;
}

void FillCircle(const ColliderGeometry& g, b2CircleShape& shape) {
    shape.m_p = ToB2(g.centre);
    shape.m_radius = g.radius;
}

// Filled directly from a hull that is already convex and counter-clockwise: the library's own
// hull builder aborts on shapes it finds degenerate.
void FillPolygon(const ColliderGeometry& g, b2PolygonShape& shape) {
    shape.m_count = g.count;
    for (int i = 0; i < g.count; ++i)
        shape.m_vertices[i] = ToB2(g.vertices[static_cast<size_t>(i)]);
    for (int i = 0; i < g.count; ++i) {
        b2Vec2 edge = shape.m_vertices[(i + 1) % g.count] - shape.m_vertices[i];
        b2Vec2 normal = b2Cross(edge, 1.0f);
        normal.Normalize();
        shape.m_normals[i] = normal;
    }
    shape.m_centroid = ToB2(g.Centroid());
    shape.m_radius = b2_polygonRadius;
}

// Calls OnTriggerEnter2D on every enabled component of `o`. Components added by a callback
// wait for the next contact.
void Notify(GameObject& o, Collider2D& other) {
    const size_t n = o.components().size();
    for (size_t i = 0; i < n; ++i) {
        if (!o.activeInHierarchy()) return;
        Component& c = *o.components()[i];
        if (c.enabled()) c.OnTriggerEnter2D(other);
    }
}

Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

// The exact outline of a collider placed on its body, as the distance routine takes it.
// `vertices` holds the corners the proxy points into.
void Proxy(const ColliderGeometry& g, b2Vec2* vertices, b2DistanceProxy& proxy) {
    if (g.kind == ColliderGeometry::Kind::Circle) {
        vertices[0] = ToB2(g.centre);
        proxy.Set(vertices, 1, g.radius);
        return;
    }
    for (int i = 0; i < g.count; ++i) vertices[i] = ToB2(g.vertices[static_cast<size_t>(i)]);
    proxy.Set(vertices, g.count, 0.0f);
}

// How far a shape reaches from its body's origin.
float Reach(const ColliderGeometry& g) {
    if (g.kind == ColliderGeometry::Kind::Circle) return glm::length(g.centre) + g.radius;
    float reach = 0.0f;
    for (int i = 0; i < g.count; ++i)
        reach = std::max(reach, glm::length(g.vertices[static_cast<size_t>(i)]));
    return reach;
}

// Whether the particle collider's shape at `xf` touches the fixture's exact outline.
bool Touches(const ColliderGeometry& g, const b2Transform& xf, b2Fixture& f) {
    b2Vec2 corners[ColliderGeometry::kMaxVertices];
    b2DistanceInput input;
    Proxy(g, corners, input.proxyA);
    input.proxyB.Set(f.GetShape(), 0);
    if (f.GetType() == b2Shape::e_polygon) input.proxyB.m_radius = 0.0f;
    input.transformA = xf;
    input.transformB = f.GetBody()->GetTransform();
    input.useRadii = true;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    return output.distance < kTouching;
}

class HitCollector : public b2QueryCallback {
  public:
    explicit HitCollector(std::vector<b2Fixture*>& hits) : hits_(hits) {}
    bool ReportFixture(b2Fixture* fixture) override {
        hits_.push_back(fixture);
        return true;
    }

  private:
    std::vector<b2Fixture*>& hits_;
};
}  // namespace

// Buffers; never touches the world from inside the library's step. Also the library's
// contact filter: the layer matrix decides which pairs make contacts at all.
class PhysicsWorld::ContactListener : public b2ContactListener, public b2ContactFilter {
  public:
    explicit ContactListener(PhysicsWorld& world) : world_(world) {}
    void BeginContact(b2Contact* contact) override { world_.BeginContact(contact); }
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return world_.LayersCollide(ColliderOf(a)->gameObject().layer(),
                                    ColliderOf(b)->gameObject().layer());
    }

  private:
    PhysicsWorld& world_;
};

// [SECTION] World

PhysicsWorld& PhysicsWorld::Current() { return g_current.Get(); }

void PhysicsWorld::SetCurrent(PhysicsWorld* world) { g_current.Set(world); }

PhysicsWorld::PhysicsWorld()
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      listener_(std::make_unique<ContactListener>(*this)) {
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(listener_.get());
    std::fill(std::begin(layerMasks_), std::end(layerMasks_), kAllLayers);
    contacts_.reserve(256);
    touching_.reserve(64);
    touchingNext_.reserve(64);
    queryHits_.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world forget it, so their teardown does not reach into it.
    for (int slot = 0; slot < particles_.size(); ++slot) {
        Rigidbody2D& rb = particles_.owner(slot);
        for (Collider2D* c : rb.colliders_) {
            c->particleShape_ = false;
            c->attached_ = nullptr;
            c->world_ = nullptr;
        }
        rb.colliders_.clear();
        rb.world_ = nullptr;
        rb.particle_ = -1;
    }
    for (PhysicsBody* link : bodies_) {
        if (Rigidbody2D* rb = link->rigidbody) {
            for (Collider2D* c : rb->colliders_) {
                c->fixture_ = nullptr;
                c->attached_ = nullptr;
                c->world_ = nullptr;
            }
            rb->colliders_.clear();
            rb->world_ = nullptr;
        } else if (Collider2D* c = link->staticCollider) {
            c->fixture_ = nullptr;
            c->world_ = nullptr;
        }
        link->body = nullptr;
    }
    world_->SetContactListener(nullptr);
    world_->SetContactFilter(nullptr);
}

glm::vec2 PhysicsWorld::gravity() const {
    const b2Vec2 g = world_->GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(glm::vec2 gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y)) {
        Debug::Log("PhysicsWorld: refused non-finite gravity");
        return;
    }
    world_->SetGravity(ToB2(gravity));
}

void PhysicsWorld::Step(float step) {
    if (!std::isfinite(step) || step <= 0.0f) return;
    SyncTransforms();
    contacts_.clear();
    // Nothing should have changed a kinematic body's velocity; putting it back makes sure
    // (the library's speed limit per step, for one). A body put to sleep stays asleep.
    for (Rigidbody2D* rb : kinematic_) {
        b2Body* body = rb->link_.body;
        if (!body->IsAwake()) continue;
        body->SetLinearVelocity(ToB2(rb->def_.velocity));
        body->SetAngularVelocity(glm::radians(rb->def_.angularVelocity));
    }
    world_->Step(step, kVelocityIterations, kPositionIterations);
    particles_.Integrate(step, gravity());
    ++steps_;
    // Sleeping bodies do not move: only awake ones are written back.
    for (PhysicsBody* link : bodies_)
        if (link->rigidbody && link->body->IsAwake()) WriteBack(*link);
    for (int slot = 0; slot < particles_.size(); ++slot) WriteBackParticle(slot);
    // After the library's own contacts: a particle's begin at the end of this step.
    TestParticles();
    // The buffer does not change while it is delivered: only a step adds to it.
    for (size_t i = 0; i < contacts_.size(); ++i) {
        const TriggerContact contact = contacts_[i];
        Deliver(*contact.a, *contact.b);
        Deliver(*contact.b, *contact.a);
    }
}

void PhysicsWorld::SyncTransforms() {
    for (PhysicsBody* link : bodies_) SyncBody(*link);
    for (int slot = 0; slot < particles_.size(); ++slot) SyncParticle(particles_.owner(slot));
    for (Collider2D* c : childColliders_) {
        const uint32_t v = VersionsUpTo(c->gameObject(), &c->attached_->gameObject());
        if (v == c->chainVersions_) continue;
        c->chainVersions_ = v;
        RefreshCollider(*c);
    }
}

// [SECTION] Bodies and transforms

void PhysicsWorld::CreateBody(PhysicsBody& link, b2BodyDef& def) {
    const Transform& t = link.object->transform();
    glm::vec3 p = t.position();
    float angle = glm::radians(t.angleZ());
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(angle)) {
        Debug::Log("PhysicsWorld: refused non-finite position of '" + link.object->name() + "'");
        p = glm::vec3(0.0f);
        angle = 0.0f;
    }
    def.position = {p.x, p.y};
    def.angle = angle;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&link);
    link.body = world_->CreateBody(&def);
    link.version = t.version();
    link.ancestorVersions = link.object->parent() ? AncestorVersions(*link.object) : 0;
    link.position = {p.x, p.y};
    link.angle = angle;
    link.scale = glm::vec2(t.lossyScale());
    Register(link);
}

void PhysicsWorld::Register(PhysicsBody& link) { bodies_.push_back(&link); }

void PhysicsWorld::Unregister(PhysicsBody& link) {
    auto it = std::find(bodies_.begin(), bodies_.end(), &link);
    if (it != bodies_.end()) bodies_.erase(it);
}

void PhysicsWorld::SyncBody(PhysicsBody& link) {
    if (link.rigidbody && link.rigidbody->particle_ >= 0) {
        SyncParticle(*link.rigidbody);
        return;
    }
    glm::vec3 p;
    float angle = 0.0f;
    if (!TakeMovedTransform(link, p, angle)) return;
    if (p.x != link.position.x || p.y != link.position.y || angle != link.angle) {
        link.body->SetTransform({p.x, p.y}, angle);
        // A moved body must look for contacts at its new place, even if it was asleep.
        WakeTouching(*link.body);
        link.position = {p.x, p.y};
        link.angle = angle;
    }
    const glm::vec2 scale(link.object->transform().lossyScale());
    if (scale != link.scale) {
        link.scale = scale;
        RefreshShapes(link);
    }
}

void PhysicsWorld::RefreshShapes(PhysicsBody& link) {
    if (Rigidbody2D* rb = link.rigidbody) {
        for (Collider2D* c : rb->colliders_) BuildShape(*c);
        ApplyMass(*rb);
    } else if (link.staticCollider) {
        BuildShape(*link.staticCollider);
    }
}

void PhysicsWorld::WriteBack(PhysicsBody& link) {
    const b2Vec2 p = link.body->GetPosition();
    const float angle = link.body->GetAngle();
    Transform& t = link.object->transform();
    const bool root = link.object->parent() == nullptr;
    if (p.x != link.position.x || p.y != link.position.y) {
        if (root) {
            t.SetLocalPosition({p.x, p.y, t.localPosition().z});
        } else {
            t.SetPosition({p.x, p.y, t.position().z});
        }
        link.position = {p.x, p.y};
    }
    if (angle != link.angle) {
        const glm::quat q = glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f));
        if (root) {
            t.SetLocalRotation(q);
        } else {
            t.SetRotation(q);
        }
        link.angle = angle;
    }
    // What was just written is not a move to push back next step.
    link.version = t.version();
    if (!root) link.ancestorVersions = AncestorVersions(*link.object);
}

// [SECTION] Rigid bodies

void PhysicsWorld::AddRigidbody(Rigidbody2D& rb) {
    if (rb.link_.body || rb.particle_ >= 0) return;
    rb.world_ = this;
    rb.link_.object = &rb.gameObject();
    rb.link_.rigidbody = &rb;
    if (rb.def_.particle) {
        AddParticle(rb);
        return;
    }
    const BodyDef& d = rb.def_;
    const bool kinematic = d.type == BodyType2D::Kinematic;
    // Always a dynamic body in the library, which makes no contacts between a kinematic body
    // and a static one: a kinematic body must still meet static triggers. It is kept from
    // being pushed by sensor shapes, no gravity or drag, and its velocity put back each step.
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.linearVelocity = ToB2(d.velocity);
    def.angularVelocity = glm::radians(d.angularVelocity);
    def.linearDamping = kinematic ? 0.0f : d.linearDrag;
    def.angularDamping = kinematic ? 0.0f : d.angularDrag;
    def.gravityScale = kinematic ? 0.0f : d.gravityScale;
    def.allowSleep = d.allowSleep;
    def.fixedRotation = d.freezeRotation;
    def.bullet = d.continuous;
    CreateBody(rb.link_, def);
    if (kinematic) kinematic_.push_back(&rb);
    ClaimCollidersBelow(rb);
    ApplyMass(rb);
}

void PhysicsWorld::ClaimCollidersBelow(Rigidbody2D& rb) {
    // Colliders below that were static, or part of a body further up, now belong to this one.
    moving_.clear();
    rb.gameObject().GetComponentsInChildren<Collider2D>(moving_);
    for (Collider2D* c : moving_) {
        if (!c->world_ || c->attached_ == &rb || NearestBody(c->gameObject()) != &rb) continue;
        Detach(*c, true);
        Attach(*c, &rb);
    }
}

void PhysicsWorld::HandOnMovingColliders() {
    for (Collider2D* c : moving_) {
        if (!c->world_) continue;
        if (c->isActiveAndEnabled())
            Attach(*c, NearestBody(c->gameObject()));
        else
            c->world_ = nullptr;
    }
}

void PhysicsWorld::RemoveRigidbody(Rigidbody2D& rb) {
    if (rb.particle_ >= 0) {
        RemoveParticle(rb);
        return;
    }
    if (!rb.link_.body) {
        rb.world_ = nullptr;
        return;
    }
    // Kept, so a body that comes back carries on as it was. A kinematic body's own velocity
    // is already kept.
    if (rb.isKinematic()) {
        std::erase(kinematic_, &rb);
    } else {
        const b2Vec2 v = rb.link_.body->GetLinearVelocity();
        rb.def_.velocity = {v.x, v.y};
        rb.def_.angularVelocity = glm::degrees(rb.link_.body->GetAngularVelocity());
    }
    moving_ = rb.colliders_;
    for (Collider2D* c : moving_) Detach(*c, false);
    Unregister(rb.link_);
    world_->DestroyBody(rb.link_.body);
    rb.link_.body = nullptr;
    rb.world_ = nullptr;
    // Colliders that stay in play fall to the next body up, or become static. The others are
    // leaving too (their object is deactivated or destroyed): they have no shape until enabled.
    HandOnMovingColliders();
}

void PhysicsWorld::BodyTypeChanged(Rigidbody2D& rb) {
    if (rb.particle_ >= 0) {
        // It glides on at the velocity it had, and keeps it.
        if (rb.isKinematic()) {
            const ParticleState& s = particles_[rb.particle_];
            rb.def_.velocity = s.velocity;
            rb.def_.angularVelocity = glm::degrees(s.angularVelocity);
        }
        ApplyMotion(rb);
        return;
    }
    b2Body* body = rb.link_.body;
    if (!body) return;
    if (rb.isKinematic()) {
        // It glides on at the velocity it had.
        const b2Vec2 v = body->GetLinearVelocity();
        rb.def_.velocity = {v.x, v.y};
        rb.def_.angularVelocity = glm::degrees(body->GetAngularVelocity());
        kinematic_.push_back(&rb);
    } else {
        std::erase(kinematic_, &rb);
    }
    ApplyMotion(rb);
    // The library body keeps its type and so its contacts: an overlap that goes on across the
    // switch does not begin again. Only the sensor flags change.
    for (Collider2D* c : rb.colliders_)
        if (c->fixture_) c->fixture_->SetSensor(c->Senses());
}

void PhysicsWorld::ApplyMotion(Rigidbody2D& rb) {
    if (rb.particle_ >= 0) {
        ParticleState& s = particles_[rb.particle_];
        const bool kinematic = rb.isKinematic();
        s.gravityScale = kinematic ? 0.0f : rb.def_.gravityScale;
        s.linearDamping = kinematic ? 0.0f : rb.def_.linearDrag;
        s.angularDamping = kinematic ? 0.0f : rb.def_.angularDrag;
        return;
    }
    b2Body* body = rb.link_.body;
    if (!body) return;
    const bool kinematic = rb.isKinematic();
    body->SetGravityScale(kinematic ? 0.0f : rb.def_.gravityScale);
    body->SetLinearDamping(kinematic ? 0.0f : rb.def_.linearDrag);
    body->SetAngularDamping(kinematic ? 0.0f : rb.def_.angularDrag);
}

void PhysicsWorld::ApplyMass(Rigidbody2D& rb) {
    if (rb.particle_ >= 0) {
        particles_[rb.particle_].inverseMass = 1.0f / rb.def_.mass;
        return;
    }
    b2Body* body = rb.link_.body;
    if (!body || body->GetType() != b2_dynamicBody) return;
    // The mass is the body's own; the colliders only say how it is spread, for rotation.
    double area = 0.0;
    glm::dvec2 moment(0.0);
    for (const Collider2D* c : rb.colliders_) {
        if (!c->fixture_) continue;
        const auto a = static_cast<double>(c->geometry_.Area());
        if (!(a > 0.0)) continue;
        area += a;
        moment += a * glm::dvec2(c->geometry_.Centroid());
    }
    b2MassData mass;
    mass.mass = rb.def_.mass;
    mass.center = b2Vec2_zero;
    mass.I = 0.0f;
    if (area > 0.0) {
        const glm::dvec2 centre = moment / area;
        mass.center = {static_cast<float>(centre.x), static_cast<float>(centre.y)};
        if (!rb.def_.freezeRotation) {
            double inertia = 0.0;  // about the centre of mass, at density 1
            for (const Collider2D* c : rb.colliders_) {
                if (!c->fixture_) continue;
                const auto a = static_cast<double>(c->geometry_.Area());
                if (!(a > 0.0)) continue;
                const glm::dvec2 d = glm::dvec2(c->geometry_.Centroid()) - centre;
                inertia +=
                    static_cast<double>(c->geometry_.InertiaAboutCentroid()) + a * glm::dot(d, d);
            }
            const float aboutCentre =
                static_cast<float>(inertia * static_cast<double>(mass.mass) / area);
            const float shift = mass.mass * b2Dot(mass.center, mass.center);
            const float aboutOrigin = aboutCentre + shift;
            // The library takes inertia about the body origin and subtracts the shift again;
            // it aborts if that leaves nothing. A body whose inertia rounds away cannot turn.
            if (aboutCentre > 0.0f && aboutOrigin - shift > 1e-6f * aboutOrigin)
                mass.I = aboutOrigin;
        }
    }
    body->SetMassData(&mass);
}

// [SECTION] Colliders

void PhysicsWorld::AddCollider(Collider2D& c) {
    if (c.world_) return;
    c.world_ = this;
    Attach(c, NearestBody(c.gameObject()));
}

void PhysicsWorld::RemoveCollider(Collider2D& c) {
    Detach(c, true);
    c.world_ = nullptr;
}

void PhysicsWorld::RefreshCollider(Collider2D& c) {
    if (!c.attached_ && !c.ownBody_.body) return;
    BuildShape(c);
    if (c.attached_) ApplyMass(*c.attached_);
}

void PhysicsWorld::Attach(Collider2D& c, Rigidbody2D* rb) {
    if (rb) {
        c.attached_ = rb;
        rb->colliders_.push_back(&c);
        if (&c.gameObject() != &rb->gameObject()) {
            c.chainVersions_ = VersionsUpTo(c.gameObject(), &rb->gameObject());
            childColliders_.push_back(&c);
        }
        BuildShape(c);
        ApplyMass(*rb);
    } else {
        PhysicsBody& link = c.ownBody_;
        link.object = &c.gameObject();
        link.rigidbody = nullptr;
        link.staticCollider = &c;
        b2BodyDef def;
        def.type = b2_staticBody;
        CreateBody(link, def);
        BuildShape(c);
    }
}

void PhysicsWorld::Detach(Collider2D& c, bool updateMass) {
    DestroyFixture(c);
    if (Rigidbody2D* rb = c.attached_) {
        std::erase(rb->colliders_, &c);
        std::erase(childColliders_, &c);
        c.attached_ = nullptr;
        if (updateMass) ApplyMass(*rb);
    } else if (c.ownBody_.body) {
        Unregister(c.ownBody_);
        world_->DestroyBody(c.ownBody_.body);
        c.ownBody_.body = nullptr;
    }
}

void PhysicsWorld::BuildShape(Collider2D& c) {
    Rigidbody2D* particle = c.attached_ && c.attached_->particle_ >= 0 ? c.attached_ : nullptr;
    b2Body* body = c.attached_ ? c.attached_->link_.body : c.ownBody_.body;
    if (!body && !particle) return;
    const GameObject& bodyObject = c.attached_ ? c.attached_->gameObject() : c.gameObject();
    ColliderGeometry g;
    if (!c.Describe(PoseOnBody(c, bodyObject), g)) {
        DestroyFixture(c);
        if (!c.refusedShape_) {
            c.refusedShape_ = true;
            Debug::Log("Collider2D: no shape for '" + c.gameObject().name() +
                       "' (too small, too many corners or no area)");
        }
        return;
    }
    c.refusedShape_ = false;
    c.geometry_ = g;
    if (particle) {
        c.particleShape_ = true;
        RefreshParticleShape(*particle);
        return;
    }
    const bool circle = g.kind == ColliderGeometry::Kind::Circle;
    if (b2Fixture* f = c.fixture_; f && circle == (f->GetType() == b2Shape::e_circle)) {
        // Reshaped in place: the fixture and its contacts stay, so a body that grows inside a
        // trigger does not enter it again.
        if (circle)
            FillCircle(g, *static_cast<b2CircleShape*>(f->GetShape()));
        else
            FillPolygon(g, *static_cast<b2PolygonShape*>(f->GetShape()));
        body->SetTransform(body->GetPosition(), body->GetAngle());  // refreshes its bounds
        WakeTouching(*body);
        return;
    }
    DestroyFixture(c);
    b2CircleShape circleShape;
    b2PolygonShape polygonShape;
    b2FixtureDef def;
    if (circle) {
        FillCircle(g, circleShape);
        def.shape = &circleShape;
    } else {
        FillPolygon(g, polygonShape);
        def.shape = &polygonShape;
    }
    // Density 0: the library must not derive the mass from the area (ApplyMass sets it).
    def.density = 0.0f;
    def.friction = c.def_.friction;
    def.restitution = c.def_.bounciness;
    def.isSensor = c.Senses();
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.fixture_ = body->CreateFixture(&def);
    targetsDirty_ = true;
    if (body->GetType() == b2_staticBody) WakeTouching(*body);
}

void PhysicsWorld::WakeTouching(b2Body& body) {
    if (body.GetType() != b2_staticBody) {
        body.SetAwake(true);
        return;
    }
    // A static body that appears or moves tests no contacts of its own: the sleeping bodies it
    // now meets must wake to notice it. Collected first, woken after the query.
    queryHits_.clear();
    HitCollector collector(queryHits_);
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext())
        world_->QueryAABB(&collector, f->GetAABB(0));
    for (b2Fixture* f : queryHits_)
        if (f->GetBody()->GetType() != b2_staticBody) f->GetBody()->SetAwake(true);
}

void PhysicsWorld::DestroyFixture(Collider2D& c) {
    if (c.particleShape_) {
        c.particleShape_ = false;
        if (c.attached_) RefreshParticleShape(*c.attached_);
    }
    b2Fixture* f = c.fixture_;
    if (!f) return;
    f->GetBody()->DestroyFixture(f);
    c.fixture_ = nullptr;
    targetsDirty_ = true;
}

// [SECTION] Contacts

void PhysicsWorld::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (!fa->IsSensor() && !fb->IsSensor()) return;
    // A kinematic body's solid shapes are sensors only so that nothing pushes them: two solid
    // shapes never make a trigger contact.
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a->isTrigger() && !b->isTrigger()) return;
    contacts_.push_back({a, b});
}

void PhysicsWorld::Deliver(Collider2D& self, Collider2D& other) {
    GameObject& o = self.gameObject();
    Notify(o, other);
    if (Rigidbody2D* rb = self.attached_) {
        GameObject& bodyObject = rb->gameObject();
        if (&bodyObject != &o) Notify(bodyObject, other);
    }
}

// [SECTION] Queries

int PhysicsWorld::Query(const b2AABB& box, const b2DistanceProxy& shape, uint32_t layerMask,
                        std::vector<Collider2D*>& results) {
    queryHits_.clear();
    HitCollector collector(queryHits_);
    world_->QueryAABB(&collector, box);
    for (b2Fixture* f : queryHits_) {
        Collider2D* c = ColliderOf(f);
        if (!(layerMask & LayerBit(c->gameObject().layer()))) continue;
        b2DistanceInput input;
        input.proxyA = shape;
        input.proxyB.Set(f->GetShape(), 0);
        // The exact outline: polygons carry a thin collision skin that a query must not see.
        if (f->GetType() == b2Shape::e_polygon) input.proxyB.m_radius = 0.0f;
        input.transformA.SetIdentity();
        input.transformB = f->GetBody()->GetTransform();
        input.useRadii = true;
        b2SimplexCache cache;
        cache.count = 0;
        b2DistanceOutput output;
        b2Distance(&output, &cache, &input);
        if (output.distance < kTouching) results.push_back(c);
    }
    // Particles are not in the library's tree: a scan of the packed array, bound first.
    for (int slot = 0; slot < particles_.size(); ++slot) {
        const ParticleState& s = particles_[slot];
        if (!(s.layers & layerMask)) continue;
        if (s.position.x + s.bound < box.lowerBound.x ||
            s.position.x - s.bound > box.upperBound.x ||
            s.position.y + s.bound < box.lowerBound.y || s.position.y - s.bound > box.upperBound.y)
            continue;
        const b2Transform xf(ToB2(s.position), b2Rot(s.angle));
        for (Collider2D* c : particles_.owner(slot).colliders_) {
            if (!c->particleShape_ || !(layerMask & LayerBit(c->gameObject().layer()))) continue;
            b2Vec2 corners[ColliderGeometry::kMaxVertices];
            b2DistanceInput input;
            input.proxyA = shape;
            Proxy(c->geometry_, corners, input.proxyB);
            input.transformA.SetIdentity();
            input.transformB = xf;
            input.useRadii = true;
            b2SimplexCache cache;
            cache.count = 0;
            b2DistanceOutput output;
            b2Distance(&output, &cache, &input);
            if (output.distance < kTouching) results.push_back(c);
        }
    }
    std::sort(results.begin(), results.end(),
              [](const Collider2D* x, const Collider2D* y) { return x->serial() < y->serial(); });
    return static_cast<int>(results.size());
}

int PhysicsWorld::OverlapCircleAll(glm::vec2 centre, float radius, uint32_t layerMask,
                                   std::vector<Collider2D*>& results) {
    results.clear();
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(radius) ||
        radius < 0.0f)
        return 0;
    SyncTransforms();
    const b2Vec2 point = ToB2(centre);
    b2DistanceProxy shape;
    shape.Set(&point, 1, radius);
    b2AABB box;
    box.lowerBound = {centre.x - radius, centre.y - radius};
    box.upperBound = {centre.x + radius, centre.y + radius};
    return Query(box, shape, layerMask, results);
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(glm::vec2 centre, float radius,
                                                        uint32_t layerMask) {
    std::vector<Collider2D*> results;
    OverlapCircleAll(centre, radius, layerMask, results);
    return results;
}

int PhysicsWorld::OverlapBoxAll(glm::vec2 centre, glm::vec2 size, float angle, uint32_t layerMask,
                                std::vector<Collider2D*>& results) {
    results.clear();
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(size.x) ||
        !std::isfinite(size.y) || !std::isfinite(angle) || size.x < 0.0f || size.y < 0.0f)
        return 0;
    SyncTransforms();
    const float r = glm::radians(angle);
    const b2Vec2 ax = (0.5f * size.x) * b2Vec2(std::cos(r), std::sin(r));
    const b2Vec2 ay = (0.5f * size.y) * b2Vec2(-std::sin(r), std::cos(r));
    const b2Vec2 c = ToB2(centre);
    b2Vec2 corners[4] = {c - ax - ay, c + ax - ay, c + ax + ay, c - ax + ay};
    // A box with no width or height is a segment or a point: repeated corners would only
    // make the overlap test do more work.
    int count = 4;
    if (size.x == 0.0f && size.y == 0.0f) {
        count = 1;
        corners[0] = c;
    } else if (size.x == 0.0f || size.y == 0.0f) {
        count = 2;
        corners[1] = c + ax + ay;
    }
    b2DistanceProxy shape;
    shape.Set(corners, count, 0.0f);
    b2AABB box;
    box.lowerBound = box.upperBound = corners[0];
    for (const b2Vec2& p : corners) {
        box.lowerBound = b2Min(box.lowerBound, p);
        box.upperBound = b2Max(box.upperBound, p);
    }
    return Query(box, shape, layerMask, results);
}

std::vector<Collider2D*> PhysicsWorld::OverlapBoxAll(glm::vec2 centre, glm::vec2 size, float angle,
                                                     uint32_t layerMask) {
    std::vector<Collider2D*> results;
    OverlapBoxAll(centre, size, angle, layerMask, results);
    return results;
}

// [SECTION] Layers

bool PhysicsWorld::LayersCollide(int a, int b) const {
    return a >= 0 && a < 32 && (layerMasks_[a] & LayerBit(b)) != 0;
}

uint32_t PhysicsWorld::LayerMask(int layer) const {
    return layer >= 0 && layer < 32 ? layerMasks_[layer] : 0u;
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32 || LayersCollide(a, b) == collide) return;
    if (collide) {
        layerMasks_[a] |= LayerBit(b);
        layerMasks_[b] |= LayerBit(a);
    } else {
        layerMasks_[a] &= ~LayerBit(b);
        layerMasks_[b] &= ~LayerBit(a);
    }
    Refilter();
}

void PhysicsWorld::SetLayerMask(int layer, uint32_t mask) {
    if (layer < 0 || layer >= 32 || layerMasks_[layer] == mask) return;
    layerMasks_[layer] = mask;
    for (int other = 0; other < 32; ++other) {
        if (mask & LayerBit(other))
            layerMasks_[other] |= LayerBit(layer);
        else
            layerMasks_[other] &= ~LayerBit(layer);
    }
    Refilter();
}

void PhysicsWorld::Refilter() {
    // The library asks the filter only when a pair first meets: pairs that touch now are asked
    // again at the next step.
    for (PhysicsBody* link : bodies_)
        for (b2Fixture* f = link->body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    targetsDirty_ = true;
}

// [SECTION] Particles

void PhysicsWorld::AddParticle(Rigidbody2D& rb) {
    const BodyDef& d = rb.def_;
    PhysicsBody& link = rb.link_;
    const Transform& t = link.object->transform();
    glm::vec3 p = t.position();
    float angle = glm::radians(t.angleZ());
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(angle)) {
        Debug::Log("PhysicsWorld: refused non-finite position of '" + link.object->name() + "'");
        p = glm::vec3(0.0f);
        angle = 0.0f;
    }
    ParticleState s;
    s.position = {p.x, p.y};
    s.angle = angle;
    s.velocity = d.velocity;
    s.fixedRotation = d.freezeRotation;
    s.angularVelocity = d.freezeRotation ? 0.0f : glm::radians(d.angularVelocity);
    rb.particle_ = particles_.Add(rb, s);
    link.version = t.version();
    link.ancestorVersions = link.object->parent() ? AncestorVersions(*link.object) : 0;
    link.position = s.position;
    link.angle = angle;
    link.scale = glm::vec2(t.lossyScale());
    ApplyMotion(rb);
    ApplyMass(rb);
    ClaimCollidersBelow(rb);
}

void PhysicsWorld::RemoveParticle(Rigidbody2D& rb) {
    // Kept, so a body that comes back carries on as it was.
    const ParticleState& s = particles_[rb.particle_];
    if (!rb.isKinematic()) {
        rb.def_.velocity = s.velocity;
        rb.def_.angularVelocity = glm::degrees(s.angularVelocity);
    }
    moving_ = rb.colliders_;
    for (Collider2D* c : moving_) Detach(*c, false);
    if (Rigidbody2D* moved = particles_.Remove(rb.particle_)) moved->particle_ = rb.particle_;
    rb.particle_ = -1;
    rb.world_ = nullptr;
    HandOnMovingColliders();
}

void PhysicsWorld::RefreshParticleShape(Rigidbody2D& rb) {
    ParticleState& s = particles_[rb.particle_];
    s.bound = 0.0f;
    s.layers = 0;
    for (const Collider2D* c : rb.colliders_) {
        if (!c->particleShape_) continue;
        s.bound = std::max(s.bound, Reach(c->geometry_));
        s.layers |= LayerBit(c->gameObject().layer());
    }
    if ((s.layers & ~particleLayers_) != 0) {
        particleLayers_ |= s.layers;
        targetsDirty_ = true;
    }
}

bool PhysicsWorld::TakeMovedTransform(PhysicsBody& link, glm::vec3& p, float& angle) {
    const Transform& t = link.object->transform();
    const uint32_t version = t.version();
    const uint32_t ancestors = link.object->parent() ? AncestorVersions(*link.object) : 0;
    if (version == link.version && ancestors == link.ancestorVersions) return false;
    link.version = version;
    link.ancestorVersions = ancestors;
    p = t.position();
    angle = glm::radians(t.angleZ());
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(angle)) {
        Debug::Log("PhysicsWorld: refused non-finite position of '" + link.object->name() + "'");
        return false;
    }
    return true;
}

void PhysicsWorld::SyncParticle(Rigidbody2D& rb) {
    PhysicsBody& link = rb.link_;
    glm::vec3 p;
    float angle = 0.0f;
    if (!TakeMovedTransform(link, p, angle)) return;
    ParticleState& s = particles_[rb.particle_];
    s.position = link.position = {p.x, p.y};
    s.angle = link.angle = angle;
    const glm::vec2 scale(link.object->transform().lossyScale());
    if (scale != link.scale) {
        link.scale = scale;
        for (Collider2D* c : rb.colliders_) BuildShape(*c);
    }
}

void PhysicsWorld::WriteBackParticle(int slot) {
    const ParticleState& s = particles_[slot];
    PhysicsBody& link = particles_.owner(slot).link_;
    Transform& t = link.object->transform();
    const bool root = link.object->parent() == nullptr;
    if (s.position != link.position) {
        if (root)
            t.SetLocalPosition({s.position, t.localPosition().z});
        else
            t.SetPosition({s.position, t.position().z});
        link.position = s.position;
    }
    if (s.angle != link.angle) {
        const glm::quat q = glm::angleAxis(s.angle, glm::vec3(0.0f, 0.0f, 1.0f));
        if (root)
            t.SetLocalRotation(q);
        else
            t.SetRotation(q);
        link.angle = s.angle;
    }
    link.version = t.version();
    if (!root) link.ancestorVersions = AncestorVersions(*link.object);
}

void PhysicsWorld::RebuildTargets() {
    targetsDirty_ = false;
    targets_.clear();
    uint32_t wanted = 0;  // the layers that some particle layer meets
    for (int layer = 0; layer < 32; ++layer)
        if (particleLayers_ & LayerBit(layer)) wanted |= layerMasks_[layer];
    auto consider = [&](Collider2D* c) {
        if (!c->fixture_) return;
        const int layer = c->gameObject().layer();
        if (!(wanted & LayerBit(layer))) return;
        targets_.push_back({c, 0.0f, 0.0f, 0.0f, 0.0f, LayerMask(layer)});
    };
    for (PhysicsBody* link : bodies_) {
        if (link->rigidbody)
            for (Collider2D* c : link->rigidbody->colliders_) consider(c);
        else if (link->staticCollider)
            consider(link->staticCollider);
    }
}

void PhysicsWorld::TestParticles() {
    touchingNext_.clear();
    if (targetsDirty_) RebuildTargets();
    if (!targets_.empty() && particles_.size() > 0) {
        // Placed once per step; the library's bounds are fattened, so the exact ones.
        for (Target& t : targets_) {
            b2Fixture* f = t.collider->fixture_;
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), 0);
            t.minX = box.lowerBound.x;
            t.minY = box.lowerBound.y;
            t.maxX = box.upperBound.x;
            t.maxY = box.upperBound.y;
        }
        for (int slot = 0; slot < particles_.size(); ++slot) {
            const ParticleState& s = particles_[slot];
            for (const Target& t : targets_) {
                if (!(t.meets & s.layers)) continue;
                if (s.position.x + s.bound < t.minX || s.position.x - s.bound > t.maxX ||
                    s.position.y + s.bound < t.minY || s.position.y - s.bound > t.maxY)
                    continue;
                const b2Transform xf(ToB2(s.position), b2Rot(s.angle));
                for (Collider2D* c : particles_.owner(slot).colliders_) {
                    if (!c->particleShape_) continue;
                    if (!c->isTrigger() && !t.collider->isTrigger()) continue;
                    if (!(t.meets & LayerBit(c->gameObject().layer()))) continue;
                    if (!Touches(c->geometry_, xf, *t.collider->fixture_)) continue;
                    const Touch touch{c->serial(), t.collider->serial()};
                    touchingNext_.push_back(touch);
                    if (!std::binary_search(touching_.begin(), touching_.end(), touch))
                        contacts_.push_back({c, t.collider});
                }
            }
        }
    }
    std::sort(touchingNext_.begin(), touchingNext_.end());
    touching_.swap(touchingNext_);
}
