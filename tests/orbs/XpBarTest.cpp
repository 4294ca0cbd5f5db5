/*
 * Checks the link between the class-wide XpBar::Xp and the bar on screen: each frame copies Xp
 * into the fill image. GameOver empties the value and deactivates the hit box. A scene reload
 * builds a new bar with its own Gameover flag, while Xp carries over.
 */
#include <gtest/gtest.h>

#include "orbs/XpBar.h"
#include "orbs/XpHitBox.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/ui/Image.h"
#include "support/OrbScene.h"

namespace {

using orbscene::FieldScene;

Image& Fill(FieldScene& f) { return *f.Find("Bar")->GetComponent<Image>(); }

/// A particle-like body tagged "Xp" at `at`, as the hit box sees the burst's particles.
GameObject& XpBody(Scene& s, glm::vec2 at) {
    GameObject& o = s.CreateObject("Probe");
    o.SetTag("Xp");
    o.transform().SetPosition({at, 0.0f});
    // Without gravity the body stays where it is placed for the frames that follow.
    o.AddComponent<Rigidbody2D>(BodyDef{.gravityScale = 0.0f});
    o.AddComponent<BoxCollider2D>(ColliderDef{.isTrigger = true, .size = {0.05f, 0.05f}});
    return o;
}

}  // namespace

TEST(XpBar, TheFillShowsXpEveryFrameAndRetureXpOnlyUntilTheNext) {
    FieldScene f(orbscene::NoOrbs);
    ASSERT_EQ(XpBar::instance.get(), f.Find("XpBar")->GetComponent<XpBar>());
    XpBar::Xp = 0.25f;
    f.t.Step();
    EXPECT_EQ(Fill(f).fillAmount(), 0.25f);
    // Writes the fill directly and leaves Xp at 0.25, which is why the next frame puts the old
    // value back.
    XpBar::instance->RetureXp(0.8f);
    EXPECT_EQ(Fill(f).fillAmount(), 0.8f);
    f.t.Step();
    EXPECT_EQ(Fill(f).fillAmount(), 0.25f);
}

TEST(XpBar, GameOverEmptiesTheBarAndSwitchesTheHitBoxOffForGood) {
    FieldScene f(orbscene::NoOrbs);
    f.t.Step();
    // Fetched before GameOver, because Find does not return inactive objects.
    GameObject* hitBox = f.Find("XpHitBox");
    ASSERT_NE(hitBox, nullptr);
    XpBar::Xp = 0.5f;
    XpBar::instance->GameOver();
    EXPECT_EQ(XpBar::Xp, 0.0f);
    EXPECT_TRUE(XpBar::instance->Gameover);
    EXPECT_FALSE(hitBox->activeSelf());

    // A particle reaching the bar's place is no longer absorbed.
    GameObject& probe = XpBody(f.t.scene(), glm::vec2(hitBox->transform().position()));
    f.t.Step(3);
    EXPECT_FALSE(probe.destroyed());
    EXPECT_EQ(XpBar::Xp, 0.0f);
    EXPECT_EQ(Fill(f).fillAmount(), 0.0f);

    // A second call only empties the bar: the hit box is not looked up again.
    hitBox->SetActive(true);
    XpBar::Xp = 0.3f;
    XpBar::instance->GameOver();
    EXPECT_EQ(XpBar::Xp, 0.0f);
    EXPECT_TRUE(hitBox->activeSelf());
}

TEST(XpBar, AReloadWithoutGameOverKeepsXpAndBringsAFreshBar) {
    FieldScene f(orbscene::NoOrbs);
    f.t.Step();
    XpBar::instance->GameOver();
    // Set after GameOver, which would have emptied it.
    XpBar::Xp = 0.4f;
    f.t.engine().scenes().LoadScene(0);
    f.t.Step(2);
    EXPECT_EQ(XpBar::Xp, 0.4f);
    ASSERT_TRUE(XpBar::instance);
    EXPECT_FALSE(XpBar::instance->Gameover);
    // Find passes over inactive objects, so a result means the new scene's hit box is switched on
    // again.
    EXPECT_TRUE(f.Find("XpHitBox"));
    EXPECT_EQ(Fill(f).fillAmount(), 0.4f);
}
