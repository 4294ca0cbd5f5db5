// The UI of a session: keeps the canvases, turns placements into screen rectangles, answers
// which element and which button the pointer is over, and turns presses and releases into
// clicks. Owned by the engine; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/ObjectId.h"
#include "platform/ui/UiRect.h"

class Button;
class Canvas;
class GameObject;
class Graphic;
class GridLayout;
class RectTransform;

/// One graphic to draw, in drawing order (lower canvases first, parents before children, then
/// siblings in order). Valid until the next refresh or the end of the frame.
struct UiDrawItem {
    RectTransform* rect;
    Graphic* graphic;
    /// The button on the same object, if any: its visual state tints the graphic.
    Button* button;
    Canvas* canvas;
    /// The product of the groups the graphic sits in (its own object's included), above 0:
    /// its colour's alpha is multiplied by it.
    float alpha = 1.0f;
};

class UiSystem {
  public:
    /// Pointer events beyond this many between two dispatches are dropped (and logged once).
    static constexpr int kMaxQueuedPointerEvents = 32;
    /// The screen a session has before a window says otherwise: the reference resolution.

    UiSystem() = default;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// The engine's UI, or a process-wide one when no engine runs (plain unit tests).
    static UiSystem& Current();
    static void SetCurrent(UiSystem* ui);

    /// The screen's size in pixels (the engine's Screen, so the UI and the input always agree).
    glm::ivec2 screenSize() const;

    /// Queues a press at a screen pixel (origin bottom-left, y up). Handlers run in the next
    /// DispatchPointerEvents, inside the frame, never from the input backend's own callback.
    void PointerDown(glm::vec2 screenPixel);
    /// Queues a release. A release over the button that took the press clicks it.
    void PointerUp(glm::vec2 screenPixel);
    /// Runs the queued presses and releases in order (the engine calls it before Update).
    void DispatchPointerEvents();

    /// Whether a screen pixel lies over a pointer-catching element of an active canvas: a
    /// graphic with raycastTarget, or a button. Answers from the current placements, and yes
    /// for the pixel of this frame's press that the UI took: a tap pressed and released in one
    /// frame whose click hides its button is still a tap on the UI, not on what lay below.
    bool IsPointerOverUI(glm::vec2 screenPixel) const {
        return (caughtPress_ && *caughtPress_ == screenPixel) || ElementAt(screenPixel) != nullptr;
    }
    /// The topmost pointer-catching element at a screen pixel, or nullptr.
    RectTransform* ElementAt(glm::vec2 screenPixel) const;
    /// The button a press at this pixel goes to: the first enabled button on the topmost
    /// element or an ancestor of it, interactable or not; nullptr when none.
    Button* ButtonAt(glm::vec2 screenPixel) const;
    /// The first active button on an object with this name under an active canvas, for
    /// scripted clicks. A search by name: not for per-frame code.
    Button* FindButton(std::string_view objectName) const;

    /// Lays out grids and vertical stacks, stores every element's screen rectangle and rebuilds
    /// the draw list, leaving out graphics faded to nothing by their groups and the own graphic
    /// of an empty stack (the engine calls it after LateUpdate, before drawing).
    /// Allocation-free in steady state.
    void Refresh();
    const std::vector<UiDrawItem>& drawList() const { return drawList_; }
    /// Counts refreshes; an element placed by the latest one is visible.
    uint64_t refreshSerial() const { return serial_; }

    /// Canvases register themselves when they awake and leave when destroyed.
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

  private:
    /// Maps an element's local units to screen pixels: pixel = offset + scale × local.
    struct Frame {
        glm::vec2 scale;
        glm::vec2 offset;
    };
    struct PointerEvent {
        glm::vec2 position;
        bool down;
    };

    void Queue(glm::vec2 position, bool down);
    void Visit(GameObject& object, RectTransform* rect, const UiRect& local, const Frame& frame,
               Canvas& canvas, float alpha);
    RectTransform* Hit(const GameObject& object, RectTransform* rect, const UiRect& local,
                       const Frame& frame, glm::vec2 p) const;

    std::vector<Ref<Canvas>> canvases_;  // drawing order: ascending sort order, then age
    std::vector<UiDrawItem> drawList_;
    uint64_t serial_ = 0;
    std::array<PointerEvent, kMaxQueuedPointerEvents> events_{};
    int eventCount_ = 0;
    /// Where this frame's last press that landed on the UI was, if one did.
    std::optional<glm::vec2> caughtPress_;
    bool overflowLogged_ = false;
    Ref<Button> pressed_;
};
