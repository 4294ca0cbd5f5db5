/*
 * Runs a world's particle bodies beside the physics library: it takes them in and out, carries
 * transforms both ways, and finds their contacts and query hits. A step places the boxes of the
 * target colliders, has the packed store move the bodies and list the near pairs, tests those
 * pairs exactly, and reports the ones that were not touching the step before. Targets are
 * colliders with a library fixture, so particles do not meet one another here. A body's particle_
 * is its slot in the store and has to be corrected when a removal moves it.
 */
#include "platform/physics/ParticlePipeline.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>

#include "platform/core/StableMath.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/GameObject.h"

namespace {
b2Vec2 ToB2(glm::vec2 v) { return {v.x, v.y}; }

// b2Rot(angle) would take the C library's sinf and cosf, which part between builds.
b2Rot StableRot(float angle) {
    b2Rot q;
    q.s = StableMath::Sin(angle);
    q.c = StableMath::Cos(angle);
    return q;
}

// The exact outline of a collider placed on its body, as the distance routine takes it.
// `vertices` holds the corners the proxy points into.
void Proxy(const ColliderGeometry& g, b2Vec2* vertices, b2DistanceProxy& proxy) {
    // A circle is passed as one point with a radius. The proxy keeps a pointer to the corners, so
    // the caller's array has to outlive it.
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
    // A circle centred at (3, 4) with radius 1 reaches 5 + 1 = 6. For a polygon the farthest point
    // from the origin is always a corner, so the corners are enough.
    if (g.kind == ColliderGeometry::Kind::Circle) return glm::length(g.centre) + g.radius;
    float reach = 0.0f;
    for (int i = 0; i < g.count; ++i)
        reach = std::max(reach, glm::length(g.vertices[static_cast<size_t>(i)]));
    return reach;
}

bool Outside(glm::vec2 p, float bound, const b2AABB& box) {
    return p.x + bound < box.lowerBound.x || p.x - bound > box.upperBound.x ||
           p.y + bound < box.lowerBound.y || p.y - bound > box.upperBound.y;
}
}  // namespace

// [SECTION] Membership

ParticlePipeline::ParticlePipeline(PhysicsWorld& world) : world_(world) {
    touching_.reserve(64);
    touchingNext_.reserve(64);
    // Room for the bursts of a busy field, so they do not grow these mid-run.
    bodies_.Reserve(kReservedParticles);
    near_.reserve(kReservedParticles);
    boxes_.reserve(64);
    targets_.reserve(64);
}

void ParticlePipeline::Add(Rigidbody2D& rb) {
    const BodyDef& d = rb.def_;
    PhysicsBody& link = rb.link_;
    const PhysicsWorld::Pose pose =
        PhysicsWorld::ReadPose(*link.object).value_or(PhysicsWorld::Pose{});
    ParticleState s;
    s.position = pose.position;
    s.angle = pose.angle;
    s.velocity = d.velocity;
    s.fixedRotation = d.freezeRotation;
    // The definition holds degrees per second, the store radians per second.
    s.angularVelocity = d.freezeRotation ? 0.0f : glm::radians(d.angularVelocity);
    // The slot has to be stored before ApplyMotion and ApplyMass, which use it to index the store.
    // The body joins with no reach and no layers, so it meets nothing until RefreshShape fills
    // them in.
    rb.particle_ = bodies_.Add(rb, s);
    PhysicsWorld::Follow(link, pose);
    world_.Watch(link);
    ApplyMotion(rb);
    ApplyMass(rb);
    world_.ClaimCollidersBelow(rb);
}

void ParticlePipeline::Remove(Rigidbody2D& rb) {
    // Kept, so a body that comes back carries on as it was.
    if (!rb.isKinematic()) {
        rb.def_.velocity = bodies_.velocity(rb.particle_);
        // Back to degrees, the unit that Add converts from.
        rb.def_.angularVelocity = glm::degrees(bodies_.angularVelocity(rb.particle_));
    }
    world_.Unwatch(rb.link_);
    // The loop below runs over this copy, so it stays valid even if a collider leaves
    // rb.colliders_ on the way.
    world_.moving_.assign(rb.colliders_.begin(), rb.colliders_.end());
    for (Collider2D* c : world_.moving_) world_.Detach(*c, false);
    // The store has put its last body into the freed slot, so that body takes over the number:
    // removing slot 2 of ten gives the body from slot 9 the slot 2. This reads rb.particle_, so it
    // comes before the reset to -1.
    if (Rigidbody2D* moved = bodies_.Remove(rb.particle_)) moved->particle_ = rb.particle_;
    rb.particle_ = -1;
    rb.world_ = nullptr;
    world_.HandOnMovingColliders();
}

