#include "platform/physics/PhysicsWorld.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/ServiceSlot.h"
#include "platform/core/StableMath.h"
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
    const float c = StableMath::Cos(-bodyAngle), s = StableMath::Sin(-bodyAngle);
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
    queryHits_.reserve(256);
    moved_.reserve(256);
    syncing_.reserve(256);
    kinematic_.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world forget it, so their teardown does not reach into it.
    for (PhysicsBody* link : bodies_) Unwatch(*link);
    for (int slot = 0; slot < particles_.size(); ++slot) Unwatch(particles_.owner(slot).link_);
    particles_.ForgetAll();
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

void PhysicsWorld::StartOver() {
    if (!bodies_.empty() || particles_.size() > 0) return;
    const b2Vec2 g = world_->GetGravity();
    world_ = std::make_unique<b2World>(g);
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(listener_.get());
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
    settlingNow_.swap(settling_);
    world_->Step(step, kVelocityIterations, kPositionIterations);
    ++steps_;
    // Sleeping bodies do not move: only awake ones are written back.
    for (PhysicsBody* link : bodies_)
        if (link->rigidbody && link->body->IsAwake()) WriteBack(*link);
    // After the library's own contacts: a particle's begin at the end of this step.
    particles_.Step(step, gravity(), contacts_);
    // What a callback may read of any object.
    if (!contacts_.empty()) particles_.WriteBackAll();
    // The buffer does not change while it is delivered: only a step adds to it.
    for (size_t i = 0; i < contacts_.size(); ++i) {
        const TriggerContact contact = contacts_[i];
        Deliver(*contact.a, *contact.b);
        Deliver(*contact.b, *contact.a);
    }
    for (Rigidbody2D* rb : settlingNow_) rb->link_.body->SetAwake(false);
    settlingNow_.clear();
}

void PhysicsWorld::StepsDone() { particles_.WriteBackAll(); }

void PhysicsWorld::SyncTransforms() {
    // Only what its transform's setters (or an ancestor's) said moved.
    syncing_.swap(moved_);
    moved_.clear();
    for (PhysicsBody* link : syncing_) link->noted = false;
    // The order bodies meet the library in decides the order their contacts begin.
    if (syncing_.size() > 1)
        std::sort(syncing_.begin(), syncing_.end(),
                  [](const PhysicsBody* a, const PhysicsBody* b) { return a->order < b->order; });
    for (PhysicsBody* link : syncing_) SyncBody(*link);
    for (Collider2D* c : childColliders_) {
        const uint32_t v = VersionsUpTo(c->gameObject(), &c->attached_->gameObject());
        if (v == c->chainVersions_) continue;
        c->chainVersions_ = v;
        RefreshCollider(*c);
    }
}

// [SECTION] Bodies and transforms

void PhysicsWorld::CreateBody(PhysicsBody& link, b2BodyDef& def) {
    const Pose pose = ReadPose(*link.object).value_or(Pose{});
    def.position = ToB2(pose.position);
    def.angle = pose.angle;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&link);
    link.body = world_->CreateBody(&def);
    Follow(link, pose);
    Register(link);
}

void PhysicsWorld::Register(PhysicsBody& link) {
    bodies_.push_back(&link);
    Watch(link);
}

void PhysicsWorld::Unregister(PhysicsBody& link) {
    Unwatch(link);
    auto it = std::find(bodies_.begin(), bodies_.end(), &link);
    if (it != bodies_.end()) bodies_.erase(it);
}

void PhysicsWorld::Watch(PhysicsBody& link) {
    link.moved = &moved_;
    link.order = nextOrder_++;
    link.object->transform().AddWatch(link);
}

void PhysicsWorld::Unwatch(PhysicsBody& link) {
    if (!link.moved) return;
    link.object->transform().RemoveWatch(link);
    if (link.noted) std::erase(moved_, &link);
    link.moved = nullptr;
    link.noted = false;
}

