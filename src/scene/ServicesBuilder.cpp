// The advertisement's card is the game's own promotion, drawn like the store's item cards; the
// leaderboard screen is one of the menus' sheets.
#include "scene/ServicesBuilder.h"

#include <fmt/format.h>

#include "common/SaveKeys.h"
#include "content/Content.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scene/UiKit.h"
#include "services/AdNetworkManager.h"
#include "services/AdOverlay.h"
#include "services/LeaderBoard.h"
#include "services/LeaderBoardManager.h"
#include "services/LeaderBoardScreen.h"
#include "ui/UiManager.h"

namespace {

// Alpha 0.97 leaves only a trace of the game visible behind the advertisement.
constexpr glm::vec4 kAdSheet{0.01f, 0.01f, 0.04f, 0.97f};
constexpr glm::vec4 kBanner{0.98f, 0.80f, 0.30f, 1.0f};
constexpr glm::vec4 kOnBanner{0.14f, 0.09f, 0.02f, 1.0f};

// Anchor and pivot are both the centre, so a position is the distance between the parent's centre
// and the element's own. With size 400 and x = -210 an element spans -410 to -10.
RectDef At(glm::vec2 size, glm::vec2 position) {
    return UiKit::At(glm::vec2(0.5f), size, position);
}

// Makes the button, hands `onClick` over to it and stretches the caption across its whole
// rectangle. The handler lives as long as the button does, so it must not capture locals of the
// builder by reference.
Button& Labelled(Scene& scene, GameObject& parent, const std::string& name, RectDef rect,
                 glm::vec4 colour, const std::string& caption, std::function<void()> onClick) {
    Button& b = UiKit::ButtonObject(scene, parent, name, rect, colour);
    b.AddListener(std::move(onClick));
    UiKit::Label(scene, b.gameObject(), name + "Label", RectDef::Stretch(), caption, 52);
    return b;
}

/// Something of the store for every card: the colours, the upgrades and the gadgets in turn.
std::vector<AdPromotion> Promotions(const Content& content) {
    std::vector<AdPromotion> out;
    // The longest list sets the number of rounds, and the bounds checks let the shorter ones drop
    // out. With the default colour plus two others, one gadget and two upgrades there are three
    // rounds: gadget and upgrade, colour and upgrade, colour.
    const size_t n =
        std::max({content.colours.size(), content.upgrades.size(), content.gadgets.size()});
    for (size_t i = 0; i < n; ++i) {
        // The colour every player owns is no promotion.
        if (i < content.colours.size() && content.colours[i].ItemName != SaveKeys::DefaultColour) {
            const ShopItems& c = content.colours[i];
            // A colour has no icon of its own here, so a plain circle tinted with it stands for
            // the ball.
            out.push_back({"A new colour: " + c.ItemName,
                           fmt::format("Dress your ball in {} for ${}", c.ItemName, c.cost),
                           {BuiltinShapes::kCircle, nullptr},
                           c.SpriteColour});
        }
        if (i < content.gadgets.size()) {
            const MoreFunitems& g = content.gadgets[i];
            out.push_back({"Gadget: " + g.ItemName,
                           fmt::format("New things on the field, ${}", g.StartingPirce), g.icon,
                           UiKit::kGold});
        }
        if (i < content.upgrades.size()) {
            const Upgrade& u = content.upgrades[i];
            out.push_back({"Upgrade: " + u.UpgradeName,
                           fmt::format("{} levels, from ${}", u.upgradeAmount, u.StartingPirce),
                           u.icon, UiKit::kAccent});
        }
    }
    // Reached when the store lists yield nothing, for example with the default colour alone. It
    // keeps the rule that AdOverlay::promotions holds at least one entry.
    if (out.empty())
        out.push_back({"orbfling", "fling the ball, burst the orbs", {}, UiKit::kText});
    return out;
}

// Builds the tree from sheet to card to rows and stores each part the screen later fills or moves
// in `screen`. Many positions are {0, 0} because they are only placeholders until the layout runs.
void BuildLeaderBoardPanel(Scene& scene, GameObject& canvas, LeaderBoardScreen& screen) {
    using Tab = LeaderBoardScreen::Tab;
    GameObject& sheet = UiKit::Element(scene, canvas, "LeaderBoardPanel", RectDef::Stretch());
    // This image takes the presses, while the card's image lets them through. A press beside the
    // buttons therefore ends at the sheet and not at the menu below.
    sheet.AddComponent<Image>(ImageDef{.colour = UiKit::kBackdrop});
    // Its height and every place in it follow the rows shown (LeaderBoardScreen::Layout).
    GameObject& card =
        UiKit::Element(scene, sheet, "LeaderBoardPanelCard", At({920, 600}, {0, 80}));
    UiKit::Card(card);
    screen.Card = card.GetComponent<RectTransform>();
    screen.Title =
        &UiKit::Label(scene, card, "LeaderBoardTitle", At({840, 100}, {0, 0}), "Ranks", 72);
    // The buttons keep their handlers after this function returns, so they hold the screen weakly
    // and test it before each call.
    const Ref<LeaderBoardScreen> self(&screen);
    // The helper may capture by reference because it runs only inside this function. The click
    // handler it creates outlives it and so copies `self` and `which`.
    const auto tab = [&](const char* name, float x, const char* caption, Tab which) {
        Button& b = Labelled(scene, card, name, At({400, 80}, {x, 0}), UiKit::kCard, caption,
                             [self, which] {
                                 if (UiManager* ui = UiManager::instance.get()) ui->PlayMenuSound();
                                 if (self) self->ShowTab(which);
                             });
        // The slot is chosen by comparison and not by the enum's numeric value: all time is 0,
        // today is 1.
        screen.Tabs[which == Tab::AllTime ? 0 : 1] = &b;
    };
    // Two tabs 400 wide at -210 and 210 cover -410 to -10 and 10 to 410. That leaves a gap of 20
    // between them and 50 to each edge of the 920 wide card.
    tab("LeaderBoardAllTimeTab", -210, "All time", Tab::AllTime);
    tab("LeaderBoardTodayTab", 210, "Today", Tab::Today);
    screen.Status = &UiKit::Label(scene, card, "LeaderBoardStatus", At({840, 100}, {0, 0}), "", 38,
                                  UiKit::kDimText);
    // All rows are made once and reused for whatever the board shows. Object names count from 1,
    // the Rows index from 0.
    for (int i = 0; i < LeaderBoardScreen::kRows; ++i) {
        const std::string n = std::to_string(i + 1);
        GameObject& row = UiKit::Element(scene, card, "LeaderBoardRow" + n, At({860, 70}, {0, 0}));
        LeaderBoardScreen::RowView& view = screen.Rows[static_cast<size_t>(i)];
        view.object = &row;
        // Created before the cells, since later siblings are drawn over earlier ones: the
        // highlight has to lie behind the text.
        GameObject& lit = UiKit::Element(scene, row, "LeaderBoardRowLit" + n, RectDef::Stretch());
        view.highlight =
            &lit.AddComponent<Image>(ImageDef{.colour = {1.0f, 0.82f, 0.36f, 0.16f},
                                              .sprite = {BuiltinShapes::kRoundedSquare, nullptr},
                                              .raycastTarget = false});
        // Anchor and pivot sit at the row's left middle, so `x` is a cell's left edge. The columns
        // run 0 to 100, 125 to 485, 485 to 655 and 660 to 705, then the watch button from 715 to
        // 855 in a row of 860. Widening one means moving those after it.
        const auto cell = [&](const char* part, float x, float width, Alignment alignment) {
            return &UiKit::Label(scene, row, std::string("LeaderBoardRow") + part + n,
                                 UiKit::At({0, 0.5f}, {width, 70}, {x, 0}, {0, 0.5f}), "", 42,
                                 UiKit::kText, alignment);
        };
        view.rank = cell("Rank", 0, 100, Alignment::MiddleRight);
        view.name = cell("Name", 125, 360, Alignment::MiddleLeft);
        view.level = cell("Level", 485, 170, Alignment::MiddleRight);
        // The view keeps the object and not its Text, so the tick's character and colour are set
        // here once.
        view.verified = &cell("Verified", 660, 45, Alignment::MiddleCenter)->gameObject();
        view.verified->GetComponent<Text>()->SetText("\u2713");
        view.verified->GetComponent<Text>()->SetColour({0.45f, 0.92f, 0.55f, 1.0f});
        Button& watch = UiKit::ButtonObject(scene, row, "LeaderBoardWatch" + n,
                                            UiKit::At({0, 0.5f}, {140, 56}, {715, 0}, {0, 0.5f}),
                                            UiKit::kAccent);
        // The handler passes the row's index and not a player, because the row exists before any
        // entry is put in it.
        watch.AddListener([self, i] {
            if (UiManager* ui = UiManager::instance.get()) ui->PlayMenuSound();
            if (self) self->Watch(i);
        });
        UiKit::Label(scene, watch.gameObject(), "LeaderBoardWatchLabel" + n, RectDef::Stretch(),
                     "Watch", 32);
        view.watch = &watch;
        // Rows start hidden, so an unfilled one never shows empty cells.
        row.SetActive(false);
    }
    GameObject& gap = UiKit::Element(scene, card, "LeaderBoardGap", At({840, 50}, {0, 0}));
    UiKit::Label(scene, gap, "LeaderBoardGapText", RectDef::Stretch(), "\u00B7 \u00B7 \u00B7", 42,
                 UiKit::kDimText);
    gap.SetActive(false);
    screen.Gap = &gap;
    Button& close = Labelled(scene, card, "LeaderBoardCloseButton", At({420, 120}, {0, 0}),
                             UiKit::kAccent, "Close", [self] {
                                 if (UiManager* ui = UiManager::instance.get()) ui->PlayMenuSound();
                                 if (self) self->Close();
                             });
    screen.CloseButton = close.GetComponent<RectTransform>();
    sheet.SetActive(false);
    screen.Panel = &sheet;
}

// Anchor and pivot are both at the top centre, so the banner hangs flush from the canvas's upper
// edge and reaches 110 down. It starts hidden.
void BuildBanner(Scene& scene, GameObject& canvas, AdOverlay& overlay) {
    GameObject& banner = UiKit::Element(scene, canvas, "AdBanner",
                                        UiKit::At({0.5f, 1.0f}, {900, 110}, {0, 0}, {0.5f, 1.0f}));
    UiKit::Card(banner, kBanner);
    UiKit::Label(scene, banner, "AdBannerText", RectDef::Stretch(),
                 "AD  ·  new colours and gadgets in the store", 40, kOnBanner);
    banner.SetActive(false);
    overlay.Banner = &banner;
}

void BuildAdCard(Scene& scene, GameObject& canvas, AdOverlay& overlay) {
    // The sheet takes every press: nothing under it is played while the advertisement shows.
    GameObject& sheet = UiKit::Element(scene, canvas, "AdOverlay", RectDef::Stretch());
    sheet.AddComponent<Image>(ImageDef{.colour = kAdSheet});
    UiKit::Label(scene, sheet, "AdTag",
                 UiKit::At({0.5f, 1.0f}, {1000, 90}, {0, -140}, {0.5f, 1.0f}), "Advertisement", 44,
                 UiKit::kDimText);
    // The card spans 530 to -370 around the sheet's centre. The countdown (-435 to -525) and the
    // skip button (-560 to -680) fit below it, so a taller card needs them moved.
    GameObject& card = UiKit::Element(scene, sheet, "AdCard", At({900, 900}, {0, 80}));
    UiKit::Card(card);
    // Icon, title and line are created blank, since the overlay fills them anew for each show.
    overlay.PromotionIcon = &UiKit::Element(scene, card, "AdIcon", At({300, 300}, {0, 200}))
                                 .AddComponent<Image>(ImageDef{.raycastTarget = false});
    overlay.PromotionTitle =
        &UiKit::Label(scene, card, "AdTitle", At({840, 110}, {0, -30}), "", 64);
    overlay.PromotionLine =
        &UiKit::Label(scene, card, "AdLine", At({840, 90}, {0, -130}), "", 44, UiKit::kDimText);
    UiKit::Label(scene, card, "AdStoreHint", At({840, 80}, {0, -230}),
                 "in the store, on the start screen", 38, UiKit::kDimText);
    overlay.Countdown =
        &UiKit::Label(scene, sheet, "AdCountdown", At({900, 90}, {0, -480}), "", 48);
    const Ref<AdOverlay> self(&overlay);
    overlay.SkipButton = &Labelled(scene, sheet, "AdSkipButton", At({380, 120}, {0, -620}),
                                   UiKit::kAccent, "Skip", [self] {
                                       if (self) self->Skip();
                                   });
    sheet.SetActive(false);
    // `Card` is the full-screen sheet and not the object named "AdCard", so switching it also
    // switches the tag, the countdown and the skip button.
    overlay.Card = &sheet;
}

}  // namespace

