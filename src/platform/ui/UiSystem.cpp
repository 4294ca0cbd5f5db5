#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/ServiceSlot.h"
#include "platform/device/DebugLog.h"
#include "platform/device/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VerticalLayout.h"

// Index
// [SECTION] Placement: rectangles from anchors, pivots, sizes, scales and grids
// [SECTION] Canvases and refresh
// [SECTION] Hit testing and clicks

namespace {
ServiceSlot<UiSystem> g_current;
}

UiSystem& UiSystem::Current() { return g_current.Get(); }

void UiSystem::SetCurrent(UiSystem* ui) { g_current.Set(ui); }

// [SECTION] Placement
//
// An element's rectangle is computed in its parent's local units, then scaled about its pivot
// by its object's scale. Children are placed in their parent's local units and mapped through
// the parent's frame, so a scaled panel scales everything in it. Both the refresh and the hit
// test compute placements afresh from the hierarchy, so a panel opened this frame is hit where
// it will be drawn.

namespace {

struct Placement {
    UiRect local;  // in the parent's local units, before this element's own scale
    glm::vec2 scale;
    glm::vec2 offset;
    UiRect screen;  // pixels
};

/// The child's placement when it takes part in its parent's layout: active, not being
/// destroyed, carrying a RectTransform and not a canvas of its own.
RectTransform* LaidOut(const GameObject& child) {
    if (!child.activeInHierarchy() || child.destroyed()) return nullptr;
    RectTransform* rect = child.GetComponent<RectTransform>();
    if (!rect || rect->canvas()) return nullptr;
    return rect;
}

GridLayout* ActiveGrid(const RectTransform* rect) {
    GridLayout* grid = rect ? rect->grid() : nullptr;
    return grid && grid->isActiveAndEnabled() ? grid : nullptr;
}

VerticalLayout* ActiveStack(const RectTransform* rect) {
    VerticalLayout* stack = rect ? rect->verticalLayout() : nullptr;
    return stack && stack->isActiveAndEnabled() ? stack : nullptr;
}

/// An empty stack hides its element's own graphic: a card with no line left does not show.
bool ShowsOwnGraphic(const RectTransform& rect) {
    const VerticalLayout* stack = ActiveStack(&rect);
    return !stack || !stack->empty();
}

float GroupAlpha(const RectTransform* rect) {
    const CanvasGroup* group = rect ? rect->group() : nullptr;
    return group && group->isActiveAndEnabled() ? group->alpha() : 1.0f;
}

int CountLaidOut(const GameObject& object) {
    int n = 0;
    for (const GameObject* child : object.children())
        if (LaidOut(*child)) ++n;
    return n;
}

/// `plan` is the parent's grid, or nullptr when the child places itself.
Placement Place(const RectTransform& rect, const UiRect& parentLocal, glm::vec2 parentScale,
                glm::vec2 parentOffset, const GridPlan* plan, int index) {
    const UiRect r = plan ? GridLayout::CellRect(*plan, index) : rect.LocalRectIn(parentLocal);
    const glm::vec2 pivotPoint = r.min + rect.pivot() * r.size();
    const glm::vec2 s(rect.transform().localScale());
    const glm::vec2 scale = parentScale * s;
    const glm::vec2 offset = parentOffset + parentScale * (pivotPoint - s * pivotPoint);
    const glm::vec2 a = offset + scale * r.min;
    const glm::vec2 b = offset + scale * r.max;
    return {r, scale, offset, {glm::min(a, b), glm::max(a, b)}};
}

/// Makes a grid cell the child's own placement, so code that reads it sees the layout.
void WriteCell(RectTransform& rect, const UiRect& parentLocal, const UiRect& cell) {
    const glm::vec2 size = cell.size();
    const glm::vec2 pivot = rect.pivot();
    const glm::vec2 position{cell.min.x - parentLocal.min.x + pivot.x * size.x,
                             cell.max.y - parentLocal.max.y - (1.0f - pivot.y) * size.y};
    rect.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
}

bool CatchesPointer(const RectTransform& rect) {
    const Graphic* graphic = rect.graphic();
    if (graphic && graphic->raycastTarget() && graphic->isActiveAndEnabled() &&
        ShowsOwnGraphic(rect))
        return true;
    const Button* button = rect.button();
    return button && button->isActiveAndEnabled();
}

}  // namespace

