/*
 * Checks the Animator: how named states tween an object, when Play restarts a state, and how
 * triggers and `next` lead from one state to another. Tests add states, start one with Play or
 * SetTrigger, step the engine and read the object's position, scale or alpha. The figures rest on
 * 60 steps to a second, so Step(30) is half of a one-second tween. Where a test must see a tweened
 * state finished, it steps one frame past the duration, so that rounding in the summed time does
 * not leave it just short.
 */
#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "support/TestEngine.h"
#include "support/UiBuilder.h"

using namespace ui_test;

namespace {

// A panel that slides 100 units right in one second.
struct SlidingPanel {
    TestEngine t;
    GameObject* panel = nullptr;
    Animator* animator = nullptr;

    explicit SlidingPanel(AnimatorUpdateMode mode = AnimatorUpdateMode::ScaledTime) {
        t.Load([](Scene&) {});
        GameObject& canvas = AddCanvas(t.scene());
        panel = &AddImage(t.scene(), canvas, "Panel", RectDef{});
        animator = &panel->AddComponent<Animator>(mode);
        // Slide gives its `from`, so it starts at x = 0 wherever the panel stands.
        animator->AddState({.name = "Slide",
                            .duration = 1.0f,
                            .tweens = {{.property = TweenProperty::Position,
                                        .from = glm::vec4(0.0f),
                                        .to = {100, 0, 0, 0},
                                        .ease = Ease::Linear}}});
        // Back has no `from`, so it starts at the position the panel has when the state is played.
        animator->AddState(
            {.name = "Back",
             .duration = 1.0f,
             .tweens = {
                 {.property = TweenProperty::Position, .to = {0, 0, 0, 0}, .ease = Ease::Linear}}});
        t.Step();
    }
    float x() const { return panel->GetComponent<RectTransform>()->anchoredPosition().x; }
};

}  // namespace

TEST(Animator, PlayingTheCurrentStateAgainLeavesItRunning) {
    SlidingPanel p;
    p.animator->Play("Slide");
    EXPECT_FLOAT_EQ(p.x(), 0.0f) << "a state shows its start at once";
    p.t.Step(30);
    EXPECT_NEAR(p.x(), 50.0f, 0.01f);
    // As the game does every frame while the run goes on.
    for (int i = 0; i < 31; ++i) {
        // A restart here would put the panel back at 0 before each step and hold it near 1.67 (100
        // / 60). Because Play on the current state does nothing, the 30 + 31 steps add up and the
        // slide completes.
        p.animator->Play("Slide");
        p.t.Step();
    }
    EXPECT_NEAR(p.x(), 100.0f, 0.01f);
    EXPECT_TRUE(p.animator->finished());
    p.animator->Play("Slide");
    p.t.Step();
    EXPECT_NEAR(p.x(), 100.0f, 0.01f) << "a finished current state is not restarted either";

    // Another state, then this one again, does start over.
    p.animator->Play("Back");
    p.t.Step(30);
    EXPECT_NEAR(p.x(), 50.0f, 0.01f) << "Back starts from where Slide left the panel";
    p.animator->Play("Slide");
    EXPECT_FLOAT_EQ(p.x(), 0.0f);
    EXPECT_TRUE(p.animator->IsInState("Slide"));
}

TEST(Animator, FollowsScaledTimeUnlessToldOtherwise) {
    struct Case {
        AnimatorUpdateMode mode;
        float expectedX;  // after half a second of real time at a time scale of 0.05
    };
    for (Case c : {Case{AnimatorUpdateMode::ScaledTime, 2.5f},
                   Case{AnimatorUpdateMode::UnscaledTime, 50.0f}}) {
        SlidingPanel p(c.mode);
        // Thirty steps are 0.5 s of real time. At a scale of 0.05 the scaled clock gains 0.025 s,
        // which moves the panel 2.5 of its 100 units, while the unscaled clock moves it 50.
        p.t.time().SetTimeScale(0.05f);
        p.animator->Play("Slide");
        p.t.Step(30);
        EXPECT_NEAR(p.x(), c.expectedX, 0.01f);
    }
}

