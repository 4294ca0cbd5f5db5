/*
 * Plays named states, each a set of tweens blended over a duration. Play, a taken trigger, the
 * default state and a finished state's `next` all go through Enter, which looks up the targets,
 * records the start values and calls Apply. Update first offers waiting triggers to the
 * transitions, then advances the clock and calls Apply again. Apply writes the blended values and,
 * at the end of a non-looping state, marks it finished and may enter the next one from within the
 * same call.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/device/DebugLog.h"
#include "platform/time/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace {

// Each curve maps 0 to 0 and 1 to 1, so the choice of ease never changes the end values. At u =
// 0.25, Linear gives 0.25, In 0.0625, Out 0.4375 and InOut about 0.156.
float Eased(Ease ease, float u) {
    switch (ease) {
        case Ease::Linear:
            return u;
        case Ease::In:
            return u * u;
        case Ease::Out:
            return u * (2.0f - u);
        case Ease::InOut:
            return u * u * (3.0f - 2.0f * u);
    }
    return u;
}

// currentState returns a reference, so the empty answer needs a string that outlives the call.
const std::string kNoState;

}  // namespace

Animator& Animator::AddState(AnimatorState state) {
    const int existing = FindState(state.name);
    if (existing >= 0) {
        states_[static_cast<size_t>(existing)] = std::move(state);
    } else {
        states_.push_back(std::move(state));
    }
    // The default may have been named before its state was added; SetDefaultState makes the same
    // call for the opposite order.
    EnterDefault();
    return *this;
}

Animator& Animator::AddTransition(std::string trigger, std::string to, std::string from) {
    // The parameters come as trigger, to, from, but Transition holds trigger, from, to: the braces
    // follow the struct.
    transitions_.push_back({std::move(trigger), std::move(from), std::move(to)});
    return *this;
}

Animator& Animator::SetDefaultState(std::string name) {
    defaultState_ = std::move(name);
    EnterDefault();
    return *this;
}

const std::string& Animator::currentState() const {
    return current_ >= 0 ? states_[static_cast<size_t>(current_)].name : kNoState;
}

int Animator::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animator::Play(std::string_view state) {
    // The game plays some states every frame: the current one costs one comparison.
    if (current_ >= 0 && states_[static_cast<size_t>(current_)].name == state) return;
    const int index = FindState(state);
    if (index < 0) {
        if (std::find(reportedMissing_.begin(), reportedMissing_.end(), state) ==
            reportedMissing_.end()) {
            reportedMissing_.emplace_back(state);
            Debug::Log("Animator: '" + (gameObject().name()) + "' has no state '" +
                       std::string(state) + "'");
        }
        return;
    }
    Enter(index);
}

void Animator::SetTrigger(std::string_view trigger) {
    if (TakeTrigger(trigger)) return;
    // A name waits at most once, so setting it three times before a transition takes it fires it
    // once.
    if (std::find(pendingTriggers_.begin(), pendingTriggers_.end(), trigger) ==
        pendingTriggers_.end())
        pendingTriggers_.emplace_back(trigger);
}

void Animator::ResetTrigger(std::string_view trigger) {
    std::erase_if(pendingTriggers_, [&](const std::string& t) { return t == trigger; });
}

// Transitions are tried in the order they were added and the first usable one wins. One whose
// target state is unknown is passed over, so a later one can still match.
bool Animator::TakeTrigger(std::string_view trigger) {
    const std::string& now = currentState();
    for (const Transition& t : transitions_) {
        if (t.trigger != trigger || (!t.from.empty() && t.from != now)) continue;
        const int index = FindState(t.to);
        if (index < 0) continue;
        // A transition into the current state uses up the trigger without restarting the state.
        if (index != current_) Enter(index);
        return true;
    }
    return false;
}

void Animator::Awake() {
    ResolveTargets();
    EnterDefault();
}

void Animator::EnterDefault() {
    // Does nothing once any state has been entered, which lets the builder calls and Awake all
    // call it freely.
    if (current_ >= 0 || defaultState_.empty()) return;
    const int index = FindState(defaultState_);
    if (index >= 0) Enter(index);
}

void Animator::ResolveTargets() {
    rect_ = GetComponent<RectTransform>();
    graphic_ = GetComponent<Graphic>();
}

void Animator::Enter(int state) {
    // Components may have been added since the last entry (a template builds in any order).
    ResolveTargets();
    current_ = state;
    time_ = 0.0f;
    finished_ = false;
    const AnimatorState& s = states_[static_cast<size_t>(state)];
    starts_.resize(s.tweens.size());
    targets_.resize(s.tweens.size());
    for (size_t i = 0; i < s.tweens.size(); ++i) {
        const Tween& tween = s.tweens[i];
        targets_[i] = TargetOf(tween);
        // Without `from`, the tween starts at the live value, so a state that interrupts another
        // carries on from where the object is. Apply writes only after this loop, so no start
        // value is read from another tween's output.
        starts_[i] = tween.from ? *tween.from : Read(tween.property, targets_[i]);
    }
    // Shows the values for time 0 without waiting for Update; a zero-length state also ends here
    // and may already move on to its next.
    Apply();
}

void Animator::Update() {
    if (!pendingTriggers_.empty()) {
        // Oldest first; a taken trigger leaves the list.
        for (size_t i = 0; i < pendingTriggers_.size();) {
            // Taking a trigger can change the state, so the triggers after it are tested against
            // the new state. One already passed over waits for the next Update.
            if (TakeTrigger(pendingTriggers_[i]))
                pendingTriggers_.erase(pendingTriggers_.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    }
    // A finished state is no longer written, so its end values stay until something else changes
    // them.
    if (current_ < 0 || finished_) return;
    const Time& clock = Time::Current();
    time_ +=
        mode_ == AnimatorUpdateMode::ScaledTime ? clock.deltaTime() : clock.unscaledDeltaTime();
    Apply();
}

void Animator::Apply() {
    const AnimatorState& s = states_[static_cast<size_t>(current_)];
    // Stays 1 for a duration of 0 or less, which puts the state straight at its end.
    float u = 1.0f;
    if (s.duration > 0.0f) {
        // With a duration of 0.3, a time of 0.7 wraps to 0.1, keeping the overshoot so that laps
        // do not drift.
        if (s.loop && time_ >= s.duration) time_ = std::fmod(time_, s.duration);
        u = std::min(time_ / s.duration, 1.0f);
    }
    for (size_t i = 0; i < s.tweens.size(); ++i) {
        const Tween& tween = s.tweens[i];
        // For a ping-pong, u = 0.25, 0.5, 0.75 and 1 give phases 0.5, 1, 0.5 and 0, so it finishes
        // on its start value.
        const float phase = tween.pingPong ? 1.0f - std::abs(2.0f * u - 1.0f) : u;
        // The start was recorded once on entry, so a relative tween in a looping state repeats the
        // same move instead of adding up lap after lap.
        const glm::vec4 to = tween.relative ? starts_[i] + tween.to : tween.to;
        Write(tween.property, glm::mix(starts_[i], to, Eased(tween.ease, phase)), targets_[i]);
    }
    if (u < 1.0f || s.loop) return;
    finished_ = true;
    if (s.next.empty()) return;
    const int next = FindState(s.next);
    // A state that names itself as next stays finished; repeating is what `loop` is for.
    if (next < 0 || next == current_) return;
    // Zero-length states that name each other would chain for ever: one lap of the states at most.
    if (chainDepth_ > static_cast<int>(states_.size())) return;
    // Enter calls Apply, so a chain of zero-length states nests here inside one call. The counter
    // measures that nesting and falls back as the calls return.
    ++chainDepth_;
    Enter(next);
    --chainDepth_;
}

Animator::Target Animator::TargetOf(const Tween& tween) const {
    // Uses the references cached by ResolveTargets, which Enter therefore calls before asking for
    // targets.
    if (tween.child.empty()) return {&gameObject(), rect_, graphic_};
    GameObject* child = gameObject().FindChild(tween.child);
    if (!child) {
        Debug::Log("Animator: '" + gameObject().name() + "' has no child '" + tween.child + "'");
        // With an empty target, Read returns a neutral value and Write does nothing.
        return {};
    }
    return {child, child->GetComponent<RectTransform>(), child->GetComponent<Graphic>()};
}

// Packs a property into a vec4 in the layout Write unpacks: alpha travels in x, and unused
// components are 0. Keep the two in step when adding a property.
glm::vec4 Animator::Read(TweenProperty property, const Target& target) {
    const GameObject* object = target.object.get();
    switch (property) {
        case TweenProperty::Position:
            if (const RectTransform* rect = target.rect.get())
                return {rect->anchoredPosition(), 0.0f, 0.0f};
            if (object) return {object->transform().localPosition(), 0.0f};
            return glm::vec4(0.0f);
        case TweenProperty::Scale:
            if (object) return {object->transform().localScale(), 0.0f};
            return glm::vec4(1.0f);
        case TweenProperty::Colour:
            if (const Graphic* g = target.graphic.get()) return g->colour();
            return glm::vec4(1.0f);
        case TweenProperty::Alpha:
            if (const Graphic* g = target.graphic.get()) return {g->colour().a, 0.0f, 0.0f, 0.0f};
            return glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
    }
    return glm::vec4(0.0f);
}

void Animator::Write(TweenProperty property, glm::vec4 value, const Target& target) {
    GameObject* object = target.object.get();
    switch (property) {
        case TweenProperty::Position:
            if (RectTransform* rect = target.rect.get())
                rect->SetAnchoredPosition({value.x, value.y});
            else if (object)
                object->transform().SetLocalPosition(glm::vec3(value));
            return;
        case TweenProperty::Scale:
            if (object) object->transform().SetLocalScale(glm::vec3(value));
            return;
        case TweenProperty::Colour:
            if (Graphic* g = target.graphic.get()) g->SetColour(value);
            return;
        case TweenProperty::Alpha:
            if (Graphic* g = target.graphic.get()) g->SetAlpha(value.x);
            return;
    }
}
