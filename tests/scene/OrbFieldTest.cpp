/*
 * Drives the orb field frame by frame and checks the route from a struck orb to the experience
 * bar: the orb bursts into particles tagged Xp, they fly to a hit box kept under the drawn bar,
 * and each adds its share to XpBar::Xp. Other cases cover what the build sets up, a death burst
 * that must not feed the bar, and a mouse fling inside the full game scene. Results are read from
 * static state such as XpBar::Xp and GameManager::instance, after the scene has been built and
 * stepped. Waits are counted in frames, sixty to a second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ball/BallController.h"
#include "ball/Combo.h"
#include "ball/ObjectFinder.h"
#include "game/GameManager.h"
#include "orbs/CollectableController.h"
#include "orbs/CollectableSpawnManager.h"
#include "orbs/CreateCubeParticle.h"
#include "orbs/XpBar.h"
#include "orbs/XpHitBox.h"
#include "orbs/collectable.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scene/GameScene.h"
#include "support/OrbScene.h"

namespace {

using orbscene::FieldScene;

int Count(const Scene& s, std::string_view tag) { return orbscene::CountTagged(s, tag); }

}  // namespace

TEST(OrbField, BuildsTheRegistryTheOrbSpawnerTheBarTheHitBoxTheFinderAndADisabledCombo) {
    FieldScene f;
    f.t.Step();
    const Tunables& t = f.content.tunables;

    // The registry and the spawner are reached through their static accessors, so these checks
    // also prove that the build registered them.
    CollectableController* registry = CollectableController::instance.get();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->limits, t.orbRegistryLimits);

    CollectableSpawnManager* spawner = CollectableSpawnManager::OrbSpawner();
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->limits, t.orbSpawner.limits);
    EXPECT_EQ(spawner->allCopies.size(), static_cast<size_t>(t.orbSpawner.numCopies));
    // The registry's position list and the spawner's goal list must stay the same length.
    EXPECT_EQ(registry->ObjPos.size(), spawner->GoalPositions.size());
    for (const Ref<GameObject>& orb : spawner->allCopies) {
        if (!orb) continue;  // two orbs laid out touching removed each other
        EXPECT_TRUE(orb->CompareTag("Collectable"));
        EXPECT_EQ(orb->layer(), t.layers.orbs);
        const auto* body = orb->GetComponent<Rigidbody2D>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->bodyType(), BodyType2D::Dynamic);
        // The body is dynamic but has no gravity, so an orb does not fall from the place it was
        // given.
        EXPECT_EQ(body->gravityScale(), 0.0f);
        const auto* collider = orb->GetComponent<CircleCollider2D>();
        ASSERT_NE(collider, nullptr);
        EXPECT_TRUE(collider->isTrigger());
        EXPECT_EQ(collider->radius(), t.orb.radius);
        EXPECT_NE(orb->GetComponent<collectable>(), nullptr);
    }

    GameObject* bar = f.Find("XpBar");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->FindChild("Bar"), nullptr);
    const Image* fill = bar->FindChild("Bar")->GetComponent<Image>();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->type(), ImageType::Filled);
    EXPECT_EQ(fill->fillMethod(), FillMethod::Horizontal);
    EXPECT_FALSE(fill->raycastTarget()) << "a press on the bar must still aim";
    EXPECT_EQ(XpBar::instance.get(), bar->GetComponent<XpBar>());

    GameObject* hitBox = f.Find("XpHitBox");
    ASSERT_NE(hitBox, nullptr);
    EXPECT_EQ(hitBox->GetComponent<XpHitBox>()->XpAmount, t.xpBar.XpAmount);
    EXPECT_TRUE(hitBox->GetComponent<BoxCollider2D>()->isTrigger());
    EXPECT_EQ(hitBox->GetComponent<BoxCollider2D>()->size(), t.xpBar.size);

    const ObjectFinder* finder = f.camera->GetComponent<ObjectFinder>();
    ASSERT_NE(finder, nullptr);
    // The finder's mask holds both orbs and hazards, while the combo's mask below holds orbs
    // alone.
    EXPECT_EQ(finder->layers,
              PhysicsWorld::LayerBit(t.layers.orbs) | PhysicsWorld::LayerBit(t.layers.hazards));

    const Combo* combo = f.ball->GetComponent<Combo>();
    ASSERT_NE(combo, nullptr);
    // The combo is attached from the start but switched off, so finding the component does not
    // mean that it is running.
    EXPECT_FALSE(combo->enabled());
    EXPECT_EQ(combo->layers, PhysicsWorld::LayerBit(t.layers.orbs));
}

TEST(OrbField, TheHitBoxStaysAtTheBarsPlaceInTheViewAsTheCameraMovesAndZooms) {
    FieldScene f(orbscene::NoOrbs);
    const glm::vec2 offset = f.content.tunables.xpBar.offset;
    GameObject* box = f.Find("XpHitBox");
    f.t.Step();
    // With the camera as built, the box sits at the bare offset, which gives the baseline for the
    // scaled positions below.
    EXPECT_EQ(glm::vec2(box->transform().position()), offset);
    f.camera->transform().SetPosition({1.0f, -20.0f, -10.0f});
    Camera& camera = *f.camera->GetComponent<Camera>();
    camera.SetOrthographicSize(7.0f);
    f.t.Step();
    const glm::vec2 p(box->transform().position());
    // The offset is set for an orthographic size of 5, so a size of 7 stretches it by 7 / 5 = 1.4,
    // and the camera's new place is then added.
    EXPECT_NEAR(p.x, 1.0f + offset.x * 1.4f, 1e-5f);
    EXPECT_NEAR(p.y, -20.0f + offset.y * 1.4f, 1e-5f);
    // On the screen, inside the bar whatever the zoom.
    const glm::vec3 onScreen = camera.WorldToScreenPoint({p, 0.0f});
    const UiRect bar = f.Find("XpBar")->GetComponent<RectTransform>()->screenRect();
    EXPECT_TRUE(bar.Contains(glm::vec2(onScreen))) << onScreen.x << ", " << onScreen.y;
    EXPECT_NEAR(onScreen.y, bar.center().y, 1.0f);
}

TEST(OrbField, AHitOrbsParticlesFlyToTheHitBoxAndEachAddsItsShareOfExperience) {
    // The ball starts at y -3 and the orb at y -1, so the upward velocity set below carries the
    // ball straight into it.
    FieldScene f(orbscene::NoOrbs, {0.0f, -3.0f});
    GameObject& orb = f.t.scene().Instantiate(OrbField::Orb(f.content), {0.0f, -1.0f, 0.0f});
    f.t.Step();
    // The colour is copied before the hit, so the comparison with the particles does not depend on
    // the orb outliving its burst.
    const glm::vec4 colour = orb.GetComponent<SpriteRenderer>()->color();
    f.ball->GetComponent<Rigidbody2D>()->SetVelocity({0.0f, 5.0f});
    ASSERT_TRUE(orbscene::StepUntilTrue(
        f.t, [&] { return Count(f.t.scene(), "Xp") > 0; }, 60));
    const int burst = Count(f.t.scene(), "Xp");
    EXPECT_GE(burst, CreateCubeParticle::startAmount);
    // The size of the burst runs from startAmount inclusive to AddingAmount exclusive.
    EXPECT_LT(burst, CreateCubeParticle::AddingAmount);
    std::vector<GameObject*> particles;
    f.t.scene().FindGameObjectsWithTag("Xp", particles);
    for (GameObject* p : particles) EXPECT_EQ(p->GetComponent<SpriteRenderer>()->color(), colour);

    ASSERT_TRUE(orbscene::StepUntilTrue(
        f.t, [&] { return Count(f.t.scene(), "Xp") == 0; }, 600))
        << Count(f.t.scene(), "Xp") << " particles never reached the bar";
    float want = 0.0f;
    // The shares are added one at a time because the comparison below is exact: a float sum rounds
    // at each step, so burst * XpAmount could differ in its last bits.
    for (int i = 0; i < burst; ++i) want += f.content.tunables.xpBar.XpAmount;
    EXPECT_EQ(XpBar::Xp, want);
}

TEST(OrbField, TheDeathBurstExpiresWithoutFillingTheBar) {
    FieldScene f(orbscene::NoOrbs);
    f.t.Step();
    CreateCubeParticle::CreateCubeP(OrbField::DeathParticle(f.content), *f.ball, {0, 0, 1, 1});
    const int burst = Count(f.t.scene(), "PP");
    // These particles carry the tag PP, not Xp, so they are counted apart from an orb's burst.
    EXPECT_GE(burst, 10);
    f.t.Step(60 * 4);
    // The whole burst is still there after 4 seconds and gone after 6, so the lifetime may change
    // within those bounds without breaking the test.
    EXPECT_EQ(Count(f.t.scene(), "PP"), burst);
    f.t.Step(60 * 2);
    EXPECT_EQ(Count(f.t.scene(), "PP"), 0);
    EXPECT_EQ(XpBar::Xp, 0.0f);
}

TEST(OrbField, InTheGameSceneAFlungBallBurstsAnOrbAndTheRunEarnsItsMoney) {
    // This is a copy, so taking the orbs out of it leaves the shared content as it was for other
    // tests.
    Content content = GameSession::SharedContent();
    orbscene::NoOrbs(content);
    TestEngine t;
    // Xp is static and outlives a scene, so it is zeroed before the load and again at the end; a
    // leftover value would satisfy the last wait at once.
    XpBar::Xp = 0.0f;
    t.Load([&](Scene& s) {
        GameScene::Build(s, content);
        OrbField::Build(s, content, *s.Find("Ball"), *s.Find("CameraRig"));
    });
    GameObject* ball = t.scene().Find("Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(ball->GetComponent<BallController>()->deathParticle) << "the death burst is set";
    // One orb is placed 1.5 above the ball, in the path of the fling and with no others laid out,
    // so the count of orbs must come to exactly 1.
    t.scene().Instantiate(OrbField::Orb(content),
                          ball->transform().position() + glm::vec3(0, 1.5f, 0));
    t.Step();
    // Fling the ball straight up.
    t.input().MouseDown({270.0f, 480.0f}, 0);
    // A frame runs between press, move and release, so that the game sees a drag and not three
    // events in a single frame.
    t.Step();
    t.input().MouseMove({270.0f, 900.0f});
    t.Step();
    t.input().MouseUp({270.0f, 900.0f}, 0);
    ASSERT_TRUE(orbscene::StepUntilTrue(
        t, [&] { return Count(t.scene(), "Xp") > 0; }, 120));
    ASSERT_TRUE(GameManager::instance);
    EXPECT_EQ(GameManager::instance->orbs, 1);
    const float money = GameManager::instance->MoneyMutiplyer;
    // One orb may earn any of four amounts, so the test accepts each of them instead of expecting
    // a particular one.
    EXPECT_TRUE(money == 0.05f || money == 0.1f || money == 0.2f || money == 0.3f) << money;
    ASSERT_TRUE(orbscene::StepUntilTrue(
        t, [&] { return XpBar::Xp > 0.0f; }, 600));
    XpBar::Xp = 0.0f;
}
