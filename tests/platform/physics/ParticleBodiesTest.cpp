#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/TestEngine.h"

namespace {

// Writes "receiver<other@step", so one string shows who heard of whom, in what order and at which
// step.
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
        // With 1 ms steps a frame of 1/60 s runs 16 or 17 of them, so the order of contacts inside
        // a single frame can be told apart.
        t.time().SetFixedDeltaTime(0.001f);
    }
    // The definition is taken by value and its particle flag forced on, leaving the caller's other
    // settings alone. The box reaches 0.05 from the centre, which the contact steps and query
    // points below depend on.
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
    // It has no Rigidbody2D, so it is a lone trigger collider that stays put, and its own recorder
    // logs the other side of each contact.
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
        // A fresh world for each case keeps gravity and motion from carrying over.
        World w;
        w.t.physics().SetGravity(c.gravity);
        // Neither body gets a collider, so the two can start at the same point without touching.
        GameObject& library = w.t.scene().CreateObject("Library");
        auto& a = library.AddComponent<Rigidbody2D>(c.def);
        BodyDef def = c.def;
        def.particle = true;
        GameObject& particle = w.t.scene().CreateObject("Particle");
        auto& b = particle.AddComponent<Rigidbody2D>(def);
        // Without this check a flag that was ignored would compare two library bodies and pass.
        ASSERT_TRUE(b.isParticle());
        for (int frame = 0; frame < 20; ++frame) {
            // The impulse is given again before every frame, to both bodies, so any difference in
            // how it is applied adds up over the 20 frames.
            a.AddImpulse(c.impulse);
            b.AddImpulse(c.impulse);
            w.t.Step();
        }
        // The allowance grows with the distance covered, as float error does: 10 units from the
        // origin it is 0.0011.
        const float tolerance = 1e-4f * (1.0f + glm::length(a.position()));
        EXPECT_NEAR(b.position().x, a.position().x, tolerance) << c.what;
        EXPECT_NEAR(b.position().y, a.position().y, tolerance) << c.what;
        EXPECT_NEAR(b.velocity().x, a.velocity().x, 1e-3f) << c.what;
        EXPECT_NEAR(b.velocity().y, a.velocity().y, 1e-3f) << c.what;
        EXPECT_NEAR(b.angularVelocity(), a.angularVelocity(), 1e-2f) << c.what;
        EXPECT_NEAR(particle.transform().angleZ(), library.transform().angleZ(), 1e-2f) << c.what;
        // Compared exactly, because the transform is to hold the body's own position, not a near
        // one.
        EXPECT_EQ(glm::vec2(particle.transform().position()), b.position()) << c.what;
    }
}

TEST(ParticleBodies, MeetTheTriggersTheirLayerMayTouchOnceEachInTheOrderTheyBegan) {
    World w;
    PhysicsWorld& physics = w.t.physics();
    // Layer 2 may now meet layer 3 alone, which shuts out the area on layer 4 until the matrix is
    // changed further down.
    physics.SetLayerMask(2, PhysicsWorld::LayerBit(3));
    w.Area("Box", {0, 0}, {2, 2}, 3);
    w.Area("Other", {0, 0}, {2, 2}, 4);  // a layer the particles do not meet
    // Both reach the box within the first frame, the slow one later.
    w.Particle("Fast", {-1.5f, 0}, {.gravityScale = 0.0f, .velocity = {60, 0}}, 2);
    Rigidbody2D& slow =
        *w.Particle("Slow", {1.5f, 0}, {.gravityScale = 0.0f, .velocity = {-32, 0}}, 2)
             .GetComponent<Rigidbody2D>();
    // Each particle starts 1.5 - 1 - 0.05 = 0.45 from touching the box. Fast covers 0.06 a step,
    // so 0.42 after 7 steps and 0.48 after 8; Slow covers 0.032, so 0.448 after 14 and 0.48 after
    // 15. Both fall within the 16 steps of the first frame.
    w.t.Step();
    // The step that moved a particle in delivers its contact, to both sides.
    EXPECT_EQ(w.log,
              (std::vector<std::string>{"Fast<Box@8", "Box<Fast@8", "Slow<Box@15", "Box<Slow@15"}));
    // Staying inside begins nothing, and particles never meet each other: the fast one runs
    // through the slow one, now at rest, and out of the box.
    w.log.clear();
    slow.SetVelocity({0, 0});
    // Six frames are 0.1 s, in which Fast travels about 6 units from x -0.54, well past the box's
    // right edge at 1.
    w.t.Step(6);
    EXPECT_TRUE(w.log.empty());
    // Coming back begins again, at the first step after the move.
    Rigidbody2D& fast = *w.t.scene().Find("Fast")->GetComponent<Rigidbody2D>();
    fast.SetVelocity({0, 0});
    fast.SetPosition({0.5f, 0.5f});
    // Worked out before stepping, this names the first step of the coming frame.
    const std::string next = "@" + std::to_string(physics.stepCount() + 1);
    w.t.Step();
    EXPECT_EQ(w.log, (std::vector<std::string>{"Fast<Box" + next, "Box<Fast" + next}));
    // A matrix that lets them meet the other area: the pairs already touching begin then.
    w.log.clear();
    // Fast at (0.5, 0.5) and Slow near (0.99, 0) already stand inside the second area, so nobody
    // has to move for these contacts to begin.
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
    // Two particles, each heard on both sides, make 4 entries; their contacts with the first box
    // went on throughout and add none.
    EXPECT_EQ(w.log.size(), 4u);
}