// [SECTION] Canvases and refresh

glm::ivec2 UiSystem::screenSize() const {
    const Screen& screen = Screen::Current();
    return {std::max(screen.width(), 0), std::max(screen.height(), 0)};
}

void UiSystem::Register(Canvas& canvas) {
    // Stable: after every canvas of the same or a lower sort order.
    auto at = std::find_if(canvases_.begin(), canvases_.end(), [&](const Ref<Canvas>& ref) {
        const Canvas* c = ref.get();
        return c && c->sortOrder() > canvas.sortOrder();
    });
    canvases_.insert(at, Ref<Canvas>(&canvas));
}

void UiSystem::Unregister(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

void UiSystem::Refresh() {
    ++serial_;
    drawList_.clear();
    const glm::vec2 screen(screenSize());
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* canvas = ref.get();
        if (!canvas || !canvas->isActiveAndEnabled()) continue;
        const float s = canvas->ScaleFactor(screen);
        if (s <= 0.0f) continue;
        GameObject& root = canvas->gameObject();
        RectTransform* rect = root.GetComponent<RectTransform>();
        const UiRect area = canvas->LayoutArea(screen);
        if (rect) {
            rect->screenRect_ = area;
            rect->screenScale_ = glm::vec2(s);
        }
        Visit(root, rect, {glm::vec2(0.0f), area.size() / s}, {glm::vec2(s), area.min}, *canvas,
              1.0f);
    }
}

void UiSystem::Visit(GameObject& object, RectTransform* rect, const UiRect& local,
                     const Frame& frame, Canvas& canvas, float alpha) {
    if (rect) {
        rect->refreshSerial_ = serial_;
        alpha *= GroupAlpha(rect);
        Graphic* graphic = rect->graphic();
        if (graphic && graphic->isActiveAndEnabled() && alpha > 0.0f && ShowsOwnGraphic(*rect)) {
            Button* button = rect->button();
            drawList_.push_back(
                {rect, graphic, button && button->enabled() ? button : nullptr, &canvas, alpha});
        }
    }
    const GridLayout* grid = ActiveGrid(rect);
    const GridPlan plan = grid ? grid->Plan(local, CountLaidOut(object)) : GridPlan{};
    // A held button's face sinks into it: what it holds is drawn smaller about its centre,
    // while the button's own rectangle, the one the release is tested against, stays.
    Frame inner = frame;
    if (const Button* button = rect ? rect->button() : nullptr; button && button->pressed()) {
        const glm::vec2 centre = rect->screenRect_.center();
        const float k = button->pressedScale;
        inner = {frame.scale * k, centre + k * (frame.offset - centre)};
    }
    int index = 0;
    for (GameObject* childObject : object.children()) {
        GameObject& child = *childObject;
        RectTransform* childRect = LaidOut(child);
        if (!childRect) continue;
        // A stack's height follows its lines, so it is fitted before it is placed.
        if (VerticalLayout* stack = ActiveStack(childRect)) stack->Arrange();
        const Placement p =
            Place(*childRect, local, inner.scale, inner.offset, grid ? &plan : nullptr, index++);
        if (grid) WriteCell(*childRect, local, p.local);
        childRect->screenRect_ = p.screen;
        childRect->screenScale_ = p.scale;
        Visit(child, childRect, p.local, {p.scale, p.offset}, canvas, alpha);
    }
}

// [SECTION] Hit testing and clicks

RectTransform* UiSystem::ElementAt(glm::vec2 screenPixel) const {
    const glm::vec2 screen(screenSize());
    // Topmost canvas first.
    for (size_t i = canvases_.size(); i-- > 0;) {
        Canvas* canvas = canvases_[i].get();
        if (!canvas || !canvas->isActiveAndEnabled()) continue;
        const float s = canvas->ScaleFactor(screen);
        if (s <= 0.0f) continue;
        GameObject& root = canvas->gameObject();
        const UiRect area = canvas->LayoutArea(screen);
        if (RectTransform* hit =
                Hit(root, root.GetComponent<RectTransform>(), {glm::vec2(0.0f), area.size() / s},
                    {glm::vec2(s), area.min}, screenPixel))
            return hit;
    }
    return nullptr;
}

