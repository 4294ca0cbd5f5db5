/*
 * Checks routines started by a component: when they resume, and what ends them early. Stepper
 * leaves a mark at each stage, so the marks show how far a routine has come, and the scene's
 * routine count shows whether it is gone. Tests start a routine or an invoke, step a known number
 * of frames and compare.
 */
#include <gtest/gtest.h>

#include "support/TestEngine.h"

namespace {

class Stepper : public Component {
  public:
    std::vector<std::string> marks;
    int called = 0;

    Routine Waits(float seconds) {
        marks.push_back("begin");
        co_await WaitSeconds{seconds};
        marks.push_back("after wait");
        co_await NextFrame{};
        marks.push_back("next frame");
    }
    void Ping() { ++called; }
};

struct Fixture {
    TestEngine t;
    Stepper* s = nullptr;
    Fixture() {
        // The scene owns the Stepper, so the pointer is good only until its object is destroyed.
        t.Load([this](Scene& scene) { s = &scene.CreateObject("S").AddComponent<Stepper>(); });
    }
};

}  // namespace

TEST(Routine, FirstStepRunsAtOnceAndWaitsCountScaledTime) {
    // Frames of 1/60 s needed for a wait of 0.1 s, by time scale.
    struct Case {
        float timeScale;
        // 0.1 s is 6 frames at full speed. At half speed each frame adds only 1/120 s, so it takes
        // 12.
        int framesUntilResume;
    };
    for (Case c : {Case{1.0f, 6}, Case{0.5f, 12}}) {
        Fixture f;
        f.t.time().SetTimeScale(c.timeScale);
        f.t.Step();  // a frame in which the scaled clock has started
        f.s->StartRoutine(f.s->Waits(0.1f));
        EXPECT_EQ(f.s->marks, std::vector<std::string>{"begin"});
        // One frame short of the wait, to show that it does not end early.
        f.t.Step(c.framesUntilResume - 1);
        EXPECT_EQ(f.s->marks.size(), 1u) << "scale " << c.timeScale;
        f.t.Step();
        EXPECT_EQ(f.s->marks.size(), 2u) << "scale " << c.timeScale;
        f.t.Step();
        EXPECT_EQ(f.s->marks.back(), "next frame");
        EXPECT_EQ(f.t.scene().routines().count(), 0u);
    }
}

TEST(Routine, StandsStillAtTimeScaleZeroAndZeroWaitLastsAFrame) {
    Fixture f;
    f.t.time().SetTimeScale(0.0f);
    f.s->StartRoutine(f.s->Waits(0.01f));
    // The scaled clock does not move at scale zero, so even a wait shorter than one frame never
    // ends.
    f.t.Step(100);
    EXPECT_EQ(f.s->marks.size(), 1u);

    Fixture g;
    g.s->StartRoutine(g.s->Waits(0.0f));
    EXPECT_EQ(g.s->marks.size(), 1u) << "a wait never resumes in the frame it began";
    g.t.Step();
    EXPECT_EQ(g.s->marks.size(), 2u);
}

TEST(Routine, EndsWithItsOwnerAndOnDeactivation) {
    Fixture f;
    f.s->StartRoutine(f.s->Waits(0.05f));
    // From here on the Stepper must not be used, so only the scene's count is read.
    f.t.scene().Destroy(f.s->gameObject());
    f.t.Step(10);
    EXPECT_EQ(f.t.scene().routines().count(), 0u);

    Fixture g;
    g.s->StartRoutine(g.s->Waits(0.05f));
    g.s->gameObject().SetActive(false);
    // Activating the object again does not revive the routine: the marks stop at "begin".
    g.s->gameObject().SetActive(true);
    g.t.Step(10);
    EXPECT_EQ(g.s->marks.size(), 1u);
    EXPECT_EQ(g.t.scene().routines().count(), 0u);
}

TEST(Routine, InvokeCallsLaterAndCanBeCancelled) {
    Fixture f;
    f.s->Invoke(&Stepper::Ping, 0.1f);
    EXPECT_TRUE(f.s->IsInvoking());
    f.t.Step(5);
    EXPECT_EQ(f.s->called, 0);
    // 0.1 s is about 6 frames: after 5 the call is still due, after 7 it has happened.
    f.t.Step(2);
    EXPECT_EQ(f.s->called, 1);
    EXPECT_FALSE(f.s->IsInvoking());

    f.s->Invoke(&Stepper::Ping, 0.1f);
    f.s->StartRoutine(f.s->Waits(0.1f));
    f.s->CancelInvoke();
    f.t.Step(10);
    EXPECT_EQ(f.s->called, 1);
    EXPECT_EQ(f.s->marks.back(), "next frame") << "cancelling invokes leaves other routines";
}

TEST(Routine, StopRoutineEndsOnlyThatOne) {
    Fixture f;
    RoutineId a = f.s->StartRoutine(f.s->Waits(0.05f));
    f.s->StartRoutine(f.s->Waits(0.05f));
    f.s->StopRoutine(a);
    f.t.Step(10);
    // Both routines begin at once, but after the stop only the second goes on, so the later marks
    // appear once.
    EXPECT_EQ(f.s->marks, (std::vector<std::string>{"begin", "begin", "after wait", "next frame"}));
}
