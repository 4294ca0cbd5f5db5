// The challenge ladder: the current challenge on the start screen (title, progress over the
// target, the bar and the shape it unlocks), and at game over the check that pays the prize,
// unlocks the shape and moves up one rung. Progress lives in the save under "Challenge" and
// "Challenge_Progression"; the game manager adds each run's orbs to it.
#pragma once

#include <vector>

#include "economy/Challenge.h"
#include "platform/scene/Component.h"

class Image;

class ChallengeManager : public Component {
  public:
    explicit ChallengeManager(std::vector<Challenge> items = {})
        : challengeItems(std::move(items)) {}

    /// Set with the scene: the start screen's progress bar and the prize's picture.
    Ref<Image> ChallengeBar;
    /// Orbs counted toward the current challenge, as last loaded.
    int Progression = 0;
    Ref<Image> UnlockIcon;

    /// Shows the saved challenge; plays the reveal when it has no progress yet.
    void Start() override;

    /// At game over, after the run's orbs were added: completes the current challenge when its
    /// target is reached. The screen shows the change at the next scene load.
    void UpdateChallenge();
    /// Shows ladder rung `challengenum` and saves it as current; the ladder's length (or
    /// beyond it, a save from a longer ladder) shows the exhausted ladder instead.
    void CallChallenge(int challengenum);
    /// Unlocks the current challenge's shape and makes the next one current, with no progress.
    void CompleteChallenge();
    /// Every challenge is done: the display says so.
    void NoMoreChallenges();
    /// The start screen's bar, 0 empty to 1 full.
    void ReturnChallengeBarAmount(float amount);

    bool noMoreChallenge() const { return NoMoreChallenge; }
    const std::vector<Challenge>& items() const { return challengeItems; }

  private:
    /// The saved index, never read past the ladder's end.
    int SavedIndex() const;

    std::vector<Challenge> challengeItems;
    bool NoMoreChallenge = false;
};
