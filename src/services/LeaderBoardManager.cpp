#include "services/LeaderBoardManager.h"

#include "common/RunRecording.h"
#include "common/SaveKeys.h"
#include "common/SaveManager.h"
#include "platform/device/DebugLog.h"
#include "platform/scene/SurvivorSingleton.h"
#include "platform/services/GamesClient.h"
#include "services/LeaderBoard.h"
#include "services/LeaderBoardScreen.h"

Ref<LeaderBoardManager> LeaderBoardManager::instance;

void LeaderBoardManager::Awake() { SurvivorSingleton::Claim(instance, *this); }

void LeaderBoardManager::Start() {
    const GamesClientConfig config{};
    GamesClient& client = GamesClient::Current();
    client.Initialize(config);
    client.Activate();
    client.SetDebugLogging(true);
    // The handler checks its Ref first, so a sign-in that completes after this component is gone
    // does nothing. The last argument makes this attempt silent; Login passes false.
    client.Authenticate(
        [self = Ref<LeaderBoardManager>(this)](bool success) {
            if (self) self->SignInCallback(success);
        },
        true);
}

void LeaderBoardManager::Login() {
    GamesClient& client = GamesClient::Current();
    if (client.IsAuthenticated()) {
        client.SignOut();
        return;
    }
    client.Authenticate(
        [self = Ref<LeaderBoardManager>(this)](bool success) {
            if (self) self->SignInCallback(success);
        },
        false);
}

void LeaderBoardManager::SignInCallback(bool success) {
    // Nothing follows either way (the client's state is what counts), but a failure is worth
    // a line for whoever wonders why the board will not open.
    if (!success) Debug::Log("Sign-in failed; the leaderboard stays signed out");
}

void LeaderBoardManager::AddHighLevelToLeaderBoard() {
    SubmitRun(SaveManager::GetInt(SaveKeys::Level), LeaderBoard::leaderboard_highest_level);
}

void LeaderBoardManager::SubmitRun(int level, std::string_view leaderboardId) {
    // Only a log line follows, so the handler needs nothing of this component.
    auto logged = [](bool success, const std::string& reason) {
        if (!success) Debug::Log(reason.empty() ? "Faliure" : "Faliure (" + reason + ")");
    };
    RunRecording* recording = RunRecording::Current();
    std::string replay = recording ? recording->SealAtGameOver() : std::string();
    GamesClient& client = GamesClient::Current();
    // A session that records no runs (a scripted random source) still reports the level.
    if (replay.empty())
        client.ReportScore(static_cast<int64_t>(level), leaderboardId, std::move(logged));
    else
        client.ReportRun(static_cast<int64_t>(level), leaderboardId, std::move(replay),
                         std::move(logged));
}

void LeaderBoardManager::ShowLeaderBoard() {
    GamesClient& client = GamesClient::Current();
    if (!client.IsAuthenticated()) return;
    client.ShowLeaderboardUI();
    // The game draws the service's board itself, whatever the client.
    if (LeaderBoardScreen* screen = LeaderBoardScreen::live.get()) screen->Open();
}
