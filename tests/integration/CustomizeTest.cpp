// The customisation menu through the whole scene: the Style button's pan, the two pages, a
// choice saved and put on the ball at once and after a reload, and saves it does not expect.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "game/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/MemoryStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/GameSession.h"
#include "ui/UiManager.h"

namespace {

// A session on an empty field whose store is filled before the scene starts, then stepped one
// frame. The accessors look their objects up on each call, so they still work after NextScene has
// replaced the scene.
struct CustomSession : GameSession {
    explicit CustomSession(const std::function<void(MemoryStore&)>& fill = [](MemoryStore&) {})
        : GameSession(GameSession::StoreWith(fill), 1, GameSession::EmptyField()) {
        Step();
    }

    UiManager& ui() { return *UiManager::instance; }
    SpriteRenderer& ballSprite() { return *t.scene().Find("Ball")->GetComponent<SpriteRenderer>(); }
    /// "name:label" of each live item of a page, "+" marking the ones that take a tap.
    std::string Listed(int page) {
        std::string out;
        for (GameObject* item : ui().customizeContainers[static_cast<size_t>(page)]->children()) {
            if (item->destroyed()) continue;
            // Item names start with "Custom ", seven characters, which substr drops: an owned
            // "Custom Crimson" is listed as "Crimson:Crimson+ ". A locked item shows another label
            // and no plus sign, as in "Square:Locked ".
            out += item->name().substr(7) + ":" + item->GetComponentInChildren<Text>()->text() +
                   (item->GetComponent<Button>()->interactable() ? "+ " : " ");
        }
        return out;
    }
    /// Opens the menu and waits out the pan.
    void Open() {
        ASSERT_TRUE(Tap("CustomizeButton"));
        // At 60 frames a second this is just over one second, the delay before the panel shows.
        Step(62);
    }
    // Loads the scene again within the same session and store, so a look that survives must have
    // been read back from the save.
    void NextScene() {
        SceneManager::Current().LoadScene(0);
        Step(2);
    }
};

}  // namespace

TEST(Customize, TheStyleButtonHidesTheMenuPansAndShowsThePanelASecondLater) {
    CustomSession g;
    ASSERT_TRUE(g.Tap("CustomizeButton"));
    EXPECT_FALSE(g.ui().MainStartObject->activeSelf());
    EXPECT_FALSE(g.ui().CustomizePanel->activeSelf());
    GameObject& rig = *g.t.scene().Find("CameraRig");
    EXPECT_TRUE(rig.GetComponent<Animator>()->IsInState("CamPanRight"));
    g.Step(50);
    EXPECT_FALSE(g.ui().CustomizePanel->activeSelf()) << "0.8 s in";
    // Together with the 50 frames above this makes 62, the same wait as in Open, and brings the
    // check just past the one-second mark.
    g.Step(12);
    EXPECT_TRUE(g.ui().CustomizePanel->activeSelf());
    EXPECT_EQ(g.ui().CustomSelectionText->text(), "Colour");
    EXPECT_GT(rig.transform().position().x, 1.0f) << "the view slid aside";

    ASSERT_TRUE(g.Tap("CustomizeCloseButton"));
    EXPECT_FALSE(g.ui().CustomizePanel->activeSelf()) << "the panel goes at once";
    EXPECT_TRUE(rig.GetComponent<Animator>()->IsInState("CamPanNormal"));
    // Closing mirrors opening: the panel goes in the frame of the tap, but the start menu stays
    // hidden until the pan back is over.
    EXPECT_FALSE(g.ui().MainStartObject->activeSelf());
    g.Step(62);
    EXPECT_TRUE(g.ui().MainStartObject->activeSelf());
    EXPECT_EQ(g.Listed(0), "") << "the page left is emptied";
    EXPECT_EQ(g.ui().SearchIndex, 0);
    EXPECT_FALSE(GameManager::instance->isGameStarted) << "no run started by the taps";
}

