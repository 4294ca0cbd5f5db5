// The life of one run: applies the saved upgrades, picks the music, switches from the start
// screen into play, turns a full experience bar into a level-up, and runs the game over.
#pragma once

#include "platform/scene/Component.h"

class Ads;
class BallController;
class FollowCamera;

class GameManager : public Component {
  public:
    static Ref<GameManager> instance;

    int deaths = 0;
    /// Orbs the ball hit in this run.
    int orbs = 0;
    /// The bar's fill at death, in hundredths.
    float TotalXp = 0.0f;
    /// Money earned in this run, paid into the balance when the board closes.
    float MoneyMutiplyer = 0.0f;
    bool GameStart = false;
    int LevelCount = 1;
    bool isGameStarted = false;
    /// The object that carries the follow camera.
    Ref<GameObject> cv;
    /// The scene object named "Ball".
    Ref<GameObject> ball;
    bool isGameover = false;
    /// The first live advertising front, found when the game manager is created.
    Ref<Ads> ad;

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Launch stock from "Drag", burst bound from "Xp Amount".
    void Upgrade();
    /// Hands the rewarded video to the advertising front; nothing without one.
    void PlayRewardAd();
    /// The game-over sequence; once per run, from the ball's death.
    void Gameover();
    /// Pays the run's money into the balance when at least one orb was hit.
    void AddMoney();
    /// Saves a new best level; a beaten best goes to the leaderboard. A daily run keeps the
    /// day's best instead, and reports each new one to the day's board.
    void SaveLevelCount();

  private:
    void SaveDailyBest();

    Ref<BallController> ballController_;
    Ref<FollowCamera> followCamera_;
};
