// The board's big moment: the level reached as a hero number, the money counting up into its
// card, a burst of confetti with a fanfare for a real new best, and a second fanfare when the
// rewarded video's money lands. Looks and sounds only: the board's texts, its reveal and its
// payout stay the UI manager's; it tells this component when each group lands.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/scene/Component.h"

class Image;
class MoneyRoll;
class RectTransform;
class Text;

class BoardMoment : public Component {
  public:
    /// Seconds the new-best ribbon pops and the confetti falls; the money card's glow when a
    /// reward lands. Scaled time, as the board's reveal counts.
    static constexpr float kRibbonTime = 0.5f;
    static constexpr float kConfettiTime = 1.6f;
    static constexpr float kGlowTime = 0.7f;

    /// Set with the scene: the hero number, the ribbon and the confetti (each a small image
    /// under one parent), the level card the confetti leaves from, the two money lines that count,
    /// and the money card.
    Ref<Text> HeroLevel;
    Ref<GameObject> NewBestRibbon;
    Ref<GameObject> Confetti;
    std::vector<Ref<Image>> ConfettiPieces;
    Ref<RectTransform> LevelCard;
    Ref<MoneyRoll> EarnedRoll;
    Ref<MoneyRoll> TotalRoll;
    Ref<Image> MoneyCard;

    /// A new best worth a celebration: above the earlier best, and more than the level every
    /// first run reaches without trying.
    static bool IsRealNewBest(int best, int level) { return best < level && level > 1; }

    /// The board opens on a run that reached `level`; `celebrate` when it is a real new best.
    void Open(int level, bool celebrate);
    /// The level card has landed: the celebration, if this board has one.
    void LevelLanded();
    /// The money card has come in: the run's money counts up and the balance with it.
    void MoneyLanded(float earned, float balance);
    /// The rewarded video has paid: the money counts on from what it showed, with a fanfare.
    void RewardLanded(float earnedBefore, float earnedAfter, float balance);

    /// True once this board's celebration has started.
    bool celebrated() const { return celebrated_; }

    void Update() override;

  private:
    void Place(float t);

    bool celebrate_ = false;
    bool celebrated_ = false;
    float age_ = -1.0f;      // since the celebration began
    float glowAge_ = -1.0f;  // since a reward landed
    glm::vec4 cardRest_{0.0f};
};
