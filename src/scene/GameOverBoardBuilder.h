// Builds the game-over board with its buttons, the start screen's challenge display and the
// fader that covers the scene reload, and hands every piece to the UI manager.
#pragma once

class ChallengeManager;
class GameObject;
class Scene;
class UiManager;

class GameOverBoardBuilder {
  public:
    GameOverBoardBuilder() = delete;
    /// Builds under `canvas` (1080 × 1920 reference): the board (inactive) with its groups,
    /// labels, reward offer and continue button; the challenge display, placed under
    /// `ui.GameStartPanel` when that is set (so it leaves with the start screen), else under
    /// `canvas`, with the bar and prize picture of `challenges`; and the fader on a canvas of
    /// its own, drawn above every other. Sets the matching fields of `ui`; scene object names
    /// are the field names.
    static void Build(Scene& scene, GameObject& canvas, UiManager& ui,
                      ChallengeManager& challenges);
};
