// The bot behind --autoplay: plays like a thumb on the screen. It aims at the nearest orb (an
// object tagged "Collectable") that the ball (the object named "Ball") can reach, presses on it,
// holds the aim a moment, releases, and waits before the next launch; at game over it lets the
// board reveal itself, looks at it a moment and presses its "ContinueButton". It keeps its aim out
// of black holes' pull and off spinning triangles while another orb is in reach. With no orb in
// reach it heads down the field; with no ball or no orb at all it idles. It never presses on a
// button or panel. It drives the engine's scripted input backend, so the game cannot tell it from a
// script or a person, and it is as reproducible as the seed.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/ObjectId.h"

class Engine;
class GameObject;
class ScriptedInput;

struct AutoPlayerDef {
    /// Real seconds the aim is held before the release.
    float aimSeconds = 0.3f;
    /// Real seconds between a release and the next press.
    float waitSeconds = 0.45f;
    /// Frames between searches for the ball and the board's button when neither is known.
    int searchEveryFrames = 20;
    /// Pixels from the screen's edge that a target must keep.
    float edgeMargin = 24.0f;
    /// Real seconds the board stays up after its reveal ends, so that it can be read.
    float boardSeconds = 1.0f;
    /// Real seconds after the board's button shows by which the reveal counts as over even
    /// if its end never shows (a board without its reward offer, say).
    float revealCapSeconds = 8.0f;
    /// Plays as a player who has learned the game: of the orbs in reach it aims at the one
    /// whose line holds the most orbs behind it, and it saves its launch while the ball is
    /// already on its way to an orb. Off, the bot aims at the nearest orb in reach whenever
    /// its wait is over.
    bool skilled = false;
};

class AutoPlayer {
  public:
    explicit AutoPlayer(ScriptedInput& input, AutoPlayerDef def = {});

    /// Before each frame: looks at the scene as the last frame left it and queues this frame's
    /// press, move or release.
    void BeforeFrame(Engine& engine);

    int launches() const { return launches_; }
    int continues() const { return continues_; }
    /// True between a press and its release.
    bool aiming() const { return aiming_; }

  private:
    GameObject* ChooseTarget(Engine& engine, GameObject& ball);
    /// Orbs within a ball's reach of the ray from `from` through `through`, up to kLineReach.
    int OrbsInLine(glm::vec2 from, glm::vec2 through) const;
    /// The ball's course meets an orb before anything deadly: a skilled player lets it fly.
    bool OnItsWayToAnOrb(Engine& engine, const GameObject& ball);
    /// No "Death" area on the way; with `avoidHazards`, no triangle and no black hole's pull
    /// either.
    bool PathIsClear(Engine& engine, glm::vec2 from, glm::vec2 to, bool avoidHazards);
    /// A screen point straight below the ball, off every button and panel, to head down the
    /// field by; none when the whole way down is under the UI or off screen.
    std::optional<glm::vec2> HeadDownPress(Engine& engine, glm::vec2 from) const;
    /// Presses the board's button once the board has revealed itself and been shown for
    /// `boardSeconds`; true when it pressed.
    bool ClickContinue(Engine& engine);
    /// The reveal's last step has happened: the reward offer shows, or the zero "Reward" it
    /// deletes is gone.
    static bool BoardRevealed(Engine& engine);

    ScriptedInput& input_;
    AutoPlayerDef def_;
    Ref<GameObject> ball_;
    Ref<GameObject> target_;
    glm::vec2 aimAt_{0.0f};
    bool aiming_ = false;
    float held_ = 0.0f;
    float wait_ = 0.5f;
    int sinceSearch_ = 1 << 20;
    float clock_ = 0.0f;  // real seconds since the bot began
    std::optional<float> boardShownAt_;
    std::optional<float> boardRevealedAt_;
    int launches_ = 0;
    int continues_ = 0;
    std::vector<GameObject*> candidates_;
    std::vector<std::pair<int, GameObject*>> ranked_;  // skilled: orbs in line, then the orb
    std::vector<class Collider2D*> hits_;
    std::vector<class Blackhole*> holes_;
};
