// The store through the whole scene: the start menu's Store button, the page arrows, the item
// buttons and the shared Buy button, tapped as a player taps them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "ball/BallController.h"
#include "orbs/CreateCubeParticle.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/storage/MemoryStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "stores/Shop.h"
#include "stores/StorePattern.h"
#include "stores/UpgradeHandler.h"
#include "stores/UpgradeManager.h"
#include "support/GameSession.h"
#include "support/SoundProbe.h"
#include "ui/AudioManager.h"
#include "ui/MoneyRoll.h"
#include "ui/UiManager.h"
#include "ui/WearItOffer.h"

namespace {

/// The whole scene with an empty field, its first frame run.
struct StoreSession : GameSession {
    // `fill` writes the save the session starts from; left out, the save stays as StoreWith makes
    // it. Tones is static because it is called here while the base class is still being built,
    // before this object's own members may be used.
    explicit StoreSession(const std::function<void(MemoryStore&)>& fill = [](MemoryStore&) {})
        : GameSession(StoreWith(fill), 1, GameSession::EmptyField(), &Tones()) {
        // The first frame runs before the constructor returns, so a test can tap a button straight
        // away.
        Step();
    }

    /// Every sound a steady tone, so what plays can be heard.
    static ToneLibrary& Tones() { return sound_probe::Tones(); }
    bool Playing(std::string_view sound) { return sound_probe::Playing(sound); }

    // Looked up again on each call, because a purchase may reload the scene: a reference kept from
    // before the reload would belong to the old scene's manager.
    UiManager& ui() { return *UiManager::instance; }
    KeyValueStore& store() { return t.store(); }

    /// Opens the store and pages right to `page`.
    void OpenOn(int page) {
        // The right arrow is pressed `page` times, so the count lands on the right page only
        // because the store opens on page 0. A failed tap is recorded and the helper goes on; the
        // test then stops at its own ASSERT on the item.
        EXPECT_TRUE(Tap("StoreButton"));
        for (int i = 0; i < page; ++i) EXPECT_TRUE(Tap("ShopRightArrow"));
    }
    GameObject* Item(const std::string& name) { return t.scene().Find(name); }
    std::string Label(const std::string& item) {
        GameObject* o = Item(item);
        // A missing item gives a text such as "<no Colour Lime>", so the comparison fails with the
        // name in its message instead of following a null pointer.
        return o ? StorePattern::Parts(*o).label->text() : "<no " + item + ">";
    }
    // Also false when the item does not exist, so a false result alone proves little; the tests
    // check the item's label just before it.
    bool Interactable(const std::string& item) {
        GameObject* o = Item(item);
        return o && o->GetComponent<Button>()->interactable();
    }
    /// The live item buttons of a page (destroyed ones go at the end of the frame).
    int Listed(int page) {
        int n = 0;
        for (GameObject* child : ui().shopContainers[static_cast<size_t>(page)]->children())
            n += child->destroyed() ? 0 : 1;
        return n;
    }
    std::string Info() { return ui().informationText->text(); }
    bool StoreOpen() { return ui().shopPanel->activeSelf(); }
    bool StepUntilReload() {
        // The count is taken at the call, so call this after the purchase and before the reload
        // happens. A load that is already over is part of the starting count and would not end the
        // wait.
        const int loads = t.engine().scenes().loadCount();
        return StepUntil([&] { return t.engine().scenes().loadCount() > loads; }, 60);
    }
    /// Every saved key with its value as text, for "nothing was stored" checks.
    std::map<std::string, std::string> Snapshot() {
        // The map sorts the keys, so two snapshots compare equal whatever order ForEach visits
        // them in. The kind shows in the text too: an int 12 becomes "12", a real 12 becomes
        // "12.000000" and a string 12 becomes "'12'", so a value saved again under another kind
        // counts as a change.
        std::map<std::string, std::string> all;
        store().ForEach([&](const std::string& key, ValueKind kind) {
            all[key] = kind == ValueKind::Int    ? std::to_string(store().GetInt(key))
                       : kind == ValueKind::Real ? std::to_string(store().GetFloat(key))
                                                 : "'" + store().GetString(key) + "'";
        });
        return all;
    }
};

// One purchase for each page of the store, run through the same steps by the sale test and the
// refusal test. `reloads` tells the sale test whether to wait for a new scene or to go on in the
// same one.
struct PageCase {
    const char* what;
    int page;
    const char* item;
    const char* name;
    float price;
    bool reloads;
    /// What owning it looks like in the save.
    std::function<bool(KeyValueStore&)> owned;
};

// The pages record ownership differently: a colour and a gadget save their own name under their
// name, while an upgrade saves its level as an int and the price paid as a real.
const PageCase kPages[] = {
    {"colour", 0, "Colour Crimson", "Crimson", 2.0f, false,
     [](KeyValueStore& s) { return s.GetString("Crimson") == "Crimson"; }},
    {"upgrade", 1, "Upgrade Speed", "Speed", 12.0f, true,
     [](KeyValueStore& s) { return s.GetInt("Speed") == 1 && s.GetFloat("SpeedCost") == 12.0f; }},
    {"gadget", 2, "Gadget Combo++", "Combo++", 10.0f, true,
     [](KeyValueStore& s) { return s.GetString("Combo++") == "Combo++"; }},
};

}  // namespace

