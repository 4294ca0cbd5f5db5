// The menus are dark translucent sheets with one rounded card each, in the board's colours.
// Positions are canvas units from the centre of the 1080 × 1920 reference area, y up; the
// bottom 260 units stay free for the balance, which draws over the sheets.
//
// [SECTION] Parts
// [SECTION] Start menu
// [SECTION] Item buttons
// [SECTION] Store
// [SECTION] Customisation menu
// [SECTION] Statistics board and erase warning
// [SECTION] Settings
// [SECTION] Daily run
#include "scene/MenuBuilder.h"

#include <functional>
#include <string>
#include <utility>

#include "art/GameShapes.h"
#include "game/DailyRun.h"
#include "platform/animation/Animator.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "scene/UiKit.h"
#include "services/DailyStanding.h"
#include "services/LeaderBoardManager.h"
#include "services/LeaderBoardScreen.h"
#include "services/PlayerNameField.h"
#include "stores/CustomizeManager.h"
#include "stores/MoreFunItemManager.h"
#include "stores/Shop.h"
#include "stores/Test.h"
#include "stores/UpgradeManager.h"
#include "ui/SettingsManager.h"
#include "ui/UiManager.h"

namespace {

constexpr glm::vec4 kText = UiKit::kText;
constexpr glm::vec4 kCard = UiKit::kCard;
constexpr glm::vec4 kDim = UiKit::kDimText;
constexpr glm::vec4 kGold = UiKit::kGold;
constexpr glm::vec4 kAccent = UiKit::kAccent;
constexpr glm::vec4 kDanger{0.90f, 0.28f, 0.34f, 1.0f};
constexpr glm::vec4 kItem{0.14f, 0.17f, 0.33f, 1.0f};
// At an alpha of 0.20 the highlight only tints the card, so what lies under it stays visible.
constexpr glm::vec4 kSelected{0.40f, 0.72f, 1.0f, 0.20f};
constexpr glm::vec4 kIcon{0.62f, 0.80f, 1.0f, 1.0f};
// Shared by the upgrade ticks and by the slots behind the volume bars, so a change here shows in
// the store and in the settings.
constexpr glm::vec4 kTick{0.34f, 0.40f, 0.64f, 1.0f};
constexpr glm::vec4 kArrow{0.18f, 0.22f, 0.42f, 1.0f};
// The store's sheet hides the start screen below it; the other panels only dim it.
constexpr glm::vec4 kStoreSheet{0.02f, 0.03f, 0.08f, 0.97f};

// The store's pages share one rectangle; the current page's container covers the others.
constexpr glm::vec2 kPageSize{1000, 1000};
// Centred here, a page spans y -408 to 592. That keeps it under the arrows, whose lower edge is at
// 605, and above the information text, which starts at -410. Move those when you resize a page.
constexpr glm::vec2 kPageCentre{0, 92};
// With the page's spacing of 20 by 30, four columns take 4 × 225 + 3 × 20 = 960 of the 1000 units
// and three rows take 960 as well, so a page has room for 12 colours.
constexpr glm::vec2 kColourCell{225, 300};
// One column of rows: five upgrades with gaps of 18 take 5 × 180 + 4 × 18 = 972 units, and a sixth
// would run past the page's 1000.
constexpr glm::vec2 kUpgradeCell{980, 180};
// Four rows with gaps of 28 take 884 of the 1000 units; a fifth would need 1112.
constexpr glm::vec2 kGadgetCell{980, 200};

// [SECTION] Parts

/// Canvas units from the centre of the parent.
RectDef At(glm::vec2 size, glm::vec2 position) {
    // The anchor sits at the parent's middle, so {0, 0} is its centre and positive y goes up,
    // whatever the parent's size.
    return UiKit::At(glm::vec2(0.5f), size, position);
}

/// A button that calls `onClick` with a label over it.
Button& LabelledButton(Scene& scene, GameObject& parent, std::string name, RectDef rect,
                       glm::vec4 colour, std::string caption, float size,
                       std::function<void()> onClick) {
    // The name is passed on without a move because the label's name is still to be made from it
    // below.
    Button& b = UiKit::ButtonObject(scene, parent, name, rect, colour);
    // Callers pass nullptr when the handler needs the finished button or is set elsewhere. It
    // becomes an empty std::function, and calling one throws std::bad_function_call, so it must
    // not be added as a listener.
    if (onClick) b.AddListener(std::move(onClick));
    UiKit::Label(scene, b.gameObject(), std::move(name) + "Label", RectDef::Stretch(),
                 std::move(caption), size);
    return b;
}

/// A full-screen sheet that catches the pointer, inactive, with its card.
GameObject& Sheet(Scene& scene, GameObject& canvas, std::string name, glm::vec2 cardSize,
                  glm::vec2 cardCentre, GameObject** card) {
    // The sheet is built first and the card inside it. Callers put their contents on the card,
    // which comes back through `card`, and keep the returned sheet as the thing to open and close.
    GameObject& sheet = UiKit::Element(scene, canvas, std::move(name), RectDef::Stretch());
    sheet.AddComponent<Image>(ImageDef{.colour = UiKit::kBackdrop});
    // `name` was moved from above and can no longer be read, so the card's name is built from the
    // sheet's own: "StatBoard" gives "StatBoardCard".
    GameObject& c = UiKit::Element(scene, sheet, sheet.name() + "Card", At(cardSize, cardCentre));
    UiKit::Card(c);
    *card = &c;
    // The sheet goes inactive before the caller adds its contents, so a later search below it has
    // to include inactive objects, as the sign-in label's does.
    sheet.SetActive(false);
    return sheet;
}

// [SECTION] Start menu

void MenuButton(Scene& scene, GameObject& menu, const char* name, float x, ShapeId icon,
                const char* caption, std::function<void()> onClick) {
    // Buttons are 190 wide and the callers place them 202 apart, which leaves gaps of 12 units.
    Button& b = UiKit::ButtonObject(scene, menu, name, At({190, 170}, {x, 0}), UiKit::kCard);
    GameObject& face = b.gameObject();
    // A menu that comes later is shown, but plainly not pressable yet: its face is dimmed too.
    const float dim = onClick ? 1.0f : 0.35f;
    // The icon fills y -10 to 62 and the label -75 to -25, both inside the button's half height of
    // 85. The picture ignores the pointer, so a press on it belongs to the button.
    UiKit::Element(scene, face, std::string(name) + "Icon", At({72, 72}, {0, 26}))
        .AddComponent<Image>(ImageDef{.colour = {kIcon.r, kIcon.g, kIcon.b, dim},
                                      .sprite = {icon, nullptr},
                                      .raycastTarget = false});
    UiKit::Label(scene, face, std::string(name) + "Label", At({190, 50}, {0, -50}), caption, 40,
                 {kText.r, kText.g, kText.b, dim});
    // This test must come before the move, which leaves `onClick` in an unspecified state; `dim`
    // was worked out from it earlier for the same reason.
    if (onClick) {
        b.AddListener(std::move(onClick));
    } else {
        b.SetInteractable(false);
        b.disabledTint = {0.6f, 0.6f, 0.6f, 0.45f};
    }
}

// [SECTION] Item buttons

/// The parts every item button has: the card with its button, the selection highlight, the
/// price label (the first label of the copy), the icon marked by `Test`, the name.
struct ItemLayout {
    // The three rectangles are relative to the card. Centred ones, as for colours, depend on the
    // cell's height, while those of the rows are tied to its left and right edges.
    RectDef label;
    float labelSize;
    Alignment labelAlignment;
    RectDef icon;
    RectDef name;
    float nameSize;
    Alignment nameAlignment;
};

/// The pressable card an item sits on, with its selection highlight ("Selected", hidden).
void SelectableCard(GameObject& o) {
    o.AddComponent<RectTransform>();
    o.AddComponent<Image>(
        ImageDef{.colour = kItem, .sprite = {BuiltinShapes::kRoundedSquare, nullptr}});
    Button& button = o.AddComponent<Button>();
    button.disabledTint = {0.6f, 0.6f, 0.6f, 0.45f};
    button.pressedTint = UiKit::kPressedTint;
    GameObject& selected = UiKit::Element(o.scene(), o, "Selected", RectDef::Stretch());
    selected.AddComponent<Image>(ImageDef{.colour = kSelected,
                                          .sprite = {BuiltinShapes::kRoundedSquare, nullptr},
                                          .raycastTarget = false});
    selected.SetActive(false);
}

// Shared by the three kinds of store item, which differ in layout, icon shape and icon colour.
// Both texts start empty, since the template knows nothing of the item a copy will stand for.
GameObject& ItemButton(GameObject& o, const ItemLayout& l, ShapeId iconShape,
                       glm::vec4 iconColour) {
    Scene& scene = o.scene();
    SelectableCard(o);
    // The price must be created before the name: a search for the copy's first label would
    // otherwise find the name.
    UiKit::Label(scene, o, "Label", l.label, "", l.labelSize, kGold, l.labelAlignment);
    GameObject& icon = UiKit::Element(scene, o, "Icon", l.icon);
    // The card carries several images: its own, the highlight's and this one. The marker component
    // tells the icon apart from the others.
    icon.AddComponent<Test>();
    icon.AddComponent<Image>(
        ImageDef{.colour = iconColour, .sprite = {iconShape, nullptr}, .raycastTarget = false});
    UiKit::Label(scene, o, "Name", l.name, "", l.nameSize, kText, l.nameAlignment);
    return o;
}

/// A colour: a swatch of it, its name, its price below.
void ColourItem(GameObject& o) {
    // In the 300-unit cell, which runs from -150 to 150, the swatch takes y -13 to 117, the name
    // -67 to -17 and the price -138 to -78, so none of them overlap.
    ItemButton(o,
               {.label = At({215, 60}, {0, -108}),
                .labelSize = 44,
                .labelAlignment = Alignment::MiddleCenter,
                .icon = At({130, 130}, {0, 52}),
                .name = At({215, 50}, {0, -42}),
                .nameSize = 38,
                .nameAlignment = Alignment::MiddleCenter},
               BuiltinShapes::kCircle, glm::vec4(1.0f));
}

/// A row: the icon on the left, the name beside it, the price on the right.
ItemLayout RowLayout(float nameY) {
    // Each rectangle is anchored and pivoted on the same edge, so its x is a margin. In a 980-unit
    // row the icon runs from 40 to 144, the name starts at 176 and the price ends at 980 - 36 =
    // 944.
    return {.label = UiKit::At({1, 0.5f}, {240, 80}, {-36, 0}, {1, 0.5f}),
            .labelSize = 52,
            .labelAlignment = Alignment::MiddleRight,
            .icon = UiKit::At({0, 0.5f}, {104, 104}, {40, 0}, {0, 0.5f}),
            .name = UiKit::At({0, 0.5f}, {560, 64}, {176, nameY}, {0, 0.5f}),
            .nameSize = 46,
            .nameAlignment = Alignment::MiddleLeft};
}

/// An upgrade: a row with the ticks of its levels under the name.
void UpgradeItem(GameObject& o) {
    // Raising the name to 32 puts it at y 0 to 64 and leaves the lower half for the ticks, which
    // take -55 to -21.
    ItemButton(o, RowLayout(32), BuiltinShapes::kCircle, kIcon);
    GameObject& ticks = UiKit::Element(o.scene(), o, "Ticks",
                                       UiKit::At({0, 0.5f}, {560, 34}, {176, -38}, {0, 0.5f}));
    // The holder starts without ticks; they are separate copies built by `Tick`. Each takes 58
    // units plus a gap of 12, so eight need 8 × 58 + 7 × 12 = 548 of the 560 units and a ninth
    // would not fit on the line.
    ticks.AddComponent<GridLayout>(GridLayoutDef{
        .cellSize = {58, 30}, .spacing = {12, 0}, .childAlignment = Alignment::MiddleLeft});
}

// With no ticks below it, the name sits level with the icon and the price.
void GadgetItem(GameObject& o) { ItemButton(o, RowLayout(0), BuiltinShapes::kCircle, kIcon); }

void Tick(GameObject& o) {
    // Like the item templates, this one gives its bare object a rectangle itself; the size comes
    // from the cell of the "Ticks" grid.
    o.AddComponent<RectTransform>();
    o.AddComponent<Image>(ImageDef{.colour = kTick,
                                   .sprite = {BuiltinShapes::kRoundedSquare, nullptr},
                                   .raycastTarget = false});
}

// [SECTION] Store

GameObject& Page(Scene& scene, GameObject& panel, const char* name, glm::vec2 cell,
                 glm::vec2 spacing) {
    GameObject& page = UiKit::Element(scene, panel, name, At(kPageSize, kPageCentre));
    // Rows fill from the top and are centred across, so a page with few items stays under its
    // title.
    page.AddComponent<GridLayout>(GridLayoutDef{
        .cellSize = cell, .spacing = spacing, .childAlignment = Alignment::UpperCenter});
    return page;
}

void BuildStore(Scene& scene, GameObject& canvas, UiManager& ui, const StorePages& stores) {
    // The handlers run long after this function has returned, so they hold a Ref by value and test
    // it before each use instead of capturing the `ui` reference.
    const Ref<UiManager> manager(&ui);
    GameObject& panel = UiKit::Element(scene, canvas, "shopPanel", RectDef::Stretch());
    // The pointer setting is left at its default here, so the sheet takes presses that miss the
    // buttons.
    panel.AddComponent<Image>(ImageDef{.colour = kStoreSheet});

    ui.ShopSelectionText =
        &UiKit::Label(scene, panel, "ShopSelectionText", At({640, 110}, {0, 810}), "Colour", 84);
    LabelledButton(scene, panel, "ShopCloseButton", At({140, 140}, {430, 810}), kArrow, "\u2715",
                   56, [manager] {
                       if (manager) manager->OpenCloseShop(false);
                   });
    // Created without a handler because the handler passes the button itself to the manager, and a
    // Ref to it can be made only once it exists. The other arrows follow the same two steps.
    Button& left = LabelledButton(scene, panel, "ShopLeftArrow", At({180, 130}, {-390, 670}),
                                  kArrow, "\u25C0", 48, nullptr);
    left.AddListener([manager, self = Ref<Button>(&left)] {
        if (manager && self) manager->ShopLeftArrow(*self);
    });
    // The count is fixed text and has to agree with the number of containers handed to the manager
    // below.
    ui.ShopPageText =
        &UiKit::Label(scene, panel, "ShopPageText", At({300, 100}, {0, 670}), "1/3", 56, kDim);
    Button& right = LabelledButton(scene, panel, "ShopRightArrow", At({180, 130}, {390, 670}),
                                   kArrow, "\u25B6", 48, nullptr);
    right.AddListener([manager, self = Ref<Button>(&right)] {
        if (manager && self) manager->ShopRightArrow(*self);
    });

    GameObject& colours = Page(scene, panel, "ShopContainer", kColourCell, {20, 30});
    GameObject& upgrades = Page(scene, panel, "UpgradeContainer", kUpgradeCell, {0, 18});
    GameObject& gadgets = Page(scene, panel, "FunContainer", kGadgetCell, {0, 28});
    // The order matters: colours come first, to match the starting title "Colour" and the count
    // "1/3". A fourth page must be added here and to that text.
    ui.shopContainers = {&colours, &upgrades, &gadgets};

    ui.informationText =
        &UiKit::Label(scene, panel, "informationText", At({960, 140}, {0, -480}), "", 42, kDim);
    // One button serves all three stores. It gets no handler here; each store is given a reference
    // to it below. Its lower edge is at -685, just above the strip kept free for the balance,
    // which begins at -960 + 260 = -700.
    Button& buy = LabelledButton(scene, panel, "BuyButton", At({520, 130}, {0, -620}), kAccent,
                                 "Buy", 62, nullptr);

    stores.colours.ShopContainer = &colours;
    // The stores get functions and not finished objects: running one on a bare object fills it in
    // as an item button, so a change to `ColourItem` reaches the copies made from it afterwards.
    stores.colours.ShopItemTemplate = ColourItem;
    stores.colours.BuyButton = &buy;
    stores.upgrades.UpgradeContainer = &upgrades;
    stores.upgrades.UpgradeItemTemplate = UpgradeItem;
    stores.upgrades.BuyButton = &buy;
    stores.upgrades.Ticks = Tick;
    stores.gadgets.FunContainer = &gadgets;
    stores.gadgets.ShopItemTemplate = GadgetItem;
    stores.gadgets.BuyButton = &buy;

    // The panel starts closed and the manager is given it to open later; the Store button on the
    // start menu asks for that with OpenCloseShop(true).
    panel.SetActive(false);
    ui.shopPanel = &panel;
}

// [SECTION] Customisation menu

constexpr glm::vec2 kCustomCell{150, 190};

/// An item of the customisation menu: its picture (a swatch or the shape) over its name, or
/// over "Locked".
void CustomizeItem(GameObject& o) {
    Scene& scene = o.scene();
    SelectableCard(o);
    UiKit::Label(scene, o, "Label", At({150, 40}, {0, -50}), "", 32, kText);
    GameObject& icon = UiKit::Element(scene, o, "Icon", At({96, 96}, {0, 30}));
    icon.AddComponent<Test>();
    icon.AddComponent<Image>(ImageDef{
        .colour = kIcon, .sprite = {BuiltinShapes::kCircle, nullptr}, .raycastTarget = false});
    // A locked item says how it is won: its price in the store, or its challenge.
    UiKit::Label(scene, o, "Name", At({150, 36}, {0, -82}), "", 32, kGold);
}

void BuildCustomize(Scene& scene, GameObject& canvas, UiManager& ui, CustomizeManager& custom) {
    const Ref<UiManager> manager(&ui);
    // A clear sheet over the whole screen keeps presses off the field, while the ball shows
    // above the card in its new look.
    GameObject& panel = UiKit::Element(scene, canvas, "CustomizePanel", RectDef::Stretch());
    panel.AddComponent<Image>(ImageDef{.colour = {0, 0, 0, 0.12f}});
    // Between the ball, which the pan has moved aside, and the balance at the bottom.
    GameObject& card = UiKit::Element(scene, panel, "CustomizeCard", At({1020, 640}, {0, -378}));
    // The card's usual colour with its alpha forced to 1: the sheet behind is almost clear, so a
    // translucent card would let the field show through the items.
    UiKit::Card(card, {kCard.r, kCard.g, kCard.b, 1.0f});

    ui.CustomSelectionText =
        &UiKit::Label(scene, card, "CustomSelectionText", At({300, 100}, {0, 250}), "Colour", 64);
    Button& left = LabelledButton(scene, card, "CustomizeLeftArrow", At({150, 100}, {-250, 250}),
                                  kArrow, "\u25C0", 44, nullptr);
    left.AddListener([manager, self = Ref<Button>(&left)] {
        if (manager && self) manager->CustomizeLeftArrow(*self);
    });
    Button& right = LabelledButton(scene, card, "CustomizeRightArrow", At({150, 100}, {250, 250}),
                                   kArrow, "\u25B6", 44, nullptr);
    right.AddListener([manager, self = Ref<Button>(&right)] {
        if (manager && self) manager->CustomizeRightArrow(*self);
    });
    LabelledButton(scene, card, "CustomizeCloseButton", At({110, 100}, {440, 250}), kArrow,
                   "\u2715", 48, [manager] {
                       if (manager) manager->OpenCloseCUstom(false);
                   });

    // Both pages share one rectangle on the card. Six columns take 6 × 150 + 5 × 12 = 960 of the
    // 990 units and two rows take 2 × 190 + 16 = 396 of the 420, so a page has room for 12 items.
    const auto page = [&](const char* name) -> GameObject& {
        GameObject& p = UiKit::Element(scene, card, name, At({990, 420}, {0, -60}));
        p.AddComponent<GridLayout>(GridLayoutDef{.cellSize = kCustomCell,
                                                 .spacing = {12, 16},
                                                 .childAlignment = Alignment::UpperCenter});
        return p;
    };
    GameObject& colours = page("CuztomizeContainer");
    GameObject& shapes = page("CuztomizeContainer2");
    // Colours go first here too, to agree with the starting title "Colour".
    ui.customizeContainers = {&colours, &shapes};
    custom.CuztomizeContainer = &colours;
    custom.CuztomizeContainer2 = &shapes;
    // One template serves both pages. Its circle is just the starting picture, which suits a
    // swatch and has to be replaced for a shape.
    custom.CuztomizeItemTemplate = CustomizeItem;

    panel.SetActive(false);
    ui.CustomizePanel = &panel;
}

// [SECTION] Statistics board and erase warning

void BuildStatBoard(Scene& scene, GameObject& canvas, UiManager& ui) {
    const Ref<UiManager> manager(&ui);
    GameObject* card = nullptr;
    GameObject& board = Sheet(scene, canvas, "StatBoard", {900, 760}, {0, 60}, &card);
    // The animator sits on the sheet and not on the card, so the scale takes the card along as its
    // child. The opening fades to the backdrop's own alpha, which leaves the sheet as dark as the
    // other panels at rest.
    auto& animator = board.AddComponent<Animator>();
    // The board grows out of the centre as it opens and folds back into it as it closes.
    animator.AddState({.name = "StatsOpen",
                       .duration = 0.25f,
                       .tweens = {{.property = TweenProperty::Scale,
                                   .from = glm::vec4(0.85f, 0.85f, 1, 0),
                                   .to = glm::vec4(1, 1, 1, 0),
                                   .ease = Ease::Out},
                                  {.property = TweenProperty::Alpha,
                                   .from = glm::vec4(0.0f),
                                   .to = glm::vec4(UiKit::kBackdrop.a)}}});
    // Only end values are given, unlike the opening, which names both ends. The scale goes to zero
    // in x and y, so the opening has to set its own start values when the board is shown again.
    animator.AddState(
        {.name = "StatsClose",
         .duration = 0.3f,
         .tweens = {
             {.property = TweenProperty::Scale, .to = glm::vec4(0, 0, 1, 0), .ease = Ease::In},
             {.property = TweenProperty::Alpha, .to = glm::vec4(0.0f)}}});

    UiKit::Label(scene, *card, "StatsTitle", At({800, 110}, {0, 280}), "Statistics", 76);
    // Returns the text's address so that the manager can rewrite the line later. Lines are 80 tall
    // and placed 100 apart, which leaves 20 units between them.
    const auto line = [&](const char* name, float y, const char* text) {
        return &UiKit::Label(scene, *card, name, At({720, 80}, {0, y}), text, 58, kText,
                             Alignment::MiddleLeft);
    };
    ui.statsBoard_Death = line("statsBoard_Death", 140, "Deaths: 0");
    ui.statsBoard_Orbscollected = line("statsBoard_Orbscollected", 40, "Orbs: 0");
    ui.statsBoard_XpCollected = line("statsBoard_XpCollected", -60, "XP: 0");
    // This press erases nothing; it opens the warning, whose Yes button carries the actual step.
    LabelledButton(scene, *card, "WarningOpenButton", At({380, 120}, {-210, -250}), kDanger,
                   "Erase", 56, [manager] {
                       if (manager) manager->WarningOpenClose(true);
                   });
    LabelledButton(scene, *card, "StatsCloseButton", At({380, 120}, {210, -250}), kAccent, "Close",
                   56, [manager] {
                       if (manager) manager->OpenAndCloseStatBoard(false);
                   });
    ui.StatBoard = &board;
}

void BuildWarning(Scene& scene, GameObject& canvas, UiManager& ui) {
    const Ref<UiManager> manager(&ui);
    GameObject* card = nullptr;
    GameObject& warning = Sheet(scene, canvas, "WarningPanel", {900, 620}, {0, 60}, &card);
    // Left empty here, so whoever opens the warning has to supply the wording as well as the
    // handler for Yes.
    ui.WarningText =
        &UiKit::Label(scene, *card, "WarningText", At({820, 280}, {0, 110}), "", 52, kText);
    // Its erase handler is set each time the warning opens.
    ui.WarningYesButton =
        &LabelledButton(scene, *card, "WarningYesButton", At({380, 120}, {-210, -190}), kDanger,
                        "Yes", 56, nullptr);
    // Backing out needs no set-up, so unlike Yes this button gets its handler here, once.
    LabelledButton(scene, *card, "WarningNoButton", At({380, 120}, {210, -190}), kAccent, "No", 56,
                   [manager] {
                       if (manager) manager->WarningOpenClose(false);
                   });
    ui.WarningPanel = &warning;
}

// [SECTION] Settings

/// A control of the settings panel: its own operation, then the press that lets Apply save.
std::function<void()> Control(Ref<SettingsManager> settings, void (SettingsManager::*operation)()) {
    // Captures the Ref and the member pointer by value, so the returned function stays valid after
    // the build. It is never empty, even for a null operation, so LabelledButton does attach it.
    return [settings, operation] {
        if (!settings) return;
        // A null operation is allowed and goes straight to the press count. Otherwise the
        // operation runs first, so the change is already made when the press is recorded.
        if (operation) (settings.get()->*operation)();
        settings->bottonPressed();
    };
}

/// The name the boards show: a field to type in, what the service said under it.
void BuildNameField(Scene& scene, GameObject& card) {
    UiKit::Label(scene, card, "NameTitle", At({800, 60}, {0, -95}), "Your name on the boards", 44,
                 kDim);
    Button& b = UiKit::ButtonObject(scene, card, "NameField", At({800, 110}, {0, -185}), kItem);
    auto& field = b.gameObject().AddComponent<TextField>();
    field.Label = &UiKit::Label(scene, b.gameObject(), "NameFieldText", RectDef::Stretch(), "", 50);
    field.maxCharacters = 16;
    auto& name = b.gameObject().AddComponent<PlayerNameField>();
    name.Field = &field;
    name.Status = &UiKit::Label(scene, card, "NameStatus", At({840, 60}, {0, -272}),
                                "tap to change it", 36, kDim);
}

void BuildSettings(Scene& scene, GameObject& canvas, UiManager& ui, SettingsManager& settings,
                   LeaderBoardScreen& games) {
    const Ref<SettingsManager> manager(&settings);
    GameObject* card = nullptr;
    GameObject& panel = Sheet(scene, canvas, "SettingsPanel", {900, 1300}, {0, 60}, &card);
    UiKit::Label(scene, *card, "SettingsTitle", At({800, 110}, {0, 570}), "Settings", 76);

    UiKit::Label(scene, *card, "VolumeTitle", At({800, 60}, {0, 465}), "Volume", 44, kDim);
    LabelledButton(scene, *card, "VolumeDownButton", At({140, 120}, {-320, 370}), kArrow, "-", 72,
                   Control(manager, &SettingsManager::VolumeDown));
    LabelledButton(scene, *card, "VolumeUpButton", At({140, 120}, {320, 370}), kArrow, "+", 72,
                   Control(manager, &SettingsManager::VolumeUp));
    // Three bars rising left to right, over dim slots that show the level's full range.
    Ref<GameObject>* rockers[] = {&settings.rocker1, &settings.rocker2, &settings.rocker3};
    for (int i = 0; i < 3; ++i) {
        const glm::vec2 size{110, 50.0f + 30.0f * static_cast<float>(i)};
        const glm::vec2 at{-140.0f + 140.0f * static_cast<float>(i), 330.0f + size.y / 2.0f};
        const std::string n = std::to_string(i + 1);
        UiKit::Element(scene, *card, "rockerSlot" + n, At(size, at))
            .AddComponent<Image>(ImageDef{.colour = kTick,
                                          .sprite = {BuiltinShapes::kRoundedSquare, nullptr},
                                          .raycastTarget = false});
        GameObject& bar = UiKit::Element(scene, *card, "rocker" + n, At(size, at));
        bar.AddComponent<Image>(ImageDef{.colour = kAccent,
                                         .sprite = {BuiltinShapes::kRoundedSquare, nullptr},
                                         .raycastTarget = false});
        *rockers[i] = &bar;
    }

    UiKit::Label(scene, *card, "GraphicsTitle", At({800, 60}, {0, 250}), "Graphics", 44, kDim);
    settings.LowEndButton =
        &LabelledButton(scene, *card, "LowEndButton", At({380, 120}, {-210, 160}), kItem, "Low end",
                        52, Control(manager, &SettingsManager::LowEnd));
    settings.HighEndButton =
        &LabelledButton(scene, *card, "HighEndButton", At({380, 120}, {210, 160}), kItem,
                        "High end", 52, Control(manager, &SettingsManager::HighEnd));

    // Its toggle is the one run-time handler the settings set; the press itself only counts.
    settings.CloseToolTip =
        &LabelledButton(scene, *card, "CloseToolTip", At({800, 120}, {0, 20}), kItem,
                        "Close The Tool Tips", 48, Control(manager, nullptr));

    BuildNameField(scene, *card);

    // The games service's sign-in toggle; its label follows the service's state.
    Button& login = LabelledButton(
        scene, *card, "LoginButton", At({800, 120}, {0, -380}), kItem, "Sign in", 48, [] {
            if (UiManager* u = UiManager::instance.get()) u->PlayMenuSound();
            if (LeaderBoardManager* m = LeaderBoardManager::instance.get()) m->Login();
        });
    games.LoginLabel = login.GetComponentInChildren<Text>(true);

    settings.CloseButton =
        &LabelledButton(scene, *card, "SettingsCloseButton", At({420, 120}, {0, -530}), kAccent,
                        "Done", 56, [manager] {
                            if (manager) manager->Apply();
                        });
    ui.SettingsPanel = &panel;
}

/// Short hints over the start menu's buttons, one per button, shown while the tool tips are on.
/// They belong to the menu row, so they go and come back with it; plain words in the dim
/// colour with no card under them, so they never pass for a second row of buttons.
void BuildToolTips(Scene& scene, GameObject& menu, UiManager& ui) {
    GameObject& tips = UiKit::Element(scene, menu, "ObjectList", At({1000, 100}, {0, 145}));
    struct Tip {
        const char* name;
        float x;
        const char* text;
    };
    const Tip list[] = {{"StoreTip", -404, "spend\nmoney"},
                        {"CustomizeTip", -202, "dress\nthe ball"},
                        {"StatsTip", 0, "all-time\ntotals"},
                        {"SettingsTip", 202, "sound &\ngraphics"},
                        {"LeaderBoardTip", 404, "best\nlevels"}};
    for (const Tip& t : list)
        UiKit::Label(scene, tips, std::string(t.name) + "Text", At({200, 100}, {t.x, 0}), t.text,
                     38, UiKit::kDimText);
    ui.ObjectList = &tips;
}

// [SECTION] Daily run

/// Beside the menu row: today's standing and the button that starts today's run.
void BuildDailyButton(Scene& scene, GameObject& startPanel) {
    GameObject& row = UiKit::Element(scene, startPanel, "DailyRow", At({1000, 100}, {0, 650}));
    auto& standing = row.AddComponent<DailyStanding>();
    standing.Line = &UiKit::Label(scene, row, "DailyStandingText",
                                  UiKit::At({0, 0.5f}, {640, 100}, {0, 0}, {0, 0.5f}), "", 40, kDim,
                                  Alignment::MiddleLeft);
    LabelledButton(scene, row, "DailyButton", UiKit::At({1, 0.5f}, {300, 100}, {0, 0}, {1, 0.5f}),
                   kAccent, "Daily", 50, [] {
                       if (UiManager* u = UiManager::instance.get()) u->PlayMenuSound();
                       DailyRun::Request(DailyRun::Today());
                       SceneManager::Current().LoadScene(0);
                   });
}

/// A daily run's start screen has no menus (nothing may be bought or worn mid-run): it says
/// which run this is in their place.
void BuildDailyTitle(Scene& scene, GameObject& startPanel) {
    GameObject& title = UiKit::Element(scene, startPanel, "DailyTitle", At({1000, 200}, {0, -560}));
    UiKit::Label(scene, title, "DailyTitleText", At({1000, 90}, {0, 45}),
                 "Daily run  ·  " + DailyRun::date(), 64, kGold);
    UiKit::Label(scene, title, "DailyRulesText", At({1000, 70}, {0, -40}),
                 "no upgrades, no gadgets: the same field for everyone today", 38, kDim);
}

}  // namespace