TEST(Animator, TriggersMoveBetweenStates) {
    TestEngine t;
    t.Load([](Scene&) {});
    GameObject& canvas = AddCanvas(t.scene());
    GameObject& fader =
        AddImage(t.scene(), canvas, "Fader", RectDef::Stretch(), {.colour = {0, 0, 0, 0}});
    auto& a = fader.AddComponent<Animator>();
    // Close names Open as its source state, so it leads to Shut from there alone; Start names
    // none. The states of zero duration have no tweens and hold until a trigger or Play moves the
    // animator on.
    a.AddState({.name = "Idle", .duration = 0.0f})
        .AddState({.name = "FadeOut",
                   .duration = 0.1f,
                   .tweens = {{.property = TweenProperty::Alpha,
                               .to = {1, 0, 0, 0},
                               .ease = Ease::Linear}}})
        .AddState({.name = "Open", .duration = 0.0f})
        .AddState({.name = "Shut", .duration = 0.0f})
        .AddTransition("Start", "FadeOut")
        .AddTransition("Close", "Shut", "Open");
    a.Play("Idle");

    a.SetTrigger("Start");
    // The transition is taken inside SetTrigger, with no step needed.
    EXPECT_EQ(a.currentState(), "FadeOut");
    t.Step(7);
    EXPECT_FLOAT_EQ(fader.GetComponent<Image>()->colour().a, 1.0f);

    // A trigger no transition takes from here waits until one does.
    a.SetTrigger("Close");
    t.Step();
    EXPECT_EQ(a.currentState(), "FadeOut");
    // Entering Open makes the waiting Close usable, and by the end of the next step it has led to
    // Shut.
    a.Play("Open");
    t.Step();
    EXPECT_EQ(a.currentState(), "Shut");

    // A reset trigger is gone.
    a.Play("Idle");
    a.SetTrigger("Close");
    // Without the reset, Close would wait through Idle and fire once Open is played, just as
    // above.
    a.ResetTrigger("Close");
    a.Play("Open");
    t.Step();
    EXPECT_EQ(a.currentState(), "Open");
}

TEST(Animator, PulseReturnsToItsIdleStateAndCanPlayAgain) {
    // The experience bar's gain pulse: up and back down, then idle, ready for the next particle.
    TestEngine t;
    t.Load([](Scene&) {});
    GameObject& bar = t.scene().CreateObject("XpHitBox");
    auto& a = bar.AddComponent<Animator>();
    // With pingPong the 0.2 s cover both ways: six steps up to 1.2 and six back to 1. Then `next`
    // returns to Idle, which the second round needs, since Play on a state that is still current
    // would not restart it.
    a.AddState({.name = "Idle", .duration = 0.0f})
        .AddState({.name = "XpBarGainAni",
                   .duration = 0.2f,
                   .tweens = {{.property = TweenProperty::Scale,
                               .from = glm::vec4(1, 1, 1, 0),
                               .to = {1.2f, 1.2f, 1, 0},
                               .ease = Ease::Linear,
                               .pingPong = true}},
                   .next = "Idle"})
        .SetDefaultState("Idle");
    t.Step();
    EXPECT_EQ(a.currentState(), "Idle");
    for (int round = 0; round < 2; ++round) {
        a.Play("XpBarGainAni");
        t.Step(6);
        EXPECT_NEAR(bar.transform().localScale().x, 1.2f, 1e-4f) << "round " << round;
        t.Step(7);
        EXPECT_EQ(a.currentState(), "Idle") << "round " << round;
        EXPECT_FLOAT_EQ(bar.transform().localScale().x, 1.0f) << "round " << round;
    }
}