TEST(ParticleBodies, QueriesFindThemOnTheirLayerByExactShapeInCreationOrder) {
    World w;
    GameObject& solid = w.t.scene().CreateObject("Solid");
    solid.AddComponent<CircleCollider2D>(ColliderDef{.radius = 0.5f});
    w.Particle("P", {0.6f, 0}, {.gravityScale = 0.0f}, 2);
    GameObject& turned = w.Particle("Turned", {-0.6f, 0.6f}, {.gravityScale = 0.0f}, 5);
    // Turned by 45 degrees, the box points its corners along the axes, where it reaches 0.05 × √2
    // = 0.0707, while its faces stay 0.05 from the centre.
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
    // Only P is on layer 2, so taking that bit out of the mask drops P and leaves the order of the
    // rest.
    EXPECT_EQ(names({0, 0}, 2, ~PhysicsWorld::LayerBit(2)), (Names{"Solid", "Turned"}));
    // A box's corner, not its bounds: the turned one reaches 0.0707 along its axes.
    EXPECT_EQ(names({-0.6f + 0.06f, 0.66f}, 0.001f, PhysicsWorld::kAllLayers), Names{});
    // 0.06 straight above the centre lies inside the corner; an unturned box would end at 0.05 and
    // be missed. The point before it, 0.06 off on both axes, is 0.085 along the diagonal, beyond
    // the face.
    EXPECT_EQ(names({-0.6f, 0.66f}, 0.001f, PhysicsWorld::kAllLayers), (Names{"Turned"}));
}