// The balance equals the price to the cent, so a check that asked for more than the price would
// refuse here, and the sale must leave exactly zero.
TEST(Store, EachPageSellsAtExactlyTheBalanceAndShowsTheItemAsBoughtAfterwards) {
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.what);
        StoreSession g([&](MemoryStore& s) { s.SetFloat("Currency", c.price); });
        g.OpenOn(c.page);
        EXPECT_EQ(g.Label(c.item), StorePattern::PriceLabel(c.price));
        ASSERT_TRUE(g.Tap(c.item));
        // Silent before Buy and ringing after it, so the sound comes from the purchase and not
        // from selecting the item.
        EXPECT_FALSE(g.Playing("Purchase"));
        ASSERT_TRUE(g.Tap("BuyButton"));

        EXPECT_TRUE(g.Playing("Purchase")) << "the purchase rings the till";
        EXPECT_EQ(g.store().GetFloat("Currency"), 0.0f);
        EXPECT_TRUE(c.owned(g.store()));
        EXPECT_FALSE(g.StoreOpen());
        EXPECT_TRUE(g.ui().GameStartPanel->activeSelf()) << "a tap on the menus starts no run";
        // Upgrades and gadgets take effect through a reload, and the extra step runs the new
        // scene's first frame before anything in it is tapped. A colour stays in the same scene,
        // so its balance line must change without one.
        if (c.reloads) {
            EXPECT_TRUE(g.StepUntilReload());
            g.Step();
        } else {
            EXPECT_EQ(g.ui().CurrencyText->text(), "$0.00");
        }
        g.OpenOn(c.page);
        // An upgrade has further levels to sell, so it shows the next price, 12 * 2 = 24, where a
        // colour or a gadget is sold for good.
        if (c.page == 1) {
            EXPECT_EQ(g.Label(c.item), "$24") << "the next level costs twice as much";
        } else {
            EXPECT_EQ(g.Label(c.item), "Sold!");
            EXPECT_FALSE(g.Interactable(c.item));
        }
    }
}