void PhysicsWorld::SyncBody(PhysicsBody& link) {
    if (link.rigidbody && link.rigidbody->particle_ >= 0) {
        particles_.Sync(*link.rigidbody);
        return;
    }
    const std::optional<Pose> pose = TakeMovedTransform(link);
    if (!pose) return;
    if (pose->position != link.position || pose->angle != link.angle) {
        link.body->SetTransform(ToB2(pose->position), pose->angle);
        // A moved body must look for contacts at its new place, even if it was asleep.
        WakeTouching(*link.body);
        link.position = pose->position;
        link.angle = pose->angle;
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
    link.writing = true;
    const bool root = link.object->parent() == nullptr;
    if (p.x != link.position.x || p.y != link.position.y) {
        if (root) {
            t.SetLocalPosition({p.x, p.y, t.localPosition().z}, link);
        } else {
            t.SetPosition({p.x, p.y, t.position().z});
        }
        link.position = {p.x, p.y};
    }
    if (angle != link.angle) {
        const glm::quat q = Transform::AngleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f));
        if (root) {
            t.SetLocalRotation(q, link);
        } else {
            t.SetRotation(q);
        }
        link.angle = angle;
    }
    // What was just written is not a move to push back next step.
    link.writing = false;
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
        particles_.Add(rb);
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
    if (d.startAsleep) settling_.push_back(&rb);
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
        particles_.Remove(rb);
        return;
    }
    if (!rb.link_.body) {
        rb.world_ = nullptr;
        return;
    }
    // Kept, so a body that comes back carries on as it was. A kinematic body's own velocity
    // is already kept.
    if (!settling_.empty()) std::erase(settling_, &rb);
    if (!settlingNow_.empty()) std::erase(settlingNow_, &rb);
    if (rb.isKinematic()) {
        std::erase(kinematic_, &rb);
    } else {
        const b2Vec2 v = rb.link_.body->GetLinearVelocity();
        rb.def_.velocity = {v.x, v.y};
        rb.def_.angularVelocity = glm::degrees(rb.link_.body->GetAngularVelocity());
    }
    moving_.assign(rb.colliders_.begin(), rb.colliders_.end());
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
            const ParticleBodies& bodies = particles_.bodies();
            rb.def_.velocity = bodies.velocity(rb.particle_);
            rb.def_.angularVelocity = glm::degrees(bodies.angularVelocity(rb.particle_));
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
        particles_.ApplyMotion(rb);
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
        particles_.ApplyMass(rb);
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
        particles_.RefreshShape(*particle);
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
    particles_.TargetsChanged();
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
    uint32_t meets = 0;  // the layers its shapes make contacts with
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        world_->QueryAABB(&collector, f->GetAABB(0));
        meets |= LayerMask(ColliderOf(f)->gameObject().layer());
    }
    for (b2Fixture* f : queryHits_) {
        b2Body* other = f->GetBody();
        if (other->GetType() == b2_staticBody) continue;
        // One on a layer kept apart from it has nothing to notice, unless the two already
        // touch (its object changed layer since): woken, it would only step standing still,
        // 17 times a frame, for as long as the body keeps moving near it (the hit box that
        // follows the view passes the field's sleeping orbs every frame).
        if ((meets & LayerBit(ColliderOf(f)->gameObject().layer())) || InContact(body, *other))
            other->SetAwake(true);
    }
}

bool PhysicsWorld::InContact(const b2Body& a, const b2Body& b) {
    for (const b2ContactEdge* e = a.GetContactList(); e; e = e->next)
        if (e->other == &b) return true;
    return false;
}

void PhysicsWorld::DestroyFixture(Collider2D& c) {
    if (c.particleShape_) {
        c.particleShape_ = false;
        if (c.attached_) particles_.RefreshShape(*c.attached_);
    }
    b2Fixture* f = c.fixture_;
    if (!f) return;
    f->GetBody()->DestroyFixture(f);
    c.fixture_ = nullptr;
    particles_.TargetsChanged();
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
    b2Transform identity;
    identity.SetIdentity();
    for (b2Fixture* f : queryHits_) {
        Collider2D* c = ColliderOf(f);
        if (!(layerMask & LayerBit(c->gameObject().layer()))) continue;
        b2DistanceProxy proxy;
        proxy.Set(f->GetShape(), 0);
        // The exact outline: polygons carry a thin collision skin that a query must not see.
        if (f->GetType() == b2Shape::e_polygon) proxy.m_radius = 0.0f;
        if (Touch(shape, identity, proxy, f->GetBody()->GetTransform())) results.push_back(c);
    }
    particles_.Query(box, shape, layerMask, results);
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
    const b2Vec2 ax = (0.5f * size.x) * b2Vec2(StableMath::Cos(r), StableMath::Sin(r));
    const b2Vec2 ay = (0.5f * size.y) * b2Vec2(-StableMath::Sin(r), StableMath::Cos(r));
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
    particles_.TargetsChanged();
}

// [SECTION] Poses

