// Builds scene 0, the game's one scene, from the authored content.
#pragma once

class ClipLibrary;
class Scene;
struct Content;

class GameScene {
  public:
    GameScene() = delete;
    /// Every object of a fresh run. Called by the scene manager at start-up and on each reload.
    /// `clips` (may be null: a silent game) gives the sounds their clips.
    static void Build(Scene& scene, const Content& content, ClipLibrary* clips = nullptr);
};
