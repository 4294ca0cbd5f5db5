#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/HeavyField.h"
#include "support/TestEngine.h"

namespace {

struct Entry {
    std::string who;  // "A<B": A's component heard that B entered
    uint64_t step;    // the step after which it was delivered
    float distance;   // between the two objects' transforms at delivery
};

class Recorder : public Component {
  public:
    explicit Recorder(std::vector<Entry>& log) : log_(log) {}
    void OnTriggerEnter2D(Collider2D& other) override {
        const float d =
            glm::length(glm::vec2(transform().position() - other.transform().position()));
        log_.push_back({gameObject().name() + "<" + other.gameObject().name(),
                        PhysicsWorld::Current().stepCount(), d});
    }

  private:
    std::vector<Entry>& log_;
};

class DestroySelfOnEnter : public Component {
  public:
    void OnTriggerEnter2D(Collider2D&) override { scene().Destroy(gameObject()); }
};

std::vector<std::string> Names(const std::vector<Entry>& log) {
    std::vector<std::string> names;
    for (const Entry& e : log) names.push_back(e.who);
    return names;
}

std::vector<std::string> Names(const std::vector<Collider2D*>& colliders) {
    std::vector<std::string> names;
    for (const Collider2D* c : colliders) names.push_back(c->gameObject().name());
    return names;
}

// A body with a circle; dynamic sensors with gravity 0 unless told otherwise.
GameObject& Circle(Scene& s, const std::string& name, glm::vec2 at,
                   BodyDef body = {.gravityScale = 0.0f},
                   ColliderDef shape = {.isTrigger = true, .radius = 0.5f}) {
    GameObject& o = s.CreateObject(name);
    o.transform().SetPosition({at, 0.0f});
    o.AddComponent<Rigidbody2D>(body);
    o.AddComponent<CircleCollider2D>(shape);
    return o;
}

struct World {
    TestEngine t;
    std::vector<Entry> log;
    World() {
        t.Load([](Scene&) {});
        t.time().SetFixedDeltaTime(0.001f);
    }
    Scene& scene() { return t.scene(); }
    GameObject& Recorded(GameObject& o) {
        o.AddComponent<Recorder>(log);
        return o;
    }
};

}  // namespace

TEST(PhysicsWorld, TriggerReachesBothSidesOnceAfterTheStepItBegan) {
    // Two dynamic sensors: the case of orbs touching orbs.
    World w;
    w.Recorded(Circle(w.scene(), "A", {0, 0}, {.gravityScale = 0.0f, .velocity = {10, 0}}));
    w.Recorded(Circle(w.scene(), "B", {3, 0}));
    w.t.Step(30);  // 0.5 s: A runs through B and beyond, overlapping for 0.2 s
    ASSERT_EQ(Names(w.log), (std::vector<std::string>{"A<B", "B<A"}));
    EXPECT_EQ(w.log[0].step, w.log[1].step);
    // Delivered after the step that found them touching, with that step's motion already
    // written back: the library tests contacts at the start of a step, so A is at most two
    // steps' travel (0.01 each) inside the 1 unit of the radii.
    for (const Entry& e : w.log) {
        EXPECT_LE(e.distance, 1.0f - 0.01f + 1e-4f);
        EXPECT_GT(e.distance, 1.0f - 0.02f - 1e-4f);
    }
}

