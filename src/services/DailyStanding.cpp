/*
 * Shows today's saved best at once and adds the rank later: Start writes the line without one,
 * Update waits for the sign-in and asks the board, and the reply rewrites the line.
 */
#include "services/DailyStanding.h"

#include <fmt/format.h>

#include "game/DailyRun.h"
#include "platform/services/GamesClient.h"
#include "platform/ui/Text.h"

std::string DailyStanding::Describe(int level, int64_t rank) {
    if (level <= 0) return "Today's run: not played yet";
    if (rank <= 0) return fmt::format("Today's best: level {}", level);
    return fmt::format("Today's best: level {}  ·  rank {}", level, rank);
}

void DailyStanding::Start() {
    best_ = DailyRun::SavedBest(DailyRun::Today());
    Show(0);
}

void DailyStanding::Update() {
    // Without a saved best there is no rank to ask for.
    if (asked_ || best_ <= 0) return;
    GamesClient& client = GamesClient::Current();
    if (!client.IsAuthenticated()) return;
    // Set before the reply arrives, so a failed request is not repeated and the line stays without
    // a rank.
    asked_ = true;
    client.LoadBoard(
        DailyRun::BoardId(DailyRun::Today()), 0, 0,
        [self = Ref<DailyStanding>(this)](bool success, const BoardPage& page, const std::string&) {
            if (!self || !success) return;
            for (const BoardRow& row : page.around)
                if (row.self) self->Show(row.rank);
        });
}

void DailyStanding::Show(int64_t rank) {
    if (Text* line = Line.get()) line->SetText(Describe(best_, rank));
}