std::optional<PhysicsWorld::Pose> PhysicsWorld::ReadPose(const GameObject& o) {
    const Transform& t = o.transform();
    const glm::vec3 p = t.position();
    const float angle = glm::radians(t.angleZ());
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(angle)) {
        Debug::Log("PhysicsWorld: refused non-finite position of '" + o.name() + "'");
        return std::nullopt;
    }
    return Pose{{p.x, p.y}, angle};
}

void PhysicsWorld::Follow(PhysicsBody& link, const Pose& pose) {
    const Transform& t = link.object->transform();
    link.version = t.version();
    link.ancestorVersions = link.object->parent() ? AncestorVersions(*link.object) : 0;
    link.position = pose.position;
    link.angle = pose.angle;
    link.scale = glm::vec2(t.lossyScale());
}

uint32_t PhysicsWorld::AncestorVersions(const GameObject& o) {
    uint32_t sum = 0;
    for (const GameObject* p = o.parent(); p; p = p->parent()) sum += p->transform().version();
    return sum;
}

std::optional<PhysicsWorld::Pose> PhysicsWorld::TakeMovedTransform(PhysicsBody& link) {
    const uint32_t version = link.object->transform().version();
    const uint32_t ancestors = link.object->parent() ? AncestorVersions(*link.object) : 0;
    if (version == link.version && ancestors == link.ancestorVersions) return std::nullopt;
    link.version = version;
    link.ancestorVersions = ancestors;
    return ReadPose(*link.object);
}

bool PhysicsWorld::Touch(const b2DistanceProxy& a, const b2Transform& placeA,
                         const b2DistanceProxy& b, const b2Transform& placeB) {
    b2DistanceInput input;
    input.proxyA = a;
    input.proxyB = b;
    input.transformA = placeA;
    input.transformB = placeB;
    input.useRadii = true;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    return output.distance < kTouching;
}

// [SECTION] Body motion

glm::vec2 PhysicsWorld::PositionOf(const Rigidbody2D& rb) const {
    if (rb.particle_ >= 0) return particles_.bodies().position(rb.particle_);
    const b2Vec2 p = rb.link_.body->GetPosition();
    return {p.x, p.y};
}

glm::vec2 PhysicsWorld::VelocityOf(const Rigidbody2D& rb) const {
    if (rb.particle_ >= 0) return particles_.bodies().velocity(rb.particle_);
    const b2Vec2 v = rb.link_.body->GetLinearVelocity();
    return {v.x, v.y};
}

float PhysicsWorld::AngularVelocityOf(const Rigidbody2D& rb) const {
    if (rb.particle_ >= 0) return particles_.bodies().angularVelocity(rb.particle_);
    return rb.link_.body->GetAngularVelocity();
}

void PhysicsWorld::PushVelocity(Rigidbody2D& rb) {
    if (rb.particle_ >= 0)
        particles_.bodies().SetVelocity(rb.particle_, rb.def_.velocity);
    else
        rb.link_.body->SetLinearVelocity(ToB2(rb.def_.velocity));
}

void PhysicsWorld::PushAngularVelocity(Rigidbody2D& rb) {
    const float turn = glm::radians(rb.def_.angularVelocity);
    if (rb.particle_ < 0)
        rb.link_.body->SetAngularVelocity(turn);
    else if (!rb.def_.freezeRotation)
        particles_.bodies().SetAngularVelocity(rb.particle_, turn);
}

void PhysicsWorld::AddImpulse(Rigidbody2D& rb, glm::vec2 impulse) {
    if (rb.particle_ >= 0) {
        ParticleBodies& bodies = particles_.bodies();
        bodies.SetVelocity(rb.particle_, bodies.velocity(rb.particle_) +
                                             impulse * bodies.inverseMass(rb.particle_));
    } else {
        rb.link_.body->ApplyLinearImpulseToCenter(ToB2(impulse), true);
    }
}

void PhysicsWorld::FreezeRotationChanged(Rigidbody2D& rb) {
    const bool freeze = rb.def_.freezeRotation;
    if (rb.particle_ >= 0) {
        particles_.bodies().SetFixedRotation(rb.particle_, freeze);
        if (freeze) rb.def_.angularVelocity = 0.0f;
        return;
    }
    // The library stops the turning of a body whose rotation it freezes; a kinematic body's
    // kept angular velocity, put back every step, stops with it.
    if (freeze) rb.def_.angularVelocity = 0.0f;
    rb.link_.body->SetFixedRotation(freeze);
    // The library recomputes the mass from the colliders here; put ours back.
    ApplyMass(rb);
}
