// The leaderboard identifiers of the games service. Set at start-up from the service settings.
#pragma once

#include <string>

class LeaderBoard {
  public:
    LeaderBoard() = delete;

    /// The leaderboard of the highest level reached.
    static inline std::string leaderboard_highest_level = "CgkIorbflingEAIQAQ";
};