TEST(ParticleBodies, KeepTheirStateWhenOthersLeaveAndWhenTheyComeBack) {
    World w;
    std::vector<Rigidbody2D*> bodies;
    // Each particle gets its own number as both height and speed, so state mixed up between them
    // would show.
    for (int i = 0; i < 4; ++i)
        bodies.push_back(w.Particle("P" + std::to_string(i), {0, static_cast<float>(i)},
                                    {.gravityScale = 0.0f, .velocity = {static_cast<float>(i), 0}})
                             .GetComponent<Rigidbody2D>());
    EXPECT_EQ(w.t.physics().particleCount(), 4);
    // One particle leaves for good and the other only for a while, both from the middle, so the
    // count drops to 2 while those on either side stay.
    w.t.scene().Destroy(bodies[1]->gameObject());
    bodies[2]->SetEnabled(false);
    w.t.Step();
    EXPECT_EQ(w.t.physics().particleCount(), 2);
    EXPECT_FALSE(bodies[2]->simulated());
    for (int i : {0, 3}) {
        EXPECT_EQ(bodies[static_cast<size_t>(i)]->velocity(), glm::vec2(i, 0));
        // Motion is along x alone, so y must still be the starting height.
        EXPECT_NEAR(bodies[static_cast<size_t>(i)]->position().y, static_cast<float>(i), 1e-6f);
    }
    // Checked with no Step in between: enabling alone must bring back the particle with its old
    // velocity and its collider.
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

namespace {
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The steps of the packed bodies, on the plain loop and, where the processor has it, the wide.
std::vector<bool> Loops() {
    std::vector<bool> loops{false};
    if (ParticleBodies::WideAvailable()) loops.push_back(true);
    return loops;
}
}  // namespace

TEST(ParticleBodies, StepToTheBitsTheyAlwaysHadOnEveryLoop) {
    // Replays are checked by playing them again, on other machines and in the browser: the
    // bits after 300 steps of each case are the ones recorded when the step was first written.
    struct Case {
        const char* what;
        ParticleState s;
        uint32_t expected[6];  // x, y, vx, vy, angle, angular velocity
    };
    const Case cases[] = {
        {"gravity",
         {.velocity = {3, -1}},
         {0x3f66668d, 0xbf3e3004, 0x40400000, 0xc07c59f8, 0x00000000, 0x00000000}},
        {"drag, half gravity",
         {.position = {1, 2},
          .velocity = {40, 25},
          .angle = 0.3f,
          .linearDamping = 1.5f,
          .gravityScale = 0.5f},
         {0x412a853d, 0x40fb0584, 0x41cc1c3c, 0x416c3009, 0x3e99999a, 0x00000000}},
        {"past the speed limit",
         {.position = {-3, 4}, .velocity = {5000, -300}, .gravityScale = 0},
         {0x4414faf6, 0xc1ff7bcd, 0x44f98d1b, 0xc2ef91b3, 0x00000000, 0x00000000}},
        {"turning, angular drag",
         {.position = {0, 50},
          .angle = 1,
          .angularVelocity = 400,
          .angularDamping = 0.5f,
          .gravityScale = 0},
         {0x00000000, 0x42480000, 0x00000000, 0x00000000, 0x42e0d107, 0x43ac263c}},
        {"past the turn limit",
         {.position = {2, -2},
          .velocity = {-7, 9},
          .angularVelocity = 3000,
          .linearDamping = 0.2f,
          .gravityScale = 2},
         {0xbd1bd035, 0xbe7de297, 0xc0d2f4a8, 0x4030de76, 0x43eb9eb0, 0x44c4597a}},
        {"frozen rotation",
         {.position = {5, 5}, .velocity = {1, 1}, .angle = 0.7f, .fixedRotation = true},
         {0x40a9996c, 0x409b6d32, 0x3f800000, 0xbff8b40a, 0x3f333333, 0x00000000}},
        {"negative zeros become positive",
         {.position = {-0.0f, 0}, .velocity = {-0.0f, 0}, .angle = -0.0f, .gravityScale = 0},
         {0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000}},
        {"through the box",
         {.position = {10, 60.7f}, .velocity = {-2, -1}, .linearDamping = 0.05f, .gravityScale = 0},
         {0x411678c8, 0x42719be5, 0xbffc3144, 0xbf7c3144, 0x00000000, 0x00000000}},
        {"into the box from the side, and the other",
         {.position = {-1.2f, 60}, .velocity = {3, 0}, .gravityScale = 0},
         {0xbe99990b, 0x42700000, 0x40400000, 0x00000000, 0x00000000, 0x00000000}},
    };
    // Per case, the steps it was near each box: the third is on layers it does not meet.
    const int nearSteps[][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0},   {0, 0, 0},    {0, 0, 0},
                                {0, 0, 0}, {0, 0, 0}, {170, 0, 0}, {257, 247, 0}};
    const std::vector<ParticleBox> boxes{
        {-1, 59.5f, 11, 60.5f, 1}, {-1.1f, 59, -0.5f, 61, 3}, {-2, 59, 0, 61, 2}};
    for (const bool wide : Loops()) {
        Rigidbody2D owner;
        ParticleBodies bodies;
        bodies.UseWide(wide);
        for (Case c : cases) {
            c.s.bound = 0.07f;
            c.s.layers = 1;
            bodies.Add(owner, c.s);
        }
        int steps[std::size(cases)][3] = {};
        std::vector<ParticleNear> near;
        for (int i = 0; i < 300; ++i) {
            near.clear();
            bodies.Integrate(0.001f, {0, -9.81f}, boxes, near);
            for (const ParticleNear& n : near) ++steps[n.slot][n.box];
        }
        for (int i = 0; i < bodies.size(); ++i) {
            const Case& c = cases[i];
            const uint32_t got[6] = {Bits(bodies.position(i).x), Bits(bodies.position(i).y),
                                     Bits(bodies.velocity(i).x), Bits(bodies.velocity(i).y),
                                     Bits(bodies.angle(i)),      Bits(bodies.angularVelocity(i))};
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(got[k], c.expected[k]) << c.what << " field " << k << " wide " << wide;
            for (int b = 0; b < 3; ++b)
                EXPECT_EQ(steps[i][b], nearSteps[i][b]) << c.what << " box " << b;
        }
    }
}

