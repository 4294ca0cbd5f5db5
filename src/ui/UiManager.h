// The game's one UI component: the heads-up texts, the aiming hint, the start screen closing
// when the run begins, the challenge display, the game-over board and the way back into a run;
// and the menus: the store's pages, the statistics board, the erase warning, the settings
// panel, and the R key that wipes the save.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "platform/scene/Component.h"

class BoardMoment;
class Button;
class Image;
class MenuPager;
class MoneyRoll;
class WearItOffer;
class Text;

class UiManager : public Component {
  public:
    static Ref<UiManager> instance;

    // Set with the scene.
    Ref<Text> LaunchText;
    Ref<Text> LevelText;
    Ref<Text> ScoreText;
    Ref<Text> HighScoreText;
    Ref<GameObject> GameoverPanel;
    Ref<Text> stats_Death;
    Ref<Text> stats_Orbscollected;
    Ref<Text> stats_XpCollected;
    Ref<Text> MoneyEarnedAmount;
    Ref<Text> CurrentMoneyAmount;
    Ref<Text> CurrentAmount;
    Ref<GameObject> RewardObject;
    Ref<Text> RewardAmount;
    Ref<Text> challenge_Value_Gameover;
    Ref<Text> challenge_Name_Gameover;
    Ref<Image> ChallengeBar_Gameover;
    Ref<GameObject> Statsholder;
    Ref<GameObject> LevelHolder;
    Ref<GameObject> MoneyHolder;
    Ref<GameObject> ChallengeHolder;
    Ref<GameObject> StatBoard;
    Ref<Text> statsBoard_Death;
    Ref<Text> statsBoard_Orbscollected;
    Ref<Text> statsBoard_XpCollected;
    Ref<GameObject> WarningPanel;
    Ref<Text> WarningText;
    Ref<Button> WarningYesButton;
    Ref<GameObject> GameStartPanel;
    Ref<Text> CurrencyText;
    Ref<GameObject> MainStartObject;
    Ref<GameObject> Gameinfo;
    /// Counts the shown balance down after a purchase.
    Ref<MoneyRoll> CurrencyRoll;
    /// "Wear it" for a colour just bought.
    Ref<WearItOffer> WearOffer;
    Ref<GameObject> CustomizePanel;
    /// The customisation menu's pages: 0 colours, 1 shapes.
    std::array<Ref<GameObject>, 2> customizeContainers;
    Ref<Text> CustomSelectionText;
    /// True while the colours page is the customisation menu's current page.
    bool IsColoursOpen = false;
    Ref<GameObject> shopPanel;
    Ref<Text> ShopSelectionText;
    /// The current page of the store or of the customisation menu, whichever is open, from 0;
    /// back to 0 whenever either closes.
    int SearchIndex = 0;
    Ref<Text> ShopPageText;
    /// The store's pages: 0 colours, 1 upgrades, 2 gadgets.
    std::array<Ref<GameObject>, 3> shopContainers;
    Ref<Text> informationText;
    Ref<GameObject> SettingsPanel;
    /// The tool tips: short hints over the start screen's buttons, shown and hidden by the
    /// settings.
    Ref<GameObject> ObjectList;
    Ref<GameObject> Fader;
    /// Says why Ranks shows nothing while the player is signed out; hidden otherwise.
    Ref<GameObject> RanksNotice;
    Ref<GameObject> Pointer;
    Ref<Text> challenge_Value;
    Ref<Text> challenge_Name;
    Ref<GameObject> ChallengeContainer;
    Ref<GameObject> ChallengeTick;
    Ref<GameObject> ChallengePanel;
    Ref<GameObject> NoMoreChallengesContainer;
    /// True while the colours page is the store's current page.
    bool IsShopOpen = false;
    int ChallengeInt_Value_gameover = 0;
    std::string Challenge_String_gameover;

    void Awake() override;
    void Start() override;
    /// Escape (a phone's Back): the topmost panel closes. R on a keyboard: deletes every saved
    /// key and loads the scene again.
    void Update() override;
    /// Closes the topmost open panel as its own close button does: the leaderboard, the
    /// settings (keeping a change), the erase warning, the statistics board, the
    /// customisation menu, the store. False when none is open (the start screen, a run, the
    /// board) or an advertisement shows.
    bool CloseTopmostPanel();

    /// Plays "Menu" on the audio manager.
    void PlayMenuSound();
    /// The saved balance, as "$12.50".
    void UpdateCurrency();
    /// After a purchase: the balance shown counts down from `from` to the saved balance.
    void CountBalance(float from);
    /// Offers to dress the ball in the colour `name` just bought.
    void OfferToWear(std::string_view name, glm::vec4 colour);
    /// "X" and the launches left; called every frame.
    void LaunchTextUpdate(int Amount);
    /// "Level: " and the level, without decimals for a whole value.
    void LevelUp(float XP);
    /// Shows the aiming hint when true, hides it when false.
    void PointerONorOff(bool OffOn);
    /// Closes the start screen: its animations now, the panel `Time` seconds later.
    void CSM(float Time);
    Routine CloseStartMenu(float time);

    /// Shows the current challenge ("name", "progress / target") and keeps name and target
    /// for the board.
    void ChallengeUpdate(std::string_view Challenge, std::string_view Value, int Value2);
    /// The challenge reveal: the panel closes, shows the tick, and reopens on the challenge,
    /// 3.8 s in all. The caller starts the returned routine.
    Routine ChallengeAnimtion();
    /// Every challenge is done: the display gives way to its "no more" message.
    void NoMoreChallenges();
    /// Sets the board's challenge bar to `amount` (0 empty, 1 full).
    void ReturnChallengeBarAmount(float amount);