// Cuts the links from the bodies and their colliders back to this world. Unlike Remove, it saves
// no velocities and hands no colliders on.
void ParticlePipeline::ForgetAll() {
    for (int slot = 0; slot < bodies_.size(); ++slot) {
        Rigidbody2D& rb = bodies_.owner(slot);
        for (Collider2D* c : rb.colliders_) {
            c->particleShape_ = false;
            c->attached_ = nullptr;
            c->world_ = nullptr;
        }
        rb.colliders_.clear();
        rb.world_ = nullptr;
        rb.particle_ = -1;
    }
}

void ParticlePipeline::ApplyMotion(Rigidbody2D& rb) {
    const bool kinematic = rb.isKinematic();
    // Without gravity or drag the kept factors are 1, so a kinematic body holds the velocity it
    // was given, within the limits on one step's move and turn.
    bodies_.SetMotion(rb.particle_, kinematic ? 0.0f : rb.def_.gravityScale,
                      kinematic ? 0.0f : rb.def_.linearDrag,
                      kinematic ? 0.0f : rb.def_.angularDrag);
}

void ParticlePipeline::ApplyMass(Rigidbody2D& rb) {
    // A mass of 4 is stored as 0.25. Integrate does not read it: gravity is applied as an
    // acceleration.
    bodies_.SetInverseMass(rb.particle_, 1.0f / rb.def_.mass);
}

void ParticlePipeline::RefreshShape(Rigidbody2D& rb) {
    float bound = 0.0f;
    uint32_t layers = 0;
    for (const Collider2D* c : rb.colliders_) {
        // Colliders without a built shape add nothing. A body with none built gets an empty layer
        // mask, which both the box test and Query pass over.
        if (!c->particleShape_) continue;
        bound = std::max(bound, Reach(c->geometry_));
        layers |= PhysicsWorld::LayerBit(c->gameObject().layer());
    }
    bodies_.SetShape(rb.particle_, bound, layers);
    // Only a layer new to the pipeline calls for another target list. With layers_ at 0b0011, a
    // body on 0b0110 brings in 0b0100 and marks the list dirty, while one on 0b0010 does not. Bits
    // are not cleared here, which at worst leaves targets that no particle meets.
    if ((layers & ~layers_) != 0) {
        layers_ |= layers;
        targetsDirty_ = true;
    }
}

// [SECTION] Transforms

void ParticlePipeline::Sync(Rigidbody2D& rb) {
    PhysicsBody& link = rb.link_;
    const std::optional<PhysicsWorld::Pose> pose = world_.TakeMovedTransform(link);
    if (!pose) return;
    // The link takes the same pose as the store, so WriteBack sees no difference until a step
    // moves the body.
    link.position = pose->position;
    link.angle = pose->angle;
    bodies_.SetPosition(rb.particle_, pose->position);
    bodies_.SetAngle(rb.particle_, pose->angle);
    const glm::vec2 scale(link.object->transform().lossyScale());
    // Shapes are built with the scale already applied, so a new scale means rebuilding them, while
    // a move or a turn does not.
    if (scale != link.scale) {
        link.scale = scale;
        for (Collider2D* c : rb.colliders_) world_.BuildShape(*c);
    }
}

void ParticlePipeline::WriteBackAll() {
    for (int slot = 0; slot < bodies_.size(); ++slot) WriteBack(slot);
}

void ParticlePipeline::WriteBack(int slot) {
    PhysicsBody& link = bodies_.owner(slot).link_;
    Transform& t = link.object->transform();
    const bool root = link.object->parent() == nullptr;
    // Moved by the game since the body last agreed with it: that move wins, at the next sync.
    if (t.version() != link.version ||
        (!root && PhysicsWorld::AncestorVersions(*link.object) != link.ancestorVersions))
        return;
    link.writing = true;
    // Compared exactly with the pose last agreed on, so a body that did not move causes no
    // transform write. The object's z is carried over unchanged.
    if (const glm::vec2 position = bodies_.position(slot); position != link.position) {
        if (root)
            t.SetLocalPosition({position, t.localPosition().z}, link);
        else
            t.SetPosition({position, t.position().z});
        link.position = position;
    }
    if (const float angle = bodies_.angle(slot); angle != link.angle) {
        const glm::quat q = Transform::AngleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f));
        if (root)
            t.SetLocalRotation(q, link);
        else
            t.SetRotation(q);
        link.angle = angle;
    }
    link.writing = false;
    // Read after the writes, which may have changed it; with the old number the next call would
    // take the body's own write for a move by the game.
    link.version = t.version();
    if (!root) link.ancestorVersions = PhysicsWorld::AncestorVersions(*link.object);
}

// [SECTION] Contacts and queries

