// The 2D physics world: owns the physics library's world, steps it by fixed steps, keeps bodies
// and transforms in agreement, buffers trigger contacts during a step and delivers them after
// it, and answers overlap queries.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "platform/physics/ParticlePipeline.h"
#include "platform/time/FixedStepClock.h"

class b2Body;
class b2Contact;
class b2DistanceProxy;
struct b2Transform;
class b2Fixture;
class b2World;
struct b2AABB;
struct b2BodyDef;
class Collider2D;
class GameObject;
class Rigidbody2D;
struct PhysicsBody;
enum class BodyType2D : unsigned char;

class PhysicsWorld : public FixedStepper {
  public:
    /// Every one of the 32 layers.
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    /// The mask bit of one layer (0 to 31); other values give no bit.
    static constexpr uint32_t LayerBit(int layer) {
        return layer >= 0 && layer < 32 ? 1u << layer : 0u;
    }

    /// The engine's world, or a process-wide one when no engine runs.
    static PhysicsWorld& Current();
    static void SetCurrent(PhysicsWorld* world);

    PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld() override;

    /// With no body left in it (a scene unloaded), the library's world starts over, so a
    /// scene plays the same whatever was played before it: the library pairs new shapes by
    /// ids it hands out again in the order the last scene freed them. Gravity and layers stay.
    void StartOver();

    /// World units per second squared; (0, -9.81) unless set.
    glm::vec2 gravity() const;
    void SetGravity(glm::vec2 gravity);

    /// One step: moved transforms go to their bodies, the world steps, bodies are written back
    /// to their transforms, then the trigger contacts that the step found beginning are
    /// delivered in the order they began, to both sides. (The library tests contacts at the
    /// start of its step, so an overlap shows one step after the motion that made it.)
    /// Particles reach their transforms only before contacts are delivered and in StepsDone:
    /// between steps nothing else looks.
    void Step(float step) override;
    /// The particles to their transforms.
    void StepsDone() override;
    /// Steps taken since the world was made.
    uint64_t stepCount() const { return steps_; }

    /// Pushes transforms moved since the last step to their bodies. Steps and queries do this
    /// themselves.
    void SyncTransforms();

    /// Colliders whose shape overlaps the circle (touching counts), on the layers of
    /// `layerMask`, in creation order. Triggers included. Fills `results` (cleared first) and
    /// returns its size; a negative or non-finite radius or centre finds nothing. The pointers
    /// stay valid until the end of the frame.
    int OverlapCircleAll(glm::vec2 centre, float radius, uint32_t layerMask,
                         std::vector<Collider2D*>& results);
    std::vector<Collider2D*> OverlapCircleAll(glm::vec2 centre, float radius,
                                              uint32_t layerMask = kAllLayers);
    /// As OverlapCircleAll, for a box of full `size` turned by `angle` degrees
    /// counter-clockwise about its centre.
    int OverlapBoxAll(glm::vec2 centre, glm::vec2 size, float angle, uint32_t layerMask,
                      std::vector<Collider2D*>& results);
    std::vector<Collider2D*> OverlapBoxAll(glm::vec2 centre, glm::vec2 size, float angle = 0.0f,
                                           uint32_t layerMask = kAllLayers);

    /// Bodies in the world (rigid bodies and the static bodies of lone colliders), particles
    /// not included.
    size_t bodyCount() const { return bodies_.size(); }
    /// Particle bodies in the world.
    int particleCount() const { return particles_.size(); }

    /// Whether colliders on layers `a` and `b` (0 to 31) meet: make trigger contacts and
    /// collide. Every layer meets every layer until told otherwise; queries take their own
    /// mask and ignore this. A change applies to touching pairs at the next step; a pair whose
    /// object changes layer keeps its contact until the two part.
    bool LayersCollide(int a, int b) const;
    /// Symmetric: `b` meets `a` as `a` meets `b`. Layers outside 0 to 31 are ignored.
    void SetLayersCollide(int a, int b, bool collide);
    /// The layers that `layer` meets, as a mask (0 for a layer outside 0 to 31).
    uint32_t LayerMask(int layer) const;
    /// Sets the whole row of `layer`, and the column with it.
    void SetLayerMask(int layer, uint32_t mask);

  private:
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class ParticlePipeline;
    class ContactListener;
    using TriggerContact = ParticlePipeline::Contact;

