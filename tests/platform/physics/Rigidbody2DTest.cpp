/*
 * Checks how rigid bodies behave in the physics world: motion, switching between kinematic and
 * dynamic, trigger enters, sleep, and which body a collider belongs to. Each test builds a fresh
 * World, sets up objects in an empty scene, advances it by frames of a sixtieth of a second and
 * then compares velocities, positions, enter counts or overlap queries. The expected numbers
 * follow from speed, time and collider sizes, so a change to the frame length, the fixed step or a
 * collider's default size shifts them. Bodies come first and colliders are added afterwards, so
 * shapes have to join a body that already exists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/TestEngine.h"

namespace {

// Counts trigger enters on its own object without looking at the other collider, so two different
// visitors and one visitor entering twice give the same number.
class EnterCounter : public Component {
  public:
    int enters = 0;
    void OnTriggerEnter2D(Collider2D&) override { ++enters; }
};

// An engine with an empty scene and a fixed step of one millisecond. The fine step keeps positions
// close to speed times time: at speed 10 one step more or less moves a body by 0.01, which the
// tests' tolerance of 0.02 absorbs.
struct World {
    TestEngine t;
    World() {
        t.Load([](Scene&) {});
        t.time().SetFixedDeltaTime(0.001f);
    }
    // Sets the position before adding the Rigidbody2D, so the body starts out at `at` and is not
    // moved there later. The object has no collider yet; the caller adds what the test needs.
    GameObject& Body(const std::string& name, glm::vec2 at, BodyDef def) {
        GameObject& o = t.scene().CreateObject(name);
        o.transform().SetPosition({at, 0.0f});
        o.AddComponent<Rigidbody2D>(def);
        return o;
    }
};

}  // namespace

TEST(Rigidbody2D, KinematicBodiesKeepTheirVelocityAndIgnoreImpulsesAndGravity) {
    World w;
    GameObject& ball = w.Body("Ball", {0, 0}, {.velocity = {3, 0}});
    ball.AddComponent<CircleCollider2D>();
    auto& rb = *ball.GetComponent<Rigidbody2D>();
    rb.SetKinematic(true);
    rb.AddImpulse({0, 100});
    w.t.Step(60);
    EXPECT_TRUE(rb.isKinematic());
    // Compared exactly, because nothing may touch the velocity of a kinematic body, not even by
    // rounding. Sixty frames are one second, so speed 3 then gives x 3.
    EXPECT_EQ(rb.velocity(), glm::vec2(3, 0));
    EXPECT_NEAR(rb.position().x, 3.0f, 0.02f);
    EXPECT_NEAR(rb.position().y, 0.0f, 1e-6f);
    // Dynamic again: the same velocity, and gravity pulls again.
    rb.SetKinematic(false);
    EXPECT_EQ(rb.velocity(), glm::vec2(3, 0));
    w.t.Step(6);
    EXPECT_NEAR(rb.velocity().x, 3.0f, 1e-4f);
    // Six frames are a tenth of a second, and 9.81 × 0.1 is about 0.98 downwards. The bound of 0.9
    // leaves room for a few fixed steps more or less.
    EXPECT_LT(rb.velocity().y, -0.9f);
}

TEST(Rigidbody2D, KinematicBodiesGlideThroughEverythingAndMeetEveryTrigger) {
    // A kinematic ball glides from x -2.5 to 2.5 in half a second, right through a box at the
    // origin. Drag, gravity and an impulse are there to be ignored.
    enum class Other { Static, Dynamic, Kinematic };
    struct Case {
        const char* what;
        bool ballIsTrigger;
        Other other;
        bool otherIsTrigger;
        int enters;  // heard by each side
    };
    // An enter needs a trigger on at least one side, and it does not matter which. Two solids give
    // none here, since the kinematic ball passes through without a trigger to report it.
    const Case cases[] = {
        {"static trigger (a lethal border)", false, Other::Static, true, 1},
        {"static solid", false, Other::Static, false, 0},
        {"trigger ball, static solid", true, Other::Static, false, 1},
        {"dynamic solid", false, Other::Dynamic, false, 0},
        {"kinematic trigger", false, Other::Kinematic, true, 1},
    };
    for (const Case& c : cases) {
        World w;
        GameObject& ball = w.Body("Ball", {-2.5f, 0},
                                  {.type = BodyType2D::Kinematic,
                                   .linearDrag = 2.0f,
                                   .continuous = true,
                                   .velocity = {10, 0}});
        ball.AddComponent<CircleCollider2D>(ColliderDef{.isTrigger = c.ballIsTrigger});
        auto& ballEnters = ball.AddComponent<EnterCounter>();
        auto& rb = *ball.GetComponent<Rigidbody2D>();
        // With a mass of one this would send a dynamic ball upwards at speed 50, so a y of exactly
        // zero at the end shows that the impulse was dropped.
        rb.AddImpulse({0, 50});
        // The static box is an object with a collider and no Rigidbody2D; the other two kinds get
        // a body. Gravity is off for them, so a dynamic box that has left the origin can only have
        // been pushed by the ball.
        GameObject& box = c.other == Other::Static
                              ? w.t.scene().CreateObject("Box")
                              : w.Body("Box", {0, 0},
                                       {.type = c.other == Other::Kinematic ? BodyType2D::Kinematic
                                                                            : BodyType2D::Dynamic,
                                        .gravityScale = 0.0f});
        box.AddComponent<BoxCollider2D>(ColliderDef{.isTrigger = c.otherIsTrigger});
        auto& boxEnters = box.AddComponent<EnterCounter>();
        w.t.Step(30);
        EXPECT_EQ(ballEnters.enters, c.enters) << c.what;
        EXPECT_EQ(boxEnters.enters, c.enters) << c.what;
        EXPECT_EQ(rb.velocity(), glm::vec2(10, 0)) << c.what;
        EXPECT_NEAR(rb.position().x, 2.5f, 0.02f) << c.what;
        EXPECT_EQ(rb.position().y, 0.0f) << c.what;
        // Nor does it push what it passes through.
        EXPECT_EQ(glm::vec2(box.transform().position()), glm::vec2(0, 0)) << c.what;
    }
}

TEST(Rigidbody2D, ABodyMadeDynamicAgainCollidesWithSolidsAgain) {
    World w;
    GameObject& wall = w.t.scene().CreateObject("Wall");
    wall.AddComponent<BoxCollider2D>(ColliderDef{.size = {0.2f, 4}});
    auto& wallEnters = wall.AddComponent<EnterCounter>();
    GameObject& ball = w.Body("Ball", {-2, 0}, {.gravityScale = 0.0f, .velocity = {10, 0}});
    ball.AddComponent<CircleCollider2D>();
    auto& rb = *ball.GetComponent<Rigidbody2D>();
    rb.SetKinematic(true);
    w.t.Step(30);
    // From -2 at speed 10, half a second leads to 3. This is an ASSERT because the way back means
    // nothing unless the ball has first reached the far side of the wall.
    ASSERT_NEAR(rb.position().x, 3.0f, 0.02f);  // through the wall
    // Dynamic again, it comes back and stops at the wall's right face.
    rb.SetKinematic(false);
    // Unhindered, the ball would be back at -2 after these thirty frames. The wall's right face is
    // at 0.1 and the ball's radius is 0.5, so it has to stop with its centre at 0.6.
    rb.SetVelocity({-10, 0});
    w.t.Step(30);
    EXPECT_NEAR(rb.position().x, 0.6f, 0.02f);
    EXPECT_NEAR(rb.velocity().x, 0.0f, 1e-3f);
    // Covers both passes: gliding through a solid wall and being stopped by it are equally no
    // trigger enter.
    EXPECT_EQ(wallEnters.enters, 0);
}

TEST(Rigidbody2D, MassIsOneWhateverTheColliders) {
    // The same impulse gives the same velocity to a speck and to a boulder.
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table must not capture anything. Each
        // receives an object that already has its body, which is the moment when a mass derived
        // from shapes would creep in.
        void (*shape)(GameObject&);
        float mass;
        float expectedSpeed;
    };
    const Case cases[] = {
        {"tiny box",
         [](GameObject& o) {
             o.AddComponent<BoxCollider2D>(ColliderDef{.size = {0.04f, 0.04f}});
         },
         1, 4},
        {"big circle",
         [](GameObject& o) { o.AddComponent<CircleCollider2D>(ColliderDef{.radius = 5}); }, 1, 4},
        {"two colliders",
         [](GameObject& o) {
             o.AddComponent<CircleCollider2D>();
             o.AddComponent<PolygonCollider2D>(ColliderDef{.points = {{0, 0}, {3, 0}, {0, 3}}});
         },
         1, 4},
        {"no collider", [](GameObject&) {}, 1, 4},
        {"mass 2", [](GameObject& o) { o.AddComponent<CircleCollider2D>(); }, 2, 2},
    };
    for (const Case& c : cases) {
        World w;
        GameObject& o = w.Body("Body", {0, 0}, {.gravityScale = 0.0f});
        c.shape(o);
        auto& rb = *o.GetComponent<Rigidbody2D>();
        // SetMass is called just for the case that asks for another mass. The others run on the
        // default, which is the value under test.
        if (c.mass != 1.0f) rb.SetMass(c.mass);
        // Speed is impulse divided by mass: 4 / 1 = 4 for every shape, and 4 / 2 = 2 for the last
        // case. Gravity is off and no drag is set, so the frame that follows leaves the speed
        // alone.
        rb.AddImpulse({4, 0});
        w.t.Step(1);
        EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-4f) << c.what;
    }
}

TEST(Rigidbody2D, GravityScaleDragAndSleep) {
    World w;
    // Replaces World's millisecond step with a coarse one, so that the effect of each single step
    // on drag is large enough to measure.
    w.t.time().SetFixedDeltaTime(0.02f);
    auto& falling = *w.Body("Falling", {0, 0}, {}).GetComponent<Rigidbody2D>();
    auto& floating =
        *w.Body("Floating", {5, 0}, {.gravityScale = 0.0f}).GetComponent<Rigidbody2D>();
    // With drag 1 and a step of 0.02 every step divides the speed by 1.02, so fifty steps bring 10
    // down to about 3.7.
    auto& dragged =
        *w.Body("Dragged", {10, 0}, {.gravityScale = 0.0f, .linearDrag = 1.0f, .velocity = {10, 0}})
             .GetComponent<Rigidbody2D>();
    auto& restless = *w.Body("Restless", {15, 0}, {.gravityScale = 0.0f, .allowSleep = false})
                          .GetComponent<Rigidbody2D>();
    // The steps are counted, not assumed: sixty frames may hold one fixed step more or less than
    // fifty, and one step of gravity alone is 0.196, far beyond the tolerance of 0.001.
    const uint64_t before = w.t.physics().stepCount();
    w.t.Step(60);
    const auto steps = static_cast<float>(w.t.physics().stepCount() - before);  // about 50
    EXPECT_NEAR(falling.velocity().y, -9.81f * 0.02f * steps, 1e-3f);
    EXPECT_EQ(floating.velocity(), glm::vec2(0, 0));
    // Each step divides the velocity by 1 + drag × step.
    EXPECT_NEAR(dragged.velocity().x, 10.0f * std::pow(1.0f / 1.02f, steps), 1e-3f);
    // Both bodies have been at rest for the whole second; allowSleep is what tells them apart.
    EXPECT_TRUE(floating.IsSleeping());
    EXPECT_FALSE(restless.IsSleeping());
    // Setting a velocity wakes the body at once, without waiting for a step.
    floating.SetVelocity({1, 0});
    EXPECT_FALSE(floating.IsSleeping());
}

TEST(Rigidbody2D, SwitchingTypeDoesNotBeginAnOverlapAgain) {
    // The trigger on a body (an orb) and a lone one (a lethal border).
    for (const bool onBody : {true, false}) {
        World w;
        GameObject& ball = w.Body("Ball", {0, 0}, {.gravityScale = 0.0f});
        ball.AddComponent<CircleCollider2D>();
        auto& ballEnters = ball.AddComponent<EnterCounter>();
        GameObject& orb = onBody ? w.Body("Orb", {0.5f, 0}, {.gravityScale = 0.0f})
                                 : w.t.scene().CreateObject("Border");
        // Body has already placed the orb, while the lone border still sits at the origin. At a
        // distance of 0.5 either one overlaps the ball, whose radius is 0.5.
        if (!onBody) orb.transform().SetPosition({0.5f, 0, 0});
        orb.AddComponent<CircleCollider2D>(ColliderDef{.isTrigger = true});
        auto& orbEnters = orb.AddComponent<EnterCounter>();
        w.t.Step(2);
        ASSERT_EQ(ballEnters.enters, 1) << onBody;
        auto& rb = *ball.GetComponent<Rigidbody2D>();
        rb.SetKinematic(true);
        w.t.Step(2);
        rb.SetKinematic(false);
        w.t.Step(2);
        // Still the one enter from before the switches. Had a change of type rebuilt the contact,
        // each switch would have added another.
        EXPECT_EQ(ballEnters.enters, 1) << onBody;
        EXPECT_EQ(orbEnters.enters, 1) << onBody;
        // Leaving and coming back is a new beginning, kinematic or not.
        for (const bool kinematic : {false, true}) {
            rb.SetKinematic(kinematic);
            rb.SetPosition({10, 0});
            // The world has to step while the two are apart. Two moves in a row without it would
            // leave the ball where it was, with no separation to notice. Each round adds one
            // enter, so 1 + 2 = 3.
            w.t.Step(1);
            rb.SetPosition({0, 0});
            w.t.Step(1);
        }
        EXPECT_EQ(ballEnters.enters, 3) << onBody;
        EXPECT_EQ(orbEnters.enters, 3) << onBody;
    }
}

TEST(Rigidbody2D, CollidersJoinTheNearestBodyUpTheHierarchy) {
    World w;
    Scene& s = w.t.scene();
    // A lone collider is static until a body appears on its object.
    GameObject& ship = s.CreateObject("Ship");
    auto& hull = ship.AddComponent<CircleCollider2D>();
    EXPECT_EQ(hull.attachedRigidbody(), nullptr);
    // A lone collider counts as a body of its own. Adding the Rigidbody2D takes the collider over
    // and must not leave the old one behind, so the count stays at one.
    EXPECT_EQ(w.t.physics().bodyCount(), 1u);
    auto& rb = ship.AddComponent<Rigidbody2D>(BodyDef{.gravityScale = 0.0f, .velocity = {1, 0}});
    EXPECT_EQ(hull.attachedRigidbody(), &rb);
    EXPECT_EQ(w.t.physics().bodyCount(), 1u);
    // A collider on a child rides along, placed where the child sits.
    GameObject& wing = s.CreateObject("Wing", &ship);
    wing.transform().SetLocalPosition({2, 0, 0});
    auto& wingShape = wing.AddComponent<BoxCollider2D>(ColliderDef{.size = {0.5f, 0.5f}});
    EXPECT_EQ(wingShape.attachedRigidbody(), &rb);
    w.t.Step(60);
    EXPECT_NEAR(ship.transform().position().x, 1.0f, 0.02f);
    // After a second the ship is at x 1 and the wing at x 3. The hull reaches no further than 1.5,
    // so a tiny circle at the wing's centre can find the wing's box alone.
    auto found = w.t.physics().OverlapCircleAll(glm::vec2(wing.transform().position()), 0.01f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], &wingShape);
    // Moving the child on its body moves its shape.
    wing.transform().SetLocalPosition({0, 3, 0});
    // No step runs between the move and this query, so the shape must already be in its new place
    // when the query looks.
    found = w.t.physics().OverlapCircleAll(glm::vec2(ship.transform().position()) + glm::vec2(0, 3),
                                           0.01f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], &wingShape);
    // Without the body the colliders stand alone again, where they are.
    rb.SetEnabled(false);
    EXPECT_EQ(hull.attachedRigidbody(), nullptr);
    EXPECT_EQ(w.t.physics().bodyCount(), 2u);
    EXPECT_EQ(w.t.physics().OverlapCircleAll(glm::vec2(wing.transform().position()), 0.01f).size(),
              1u);
}

TEST(Rigidbody2D, ScaledShapesFollowTheirObjectWithoutNewContacts) {
    World w;
    GameObject& box = w.t.scene().CreateObject("HitBox");
    box.AddComponent<BoxCollider2D>(ColliderDef{.isTrigger = true, .size = {4, 4}});
    auto& enters = box.AddComponent<EnterCounter>();
    GameObject& particle = w.Body("Particle", {0, 0}, {.gravityScale = 0.0f});
    particle.transform().SetLocalScale(glm::vec3(0.01f));
    particle.AddComponent<BoxCollider2D>(ColliderDef{.size = {1, 1}});
    w.t.Step(1);
    ASSERT_EQ(enters.enters, 1);
    // Growing inside the trigger, frame after frame, is still the one contact.
    for (int i = 1; i <= 30; ++i) {
        // The scale runs from 0.11 to 3.01. Even at the end the half width of about 1.5 stays
        // inside the trigger's 2, so no exit or second enter can come from the geometry; it could
        // only come from replacing the shape.
        particle.transform().SetLocalScale(glm::vec3(0.01f + 0.1f * static_cast<float>(i)));
        w.t.Step(1);
    }
    EXPECT_EQ(enters.enters, 1);
    // At scale 3.01 the 1-unit box reaches 1.5 from the centre.
    EXPECT_EQ(w.t.physics().OverlapCircleAll({1.45f, 0}, 0.01f).size(), 2u);
}

TEST(Rigidbody2D, ShapesThatEncloseNothingAreRefusedOnce) {
    World w;
    GameObject& o = w.t.scene().CreateObject("Flat");
    // Three points on one line enclose no area, so the collider exists as a component but has no
    // shape in the world.
    auto& flat = o.AddComponent<PolygonCollider2D>(ColliderDef{.points = {{0, 0}, {1, 0}, {2, 0}}});
    w.t.Step(3);
    EXPECT_FALSE(flat.simulated());
    // Three frames, one message: the refusal is not tried and logged again each frame.
    EXPECT_EQ(w.t.log().Count("no shape for 'Flat'"), 1);
    // New points that do enclose an area bring the collider into the simulation immediately, again
    // without a step.
    flat.SetPoints({{0, 0}, {1, 0}, {0, 1}});
    EXPECT_TRUE(flat.simulated());
    EXPECT_EQ(w.t.physics().OverlapCircleAll({0.2f, 0.2f}, 0.01f).size(), 1u);
}

TEST(Rigidbody2D, ABodyStartingAsleepMeetsWhatItWasLaidOnThenSleepsUntilSomethingComes) {
    World w;
    auto orb = [&](const std::string& name, glm::vec2 at) -> EnterCounter& {
        GameObject& o = w.Body(name, at, {.gravityScale = 0.0f, .startAsleep = true});
        o.AddComponent<CircleCollider2D>(ColliderDef{.isTrigger = true, .radius = 0.5f});
        return o.AddComponent<EnterCounter>();
    };
    EnterCounter& a = orb("A", {0, 0});
    EnterCounter& b = orb("B", {0.5f, 0});  // laid on A
    EnterCounter& lone = orb("Lone", {10, 0});
    GameObject& wall = w.t.scene().CreateObject("Wall");
    // The wall spans x 10.4 to 10.8 and the lone orb reaches 10.5, so they overlap by 0.1 from the
    // start.
    wall.transform().SetPosition({10.6f, 0, 0});
    wall.AddComponent<BoxCollider2D>(ColliderDef{.isTrigger = true, .size = {0.4f, 4}});
    // Starting asleep must not hide overlaps that exist from the beginning: this first step
    // reports them, yet the bodies are still asleep afterwards.
    w.t.Step();
    EXPECT_EQ(a.enters, 1);
    EXPECT_EQ(b.enters, 1);
    EXPECT_EQ(lone.enters, 1);  // a static collider it was laid on
    for (const char* name : {"A", "B", "Lone"})
        EXPECT_TRUE(w.t.scene().Find(name)->GetComponent<Rigidbody2D>()->IsSleeping()) << name;
    // A moving body still meets it.
    GameObject& ball = w.Body("Ball", {-3, 0}, {.gravityScale = 0.0f, .velocity = {30, 0}});
    ball.AddComponent<CircleCollider2D>(ColliderDef{.radius = 0.2f});
    w.t.Step(6);
    EXPECT_EQ(a.enters, 2);
}