void ParticlePipeline::RebuildTargets() {
    targetsDirty_ = false;
    targets_.clear();
    uint32_t wanted = 0;  // the layers that some particle layer meets
    for (int layer = 0; layer < 32; ++layer)
        if (layers_ & PhysicsWorld::LayerBit(layer)) wanted |= world_.LayerMask(layer);
    auto consider = [&](Collider2D* c) {
        // Passes over shapes that were not built and colliders of particle bodies, which have no
        // fixture.
        if (!c->fixture_) return;
        const int layer = c->gameObject().layer();
        if (!(wanted & PhysicsWorld::LayerBit(layer))) return;
        // The mask is stored with the target, so a change to the layer rules reaches the particles
        // only with the next rebuild.
        targets_.push_back({c, world_.LayerMask(layer)});
    };
    for (PhysicsBody* link : world_.bodies_) {
        if (link->rigidbody)
            for (Collider2D* c : link->rigidbody->colliders_) consider(c);
        else if (link->staticCollider)
            consider(link->staticCollider);
    }
}

void ParticlePipeline::Step(float step, glm::vec2 gravity, std::vector<Contact>& contacts) {
    if (targetsDirty_) RebuildTargets();
    // Placed once per step, after the library's; its bounds are fattened, so the exact ones.
    boxes_.clear();
    // One box per target in the same order, so a box index in near_ is also an index into
    // targets_.
    for (const Target& t : targets_) {
        b2Fixture* f = t.collider->fixture_;
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), 0);
        boxes_.push_back(
            {box.lowerBound.x, box.lowerBound.y, box.upperBound.x, box.upperBound.y, t.meets});
    }
    near_.clear();
    bodies_.Integrate(step, gravity, boxes_, near_);
    touchingNext_.clear();
    for (const ParticleNear& n : near_) {
        const Target& t = targets_[static_cast<size_t>(n.box)];
        // Positions and angles here are those after the step, since Integrate has finished both
        // moving and turning.
        const b2Transform xf(ToB2(bodies_.position(n.slot)), StableRot(bodies_.angle(n.slot)));
        b2Fixture& f = *t.collider->fixture_;
        b2DistanceProxy target;
        target.Set(f.GetShape(), 0);
        // The exact outline: polygons carry a thin collision skin.
        if (f.GetType() == b2Shape::e_polygon) target.m_radius = 0.0f;
        for (Collider2D* c : bodies_.owner(n.slot).colliders_) {
            if (!c->particleShape_) continue;
            // Two solid colliders report nothing; at least one of the pair has to be a trigger.
            if (!c->isTrigger() && !t.collider->isTrigger()) continue;
            // The box test used the combined layers of all the body's colliders, so each one's own
            // layer still has to be checked.
            if (!(t.meets & PhysicsWorld::LayerBit(c->gameObject().layer()))) continue;
            b2Vec2 corners[ColliderGeometry::kMaxVertices];
            b2DistanceProxy shape;
            Proxy(c->geometry_, corners, shape);
            if (!PhysicsWorld::Touch(shape, xf, target, f.GetBody()->GetTransform())) continue;
            // Keyed by creation serials and not by pointers, so the sorted order does not depend
            // on memory addresses.
            const Touch touch{c->serial(), t.collider->serial()};
            touchingNext_.push_back(touch);
            // touching_ holds the previous step's pairs, sorted. A pair that touches in steps 1
            // and 2, parts in 3 and meets again in 4 is reported in 1 and 4.
            if (!std::binary_search(touching_.begin(), touching_.end(), touch))
                contacts.push_back({c, t.collider});
        }
    }
    // The binary search of the next step needs this order. The swap keeps the capacity of both
    // lists for reuse.
    std::sort(touchingNext_.begin(), touchingNext_.end());
    touching_.swap(touchingNext_);
}

void ParticlePipeline::Query(const b2AABB& box, const b2DistanceProxy& shape, uint32_t layerMask,
                             std::vector<Collider2D*>& results) const {
    // Particles are not in the library's tree: a scan of the packed array, bound first.
    for (int slot = 0; slot < bodies_.size(); ++slot) {
        // The mask covers all of the body's colliders, so this only rules bodies out; each
        // collider's layer is checked again below.
        if (!(bodies_.layers(slot) & layerMask)) continue;
        const glm::vec2 position = bodies_.position(slot);
        if (Outside(position, bodies_.bound(slot), box)) continue;
        const b2Transform xf(ToB2(position), StableRot(bodies_.angle(slot)));
        b2Transform identity;
        // The query shape is already in world space, so only the particle's outline needs a
        // transform.
        identity.SetIdentity();
        for (Collider2D* c : bodies_.owner(slot).colliders_) {
            if (!c->particleShape_ ||
                !(layerMask & PhysicsWorld::LayerBit(c->gameObject().layer())))
                continue;
            b2Vec2 corners[ColliderGeometry::kMaxVertices];
            b2DistanceProxy proxy;
            Proxy(c->geometry_, corners, proxy);
            // Hits are added in slot order, which changes as bodies leave; they are not sorted
            // here.
            if (PhysicsWorld::Touch(shape, identity, proxy, xf)) results.push_back(c);
        }
    }
}