    /// Fills and opens the game-over board, then reveals it step by step (0.3 s apart).
    void Gameover();
    /// The board's challenge line and bar: saved progress over the target, capped at the
    /// target. With no target (0: no challenge reported) the texts read "0 / 0" under an empty
    /// name over an empty bar, and every line of `ChallengeHolder` is hidden.
    void GameoverChallengeUpdate();
    /// The three statistics lines, from the totals since the app started.
    void Stats();
    void Stats_Death();
    void Stats_Orbs();
    void Stats_Xp();
    /// The level reached against the saved best, which the game over has not yet updated.
    void ScoreUpdate();
    /// The run's money, the saved balance, and their sum. Called again after a finished
    /// rewarded video.
    void MoneyUpdate();
    /// The board's timed reveal: a group every `Duration` seconds, then the reward offer when
    /// "Reward" is not 0 (a zero "Reward" is deleted, so the next run draws again).
    Routine GameOverBoard(float Duration);
    /// The rewarded video's `reward` has been added to the run's money: the board's money
    /// counts on to it, with a fanfare.
    void RewardLanded(float reward);
    /// The reward offer's button, passing itself: asks for the rewarded video and disables
    /// the button, so the offer is taken once per board.
    void RewardButton(Button& b);
    /// The board's continue button: pays the run's money in, closes the board and reloads the
    /// scene about 0.5 s later. Only the first press counts.
    void CloseGameOverPanel();
    Routine GameEndTransition();
    /// Fades out and reloads the scene (after a gadget purchase).
    void ResetGame();
    /// Fires the fader, then reloads scene 0 0.1 s later.
    Routine Reset();

    // The menus.

    /// Shows or hides the start menu's buttons.
    void OpenCloseMainStart(bool OPCL);
    /// Shows or hides the settings panel, with the menu sound.
    void SettingsOpenClose(bool OPCL);
    /// The menu sound, then the leaderboard screen if the player is signed in; signed out, a
    /// notice says how to sign in, for a few seconds.
    void ShowLeaderBoard();
    /// The stores' information line, in its quiet look.
    void Shop_Information(std::string_view info);
    /// The same line as a refusal, large and warm, to read at arm's length.
    void Shop_Refusal(std::string_view info);
    static constexpr glm::vec4 kInformationColour{0.62f, 0.68f, 0.85f, 1.0f};
    static constexpr float kInformationSize = 42.0f;
    static constexpr glm::vec4 kRefusalColour{1.0f, 0.42f, 0.36f, 1.0f};
    static constexpr float kRefusalSize = 60.0f;
    /// Opens the store on page SearchIndex (the colours after any close), or closes it: back to
    /// the first page, the launch stock and burst bound applied, the page left emptied.
    void OpenCloseShop(bool OPCL);
    /// Shows store page SearchIndex: its indicator and title, its list filled, the others'
    /// emptied.
    void ShopCon();
    /// Page back or forward; the pages do not wrap. The sound plays either way.
    void ShopLeftArrow(Button& ThisButton);
    void ShopRightArrow(Button& ThisButton);
    /// Opens the customisation menu: the start menu hides, the camera pans and the panel
    /// shows 1 s later on the colours page. Closing hides the panel, pans back and shows the
    /// start menu 1 s later.
    void OpenCloseCUstom(bool OPCL);
    Routine customMenuAnimationOpen();
    Routine customMenuAnimationClose();
    /// Shows the customisation panel on page SearchIndex, or hides it and empties its list.
    void OpenCloseCustomizeMenu(bool OPCL);
    /// Shows customisation page SearchIndex: its title, its list filled, the other emptied.
    void CustomizeCon();
    /// Page back or forward; the pages do not wrap. The sound plays either way.
    void CustomizeLeftArrow(Button& ThisButton);
    void CustomizeRightArrow(Button& ThisButton);
    /// Opens the statistics board filled with the saved totals, or closes it with its closing
    /// animation (the board goes 1 s later).
    void OpenAndCloseStatBoard(bool OPCL);
    void stateBoardUpdate();
    Routine DeactiveStatmenu();
    /// Opens the erase warning (its Yes button erases the statistics, once per press) or
    /// closes it.
    void WarningOpenClose(bool OPCL);
    /// Deletes the saved statistics totals, nothing else, and closes both panels at once.
    void EraseData();
    void CloseALLPanels();

  private:
    static void Play(GameObject* object, const char* state);
    static void SetActive(GameObject* object, bool active);
    static void SetText(Text* text, std::string_view value);
    /// The camera rig, whose animation player pans the view: the object of the CameraShake.
    GameObject* CameraRig();
    Routine HideRanksNotice();
    /// The board's looks and sounds for its big moments, on the board.
    BoardMoment* Moment();
    /// The store's pages (0 colours, 1 upgrades, 2 gadgets) and the customisation menu's
    /// (0 colours, 1 shapes), over their containers.
    MenuPager ShopPager() const;
    MenuPager CustomizePager() const;
    /// An arrow press: the menu sound, then page `step` on, shown by `show`, unless that
    /// would leave the pages.
    void TurnPage(const MenuPager& pager, int step, void (UiManager::*show)());

    int shownLaunches_ = -1;  // the HUD text is rebuilt only when the stock changes
    RoutineId boardReveal_ = 0;
    RoutineId ranksNotice_ = 0;
    bool leavingBoard_ = false;
};
