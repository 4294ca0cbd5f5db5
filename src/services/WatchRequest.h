// A board entry's recording the player asked to watch. The game hands the replay file's bytes
// over here; the program, when it can play one (the native window), ends the session, plays the
// run in the window and starts the menu again. Class-wide: it outlives the session that asked.
#pragma once

#include <string>
#include <utility>

class WatchRequest {
  public:
    WatchRequest() = delete;

    /// Set by a program that serves requests; the board offers "Watch" only then.
    static inline bool supported = false;

    static void Ask(std::string replay) {
        replay_ = std::move(replay);
        pending_ = true;
    }
    static bool pending() { return pending_; }
    /// The bytes asked for; nothing is pending after.
    static std::string Take() {
        pending_ = false;
        return std::exchange(replay_, {});
    }

  private:
    static inline std::string replay_;
    static inline bool pending_ = false;
};