TEST(Customize, AFreshSaveOwnsBlueAndCircleOnlyAndTheBallKeepsItsAuthoredLook) {
    CustomSession g;
    EXPECT_EQ(g.t.store().GetString("Blue"), "Blue");
    EXPECT_EQ(g.t.store().GetString("Circle"), "Circle");
    const Content& content = GameSession::SharedContent();
    // Nothing has been chosen yet, so the ball must show the palette's colour and the first shape
    // of the list.
    EXPECT_EQ(g.ballSprite().color(), content.palette.ball);
    EXPECT_EQ(g.ballSprite().sprite().shape, content.playerSprite[0].shape);

    g.Open();
    const std::string colours = g.Listed(0);
    EXPECT_NE(colours.find("Blue:Blue+"), std::string::npos) << colours;
    // "Blue:Blue+" is ten characters long, so the search begins right after Blue's own plus sign
    // and finds one only if a later colour can be tapped.
    EXPECT_EQ(colours.find("+", colours.find("Blue:Blue+") + 10), std::string::npos)
        << "every other colour is locked: " << colours;
    ASSERT_TRUE(g.Tap("CustomizeRightArrow"));
    EXPECT_EQ(g.ui().CustomSelectionText->text(), "Shapes");
    // The first 14 characters are exactly "Circle:Circle+", which also fixes Circle as the first
    // item of its page.
    EXPECT_EQ(g.Listed(1).substr(0, 14), "Circle:Circle+");
    EXPECT_NE(g.Listed(1).find("Square:Locked "), std::string::npos);
    EXPECT_EQ(g.Listed(0), "");
    ASSERT_TRUE(g.Tap("CustomizeRightArrow"));
    EXPECT_EQ(g.ui().CustomSelectionText->text(), "Shapes") << "no wrap";
    ASSERT_TRUE(g.Tap("CustomizeLeftArrow"));
    EXPECT_EQ(g.ui().CustomSelectionText->text(), "Colour");
}

TEST(Customize, AChoiceIsSavedPutOnTheBallAtOnceAndAgainAfterAReload) {
    // An item counts as owned when the save holds its name under a key of the same name.
    CustomSession g([](MemoryStore& s) {
        s.SetString("Crimson", "Crimson");  // bought in the colour shop
        s.SetString("Square", "Square");    // won with the first challenge
    });
    g.Open();
    ASSERT_NE(g.Listed(0).find("Crimson:Crimson+"), std::string::npos) << g.Listed(0);
    ASSERT_TRUE(g.Tap("Custom Crimson"));
    // Stays all zero if the content has no Crimson. The expected colour is taken from the content,
    // so a change to the palette there needs no change here.
    glm::vec4 crimson{};
    for (const ShopItems& c : GameSession::SharedContent().colours)
        if (c.ItemName == "Crimson") crimson = c.SpriteColour;
    EXPECT_FLOAT_EQ(g.t.store().GetFloat("SavedPlayerColour_G"), crimson.g);
    // Only red, green and blue come from the shop item; the alpha is replaced by 1 whatever the
    // item holds.
    EXPECT_EQ(g.ballSprite().color(), glm::vec4(glm::vec3(crimson), 1.0f)) << "drawn opaque";

    ASSERT_TRUE(g.Tap("CustomizeRightArrow"));
    ASSERT_TRUE(g.Tap("Custom Square"));
    // Shapes are saved as an index into playerSprite, not by name; Square is entry 1.
    EXPECT_EQ(g.t.store().GetInt("PlayerShape"), 1);
    const Sprite square = GameSession::SharedContent().playerSprite[1];
    EXPECT_EQ(g.ballSprite().sprite().shape, square.shape);

    g.NextScene();
    EXPECT_EQ(g.ballSprite().color(), glm::vec4(glm::vec3(crimson), 1.0f));
    EXPECT_EQ(g.ballSprite().sprite().shape, square.shape);
}

TEST(Customize, SavedChoicesTheContentCannotShowKeepTheAuthoredLook) {
    const Content& content = GameSession::SharedContent();
    struct Case {
        const char* what;
        std::function<void(MemoryStore&)> save;
    };
    // Neither 99 nor -1 is an index into the shape list, so the first shape must stay.
    const Case cases[] = {
        {"shape number past the list", [](MemoryStore& s) { s.SetInt("PlayerShape", 99); }},
        {"negative shape number", [](MemoryStore& s) { s.SetInt("PlayerShape", -1); }},
        {"colour that is not a number",
         [](MemoryStore& s) {
             // Only red is bad here, while green and blue are usable. The ball must still keep its
             // whole authored colour, not a mix of saved and authored channels.
             s.SetFloat("SavedPlayerColour_R", std::numeric_limits<float>::quiet_NaN());
             s.SetFloat("SavedPlayerColour_G", 0.5f);
             s.SetFloat("SavedPlayerColour_B", 0.5f);
         }},
    };
    for (const Case& c : cases) {
        CustomSession g(c.save);
        EXPECT_EQ(g.ballSprite().sprite().shape, content.playerSprite[0].shape) << c.what;
        EXPECT_EQ(g.ballSprite().color(), content.palette.ball) << c.what;
    }
}