TEST(PhysicsWorld, TriggersArriveInTheOrderTheyBeganAndReachTheBodysObject) {
    World w;
    // A static trigger area; two balls enter it at different steps of the same frame.
    GameObject& area = w.scene().CreateObject("Area");
    area.AddComponent<BoxCollider2D>(ColliderDef{.isTrigger = true, .size = {2, 2}});
    w.Recorded(area);
    // Trigger outlines carry the physics library's 0.01 collision skin: the area reaches 1.01.
    GameObject& late = Circle(w.scene(), "Late", {-1.51f - 0.0105f, 0},
                              {.gravityScale = 0.0f, .velocity = {1, 0}}, {.radius = 0.5f});
    w.Recorded(late);
    // The early ball's collider sits on a child: the child and the body's object both hear it.
    GameObject& early = w.scene().CreateObject("Early");
    early.transform().SetPosition({0, -1.51f - 0.0045f, 0});
    early.AddComponent<Rigidbody2D>(BodyDef{.gravityScale = 0.0f, .velocity = {0, 1}});
    w.Recorded(early);
    GameObject& skin = w.scene().CreateObject("Skin", &early);
    skin.AddComponent<CircleCollider2D>(ColliderDef{.radius = 0.5f});
    w.Recorded(skin);
    w.t.Step(1);  // 16 steps of 1 mm: the early ball enters at step 5, the late one at step 11
    EXPECT_EQ(Names(w.log), (std::vector<std::string>{"Area<Skin", "Skin<Area", "Early<Area",
                                                      "Area<Late", "Late<Area"}));
    EXPECT_LT(w.log[0].step, w.log[3].step);
}

TEST(PhysicsWorld, ContactWithAnObjectDestroyedInAnEarlierCallbackIsStillDelivered) {
    World w;
    GameObject& area = w.scene().CreateObject("Area");
    area.AddComponent<BoxCollider2D>(ColliderDef{.isTrigger = true, .size = {4, 4}});
    area.AddComponent<DestroySelfOnEnter>();
    w.Recorded(area);
    w.Recorded(Circle(w.scene(), "X", {-0.5f, 0}, {.gravityScale = 0.0f}, {.radius = 0.4f}));
    w.Recorded(Circle(w.scene(), "Y", {0.5f, 0}, {.gravityScale = 0.0f}, {.radius = 0.4f}));
    w.t.Step(1);
    // Both contacts began in the first step; the area destroyed itself on the first one.
    std::vector<std::string> names = Names(w.log);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Area<X", "Area<Y", "X<Area", "Y<Area"}));
    EXPECT_EQ(w.t.scene().Find("Area"), nullptr);  // gone at the end of the frame
}

TEST(PhysicsWorld, InactiveObjectsDoNotCollideOrShowInQueries) {
    World w;
    GameObject& a = w.Recorded(Circle(w.scene(), "A", {0, 0}));
    w.Recorded(Circle(w.scene(), "B", {5, 0}));
    a.SetActive(false);
    a.transform().SetPosition({5, 0, 0});
    w.t.Step(2);
    EXPECT_TRUE(w.log.empty());
    EXPECT_EQ(Names(w.t.physics().OverlapCircleAll({5, 0}, 0.1f)), (std::vector<std::string>{"B"}));
    a.SetActive(true);
    w.t.Step(1);
    EXPECT_EQ(w.log.size(), 2u);  // back in the world, where it now overlaps B
}

TEST(PhysicsWorld, StaticCollidersThatMoveOrAppearReachSleepingBodies) {
    World w;
    GameObject& orb = w.Recorded(Circle(w.scene(), "Orb", {5, 0}));
    GameObject& spinner = w.scene().CreateObject("Spinner");
    spinner.AddComponent<BoxCollider2D>(ColliderDef{.isTrigger = true, .size = {1, 0.2f}});
    w.t.Step(60);
    ASSERT_TRUE(orb.GetComponent<Rigidbody2D>()->IsSleeping());
    spinner.transform().SetPosition({5, 0, 0});
    w.t.Step(1);
    EXPECT_EQ(Names(w.log), (std::vector<std::string>{"Orb<Spinner"}));
    // A lone collider switched on where a sleeping body rests.
    w.t.Step(60);
    GameObject& hazard = w.scene().CreateObject("Hazard");
    hazard.SetActive(false);
    hazard.transform().SetPosition({5, 0, 0});
    hazard.AddComponent<CircleCollider2D>(ColliderDef{.isTrigger = true});
    hazard.SetActive(true);
    w.t.Step(1);
    EXPECT_EQ(Names(w.log), (std::vector<std::string>{"Orb<Spinner", "Orb<Hazard"}));

    // One on a layer kept apart from the orb's passes over it: nothing to notice, it sleeps on.
    auto& body = *orb.GetComponent<Rigidbody2D>();
    w.t.physics().SetLayersCollide(4, 0, false);
    GameObject& sweeper = w.scene().CreateObject("Sweeper");
    sweeper.SetLayer(4);
    sweeper.AddComponent<BoxCollider2D>(ColliderDef{.isTrigger = true, .size = {1, 0.2f}});
    w.t.Step(60);
    ASSERT_TRUE(body.IsSleeping());
    sweeper.transform().SetPosition({5, 0, 0});
    w.t.Step(1);
    EXPECT_TRUE(body.IsSleeping());
    // The orb moves to that layer while it touches the spinner: the two keep their contact, so
    // the spinner stepping off it and back on still reaches it.
    orb.SetLayer(4);
    w.log.clear();
    spinner.transform().SetPosition({5, 0.62f, 0});  // apart, the outlines' margins still meet
    w.t.Step(1);
    spinner.transform().SetPosition({5, 0, 0});
    w.t.Step(1);
    EXPECT_EQ(Names(w.log), (std::vector<std::string>{"Orb<Spinner"}));
}