    // Where an object stands, as a body takes it.
    struct Pose {
        glm::vec2 position{0.0f};
        float angle = 0.0f;  // radians
    };
    // The object's world place, or nothing (with a log line) when it is not finite.
    static std::optional<Pose> ReadPose(const GameObject& object);
    // The link now agrees with its object, which stands at `pose`.
    static void Follow(PhysicsBody& link, const Pose& pose);
    static uint32_t AncestorVersions(const GameObject& object);
    // Whether two placed outlines touch, within the library's tolerance.
    static bool Touch(const b2DistanceProxy& a, const b2Transform& placeA, const b2DistanceProxy& b,
                      const b2Transform& placeB);

    // Membership, called by the components as they are enabled and disabled.
    void AddRigidbody(Rigidbody2D& rigidbody);
    void RemoveRigidbody(Rigidbody2D& rigidbody);
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider);
    // Changes of a registered component.
    void BodyTypeChanged(Rigidbody2D& rigidbody);
    // Gravity and drag as the body's type takes them: a kinematic body feels neither.
    void ApplyMotion(Rigidbody2D& rigidbody);
    // A registered body's motion, whichever pipeline moves it. Angles in radians.
    glm::vec2 PositionOf(const Rigidbody2D& rigidbody) const;
    glm::vec2 VelocityOf(const Rigidbody2D& rigidbody) const;
    float AngularVelocityOf(const Rigidbody2D& rigidbody) const;
    // The velocities of the body's definition, now its own.
    void PushVelocity(Rigidbody2D& rigidbody);
    void PushAngularVelocity(Rigidbody2D& rigidbody);
    void AddImpulse(Rigidbody2D& rigidbody, glm::vec2 impulse);
    void FreezeRotationChanged(Rigidbody2D& rigidbody);
    void ApplyMass(Rigidbody2D& rigidbody);
    void RefreshCollider(Collider2D& collider);

    void Attach(Collider2D& collider, Rigidbody2D* rigidbody);
    // A new body takes the colliders below it that have no nearer body.
    void ClaimCollidersBelow(Rigidbody2D& rigidbody);
    // The colliders in moving_ that stay in play fall to the next body up, or become static;
    // the others are leaving too and have no shape until enabled.
    void HandOnMovingColliders();
    // The transform's place when it moved since the last look (by its version and its
    // ancestors'), else nothing; a non-finite place is refused with a log line.
    std::optional<Pose> TakeMovedTransform(PhysicsBody& link);
    void Detach(Collider2D& collider, bool updateMass);
    void BuildShape(Collider2D& collider);
    void DestroyFixture(Collider2D& collider);
    void CreateBody(PhysicsBody& link, b2BodyDef& def);
    // The body hears of its object's moves from now on, or no more.
    void Watch(PhysicsBody& link);
    void Unwatch(PhysicsBody& link);
    void Register(PhysicsBody& link);
    void Unregister(PhysicsBody& link);

    void SyncBody(PhysicsBody& link);
    void RefreshShapes(PhysicsBody& link);
    void WriteBack(PhysicsBody& link);
    void Refilter();
    void WakeTouching(b2Body& body);
    void BeginContact(b2Contact* contact);
    void Deliver(Collider2D& self, Collider2D& other);
    int Query(const b2AABB& box, const b2DistanceProxy& shape, uint32_t layerMask,
              std::vector<Collider2D*>& results);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<ContactListener> listener_;
    // Creation order: the order bodies are synced and written back.
    std::vector<PhysicsBody*> bodies_;
    // Colliders on an object below their body's object: their placement is checked each step.
    std::vector<Collider2D*> childColliders_;
    // Reused every step and query, so steady stepping allocates nothing.
    std::vector<TriggerContact> contacts_;
    // Kinematic bodies, whose velocity is put back before every step.
    std::vector<Rigidbody2D*> kinematic_;
    // Bodies that start asleep, before their first step and during it.
    std::vector<Rigidbody2D*> settling_;
    std::vector<Rigidbody2D*> settlingNow_;
    std::vector<b2Fixture*> queryHits_;
    std::vector<Collider2D*> moving_;
    uint64_t steps_ = 0;
    // Bodies whose transform (or an ancestor's) changed since the last sync; synced in the
    // order they joined.
    std::vector<PhysicsBody*> moved_;
    std::vector<PhysicsBody*> syncing_;
    uint64_t nextOrder_ = 0;

    // Row `i`: the layers that layer `i` meets.
    uint32_t layerMasks_[32];
    ParticlePipeline particles_{*this};
};
