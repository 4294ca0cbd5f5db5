#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/TestEngine.h"

namespace {

class Recorder : public Component {
  public:
    explicit Recorder(std::vector<std::string>& log) : log_(log) {}
    void OnTriggerEnter2D(Collider2D& other) override {
        log_.push_back(gameObject().name() + "<" + other.gameObject().name() + "@" +
                       std::to_string(PhysicsWorld::Current().stepCount()));
    }

  private:
    std::vector<std::string>& log_;
};

struct World {
    TestEngine t;
    std::vector<std::string> log;
    World() {
        t.Load([](Scene&) {});
        t.time().SetFixedDeltaTime(0.001f);
    }
    GameObject& Particle(const std::string& name, glm::vec2 at, BodyDef def, int layer = 0) {
        GameObject& o = t.scene().CreateObject(name);
        o.SetLayer(layer);
        o.transform().SetPosition({at, 0.0f});
        def.particle = true;
        o.AddComponent<Rigidbody2D>(def);
        o.AddComponent<BoxCollider2D>(ColliderDef{.isTrigger = true, .size = {0.1f, 0.1f}});
        o.AddComponent<Recorder>(log);
        return o;
    }
    GameObject& Area(const std::string& name, glm::vec2 at, glm::vec2 size, int layer = 0) {
        GameObject& o = t.scene().CreateObject(name);
        o.SetLayer(layer);
        o.transform().SetPosition({at, 0.0f});
        o.AddComponent<BoxCollider2D>(ColliderDef{.isTrigger = true, .size = size});
        o.AddComponent<Recorder>(log);
        return o;
    }
};

}  // namespace