TEST(Store, ARefusalShakesVibratesSaysSoAndStoresNothing) {
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.what);
        // One cent short, for example 11.99 for the upgrade at 12: the closest balance that must
        // still be refused.
        StoreSession g([&](MemoryStore& s) { s.SetFloat("Currency", c.price - 0.01f); });
        g.OpenOn(c.page);
        ASSERT_TRUE(g.Tap(c.item));
        // Taken after the page is open and the item selected, because opening the upgrades page
        // may itself write prices. Only what Buy writes can then make a difference.
        const auto before = g.Snapshot();
        const uint64_t vibrations = g.t.engine().vibration().count();
        ASSERT_TRUE(g.Tap("BuyButton"));

        EXPECT_EQ(g.Info(), "Balence is low");
        EXPECT_FALSE(g.Playing("Purchase"));
        EXPECT_EQ(g.t.engine().vibration().count(), vibrations + 1);
        // glm::quat takes w first, so (1, 0, 0, 0) is no rotation: the rig is already turned when
        // the tap returns.
        EXPECT_NE(g.t.scene().Find("CameraRig")->transform().rotation(), glm::quat(1, 0, 0, 0))
            << "the camera shakes";
        EXPECT_EQ(g.Snapshot(), before);
        EXPECT_TRUE(g.StoreOpen());
        // The refusal put the Buy button back on its idle action.
        ASSERT_TRUE(g.Tap("BuyButton"));
        EXPECT_EQ(g.Info(), "No item has been found");
        EXPECT_EQ(g.Snapshot(), before);
    }
}

// Buy is shared by the whole store and holds one action at a time, so the second selection has to
// replace the first, not join it.
TEST(Store, SelectingAThenBThenBuyingBuysOnlyBOnce) {
    StoreSession g([](MemoryStore& s) { s.SetFloat("Currency", 100.0f); });
    g.OpenOn(1);
    ASSERT_TRUE(g.Tap("Upgrade Drag Amount"));
    EXPECT_EQ(g.Info(), "Two more launches at the start of every run.");
    ASSERT_TRUE(g.Tap("Upgrade Speed"));
    EXPECT_EQ(g.Info(), "The ball flies 2 units a second faster.");
    EXPECT_TRUE(g.Item("Upgrade Speed")->FindChild("Selected")->activeSelf());
    EXPECT_FALSE(g.Item("Upgrade Drag Amount")->FindChild("Selected")->activeSelf());
    ASSERT_TRUE(g.Tap("BuyButton"));
    // 100 - 12 = 88: only Speed was charged for.
    EXPECT_EQ(g.store().GetFloat("Currency"), 88.0f);
    EXPECT_EQ(g.store().GetInt("Speed"), 1);
    EXPECT_FALSE(g.store().HasKey("Drag Amount"));
    // The reload is 0.1 s away: a player quick enough to reopen the store and press Buy
    // before it buys nothing more.
    ASSERT_TRUE(g.Tap("StoreButton"));
    ASSERT_TRUE(g.Tap("BuyButton"));
    EXPECT_EQ(g.Info(), "No item has been found");
    EXPECT_EQ(g.store().GetFloat("Currency"), 88.0f);
    EXPECT_EQ(g.store().GetInt("Speed"), 1);
    EXPECT_TRUE(g.StepUntilReload());
}

