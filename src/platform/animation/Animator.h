// The animation player of a scene object: named states, each a short tween of position, scale,
// colour or alpha, and triggers that move between them. States are authored by the scene
// builder; the game plays them by name.
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ObjectId.h"
#include "platform/scene/Component.h"

class Graphic;
class RectTransform;

/// What a tween drives. Position: a UI element's anchored position (x, y), or the local
/// position (x, y, z) of any other object. Scale: the local scale (x, y, z). Colour: the
/// colour (r, g, b, a) of the object's UI graphic. Alpha: only its alpha (x).
enum class TweenProperty { Position, Scale, Colour, Alpha };
enum class Ease { Linear, In, Out, InOut };

struct Tween {
    TweenProperty property = TweenProperty::Position;
    /// Empty: the value the property has when the state is entered.
    std::optional<glm::vec4> from{};
    glm::vec4 to{0.0f};
    Ease ease = Ease::InOut;
    /// Reaches `to` halfway through the state and comes back by its end (a pulse).
    bool pingPong = false;
    /// `to` is added to the start value: a move by, rather than to, wherever the state begins.
    bool relative = false;
    /// Empty: the player's own object. Otherwise its direct child of that name, looked up when
    /// the state is entered; a tween whose child is missing drives nothing.
    std::string child{};
};

struct AnimatorState {
    std::string name{};
    /// Seconds; 0 or less sets the end values at once.
    float duration = 0.3f;
    std::vector<Tween> tweens{};
    /// Starts over at its end, for ever.
    bool loop = false;
    /// Entered when this state ends (ignored by looping states); empty holds the end values.
    std::string next{};
};

/// Which clock a player follows. Panels follow scaled time, as the routines that open and
/// close them do.
enum class AnimatorUpdateMode { ScaledTime, UnscaledTime };

class Animator : public Component {
  public:
    explicit Animator(AnimatorUpdateMode mode = AnimatorUpdateMode::ScaledTime) : mode_(mode) {}

    /// Adds a state; a state of the same name replaces the earlier one.
    Animator& AddState(AnimatorState state);
    /// When `trigger` is set while the current state is `from` (empty: any state), `to` plays.
    Animator& AddTransition(std::string trigger, std::string to, std::string from = {});
    /// The state the player is in before anything is played (entered as soon as both the
    /// name and its state are known).
    Animator& SetDefaultState(std::string name);

    /// Plays a state from its start, unless it is the current state: then it is left running
    /// (or left at its end). An unknown name changes nothing and is logged once per name.
    void Play(std::string_view state);
    /// Fires the transition of this trigger from the current state; a trigger that no
    /// transition takes yet stays set until one does (or it is reset).
    void SetTrigger(std::string_view trigger);
    void ResetTrigger(std::string_view trigger);

    /// Empty until a state is entered.
    const std::string& currentState() const;
    bool IsInState(std::string_view name) const { return currentState() == name; }
    /// Seconds into the current state (into the current lap for looping states).
    float stateTime() const { return time_; }
    /// True once a non-looping current state has reached its end.
    bool finished() const { return finished_; }
    AnimatorUpdateMode updateMode() const { return mode_; }
    void SetUpdateMode(AnimatorUpdateMode mode) { mode_ = mode; }

    void Awake() override;
    void Update() override;

  private:
    struct Transition {
        std::string trigger;
        std::string from;
        std::string to;
    };

    /// What one tween of the current state drives.
    struct Target {
        Ref<GameObject> object;
        Ref<RectTransform> rect;
        Ref<Graphic> graphic;
    };

    int FindState(std::string_view name) const;
    void Enter(int state);
    void Apply();
    Target TargetOf(const Tween& tween) const;
    static glm::vec4 Read(TweenProperty property, const Target& target);
    static void Write(TweenProperty property, glm::vec4 value, const Target& target);
    bool TakeTrigger(std::string_view trigger);
    void ResolveTargets();
    void EnterDefault();

    AnimatorUpdateMode mode_;
    std::vector<AnimatorState> states_;
    std::vector<Transition> transitions_;
    std::vector<std::string> pendingTriggers_;
    std::vector<std::string> reportedMissing_;
    std::vector<glm::vec4> starts_;  // per tween of the current state: its start value
    std::vector<Target> targets_;    // and what it drives
    std::string defaultState_;
    int current_ = -1;
    float time_ = 0.0f;
    bool finished_ = false;
    int chainDepth_ = 0;
    Ref<RectTransform> rect_;
    Ref<Graphic> graphic_;
};