TEST(PhysicsWorld, FixedStepsFollowScaledTime) {
    // One second of 1/60 s frames.
    struct Case {
        float timeScale;
        uint64_t steps;
    };
    for (Case c : {Case{1.0f, 1000}, Case{0.05f, 50}}) {
        World w;
        GameObject& ball =
            Circle(w.scene(), "Ball", {0, 0}, {.gravityScale = 0.0f, .velocity = {10, 0}});
        w.t.time().SetTimeScale(c.timeScale);
        const uint64_t before = w.t.physics().stepCount();
        w.t.Step(60);
        const uint64_t steps = w.t.physics().stepCount() - before;
        EXPECT_NEAR(static_cast<double>(steps), static_cast<double>(c.steps), 1.0) << c.timeScale;
        // The body lives in game time: 10 units per second of it.
        EXPECT_NEAR(ball.transform().position().x, 10.0f * 0.001f * static_cast<float>(steps),
                    1e-3f);
    }
}

TEST(PhysicsWorld, MovedTransformsReachTheirBodiesBeforeTheNextStep) {
    World w;
    GameObject& ball =
        Circle(w.scene(), "Ball", {0, 0}, {.gravityScale = 0.0f, .velocity = {1, 0}});
    auto& rb = *ball.GetComponent<Rigidbody2D>();
    GameObject& rig = w.scene().CreateObject("Rig");
    GameObject& rider = Circle(w.scene(), "Rider", {0, 0});
    rider.SetParent(&rig);
    GameObject& wall = w.scene().CreateObject("Wall");
    wall.AddComponent<BoxCollider2D>(ColliderDef{.size = {4, 0.2f}});
    w.t.Step(1);

    // A teleport, a parent moved (the child's own transform is untouched), a static collider
    // turned by a component.
    ball.transform().SetPosition({20, 5, 0});
    rig.transform().SetPosition({-7, 3, 0});
    wall.transform().SetAngleZ(90.0f);
    w.t.Step(1);
    EXPECT_NEAR(rb.position().x, 20.0f + 1.0f * w.t.time().deltaTime(), 1e-3f);
    EXPECT_NEAR(rb.position().y, 5.0f, 1e-4f);
    EXPECT_EQ(glm::vec2(ball.transform().position()), rb.position());
    EXPECT_NEAR(rider.GetComponent<Rigidbody2D>()->position().x, -7.0f, 1e-4f);
    EXPECT_NEAR(rider.GetComponent<Rigidbody2D>()->position().y, 3.0f, 1e-4f);
    auto walls =
        w.t.physics().OverlapCircleAll({0, 1.5f}, 0.1f);  // only the upright wall reaches here
    EXPECT_EQ(Names(walls), (std::vector<std::string>{"Wall"}));

    // A spawn stands where it was placed, for the next step and for queries in between.
    GameObject& spawned = w.scene().Instantiate(
        [](GameObject& o) {
            o.SetName("Spawned");
            o.AddComponent<Rigidbody2D>(BodyDef{.gravityScale = 0.0f});
            o.AddComponent<CircleCollider2D>();
        },
        {30, 30, 0});
    EXPECT_EQ(Names(w.t.physics().OverlapCircleAll({30, 30}, 0.1f)),
              (std::vector<std::string>{"Spawned"}));
    EXPECT_EQ(spawned.GetComponent<Rigidbody2D>()->position(), glm::vec2(30, 30));
}

