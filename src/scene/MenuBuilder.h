// Builds the menus of the start screen: the row of menu buttons, the store with its three
// pages and the item buttons they spawn, the customisation menu with its two pages, the
// statistics board, the erase warning and the settings panel; hands every piece to the UI
// manager, the stores and the customisation.
#pragma once

class CustomizeManager;
class GameObject;
class LeaderBoardScreen;
class MoreFunItemManager;
class Scene;
class SettingsManager;
class Shop;
class UiManager;
class UpgradeManager;

/// The three stores whose pages the store panel shows.
struct StorePages {
    Shop& colours;
    UpgradeManager& upgrades;
    MoreFunItemManager& gadgets;
};

class MenuBuilder {
  public:
    MenuBuilder() = delete;
    /// The menu buttons (`ui.MainStartObject`) and the tool tips over them (`ui.ObjectList`)
    /// under the start panel, so they leave with it.
    static void BuildStartMenu(Scene& scene, GameObject& startPanel, UiManager& ui);
    /// The store, the customisation menu, the statistics board, the erase warning and the
    /// settings panel under `canvas` (1080 × 1920 reference), all inactive; each a full sheet
    /// that keeps presses off the field. Sets the matching fields of `ui`, of the stores
    /// (containers, item templates, the shared Buy button, the tick mark) and of `custom` (its
    /// pages and item button); scene object names are the field names.
    /// The settings panel's bars and buttons go to `settings`, the label of its games-service
    /// sign-in toggle to `games`.
    static void BuildPanels(Scene& scene, GameObject& canvas, UiManager& ui,
                            const StorePages& stores, SettingsManager& settings,
                            LeaderBoardScreen& games, CustomizeManager& custom);
};
