/*
 * Turns the events of an input backend into one steady picture of touches, mouse, keys and pointer
 * that callers read for the rest of the frame. BeginFrame drives it: it ends the old edges, then
 * offers held-back and new events in order to the Apply functions, which either change the state
 * or refuse an event until the next frame. Held state carries over between frames, while edges
 * last for one. The pointer is derived last from the finished touch or mouse state, so the getters
 * are only as fresh as the latest BeginFrame.
 */
#include "platform/input/Input.h"

#include <algorithm>

#include "platform/core/ServiceSlot.h"

namespace {
ServiceSlot<Input> g_current;

/// Keys whose press is a character of text while a text field takes them.
bool TypesText(Key k) {
    // The range tests rely on Key listing A to Z and Alpha0 to Alpha9 without gaps; a key inserted
    // inside either run would count as text.
    return (k >= Key::A && k <= Key::Z) || (k >= Key::Alpha0 && k <= Key::Alpha9) ||
           k == Key::Space;
}

bool IsTouch(InputEventType t) {
    return t == InputEventType::TouchDown || t == InputEventType::TouchMove ||
           t == InputEventType::TouchUp || t == InputEventType::TouchCancel;
}

bool IsMouse(InputEventType t) {
    return t == InputEventType::MouseMove || t == InputEventType::MouseDown ||
           t == InputEventType::MouseUp;
}

bool IsKey(InputEventType t) { return t == InputEventType::KeyDown || t == InputEventType::KeyUp; }

bool Over(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }
}  // namespace

Input& Input::Current() { return g_current.Get(); }

void Input::SetCurrent(Input* input) { g_current.Set(input); }

Input::Input(std::unique_ptr<InputBackend> backend) : backend_(std::move(backend)) {
    events_.reserve(64);
    deferred_.reserve(16);
}

Input::~Input() = default;

// The old backend is destroyed here, so a pointer taken earlier from backend() must not be used
// afterwards. Held state and deferred events stay.
void Input::SetBackend(std::unique_ptr<InputBackend> backend) { backend_ = std::move(backend); }

void Input::BeginFrame() {
    // Touches that ended last frame leave; the others stand still until an event moves them.
    int kept = 0;
    // Compacts in place: kept never passes i, so no unread touch is overwritten. Both arrays must
    // move together, since a shared index ties a touch to its backend finger. If the middle of
    // three touches ended, index 2 moves to 1 and keeps its fingerId.
    for (int i = 0; i < touchCount_; ++i) {
        Touch t = touches_[static_cast<size_t>(i)];
        if (Over(t.phase)) continue;
        // Began also becomes Stationary here, before the events are replayed, which is what lets a
        // lift held back last frame go through now.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
        touches_[static_cast<size_t>(kept)] = t;
        fingers_[static_cast<size_t>(kept)] = fingers_[static_cast<size_t>(i)];
        ++kept;
    }
    touchCount_ = kept;
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    keysDown_.reset();
    keysUp_.reset();

    // Held-back events come first, then the new ones, in the order they happened.
    events_.clear();
    // After the swap deferred_ is empty, so the loop below can push to it without disturbing the
    // list it walks. Poll appends, which keeps the held-back events in front.
    events_.swap(deferred_);
    if (backend_) backend_->Poll(events_);
    text_.clear();
    typing_ = textInput_;
    if (backend_) {
        // Text typed after the field let go (in the same poll) is dropped, not kept for later.
        backend_->TakeText(text_);
        if (!textInput_) text_.clear();
    }

    // Once one event of a source waits, every later event of that source waits with it, so
    // the source's events keep their order.
    bool allBlocked = false, mouseBlocked = false;
    std::bitset<kKeys> keysBlocked;
    std::array<int64_t, kMaxTouches> fingersBlocked{};
    int fingersBlockedCount = 0;
    for (const InputEvent& e : events_) {
        bool blocked = allBlocked;
        if (IsMouse(e.type)) blocked = blocked || mouseBlocked;
        if (IsKey(e.type)) blocked = blocked || keysBlocked.test(static_cast<size_t>(e.key));
        if (IsTouch(e.type))
            blocked =
                blocked ||
                std::find(fingersBlocked.begin(), fingersBlocked.begin() + fingersBlockedCount,
                          e.finger) != fingersBlocked.begin() + fingersBlockedCount;
        // True means the event is used up, even if it was ignored. An Apply function that returns
        // false must have changed nothing, because the same event is offered again next frame. For
        // R down, up, down, up in one poll, the first pair applies and the second pair waits.
        if (!blocked && Apply(e)) continue;
        deferred_.push_back(e);
        if (IsMouse(e.type)) {
            mouseBlocked = true;
        } else if (IsKey(e.type)) {
            keysBlocked.set(static_cast<size_t>(e.key));
        } else if (IsTouch(e.type) && fingersBlockedCount < kMaxTouches) {
            fingersBlocked[static_cast<size_t>(fingersBlockedCount++)] = e.finger;
        } else {
            // Reached by a refused focus loss, which concerns all sources, or by a touch when the
            // finger list is full. Everything later then waits, so nothing overtakes it.
            allBlocked = true;
        }
    }
    UpdatePointer();
}