RectTransform* UiSystem::Hit(const GameObject& object, RectTransform* rect, const UiRect& local,
                             const Frame& frame, glm::vec2 p) const {
    const GridLayout* grid = ActiveGrid(rect);
    const int count = grid ? CountLaidOut(object) : 0;
    const GridPlan plan = grid ? grid->Plan(local, count) : GridPlan{};
    // Later siblings draw over earlier ones and children over their parent: test them first.
    const auto& children = object.children();
    int index = count;
    for (size_t i = children.size(); i-- > 0;) {
        const GameObject& child = *children[i];
        RectTransform* childRect = LaidOut(child);
        if (!childRect) continue;
        --index;
        const Placement placed =
            Place(*childRect, local, frame.scale, frame.offset, grid ? &plan : nullptr, index);
        if (RectTransform* hit =
                Hit(child, childRect, placed.local, {placed.scale, placed.offset}, p))
            return hit;
    }
    if (!rect || !CatchesPointer(*rect)) return nullptr;
    const glm::vec2 a = frame.offset + frame.scale * local.min;
    const glm::vec2 b = frame.offset + frame.scale * local.max;
    const UiRect screen{glm::min(a, b), glm::max(a, b)};
    return screen.Contains(p) ? rect : nullptr;
}

Button* UiSystem::ButtonAt(glm::vec2 screenPixel) const {
    RectTransform* hit = ElementAt(screenPixel);
    if (!hit) return nullptr;
    // A press on a button's icon or label belongs to the button; a canvas ends the search.
    for (GameObject* o = &hit->gameObject(); o; o = o->parent()) {
        Button* button = o->GetComponent<Button>();
        if (button && button->isActiveAndEnabled()) return button;
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

namespace {
Button* FindButtonIn(const GameObject& object, std::string_view name) {
    if (!object.activeInHierarchy() || object.destroyed()) return nullptr;
    if (object.name() == name) {
        Button* button = object.GetComponent<Button>();
        if (button && button->isActiveAndEnabled()) return button;
    }
    for (const GameObject* child : object.children())
        if (Button* b = FindButtonIn(*child, name)) return b;
    return nullptr;
}
}  // namespace

Button* UiSystem::FindButton(std::string_view objectName) const {
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* canvas = ref.get();
        if (!canvas || !canvas->isActiveAndEnabled()) continue;
        if (Button* b = FindButtonIn(canvas->gameObject(), objectName)) return b;
    }
    return nullptr;
}

void UiSystem::PointerDown(glm::vec2 screenPixel) { Queue(screenPixel, true); }

void UiSystem::PointerUp(glm::vec2 screenPixel) { Queue(screenPixel, false); }

void UiSystem::Queue(glm::vec2 position, bool down) {
    if (eventCount_ == kMaxQueuedPointerEvents) {
        if (!overflowLogged_)
            Debug::Log("UI: too many pointer events in one frame; the rest are dropped");
        overflowLogged_ = true;
        return;
    }
    events_[static_cast<size_t>(eventCount_++)] = {position, down};
}

void UiSystem::DispatchPointerEvents() {
    caughtPress_.reset();
    // A handler may queue a scripted press or release; it is handled in this same pass.
    for (int i = 0; i < eventCount_; ++i) {
        const PointerEvent e = events_[static_cast<size_t>(i)];
        Button* over = ButtonAt(e.position);
        if (e.down) {
            if (ElementAt(e.position)) caughtPress_ = e.position;
            if (Button* old = pressed_.get()) old->pressed_ = false;
            pressed_ = over && over->interactable() ? over : nullptr;
            if (Button* b = pressed_.get()) b->pressed_ = true;
            continue;
        }
        Button* pressed = pressed_.get();
        pressed_ = nullptr;
        if (!pressed) continue;
        // Made non-interactable or hidden since the press: no click (Click refuses those).
        const bool wasPressed = pressed->pressed_;
        pressed->pressed_ = false;
        if (wasPressed && over == pressed) pressed->Click();
    }
    eventCount_ = 0;
}