TEST(ParticleBodies, MoveAsTheLibrarysBodiesDo) {
    // The same body twice, once in the library and once a particle, driven the same way.
    struct Case {
        const char* what;
        BodyDef def;
        glm::vec2 impulse;
        glm::vec2 gravity;
    };
    const Case cases[] = {
        {"impulse and drag", {.mass = 2.0f, .linearDrag = 1.5f}, {4, -2}, {0, 0}},
        {"gravity scaled", {.gravityScale = 0.5f, .velocity = {1, 0}}, {0, 0}, {0, -9.81f}},
        {"turning", {.gravityScale = 0.0f, .angularDrag = 0.5f, .angularVelocity = 90}, {}, {}},
        {"kinematic ignores all",
         {.type = BodyType2D::Kinematic, .linearDrag = 3, .velocity = {0, 2}},
         {5, 5},
         {0, -9.81f}},
        {"past the library's speed limit", {.gravityScale = 0.0f}, {5000, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        World w;
        w.t.physics().SetGravity(c.gravity);
        GameObject& library = w.t.scene().CreateObject("Library");
        auto& a = library.AddComponent<Rigidbody2D>(c.def);
        BodyDef def = c.def;
        def.particle = true;
        GameObject& particle = w.t.scene().CreateObject("Particle");
        auto& b = particle.AddComponent<Rigidbody2D>(def);
        ASSERT_TRUE(b.isParticle());
        for (int frame = 0; frame < 20; ++frame) {
            a.AddImpulse(c.impulse);
            b.AddImpulse(c.impulse);
            w.t.Step();
        }
        const float tolerance = 1e-4f * (1.0f + glm::length(a.position()));
        EXPECT_NEAR(b.position().x, a.position().x, tolerance) << c.what;
        EXPECT_NEAR(b.position().y, a.position().y, tolerance) << c.what;
        EXPECT_NEAR(b.velocity().x, a.velocity().x, 1e-3f) << c.what;
        EXPECT_NEAR(b.velocity().y, a.velocity().y, 1e-3f) << c.what;
        EXPECT_NEAR(b.angularVelocity(), a.angularVelocity(), 1e-2f) << c.what;
        EXPECT_NEAR(particle.transform().angleZ(), library.transform().angleZ(), 1e-2f) << c.what;
        EXPECT_EQ(glm::vec2(particle.transform().position()), b.position()) << c.what;
    }
}

TEST(ParticleBodies, MeetTheTriggersTheirLayerMayTouchOnceEachInTheOrderTheyBegan) {
    World w;
    PhysicsWorld& physics = w.t.physics();
    physics.SetLayerMask(2, PhysicsWorld::LayerBit(3));
    w.Area("Box", {0, 0}, {2, 2}, 3);
    w.Area("Other", {0, 0}, {2, 2}, 4);  // a layer the particles do not meet
    // Both reach the box within the first frame, the slow one later.
    w.Particle("Fast", {-1.5f, 0}, {.gravityScale = 0.0f, .velocity = {60, 0}}, 2);
    Rigidbody2D& slow =
        *w.Particle("Slow", {1.5f, 0}, {.gravityScale = 0.0f, .velocity = {-32, 0}}, 2)
             .GetComponent<Rigidbody2D>();
    w.t.Step();
    // The step that moved a particle in delivers its contact, to both sides.
    EXPECT_EQ(w.log,
              (std::vector<std::string>{"Fast<Box@8", "Box<Fast@8", "Slow<Box@15", "Box<Slow@15"}));
    // Staying inside begins nothing, and particles never meet each other: the fast one runs
    // through the slow one, now at rest, and out of the box.
    w.log.clear();
    slow.SetVelocity({0, 0});
    w.t.Step(6);
    EXPECT_TRUE(w.log.empty());
    // Coming back begins again, at the first step after the move.
    Rigidbody2D& fast = *w.t.scene().Find("Fast")->GetComponent<Rigidbody2D>();
    fast.SetVelocity({0, 0});
    fast.SetPosition({0.5f, 0.5f});
    const std::string next = "@" + std::to_string(physics.stepCount() + 1);
    w.t.Step();
    EXPECT_EQ(w.log, (std::vector<std::string>{"Fast<Box" + next, "Box<Fast" + next}));
    // A matrix that lets them meet the other area: the pairs already touching begin then.
    w.log.clear();
    physics.SetLayersCollide(2, 4, true);
    const std::string then = "@" + std::to_string(physics.stepCount() + 1);
    w.t.Step();
    EXPECT_EQ(w.log, (std::vector<std::string>{"Fast<Other" + then, "Other<Fast" + then,
                                               "Slow<Other" + then, "Other<Slow" + then}));
    // A trigger that leaves is no longer tested; back again, the particles inside it begin.
    w.log.clear();
    GameObject& other = *w.t.scene().Find("Other");
    other.SetActive(false);
    w.t.Step();
    EXPECT_TRUE(w.log.empty());
    other.SetActive(true);
    w.t.Step();
    EXPECT_EQ(w.log.size(), 4u);
}

TEST(ParticleBodies, QueriesFindThemOnTheirLayerByExactShapeInCreationOrder) {
    World w;
    GameObject& solid = w.t.scene().CreateObject("Solid");
    solid.AddComponent<CircleCollider2D>(ColliderDef{.radius = 0.5f});
    w.Particle("P", {0.6f, 0}, {.gravityScale = 0.0f}, 2);
    GameObject& turned = w.Particle("Turned", {-0.6f, 0.6f}, {.gravityScale = 0.0f}, 5);
    turned.transform().SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
    w.t.Step();
    auto names = [&](glm::vec2 at, float r, uint32_t mask) {
        std::vector<std::string> found;
        for (Collider2D* c : w.t.physics().OverlapCircleAll(at, r, mask))
            found.push_back(c->gameObject().name());
        return found;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names({0, 0}, 2, PhysicsWorld::kAllLayers), (Names{"Solid", "P", "Turned"}));
    EXPECT_EQ(names({0, 0}, 2, ~PhysicsWorld::LayerBit(2)), (Names{"Solid", "Turned"}));
    // A box's corner, not its bounds: the turned one reaches 0.0707 along its axes.
    EXPECT_EQ(names({-0.6f + 0.06f, 0.66f}, 0.001f, PhysicsWorld::kAllLayers), Names{});
    EXPECT_EQ(names({-0.6f, 0.66f}, 0.001f, PhysicsWorld::kAllLayers), (Names{"Turned"}));
}

TEST(ParticleBodies, KeepTheirStateWhenOthersLeaveAndWhenTheyComeBack) {
    World w;
    std::vector<Rigidbody2D*> bodies;
    for (int i = 0; i < 4; ++i)
        bodies.push_back(w.Particle("P" + std::to_string(i), {0, static_cast<float>(i)},
                                    {.gravityScale = 0.0f, .velocity = {static_cast<float>(i), 0}})
                             .GetComponent<Rigidbody2D>());
    EXPECT_EQ(w.t.physics().particleCount(), 4);
    w.t.scene().Destroy(bodies[1]->gameObject());
    bodies[2]->SetEnabled(false);
    w.t.Step();
    EXPECT_EQ(w.t.physics().particleCount(), 2);
    EXPECT_FALSE(bodies[2]->simulated());
    for (int i : {0, 3}) {
        EXPECT_EQ(bodies[static_cast<size_t>(i)]->velocity(), glm::vec2(i, 0));
        EXPECT_NEAR(bodies[static_cast<size_t>(i)]->position().y, static_cast<float>(i), 1e-6f);
    }
    bodies[2]->SetEnabled(true);
    EXPECT_TRUE(bodies[2]->isParticle());
    EXPECT_EQ(bodies[2]->velocity(), glm::vec2(2, 0));
    EXPECT_EQ(bodies[2]->attachedColliders().size(), 1u);
}

namespace {
// Notes where its object's transform stands when a trigger begins, and may move it then.
class Witness : public Component {
  public:
    explicit Witness(std::vector<glm::vec2>& seen) : seen_(seen) {}
    void OnTriggerEnter2D(Collider2D&) override {
        seen_.push_back(glm::vec2(transform().position()));
        if (teleport) transform().SetPosition({*teleport, 0.0f});
    }
    std::optional<glm::vec2> teleport;

  private:
    std::vector<glm::vec2>& seen_;
};
}  // namespace

TEST(ParticleBodies, TheirTransformsShowTheStepInCallbacksAndAtTheFrameEndAndAMoveThenWins) {
    World w;
    std::vector<glm::vec2> seen;
    w.Area("Box", {0, 0}, {1, 1});
    GameObject& p = w.Particle("P", {-0.7f, 0}, {.gravityScale = 0.0f, .velocity = {30, 0}});
    auto& rb = *p.GetComponent<Rigidbody2D>();
    auto& witness = p.AddComponent<Witness>(seen);
    GameObject& drifter = w.Particle("Drifter", {5, 5}, {.gravityScale = 0.0f, .velocity = {6, 0}});
    w.t.Step();
    // Inside a callback the transform is where the step left the body, not where the frame
    // began; at the frame's end every particle's is.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_GT(seen[0].x, -0.6f);
    EXPECT_EQ(glm::vec2(p.transform().position()), rb.position());
    EXPECT_EQ(glm::vec2(drifter.transform().position()),
              drifter.GetComponent<Rigidbody2D>()->position());
    EXPECT_GT(drifter.transform().position().x, 5.0f);

    // A move made in the callback of a frame's last step stands, and the body goes on from it.
    w.t.time().SetFixedDeltaTime(0.01f);
    rb.SetVelocity({0, 0});
    rb.SetPosition({-2, 0});
    w.t.Step(1, 0.01f);
    witness.teleport = glm::vec2(7, 7);
    rb.SetVelocity({200, 0});
    w.t.Step(1, 0.01f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(glm::vec2(p.transform().position()), glm::vec2(7, 7));
    w.t.Step(1, 0.01f);
    EXPECT_NEAR(rb.position().x, 9.0f, 1e-4f);
    EXPECT_NEAR(rb.position().y, 7.0f, 1e-4f);

    // Put below a parent elsewhere, keeping its local place: it stands where the parent puts it.
    GameObject& rig = w.t.scene().CreateObject("Rig");
    rig.transform().SetPosition({-20, 10, 0});
    rb.SetVelocity({0, 0});
    p.SetParent(&rig, false);
    w.t.Step(1, 0.01f);
    EXPECT_EQ(rb.position(), glm::vec2(p.transform().position()));
    EXPECT_LT(rb.position().x, -5.0f);
}