// Each manager gets an object of its own, because a surplus copy removes its whole object after a
// reload and must take nothing else with it. Pass the returned screen on to Screens, which fills
// its references.
LeaderBoardScreen& ServicesBuilder::Managers(Scene& scene, const Content& content) {
    const ServiceSettings& s = content.services;
    LeaderBoard::leaderboard_highest_level = s.leaderboard_highest_level;
    scene.CreateObject("AdNetworkManager")
        .AddComponent<AdNetworkManager>(AdNetworkIds{
            .gameID = s.gameID,
            .testMode = s.testMode,
            .regularPlacementid = s.regularPlacementid,
            .rewardedVideoPlacementid = s.rewardedVideoPlacementid,
            .BannerBeforeGame = s.BannerBeforeGame,
        });
    scene.CreateObject("LeaderBoardManager").AddComponent<LeaderBoardManager>();
    return scene.CreateObject("LeaderBoardScreen").AddComponent<LeaderBoardScreen>();
}

// Order matters: later children of the canvas cover earlier ones, so the advertisement's sheet
// lies over both the banner and the leaderboard. The overlay component sits on a separate object,
// apart from the sheet and banner, which start inactive.
void ServicesBuilder::Screens(Scene& scene, GameObject& canvas, const Content& content,
                              LeaderBoardScreen& games) {
    BuildLeaderBoardPanel(scene, canvas, games);
    auto& overlay = scene.CreateObject("AdOverlayView").AddComponent<AdOverlay>();
    overlay.promotions = Promotions(content);
    BuildBanner(scene, canvas, overlay);
    BuildAdCard(scene, canvas, overlay);
}
