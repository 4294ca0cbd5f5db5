/*
 * Mirrors the local games client onto the scene. Awake looks the client up once; Update then
 * compares its open flag and sign-in state with what is shown and touches the panel or label only
 * on a difference. Close changes only the client, and the next Update hides the panel.
 */
#include "services/LeaderBoardScreen.h"

#include <fmt/format.h>

#include <ctime>

#include "platform/services/LocalGamesClient.h"
#include "platform/ui/Text.h"
#include "services/LeaderBoard.h"

namespace {

// Gives the day in the device's time zone: 1709640000 is "05 Mar 2024" in UTC.
std::string Date(int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d %b %Y", &local);
    return text;
}

}  // namespace

void LeaderBoardScreen::Awake() {
    client_ = dynamic_cast<LocalGamesClient*>(&GamesClient::Current());
}

void LeaderBoardScreen::Update() {
    if (!client_) return;
    GameObject* panel = Panel.get();
    if (panel && client_->screenOpen() != panel->activeSelf()) {
        // Filled before the panel is activated, so it never appears with the rows of its last
        // opening.
        if (client_->screenOpen()) Fill();
        panel->SetActive(client_->screenOpen());
    }
    const int signedIn = client_->IsAuthenticated() ? 1 : 0;
    if (signedIn != signedIn_) {
        signedIn_ = signedIn;
        if (Text* label = LoginLabel.get())
            label->SetText(signedIn ? "Sign out of the leaderboard" : "Sign in to the leaderboard");
    }
}

void LeaderBoardScreen::Fill() {
    // Read when the screen opens: a query of a few rows, never per frame.
    const std::vector<ScoreRow> top = client_->Top(LeaderBoard::leaderboard_highest_level, kRows);
    // Rows beyond the results are blanked: with three scores, rows 4 to 10 lose any earlier text.
    for (size_t i = 0; i < Rows.size(); ++i) {
        Text* row = Rows[i].get();
        if (!row) continue;
        row->SetText(i < top.size() ? fmt::format("{}.   Level {}   {}", i + 1, top[i].score,
                                                  Date(top[i].reachedAt))
                                    : "");
    }
    if (Text* empty = EmptyText.get())
        empty->SetText(top.empty() ? "No best level reported yet: beat your best to get here."
                                   : "");
}

void LeaderBoardScreen::Close() {
    if (client_) client_->CloseLeaderboardUI();
}