// A level's price is doubled when the page is opened after a purchase, not by the purchase itself.
// "Speedbought" marks that the doubling is done; without it, each further opening would double the
// price again.
TEST(Store, EachLevelCostsTwiceTheLastHoweverOftenThePageIsOpenedBetween) {
    // "Speed": first price 12, three levels.
    StoreSession g([](MemoryStore& s) { s.SetFloat("Currency", 1000.0f); });
    const char* const labels[] = {"$12", "$24", "$48"};
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        // Three openings for each level: if the second one doubled again, level 1 would show $48
        // in place of $24.
        for (int open = 0; open < 3; ++open) {
            g.OpenOn(1);
            EXPECT_EQ(g.Label("Upgrade Speed"), labels[level]);
            ASSERT_TRUE(g.Tap("ShopCloseButton"));
        }
        g.OpenOn(1);
        ASSERT_TRUE(g.Tap("Upgrade Speed"));
        ASSERT_TRUE(g.Tap("BuyButton"));
        ASSERT_TRUE(g.StepUntilReload());
        g.Step();
    }
    KeyValueStore& s = g.store();
    // The three levels cost 12 + 24 + 48 = 84.
    EXPECT_EQ(s.GetFloat("Currency"), 1000.0f - 84.0f);
    EXPECT_EQ(s.GetInt("Speed"), 3);
    EXPECT_EQ(s.GetFloat("SpeedCost"), 12.0f);
    EXPECT_EQ(s.GetFloat("SpeedCost1"), 24.0f);
    EXPECT_EQ(s.GetFloat("SpeedCost2"), 48.0f);
    EXPECT_EQ(s.GetFloat("SpeedCost3"), 48.0f) << "the price paid for level 3";
    // The last purchase has cleared the marker and the page has not been opened since, so the
    // price under "SpeedCost3" is still the 48 that was paid.
    EXPECT_FALSE(s.HasKey("Speedbought"));

    g.OpenOn(1);
    // Opening the page doubles 48 to 96 and sets the marker, even though no fourth level is left
    // to sell; the empty label and the disabled button are what end the sales.
    EXPECT_EQ(s.GetFloat("SpeedCost3"), 96.0f);
    EXPECT_TRUE(s.HasKey("Speedbought"));
    EXPECT_EQ(g.Label("Upgrade Speed"), "") << "fully upgraded";
    EXPECT_FALSE(g.Interactable("Upgrade Speed"));
    GameObject* ticks = g.Item("Upgrade Speed")->FindChild("Ticks");
    // One tick for each level the content has, and all three red now that they are bought.
    ASSERT_EQ(ticks->children().size(), 3u);
    for (GameObject* tick : ticks->children())
        EXPECT_EQ(tick->GetComponent<Image>()->colour(), glm::vec4(1, 0, 0, 1));
}

// Each case damages one part of the same save, and the price must still come out by the rule, 12 *
// 2 = 24. A balance of 23 is then refused and 24 is just enough.
TEST(Store, ADamagedSaveNeverSellsForNothingOrForANegativeAmount) {
    struct Case {
        const char* what;
        std::function<void(MemoryStore&)> save;
        const char* label;
    };
    // "Speed" bought once: its next level costs 24 by the rule.
    const Case cases[] = {
        {"a negative price", [](MemoryStore& s) { s.SetFloat("SpeedCost1", -5.0f); }, "$24"},
        {"a zero price", [](MemoryStore& s) { s.SetFloat("SpeedCost1", 0.0f); }, "$24"},
        {"a price saved as text", [](MemoryStore& s) { s.SetString("SpeedCost1", "cheap"); },
         "$24"},
        {"a price saved as an int", [](MemoryStore& s) { s.SetInt("SpeedCost1", 3); }, "$24"},
        {"a first price that is not a real, not yet doubled",
         [](MemoryStore& s) {
             // With the marker gone, the doubling is still to be done when the page opens, and it
             // finds a text where the first price should be a real.
             s.DeleteKey("Speedbought");
             s.SetString("SpeedCost", "12");
         },
         "$24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreSession g([&](MemoryStore& s) {
            s.SetInt("Speed", 1);
            s.SetFloat("SpeedCost", 12.0f);
            s.SetString("Speedbought", "");
            s.SetFloat("Currency", 23.0f);
            // Runs last, so the damage replaces the sound values written above it.
            c.save(s);
        });
        g.OpenOn(1);
        EXPECT_EQ(g.Label("Upgrade Speed"), c.label);
        ASSERT_TRUE(g.Tap("Upgrade Speed"));
        ASSERT_TRUE(g.Tap("BuyButton"));
        EXPECT_EQ(g.Info(), "Balence is low");
        EXPECT_EQ(g.store().GetInt("Speed"), 1);

        // The balance is read from the save when Buy is pressed, so changing it here needs no
        // reload. The item is selected again because the refusal put Buy back on its idle action.
        g.store().SetFloat("Currency", 24.0f);
        ASSERT_TRUE(g.Tap("Upgrade Speed"));
        ASSERT_TRUE(g.Tap("BuyButton"));
        EXPECT_EQ(g.store().GetFloat("Currency"), 0.0f);
        EXPECT_EQ(g.store().GetInt("Speed"), 2);
        // The price paid for level 2 is kept under the key of the level reached, ready to be
        // doubled at the next opening.
        EXPECT_EQ(g.store().GetFloat("SpeedCost2"), 24.0f);
    }
}

