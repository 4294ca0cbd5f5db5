/*
 * Drives LocalGamesClient the way a game does: name a player, report scores, ask for a board or a
 * replay, then call Tick() so the waiting handlers run. Handlers write into locals captured by
 * reference, which the checks read after the tick. The last test needs no tick, because names go
 * to the keepName callback directly.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/services/LocalGamesClient.h"

namespace {

// Flattens rows to text so a whole board compares in one check: rank 2, Ada, level 45 with self
// set becomes "2 Ada 45<".
std::vector<std::string> Rows(const std::vector<BoardRow>& rows) {
    std::vector<std::string> out;
    for (const BoardRow& row : rows)
        out.push_back(std::to_string(row.rank) + " " + row.name + " " + std::to_string(row.level) +
                      (row.self ? "<" : ""));
    return out;
}

}  // namespace

TEST(LocalGamesClient, ABoardIsTheDeviceTableWithThePlayerAndTheNeighboursAroundTheirBest) {
    // The fixed clock lets fetchedAt be compared exactly below.
    LocalGamesClient client({.player = "Di", .now = [] { return int64_t{1800000000}; }});
    client.Initialize({});
    // The device keeps every name it played under; the others' rows are its earlier players'.
    for (auto [player, level] : {std::pair{"Bo", 50}, {"Cy", 30}, {"Ada", 40}, {"Ada", 20}}) {
        // Scores go to the name set at that moment. Ada comes last, so she is the current player
        // when the board loads.
        client.SetPlayerName(player, {});
        client.ReportScore(level, "Highest", {});
    }
    // A run reports its level as a score does.
    client.ReportRun(45, "Highest", "recording", {});
    std::optional<BoardPage> page;
    // Sorted, the levels are 50, 45, 40, 30, 20. The 2 cuts top to two rows; the 1 takes one
    // neighbour each side of Ada's best, rank 2, so around holds ranks 1 to 3.
    client.LoadBoard("Highest", 2, 1, [&](bool ok, const BoardPage& p, const std::string&) {
        if (ok) page = p;
    });
    EXPECT_FALSE(page) << "a handler never runs inside the call that asked";
    client.Tick();
    ASSERT_TRUE(page);
    EXPECT_EQ(Rows(page->top), (std::vector<std::string>{"1 Bo 50", "2 Ada 45<"}));
    EXPECT_EQ(Rows(page->around), (std::vector<std::string>{"1 Bo 50", "2 Ada 45<", "3 Ada 40<"}));
    EXPECT_FALSE(page->stale);
    EXPECT_EQ(page->fetchedAt, 1800000000);

    client.SetPlayerName("Zed", {});
    // This handler stores the page whatever ok says, replacing the earlier one, whose around rows
    // would fail the check.
    client.LoadBoard("Highest", 10, 0,
                     [&](bool, const BoardPage& p, const std::string&) { page = p; });
    client.Tick();
    EXPECT_TRUE(page->around.empty()) << "the new name has no score yet";
}

TEST(LocalGamesClient, ANameNeedsAVisibleCharacterAndRecordingsAreNotKept) {
    LocalGamesClient client({.player = "Ada"});
    client.Initialize({});
    std::vector<std::string> answers;
    for (const char* name : {"   ", "", "  Zed  "})
        client.SetPlayerName(name, [&](bool ok, const std::string& reason) {
            answers.push_back(ok ? "ok" : reason);
        });
    client.LoadReplay("Highest", "Ada", [&](bool ok, const std::string&, const std::string& why) {
        answers.push_back(ok ? "ok" : why);
    });
    client.Tick();
    // Answers come in the order of the requests.
    EXPECT_EQ(answers,
              (std::vector<std::string>{"a name needs at least one visible character",
                                        "a name needs at least one visible character", "ok",
                                        "runs are kept as recordings only on the games server"}));
    EXPECT_EQ(client.PlayerName(), "Zed");
}

TEST(LocalGamesClient, ANewPlayerIsPlayerAndFourDigitsKeptAtOnceAndTheirOwnNameIsKeptToo) {
    std::vector<std::string> kept;
    const auto keep = [&kept](const std::string& name) { kept.push_back(name); };
    LocalGamesClient fresh({.keepName = keep});
    const std::string made = fresh.PlayerName();
    // Six letters and four digits make 10.
    ASSERT_EQ(made.size(), 10u) << made;
    EXPECT_EQ(made.substr(0, 6), "Player");
    EXPECT_EQ(made.find_first_not_of("0123456789", 6), std::string::npos) << made;
    EXPECT_EQ(kept, std::vector<std::string>{made}) << "the next start is the same player";

    fresh.SetPlayerName("  Zed ", nullptr);
    fresh.SetPlayerName(" ", nullptr);
    EXPECT_EQ(kept, (std::vector<std::string>{made, "Zed"})) << "a refused name is not kept";

    // The next start, with the name the save kept.
    kept.clear();
    LocalGamesClient again({.player = "Zed", .keepName = keep});
    EXPECT_EQ(again.PlayerName(), "Zed");
    // A name passed in at construction is not handed back to keepName.
    EXPECT_TRUE(kept.empty());
}
