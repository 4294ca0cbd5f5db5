// What identifies the game to the advertising and games services, and how the local
// advertising client behaves. Loaded from services.json; every field has a default.
#pragma once

#include <string>

struct ServiceSettings {
    /// The advertising service's game identifier: seven decimal digits.
    std::string gameID = "3712651";
    bool testMode = true;
    std::string regularPlacementid = "video";
    std::string rewardedVideoPlacementid = "rewardedVideo";
    std::string BannerBeforeGame = "banner";
    /// The games service's leaderboard of the highest level: eighteen letters, digits, - or _.
    std::string leaderboard_highest_level = "CgkIorbflingEAIQAQ";
    /// Real seconds until a placement of the local client is ready, and again after a show.
    float adReadyDelay = 3.0f;
    /// Real seconds a show of the local client lasts.
    float adShowSeconds = 5.0f;
    /// The games server, as "http://host:port" or "https://host"; empty keeps the scores on
    /// the device.
    std::string server;
};