TEST(PhysicsWorld, QueriesTestExactShapesOnTheMaskedLayersInCreationOrder) {
    World w;
    Scene& s = w.scene();
    // Created right to left, so creation order is not the order in space.
    GameObject& box = s.CreateObject("Box");
    box.transform().SetPosition({3, 0, 0});
    box.SetLayer(1);
    box.AddComponent<BoxCollider2D>(ColliderDef{.size = {1, 1}});
    GameObject& circle = s.CreateObject("Circle");
    circle.AddComponent<CircleCollider2D>(ColliderDef{.radius = 0.5f});
    GameObject& tri = s.CreateObject("Tri");
    tri.transform().SetPosition({-3, 0, 0});
    tri.SetLayer(2);
    tri.AddComponent<PolygonCollider2D>(
        ColliderDef{.points = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}});
    GameObject& trigger = Circle(s, "Trigger", {0, 3});
    trigger.SetLayer(3);

    const uint32_t all = PhysicsWorld::kAllLayers;
    const uint32_t notTwo = all & ~PhysicsWorld::LayerBit(2);
    using Names_ = std::vector<std::string>;
    struct Case {
        const char* what;
        bool box;  // false: circle query
        glm::vec2 centre;
        glm::vec2 size;  // radius in x for circles
        float angle;
        uint32_t mask;
        Names_ expected;
    };
    const Case cases[] = {
        {"everything", false, {0, 0}, {10, 0}, 0, all, {"Box", "Circle", "Tri", "Trigger"}},
        {"all but layer 2", false, {0, 0}, {10, 0}, 0, notTwo, {"Box", "Circle", "Trigger"}},
        {"no layer", false, {0, 0}, {10, 0}, 0, 0u, {}},
        {"overlapping by a hair", false, {1.4f, 0}, {0.905f, 0}, 0, all, {"Circle"}},
        {"apart by a hair", false, {1.4f, 0}, {0.895f, 0}, 0, all, {}},
        {"box edge has no skin", false, {2.0f, 0}, {0.495f, 0}, 0, all, {}},
        {"box edge", false, {2.0f, 0}, {0.505f, 0}, 0, all, {"Box"}},
        {"triangle, not its bounds", false, {-3.4f, 0.4f}, {0.1f, 0}, 0, all, {}},
        {"inside the triangle", false, {-3.0f, 0.0f}, {0.1f, 0}, 0, all, {"Tri"}},
        {"box query misses", true, {4.15f, 0}, {1, 1}, 0, all, {}},
        {"turned box query reaches", true, {4.15f, 0}, {1, 1}, 45, all, {"Box"}},
        {"a point", true, {3.2f, 0.2f}, {0, 0}, 0, all, {"Box"}},
        {"a segment", true, {0, 2.2f}, {0, 1.0f}, 0, all, {"Trigger"}},
        {"negative radius", false, {0, 0}, {-1, 0}, 0, all, {}},
        {"negative size", true, {0, 0}, {-1, 1}, 0, all, {}},
        {"not finite", false, {NAN, 0}, {10, 0}, 0, all, {}},
    };
    std::vector<Collider2D*> found;
    for (const Case& c : cases) {
        if (c.box)
            w.t.physics().OverlapBoxAll(c.centre, c.size, c.angle, c.mask, found);
        else
            w.t.physics().OverlapCircleAll(c.centre, c.size.x, c.mask, found);
        EXPECT_EQ(Names(found), c.expected) << c.what;
    }
}

