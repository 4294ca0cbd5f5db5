// Builds what the services need in the game scene: the advertising and leaderboard managers
// with their identifiers, the advertisement's card and banner, and the leaderboard screen.
#pragma once

class GameObject;
class LeaderBoardScreen;
class Scene;
struct Content;

class ServicesBuilder {
  public:
    ServicesBuilder() = delete;
    /// The two managers (only the first load's copies stay) and the leaderboard screen's
    /// component, whose panel Screens builds; sets LeaderBoard's identifier.
    static LeaderBoardScreen& Managers(Scene& scene, const Content& content);
    /// The leaderboard panel, the banner and the advertisement's card, last under `canvas`
    /// (1080 × 1920 reference) so that they cover everything else.
    static void Screens(Scene& scene, GameObject& canvas, const Content& content,
                        LeaderBoardScreen& games);
};
