#include <gtest/gtest.h>

#include "ball/ObjectFinder.h"
#include "platform/render/SpriteRenderer.h"
#include "support/OrbScene.h"

namespace {

using orbscene::FieldScene;

/// The game's field with one orb of the game's template above the screen.
struct FinderTest : FieldScene {
    GameObject* orb = nullptr;
    FinderTest() : FieldScene(orbscene::NoOrbs) {
        orb = &t.scene().Instantiate(OrbField::Orb(content), {0.0f, 12.0f, 0.0f});
        t.Step();
    }
    ObjectFinder& finder() { return *camera->GetComponent<ObjectFinder>(); }
    bool shown() {
        return orb->GetComponent<SpriteRenderer>()->enabled() &&
               orb->FindChild("Sparkle")->activeSelf();
    }
    /// Moves the view (the main camera does not follow anything here).
    void Look(glm::vec2 at) { camera->transform().SetPosition({at, -10.0f}); }
};

}  // namespace

TEST(ObjectFinder, TheBoxIsTheMainCamerasViewAroundTheFinder) {
    FinderTest f;
    // A 540 x 960 screen with a half-height of 5.
    EXPECT_FLOAT_EQ(f.finder().GetCameraSreenSizeWidth(), 10.0f * 540.0f / 960.0f);
    EXPECT_FLOAT_EQ(f.finder().GetCameraSreenSizeHeight(), 10.0f);
    f.finder().OnSee();
    EXPECT_TRUE(f.finder().hitcolliders.empty());
    f.Look({0.0f, 8.0f});
    f.finder().OnSee();
    ASSERT_EQ(f.finder().hitcolliders.size(), 1u);
    EXPECT_EQ(&f.finder().hitcolliders[0]->gameObject(), f.orb);
}

TEST(ObjectFinder, AnOrbScrolledBackIntoTheBoxGetsItsRendererAndChildrenBack) {
    FinderTest f;
    ASSERT_FALSE(f.shown()) << "above the screen, the orb hid itself";
    // In view again, the orb does not show itself: without the finder it stays hidden.
    f.finder().SetEnabled(false);
    f.Look({0.0f, 10.0f});
    f.t.Step(2);
    EXPECT_FALSE(f.shown());
    f.finder().SetEnabled(true);
    f.t.Step();
    EXPECT_TRUE(f.shown());
    // Off screen again, it hides again.
    f.Look({0.0f, 0.0f});
    f.t.Step();
    EXPECT_FALSE(f.shown());
}
