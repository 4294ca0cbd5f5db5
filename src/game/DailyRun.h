// Today's run, the same for every player: the random source seeded from the UTC date, and a
// loadout with no upgrade and no gadget, played without touching what the player bought. A
// press on "Daily" asks for it; the next scene load is that run, and the load after it is an
// ordinary one again. Class-wide, like the other values that outlive a scene.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class MaskedStore;

class DailyRun {
  public:
    DailyRun() = delete;

    /// The UTC day holding `unixSeconds`, as "YYYY-MM-DD".
    static std::string Date(int64_t unixSeconds);
    /// Today's UTC day by the system clock.
    static std::string Today();
    /// The board of a day's runs: "daily-YYYY-MM-DD".
    static std::string BoardId(std::string_view date);
    /// The random source's seed for a day's run.
    static uint64_t Seed(std::string_view date);

    /// The next scene load is the run of `date` (a "YYYY-MM-DD").
    static void Request(std::string date);
    /// From the scene's builder, before anything is built: takes the request. For a daily run,
    /// seeds the engine's random source and, for as long as the scene lives, hides `purchases`
    /// (the saved keys of what the store sold) from the game behind a memory copy; an ordinary
    /// load shows the save as it is again.
    static void BeginScene(const std::vector<std::string>& purchases);

    /// Whether the scene is a daily run, and its day ("" when it is not).
    static bool active() { return !date_.empty(); }
    static const std::string& date() { return date_; }
    /// The player's best level of `date`'s run as saved, 0 when none is.
    static int SavedBest(std::string_view date);

    /// Tests: no run asked for, the save as it is.
    static void Reset();

  private:
    static void Unmask();

    static std::string requested_;
    static std::string date_;
    static std::unique_ptr<MaskedStore> mask_;
};