void MenuBuilder::BuildStartMenu(Scene& scene, GameObject& startPanel, UiManager& ui) {
    if (DailyRun::active()) {
        BuildDailyTitle(scene, startPanel);
        return;
    }
    BuildDailyButton(scene, startPanel);
    const Ref<UiManager> manager(&ui);
    const GameShapes& shapes = GameShapes::Get();
    GameObject& menu =
        UiKit::Element(scene, startPanel, "MainStartObject", At({1000, 170}, {0, -600}));
    MenuButton(scene, menu, "StoreButton", -404, shapes.Diamond, "Store", [manager] {
        if (manager) manager->OpenCloseShop(true);
    });
    MenuButton(scene, menu, "CustomizeButton", -202, shapes.Heart, "Style", [manager] {
        if (manager) manager->OpenCloseCUstom(true);
    });
    MenuButton(scene, menu, "StatsButton", 0, shapes.Hexagon, "Stats", [manager] {
        if (manager) manager->OpenAndCloseStatBoard(true);
    });
    MenuButton(scene, menu, "SettingsButton", 202, shapes.Ring, "Settings", [manager] {
        if (manager) manager->SettingsOpenClose(true);
    });
    MenuButton(scene, menu, "LeaderBoardButton", 404, shapes.Star, "Ranks", [manager] {
        if (manager) manager->ShowLeaderBoard();
    });
    ui.MainStartObject = &menu;
    BuildToolTips(scene, menu, ui);

    // Between the tagline and the ball: the challenge card, drawn later, covers the menu's side.
    GameObject& notice = UiKit::Element(scene, startPanel, "RanksNotice", At({900, 110}, {0, 150}));
    notice.AddComponent<Image>(ImageDef{.colour = {0.10f, 0.12f, 0.26f, 0.96f},
                                        .sprite = {BuiltinShapes::kRoundedSquare, nullptr},
                                        .raycastTarget = false});
    UiKit::Label(scene, notice, "RanksNoticeText", RectDef::Stretch(),
                 "Sign in from Settings to see the ranks", 42, UiKit::kGold);
    notice.SetActive(false);
    ui.RanksNotice = &notice;
}

void MenuBuilder::BuildPanels(Scene& scene, GameObject& canvas, UiManager& ui,
                              const StorePages& stores, SettingsManager& settings,
                              LeaderBoardScreen& games, CustomizeManager& custom) {
    // The panels are siblings under the canvas and later ones draw over earlier ones, so this call
    // order is also their stacking order.
    BuildStore(scene, canvas, ui, stores);
    BuildCustomize(scene, canvas, ui, custom);
    BuildStatBoard(scene, canvas, ui);
    // Over the board it is opened from.
    BuildWarning(scene, canvas, ui);
    BuildSettings(scene, canvas, ui, settings, games);
}
