// A board's name and when it takes scores: "alltime" always; "daily-YYYY-MM-DD" during that UTC
// day only, and readable for ever after.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class Board {
  public:
    /// The board a name names, or nothing when no board can have that name.
    static std::optional<Board> Parse(std::string_view name);
    /// The daily board of the UTC day holding `atMs` (Unix milliseconds).
    static Board DailyAt(int64_t atMs);

    const std::string& name() const { return name_; }
    bool daily() const { return daily_; }
    /// Whether the board exists yet at `atMs` (a daily board from its day's start).
    bool OpenedBy(int64_t atMs) const { return !daily_ || atMs >= startMs_; }
    /// Whether it takes scores at `atMs`: a daily board closes at 24:00 UTC of its day.
    bool TakesScoresAt(int64_t atMs) const { return OpenedBy(atMs) && (!daily_ || atMs < endMs_); }

  private:
    std::string name_;
    bool daily_ = false;
    int64_t startMs_ = 0, endMs_ = 0;
};

}  // namespace server