TEST(Animator, MovesObjectsThatAreNotUiAndWaitsWhileInactive) {
    // The camera rig pans with a position tween of its local position.
    TestEngine t;
    t.Load([](Scene&) {});
    GameObject& rig = t.scene().CreateObject("Rig");
    auto& a = rig.AddComponent<Animator>();
    a.AddState(
        {.name = "CamPanRight",
         .duration = 1.0f,
         .tweens = {
             {.property = TweenProperty::Position, .to = {10, 0, -10, 0}, .ease = Ease::Linear}}});
    a.Play("CamPanRight");
    // On a plain object the tween drives localPosition, z included. From the origin, half a second
    // gives x = 5 and z = -5.
    t.Step(30);
    EXPECT_NEAR(rig.transform().localPosition().x, 5.0f, 1e-3f);
    EXPECT_NEAR(rig.transform().localPosition().z, -5.0f, 1e-3f);
    rig.SetActive(false);
    // The tween stands still for these 30 steps. Had it run on, x would be 10 as soon as the rig
    // is active again.
    t.Step(30);
    rig.SetActive(true);
    EXPECT_NEAR(rig.transform().localPosition().x, 5.0f, 1e-3f);
    t.Step(30);
    EXPECT_NEAR(rig.transform().localPosition().x, 10.0f, 1e-3f);
}

TEST(Animator, UnknownStateChangesNothingAndIsReportedOnce) {
    SlidingPanel p;
    p.animator->Play("Slide");
    for (int i = 0; i < 5; ++i) p.animator->Play("Slid");
    EXPECT_EQ(p.animator->currentState(), "Slide");
    EXPECT_EQ(p.t.log().Count("has no state 'Slid'"), 1);
}

TEST(Animator, TweensCanDriveANamedChildAndMoveByAnAmount) {
    TestEngine t;
    t.Load([](Scene&) {});
    GameObject& canvas = AddCanvas(t.scene());
    GameObject& panel = AddImage(t.scene(), canvas, "Panel", RectDef{});
    GameObject& card = AddImage(t.scene(), panel, "Card", RectDef{.position = {10, 20}},
                                ImageDef{.colour = glm::vec4(1.0f)});
    auto& animator = panel.AddComponent<Animator>();
    // `child` names the object under the animator's own that a tween drives, so one state can move
    // Card and fade it together. `relative` makes `to` an offset: from y = 20, halfway is 20 + 50
    // = 70 and the end is 120.
    animator.AddState({.name = "Rise",
                       .duration = 1.0f,
                       .tweens = {{.property = TweenProperty::Position,
                                   .to = {0, 100, 0, 0},
                                   .ease = Ease::Linear,
                                   .relative = true,
                                   .child = "Card"},
                                  {.property = TweenProperty::Alpha,
                                   .to = glm::vec4(0.0f),
                                   .ease = Ease::Linear,
                                   .child = "Card"},
                                  {.property = TweenProperty::Scale,
                                   .to = {2, 2, 1, 0},
                                   .ease = Ease::Linear,
                                   .child = "Missing"}}});
    t.Step();
    animator.Play("Rise");
    t.Step(30);
    const RectTransform& rect = *card.GetComponent<RectTransform>();
    EXPECT_NEAR(rect.anchoredPosition().x, 10.0f, 0.01f);
    EXPECT_NEAR(rect.anchoredPosition().y, 70.0f, 0.01f) << "halfway from where it was, by 100";
    EXPECT_NEAR(card.GetComponent<Image>()->colour().a, 0.5f, 0.01f);
    EXPECT_EQ(panel.GetComponent<RectTransform>()->anchoredPosition(), glm::vec2(0.0f))
        << "the player's own object stays";
    EXPECT_EQ(panel.transform().localScale(), glm::vec3(1.0f)) << "a missing child drives nothing";
    // Reported once, not once per step, although the state has been playing for 30 steps.
    EXPECT_EQ(t.log().Count("has no child 'Missing'"), 1);
    t.Step(31);
    EXPECT_NEAR(rect.anchoredPosition().y, 120.0f, 0.01f);
}