TEST(Store, AFullUpgradeOrALevelAboveTheContentsMaximumShowsAsFullAndSellsNoMore) {
    // "SlowMotion" has one level: 1 is full, and a save from content that had more holds 3.
    for (const int level : {1, 3}) {
        SCOPED_TRACE(level);
        StoreSession g([&](MemoryStore& s) {
            s.SetInt("SlowMotion", level);
            s.SetFloat("Currency", 1000.0f);
        });
        g.OpenOn(1);
        EXPECT_EQ(g.Label("Upgrade SlowMotion"), "");
        EXPECT_FALSE(g.Interactable("Upgrade SlowMotion"));
        GameObject* ticks = g.Item("Upgrade SlowMotion")->FindChild("Ticks");
        // The number of ticks follows the content, not the save: a saved level of 3 still gives
        // one.
        ASSERT_EQ(ticks->children().size(), 1u);
        EXPECT_EQ(ticks->children()[0]->GetComponent<Image>()->colour(), glm::vec4(1, 0, 0, 1));
        // Nor does a selection held from before sell it.
        g.t.scene().FindObjectOfType<UpgradeManager>()->OnButtonClicked(25.0f, "SlowMotion", "");
        // The item's own button is disabled, so the selection was made by calling the manager
        // directly. The balance of 1000 covers the 25 asked, which leaves the level as the only
        // ground for refusing.
        ASSERT_TRUE(g.Tap("BuyButton"));
        EXPECT_EQ(g.store().GetInt("SlowMotion"), level);
        EXPECT_EQ(g.store().GetFloat("Currency"), 1000.0f);
    }
}

TEST(Store, AnOwnedColourIsNeverChargedForAgain) {
    StoreSession g([](MemoryStore& s) { s.SetFloat("Currency", 20.0f); });
    g.OpenOn(0);
    EXPECT_EQ(g.Label("Colour Blue"), "Sold!") << "every player owns blue";
    EXPECT_FALSE(g.Interactable("Colour Blue"));
    ASSERT_TRUE(g.Tap("Colour Lime"));
    EXPECT_EQ(g.Info(), "");
    ASSERT_TRUE(g.Tap("BuyButton"));
    // 20 - 3 = 17, the balance that the later attempts must leave alone.
    EXPECT_EQ(g.store().GetFloat("Currency"), 17.0f);

    // No reload after a colour: the store opens again in the same scene.
    g.OpenOn(0);
    EXPECT_EQ(g.Label("Colour Lime"), "Sold!");
    ASSERT_TRUE(g.Tap("BuyButton"));
    EXPECT_EQ(g.Info(), "No item has been found");
    EXPECT_EQ(g.store().GetFloat("Currency"), 17.0f);
    // Even a purchase asked for straight away refuses an owned colour.
    g.t.scene().FindObjectOfType<Shop>()->BuyItem(3.0f, "Lime");
    // 17 would pay for another Lime, so it is the ownership check inside the purchase that stops
    // it, not the balance or the disabled button.
    EXPECT_EQ(g.store().GetFloat("Currency"), 17.0f);
}