TEST(ParticleBodies, TheWideLoopGivesThePlainLoopsBitsAndNearOrder) {
    if (!ParticleBodies::WideAvailable()) GTEST_SKIP() << "no AVX2 on this processor";
    // Two sets of the same bodies, one stepped by each loop; a count that is no multiple of
    // eight, so the last few take the plain loop inside the wide one.
    Rigidbody2D owner;
    ParticleBodies plain, wide;
    plain.UseWide(false);
    uint32_t seed = 7;
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 1003; ++i) {
        const ParticleState s{.position = {next(-3, 3), next(-3, 3)},
                              // Every seventh over the speed limit at the first step.
                              .velocity = i % 7 == 0 ? glm::vec2(next(2000, 4000), next(-10, 10))
                                                     : glm::vec2(next(-30, 30), next(-30, 30)),
                              .angularVelocity = i % 5 == 0 ? next(-50, 50) : 0.0f,
                              .linearDamping = i % 3 == 0 ? next(0, 4) : 0.0f,
                              .gravityScale = next(0, 2),
                              .bound = next(0.01f, 0.2f),
                              .layers = 1u << (i % 3)};
        plain.Add(owner, s);
        wide.Add(owner, s);
    }
    const std::vector<ParticleBox> boxes{
        {-1, -1, 1, 1, 1}, {0, -2, 2, 0, 2 | 4}, {-0.5f, -0.5f, 0.5f, 0.5f, 4}};
    std::vector<ParticleNear> nearPlain, nearWide;
    for (int step = 0; step < 40; ++step) {
        nearPlain.clear();
        nearWide.clear();
        plain.Integrate(0.001f, {0.5f, -9.81f}, boxes, nearPlain);
        wide.Integrate(0.001f, {0.5f, -9.81f}, boxes, nearWide);
        ASSERT_EQ(nearWide.size(), nearPlain.size()) << "step " << step;
        for (size_t k = 0; k < nearPlain.size(); ++k) {
            ASSERT_EQ(nearWide[k].slot, nearPlain[k].slot) << "step " << step;
            ASSERT_EQ(nearWide[k].box, nearPlain[k].box) << "step " << step;
        }
    }
    EXPECT_GT(nearPlain.size(), 100u);  // the boxes are met at all
    for (int i = 0; i < plain.size(); ++i) {
        ASSERT_EQ(Bits(wide.position(i).x), Bits(plain.position(i).x)) << i;
        ASSERT_EQ(Bits(wide.position(i).y), Bits(plain.position(i).y)) << i;
        ASSERT_EQ(Bits(wide.velocity(i).x), Bits(plain.velocity(i).x)) << i;
        ASSERT_EQ(Bits(wide.velocity(i).y), Bits(plain.velocity(i).y)) << i;
    }
}

TEST(ParticleBodies, TurnWhileTheyHaveATurnRateWhicheverSlotTheyMoveTo) {
    Rigidbody2D owner;
    ParticleBodies bodies;
    auto body = [&](float turn) {
        return bodies.Add(owner, ParticleState{.angularVelocity = turn, .gravityScale = 0});
    };
    body(0);    // still: slot 0
    body(10);   // turning: slot 1
    body(0);    // still: slot 2
    body(-20);  // turning: slot 3, moves to 0 below
    std::vector<ParticleNear> near;
    auto step = [&] { bodies.Integrate(0.01f, {0, 0}, {}, near); };
    step();
    bodies.Remove(0);
    step();
    EXPECT_FLOAT_EQ(bodies.angle(0), -0.4f);
    EXPECT_FLOAT_EQ(bodies.angle(1), 0.2f);
    EXPECT_EQ(bodies.angle(2), 0.0f);
    // A rate given later turns it; freezing stops it; the last slot leaving keeps the rest.
    bodies.SetAngularVelocity(2, 5);
    bodies.SetFixedRotation(1, true);
    step();
    EXPECT_FLOAT_EQ(bodies.angle(2), 0.05f);
    EXPECT_FLOAT_EQ(bodies.angle(1), 0.2f);
    EXPECT_EQ(bodies.angularVelocity(1), 0.0f);
    bodies.Remove(2);
    step();
    EXPECT_FLOAT_EQ(bodies.angle(0), -0.8f);
    EXPECT_FLOAT_EQ(bodies.angle(1), 0.2f);
}