bool Input::Apply(const InputEvent& e) {
    if (IsTouch(e.type)) return ApplyTouch(e);
    if (IsMouse(e.type)) return ApplyMouse(e);
    if (IsKey(e.type)) return ApplyKey(e);
    return ApplyFocusLost();
}

int Input::FindTouch(int64_t finger) const {
    for (int i = 0; i < touchCount_; ++i)
        if (fingers_[static_cast<size_t>(i)] == finger) return i;
    return -1;
}

int Input::FreeFingerId() const {
    // Ends because the caller has checked for room: with at most nine touches listed, one of the
    // ids 0 to 9 is free. With 0 and 2 in use it gives 1.
    for (int id = 0;; ++id) {
        bool used = false;
        for (int i = 0; i < touchCount_; ++i)
            used = used || touches_[static_cast<size_t>(i)].fingerId == id;
        if (!used) return id;
    }
}

bool Input::ApplyTouch(const InputEvent& e) {
    const int i = FindTouch(e.finger);
    if (e.type == InputEventType::TouchDown && i < 0) {
        // Touches that ended this frame still fill their places until the next BeginFrame, so they
        // count towards the limit.
        if (touchCount_ == kMaxTouches) return true;  // no room: the extra finger is ignored
        const int id = FreeFingerId();
        fingers_[static_cast<size_t>(touchCount_)] = e.finger;
        touches_[static_cast<size_t>(touchCount_)] =
            Touch{id, e.position, glm::vec2(0.0f), TouchPhase::Began};
        ++touchCount_;
        return true;
    }
    if (i < 0) return true;  // a move or release of a finger we never saw go down
    Touch& t = touches_[static_cast<size_t>(i)];
    switch (e.type) {
        case InputEventType::TouchDown:
            // The same finger down again after it lifted this frame: next frame.
            if (Over(t.phase)) return false;
            [[fallthrough]];
        case InputEventType::TouchMove:
            // A stray move after the lift waits as well; by the next frame its touch has left the
            // list and the move is dropped as one of an unknown finger.
            if (Over(t.phase)) return false;
            // Must come before the position is overwritten. Moves add up: from (10, 10) to (13,
            // 10) and then (15, 12) gives a delta of (5, 2).
            t.deltaPosition += e.position - t.position;
            t.position = e.position;
            // A touch that moves in its first frame stays Began, otherwise the press would be
            // missed.
            if (t.phase == TouchPhase::Stationary) t.phase = TouchPhase::Moved;
            return true;
        case InputEventType::TouchUp:
        case InputEventType::TouchCancel:
            if (Over(t.phase)) return true;
            // A touch has one phase a frame: a tap shorter than a frame ends in the next one.
            if (t.phase == TouchPhase::Began) return false;
            if (e.type == InputEventType::TouchUp) {
                t.deltaPosition += e.position - t.position;
                t.position = e.position;
                t.phase = TouchPhase::Ended;
            } else {
                t.phase = TouchPhase::Canceled;
            }
            return true;
        default:
            return true;
    }
}

bool Input::ApplyMouse(const InputEvent& e) {
    const int b = e.button;
    const bool valid = b >= 0 && b < kMouseButtons;
    const auto ub = static_cast<size_t>(valid ? b : 0);
    switch (e.type) {
        case InputEventType::MouseMove:
            mousePosition_ = e.position;
            return true;
        case InputEventType::MouseDown:
            if (!valid) return true;
            // Up then down in one frame would read as a press before a release: next frame.
            if (mouseDown_[ub] || mouseUp_[ub]) return false;
            mousePosition_ = e.position;
            // A repeated press of a held button makes no new edge.
            if (!mouseHeld_[ub]) mouseHeld_[ub] = mouseDown_[ub] = true;
            return true;
        case InputEventType::MouseUp:
            if (!valid) return true;
            if (mouseUp_[ub]) return false;
            mousePosition_ = e.position;
            if (mouseHeld_[ub]) {
                mouseHeld_[ub] = false;
                mouseUp_[ub] = true;
            }
            return true;
        default:
            return true;
    }
}