TEST(Store, AColourPurchaseCountsTheBalanceDownAndOffersToWearIt) {
    StoreSession g([](MemoryStore& s) { s.SetFloat("Currency", 5.0f); });
    glm::vec4 crimson{};
    for (const ShopItems& c : GameSession::SharedContent().colours)
        if (c.ItemName == "Crimson") crimson = c.SpriteColour;
    // Held through the purchase and the press on the offer, which works because a colour does not
    // reload the scene; after an upgrade the ball would be a new object.
    SpriteRenderer& ball = *g.t.scene().Find("Ball")->GetComponent<SpriteRenderer>();
    const glm::vec4 worn = ball.color();
    g.OpenOn(0);
    ASSERT_TRUE(g.Tap("Colour Crimson"));
    ASSERT_TRUE(g.Tap("BuyButton"));

    // The line says what is left at once; what shows counts down to it.
    EXPECT_EQ(g.ui().CurrencyText->text(), "$3.00");
    MoneyRoll& roll = *g.ui().CurrencyRoll;
    ASSERT_TRUE(roll.rolling());
    // Strictly between the new balance, 5 - 2 = 3, and the old one: the count has started by the
    // time the tap returns but has not jumped to its end.
    EXPECT_GT(roll.shown(), 3.0f);
    EXPECT_LT(roll.shown(), 5.0f);
    ASSERT_TRUE(g.StepUntil([&] { return !roll.rolling(); }, 60));
    EXPECT_FLOAT_EQ(roll.shown(), 3.0f);

    // Bought is not worn: the offer waits for the press.
    GameObject& offer = g.ui().WearOffer->gameObject();
    // activeInHierarchy also needs every parent to be active, so the offer is really on screen
    // although the store has just closed.
    ASSERT_TRUE(offer.activeInHierarchy());
    EXPECT_EQ(g.ui().WearOffer->Caption->text(), "Crimson is yours!");
    EXPECT_EQ(ball.color(), worn);
    ASSERT_TRUE(g.Tap("WearItButton"));
    EXPECT_FALSE(offer.activeSelf());
    // The ball takes the item's red, green and blue but is drawn fully opaque, whatever alpha the
    // content gives the colour.
    EXPECT_EQ(ball.color(), glm::vec4(glm::vec3(crimson), 1.0f));
    EXPECT_FLOAT_EQ(g.store().GetFloat("SavedPlayerColour_R"), crimson.r);
    EXPECT_EQ(g.store().GetFloat("Currency"), 3.0f) << "wearing it costs nothing";
    EXPECT_TRUE(g.ui().GameStartPanel->activeSelf()) << "the press starts no run";
}

TEST(Store, TheWearOfferGoesByItselfAndNeverFollowsAnUpgrade) {
    StoreSession g([](MemoryStore& s) { s.SetFloat("Currency", 100.0f); });
    g.OpenOn(0);
    ASSERT_TRUE(g.Tap("Colour Crimson"));
    ASSERT_TRUE(g.Tap("BuyButton"));
    GameObject& offer = g.ui().WearOffer->gameObject();
    ASSERT_TRUE(offer.activeSelf());
    // The show time in frames at 60 a second, plus two frames to cover the fraction cut off by the
    // cast and the frame on which the offer closes.
    g.Step(static_cast<int>(WearItOffer::kShowTime * 60.0f) + 2);
    EXPECT_FALSE(offer.activeSelf());

    g.OpenOn(1);
    ASSERT_TRUE(g.Tap("Upgrade Speed"));
    ASSERT_TRUE(g.Tap("BuyButton"));
    // Checked before the reload, in the same scene that made the colour's offer, so an offer
    // wrongly shown again would be seen here.
    EXPECT_FALSE(g.ui().WearOffer->gameObject().activeSelf());
}

