// Builds scene 0, the game's one scene, from the authored content.
#pragma once

class ClipLibrary;
class Scene;
struct Content;

class GameScene {
  public:
    GameScene() = delete;
    /// Every object of a fresh run. Called by the scene manager at start-up and on each reload;
    /// the first load also sets what lives for the whole session (the physics step, the burst
    /// bounds). `clips` (may be null: a silent game) gives the sounds their clips.
    static void Build(Scene& scene, const Content& content, ClipLibrary* clips = nullptr);
};
