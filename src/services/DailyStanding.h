// The start menu's line about today's run: the best level saved for today, and the player's
// rank on today's board once the games service has told it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scene/Component.h"

class Text;

class DailyStanding : public Component {
  public:
    // Set with the scene.
    Ref<Text> Line;

    /// Shows the saved best of today.
    void Start() override;
    /// Once signed in, asks today's board for the player's rank (once).
    void Update() override;

    /// The line for a best `level` (0: none yet) and a `rank` (0: not known).
    static std::string Describe(int level, int64_t rank);

  private:
    void Show(int64_t rank);

    int best_ = 0;
    bool asked_ = false;
};