TEST(Store, TheHighlightShowsWhatBuyWillBuyThroughPageChangesAndReopening) {
    StoreSession g([](MemoryStore& s) { s.SetFloat("Currency", 6.0f); });
    // The live item buttons of every page that show as selected.
    const auto highlighted = [&] {
        // The names are joined with spaces across all the pages, so two items marked at once give
        // a longer text and fail the comparison. Destroyed buttons are skipped because they stay
        // among the children until the frame ends.
        std::string shown;
        for (const Ref<GameObject>& page : g.ui().shopContainers)
            for (GameObject* item : page->children())
                if (!item->destroyed() && item->FindChild("Selected")->activeSelf())
                    shown += (shown.empty() ? "" : " ") + item->name();
        return shown;
    };
    g.OpenOn(0);
    ASSERT_TRUE(g.Tap("Colour Crimson"));
    ASSERT_TRUE(g.Tap("Colour Lime"));
    EXPECT_EQ(highlighted(), "Colour Lime");
    ASSERT_TRUE(g.Tap("ShopRightArrow"));
    EXPECT_EQ(highlighted(), "") << "the upgrades page shows no colour";
    ASSERT_TRUE(g.Tap("ShopLeftArrow"));
    // The mark was gone on the other page and comes back here, so it is drawn from the current
    // selection and not just left on the button.
    EXPECT_EQ(highlighted(), "Colour Lime");
    ASSERT_TRUE(g.Tap("ShopCloseButton"));
    ASSERT_TRUE(g.Tap("StoreButton"));
    EXPECT_EQ(highlighted(), "Colour Lime");

    // A selection on another page moves the highlight with the action.
    ASSERT_TRUE(g.Tap("ShopRightArrow"));
    ASSERT_TRUE(g.Tap("ShopRightArrow"));
    ASSERT_TRUE(g.Tap("Gadget Combo++"));
    ASSERT_TRUE(g.Tap("ShopLeftArrow"));
    ASSERT_TRUE(g.Tap("ShopLeftArrow"));
    // Back on the colours page, Lime must not be marked again: Buy now holds the gadget.
    EXPECT_EQ(highlighted(), "");

    // A refusal puts Buy back on its idle action: nothing stays selected.
    ASSERT_TRUE(g.Tap("Colour Tangerine"));
    // Lowered after the item was selected, so the refusal has to come from the balance at the
    // moment of the press.
    g.store().SetFloat("Currency", 1.0f);
    ASSERT_TRUE(g.Tap("BuyButton"));
    EXPECT_EQ(g.Info(), "Balence is low");
    EXPECT_EQ(highlighted(), "");
    g.store().SetFloat("Currency", 4.0f);  // Lime is $3

    // What shows selected is what Buy buys.
    ASSERT_TRUE(g.Tap("Colour Lime"));
    // Closing and reopening between the selection and Buy checks that the action itself survives,
    // not only its highlight.
    ASSERT_TRUE(g.Tap("ShopCloseButton"));
    ASSERT_TRUE(g.Tap("StoreButton"));
    ASSERT_TRUE(g.Tap("BuyButton"));
    EXPECT_EQ(g.store().GetString("Lime"), "Lime");
    // 4 - 3 = 1: Lime was bought, and nothing else with it.
    EXPECT_EQ(g.store().GetFloat("Currency"), 1.0f);
}

// The veil's alpha is sampled after each frame from the press through the reload. It must pass
// 0.5, so that the change is hidden, yet stay below 1, where the screen would be a solid colour.
TEST(Store, AGadgetPurchaseReloadsThroughAVeilWithNoBlackFrame) {
    StoreSession g([](MemoryStore& s) { s.SetFloat("Currency", 100.0f); });
    g.OpenOn(2);
    ASSERT_TRUE(g.Tap("Gadget Combo++"));
    const int loads = g.t.engine().scenes().loadCount();
    ASSERT_TRUE(g.Tap("BuyButton"));
    float darkest = 0.0f;
    for (int frame = 0; frame < 40; ++frame) {
        g.Step();
        // The fader is fetched again on each frame because the reload in the middle of the loop
        // replaces it.
        const float veil = g.ui().Fader->GetComponent<Image>()->colour().a;
        EXPECT_LT(veil, 1.0f) << "frame " << frame << ": the screen is covered";
        darkest = std::max(darkest, veil);
    }
    // Exactly one load: a second one within the 40 frames would fail here as surely as none.
    EXPECT_EQ(g.t.engine().scenes().loadCount(), loads + 1);
    EXPECT_GT(darkest, 0.5f) << "the old run dims into the veil and the new one comes out of it";
}
