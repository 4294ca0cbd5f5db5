// The 2D physics world: owns the physics library's world, steps it by fixed steps, keeps bodies
// and transforms in agreement, buffers trigger contacts during a step and delivers them after
// it, and answers overlap queries.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/physics/ParticleBodies.h"
#include "platform/time/FixedStepClock.h"

class b2Body;
class b2Contact;
class b2DistanceProxy;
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

    /// World units per second squared; (0, -9.81) unless set.
    glm::vec2 gravity() const;
    void SetGravity(glm::vec2 gravity);

    /// One step: moved transforms go to their bodies, the world steps, bodies are written back
    /// to their transforms, then the trigger contacts that the step found beginning are
    /// delivered in the order they began, to both sides. (The library tests contacts at the
    /// start of its step, so an overlap shows one step after the motion that made it.)
    void Step(float step) override;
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
    class ContactListener;

    // A collider the particles may touch, as placed for this step's tests.
    struct Target {
        Collider2D* collider;
        float minX, minY, maxX, maxY;
        uint32_t meets;  // the layers it meets
    };
    // A particle collider touching a target, by serial: a pair that touched at the end of the
    // last step does not begin again.
    struct Touch {
        uint64_t particle;
        uint64_t target;
        bool operator<(const Touch& o) const {
            return particle != o.particle ? particle < o.particle : target < o.target;
        }
        bool operator==(const Touch& o) const = default;
    };

    struct TriggerContact {
        Collider2D* a;
        Collider2D* b;
    };

    // Membership, called by the components as they are enabled and disabled.
    void AddRigidbody(Rigidbody2D& rigidbody);
    void RemoveRigidbody(Rigidbody2D& rigidbody);
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider);
    // Changes of a registered component.
    void BodyTypeChanged(Rigidbody2D& rigidbody);
    // Gravity and drag as the body's type takes them: a kinematic body feels neither.
    void ApplyMotion(Rigidbody2D& rigidbody);
    void ApplyMass(Rigidbody2D& rigidbody);
    void RefreshCollider(Collider2D& collider);

    void Attach(Collider2D& collider, Rigidbody2D* rigidbody);
    // A new body takes the colliders below it that have no nearer body.
    void ClaimCollidersBelow(Rigidbody2D& rigidbody);
    // The colliders in moving_ that stay in play fall to the next body up, or become static;
    // the others are leaving too and have no shape until enabled.
    void HandOnMovingColliders();
    // The transform's place when it moved since the last look (by its version and its
    // ancestors'), else false; a non-finite place is refused with a log line.
    bool TakeMovedTransform(PhysicsBody& link, glm::vec3& position, float& angle);
    void Detach(Collider2D& collider, bool updateMass);
    void BuildShape(Collider2D& collider);
    void DestroyFixture(Collider2D& collider);
    void CreateBody(PhysicsBody& link, b2BodyDef& def);
    void Register(PhysicsBody& link);
    void Unregister(PhysicsBody& link);

    void SyncBody(PhysicsBody& link);
    void RefreshShapes(PhysicsBody& link);
    void WriteBack(PhysicsBody& link);
    void AddParticle(Rigidbody2D& rigidbody);
    void RemoveParticle(Rigidbody2D& rigidbody);
    void SyncParticle(Rigidbody2D& rigidbody);
    void WriteBackParticle(int slot);
    void RefreshParticleShape(Rigidbody2D& rigidbody);
    void RebuildTargets();
    void TestParticles();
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
    std::vector<b2Fixture*> queryHits_;
    std::vector<Collider2D*> moving_;
    uint64_t steps_ = 0;

    // Row `i`: the layers that layer `i` meets.
    uint32_t layerMasks_[32];
    ParticleBodies particles_;
    // The layers particle colliders have been on; only grows.
    uint32_t particleLayers_ = 0;
    // The colliders of library bodies that particles may touch; rebuilt after any change.
    std::vector<Target> targets_;
    bool targetsDirty_ = true;
    std::vector<Touch> touching_;
    std::vector<Touch> touchingNext_;
};