TEST(PhysicsWorld, NonFiniteValuesNeverReachTheBody) {
    struct Case {
        const char* what;
        void (*act)(GameObject&);
    };
    const Case cases[] = {
        {"velocity",
         [](GameObject& o) {
             o.GetComponent<Rigidbody2D>()->SetVelocity({NAN, 0});
         }},
        {"impulse",
         [](GameObject& o) {
             o.GetComponent<Rigidbody2D>()->AddImpulse({0, INFINITY});
         }},
        {"position",
         [](GameObject& o) {
             o.GetComponent<Rigidbody2D>()->SetPosition({NAN, NAN});
         }},
        {"moved transform",
         [](GameObject& o) {
             o.transform().SetPosition({INFINITY, 0, 0});
         }},
    };
    for (const Case& c : cases) {
        World w;
        GameObject& ball =
            Circle(w.scene(), "Ball", {1, 2}, {.gravityScale = 0.0f, .velocity = {1, 0}});
        auto& rb = *ball.GetComponent<Rigidbody2D>();
        w.t.log().Clear();
        c.act(ball);
        w.t.Step(3);
        EXPECT_EQ(w.t.log().Count("refused non-finite"), 1) << c.what;
        EXPECT_EQ(rb.velocity(), glm::vec2(1, 0)) << c.what;
        EXPECT_TRUE(std::isfinite(rb.position().x) && std::isfinite(rb.position().y)) << c.what;
        EXPECT_NEAR(rb.position().y, 2.0f, 1e-5f) << c.what;
    }
}

TEST(PhysicsWorld, TheLayerMatrixDecidesWhichPairsMeet) {
    World w;
    PhysicsWorld& physics = w.t.physics();
    physics.SetLayersCollide(1, 2, false);
    EXPECT_FALSE(physics.LayersCollide(2, 1));
    EXPECT_TRUE(physics.LayersCollide(1, 1));
    // A runs into B and C at once (which do not touch each other); only C's layer meets A's.
    GameObject& a = Circle(w.scene(), "A", {-2, 0}, {.gravityScale = 0.0f, .velocity = {30, 0}},
                           {.isTrigger = true, .radius = 1.0f});
    a.SetLayer(1);
    w.Recorded(a);
    w.Recorded(Circle(w.scene(), "B", {0, 0})).SetLayer(2);
    w.Recorded(Circle(w.scene(), "C", {0, 1.2f})).SetLayer(3);
    w.t.Step(3);
    EXPECT_EQ(Names(w.log), (std::vector<std::string>{"A<C", "C<A"}));
    // Allowed again while they touch: the pair begins at the next step.
    a.GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
    a.GetComponent<Rigidbody2D>()->SetPosition({0, 0});
    w.t.Step();
    w.log.clear();
    physics.SetLayersCollide(2, 1, true);
    w.t.Step();
    EXPECT_EQ(Names(w.log), (std::vector<std::string>{"A<B", "B<A"}));
    // A whole row is a column too; layers outside 0 to 31 change nothing and meet nothing.
    physics.SetLayerMask(5, PhysicsWorld::LayerBit(6));
    EXPECT_TRUE(physics.LayersCollide(6, 5));
    EXPECT_FALSE(physics.LayersCollide(0, 5));
    EXPECT_EQ(physics.LayerMask(5), PhysicsWorld::LayerBit(6));
    physics.SetLayersCollide(40, 1, false);
    physics.SetLayerMask(-1, 0u);
    EXPECT_FALSE(physics.LayersCollide(40, 1));
    EXPECT_TRUE(physics.LayersCollide(1, 1));
    EXPECT_EQ(physics.LayerMask(32), 0u);
}

TEST(PhysicsWorld, HeavyFieldRunsThroughTheEngine) {
    heavy::Stats stats;
    TestEngine t;
    t.time().SetFixedDeltaTime(heavy::kStep);
    t.Load([&](Scene& s) { heavy::Build(s, stats); });
    t.Step(90);
    EXPECT_EQ(t.physics().bodyCount(),
              static_cast<size_t>(heavy::kOrbCount + 2 + stats.particlesSpawned -
                                  stats.particlesAbsorbed));
    EXPECT_GT(stats.particlesSpawned, 0);
    EXPECT_GT(stats.particlesAbsorbed, 0);  // homing from 0.3 s on, into the sink by 1.5 s
    EXPECT_GE(stats.ballContacts, 3);       // the orbs at y 0, 2 and 4 at least
    EXPECT_GT(stats.orbContacts, 3);        // the ball's and the particles'
}