void Input::SetTextInput(bool on) {
    if (on == textInput_) return;
    textInput_ = on;
    if (backend_) backend_->SetTextInput(on);
}

bool Input::ApplyKey(const InputEvent& e) {
    if (e.key == Key::None || e.key >= Key::Count) return true;
    // Only the press is swallowed. A release still passes, so a key held since before text entry
    // began can be let go.
    if (textInput_ && e.type == InputEventType::KeyDown && TypesText(e.key)) return true;
    const auto k = static_cast<size_t>(e.key);
    if (e.type == InputEventType::KeyDown) {
        if (keysDown_.test(k) || keysUp_.test(k)) return false;
        if (!keysHeld_.test(k)) {
            keysHeld_.set(k);
            keysDown_.set(k);
        }
        return true;
    }
    if (keysUp_.test(k)) return false;
    // A release without a held key, such as one whose press went to text, gives no edge.
    if (keysHeld_.test(k)) {
        keysHeld_.reset(k);
        keysUp_.set(k);
    }
    return true;
}

bool Input::ApplyFocusLost() {
    // A touch that began this frame keeps its Began; the loss waits for the next frame.
    for (int i = 0; i < touchCount_; ++i)
        if (touches_[static_cast<size_t>(i)].phase == TouchPhase::Began) return false;
    for (int i = 0; i < touchCount_; ++i) {
        Touch& t = touches_[static_cast<size_t>(i)];
        if (!Over(t.phase)) t.phase = TouchPhase::Canceled;
    }
    // Buttons and keys keep separate flags for press and release, so both edges fit in one frame
    // and need no wait as touches do.
    for (size_t b = 0; b < static_cast<size_t>(kMouseButtons); ++b) {
        if (mouseHeld_[b]) mouseUp_[b] = true;
        mouseHeld_[b] = false;
    }
    // Merged rather than assigned, so releases already seen this frame survive; it must run before
    // keysHeld_ is cleared.
    keysUp_ |= keysHeld_;
    keysHeld_.reset();
    return true;
}

void Input::UpdatePointer() {
    PointerState p;
    if (isTouchPath()) {
        p.isTouch = true;
        p.position = pointer_.position;  // where the last touch was, while no finger is down
        if (touchCount_ > 0) {
            // The oldest touch leads. Once it has left, the next one moves to index 0 and the
            // pointer jumps there, held but without a down edge.
            const Touch& t = touches_[0];
            p.position = t.position;
            p.fingerId = t.fingerId;
            p.down = t.phase == TouchPhase::Began;
            p.up = t.phase == TouchPhase::Ended;
            p.held = !Over(t.phase);
        }
    } else {
        p.position = mousePosition_;
        p.down = mouseDown_[0];
        p.up = mouseUp_[0];
        p.held = mouseHeld_[0];
    }
    pointer_ = p;
}

const Touch& Input::GetTouch(int index) const {
    static const Touch kNone{};
    if (index < 0 || index >= touchCount_) return kNone;
    return touches_[static_cast<size_t>(index)];
}

bool Input::GetMouseButton(int button) const {
    // The range test comes first because a negative number cast to size_t would index far outside
    // the array.
    return button >= 0 && button < kMouseButtons && mouseHeld_[static_cast<size_t>(button)];
}

bool Input::GetMouseButtonDown(int button) const {
    return button >= 0 && button < kMouseButtons && mouseDown_[static_cast<size_t>(button)];
}

bool Input::GetMouseButtonUp(int button) const {
    return button >= 0 && button < kMouseButtons && mouseUp_[static_cast<size_t>(button)];
}

bool Input::IsPointerOverUI() const { return overUi_ && overUi_(pointer_.position); }

bool Input::IsPointerOverUI(int fingerId) const {
    if (!overUi_) return false;
    for (int i = 0; i < touchCount_; ++i) {
        const Touch& t = touches_[static_cast<size_t>(i)];
        // A touch that ended this frame is still listed, so the test also works on the frame of
        // its release.
        if (t.fingerId == fingerId) return overUi_(t.position);
    }
    return false;
}

void Input::SetPointerOverUiHook(std::function<bool(glm::vec2 screenPixel)> hook) {
    overUi_ = std::move(hook);
}

bool Input::isTouchPath() const {
    return touchPathForced_ || (backend_ && backend_->touchDevice());
}
