// The game's one UI component: the heads-up texts, the aiming hint, the start screen closing
// when the run begins, and the game-over board.
#pragma once

#include <string>

#include "platform/scene/Component.h"

class Animator;
class Image;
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
    Ref<GameObject> GameStartPanel;
    Ref<Text> CurrencyText;
    Ref<GameObject> Gameinfo;
    Ref<GameObject> Fader;
    Ref<GameObject> Pointer;
    Ref<Text> challenge_Value;
    Ref<Text> challenge_Name;
    Ref<GameObject> ChallengeContainer;
    Ref<GameObject> ChallengeTick;
    Ref<GameObject> ChallengePanel;
    Ref<GameObject> NoMoreChallengesContainer;
    int ChallengeInt_Value_gameover = 0;
    std::string Challenge_String_gameover;

    void Awake() override;
    void Start() override;

    /// Plays "Menu" on the audio manager.
    void PlayMenuSound();
    /// The saved balance, as "$12.50".
    void UpdateCurrency();
    /// "X" and the launches left; called every frame.
    void LaunchTextUpdate(int Amount);
    /// "Level: " and the level, without decimals for a whole value.
    void LevelUp(float XP);
    /// Shows the aiming hint when true, hides it when false.
    void PointerONorOff(bool OffOn);
    /// Closes the start screen: its animations now, the panel `Time` seconds later.
    void CSM(float Time);
    Routine CloseStartMenu(float time);
    /// Fills and opens the game-over board.
    void Gameover();

private:
    static void Play(GameObject* object, const char* state);
    int shownLaunches_ = -1;  // the HUD text is rebuilt only when the stock changes
};
