// The UI placement of a scene object: anchors inside the parent's rectangle, a pivot, a size
// and a position, in canvas units. The canvas turns it into a screen rectangle every refresh.
// It replaces the Transform's position for UI; the Transform's scale still scales the element
// about its pivot, and rotation is not used.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/ObjectId.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiRect.h"

class Button;
class Canvas;
class CanvasGroup;
class Graphic;
class GridLayout;
class VerticalLayout;

/// Placement in canvas units. The defaults are a 100 × 100 box centred on the parent.
struct RectDef {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    /// Added to the anchor box: with equal anchors it is the size itself.
    glm::vec2 size{100.0f};
    /// Of the pivot, from the pivot's point in the anchor box.
    glm::vec2 position{0.0f};

    /// Fills the parent's rectangle, inset by nothing.
    static RectDef Stretch() {
        return {
            .anchorMin = glm::vec2(0.0f), .anchorMax = glm::vec2(1.0f), .size = glm::vec2(0.0f)};
    }
};

class RectTransform : public Component {
  public:
    explicit RectTransform(RectDef def = {}) : def_(def) {}

    glm::vec2 anchorMin() const { return def_.anchorMin; }
    glm::vec2 anchorMax() const { return def_.anchorMax; }
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        def_.anchorMin = min;
        def_.anchorMax = max;
    }
    glm::vec2 pivot() const { return def_.pivot; }
    void SetPivot(glm::vec2 pivot) { def_.pivot = pivot; }
    glm::vec2 sizeDelta() const { return def_.size; }
    void SetSizeDelta(glm::vec2 size) { def_.size = size; }
    glm::vec2 anchoredPosition() const { return def_.position; }
    void SetAnchoredPosition(glm::vec2 position) { def_.position = position; }
    const RectDef& def() const { return def_; }

    /// This element's rectangle inside a parent rectangle `parent`, both in the parent's local
    /// units, before this object's own scale is applied.
    UiRect LocalRectIn(const UiRect& parent) const;

    /// Screen rectangle in pixels (origin bottom-left, y up) as of the last UI refresh.
    const UiRect& screenRect() const { return screenRect_; }
    /// Screen pixels per canvas unit along x and y at this element (canvas scale times the
    /// object scales up the hierarchy); a text's font size times scale.y is its pixel size.
    glm::vec2 screenScale() const { return screenScale_; }
    /// True when the last UI refresh placed this element on an active canvas.
    bool visible() const;

    /// The graphic, button, layouts, group and canvas on the same object, bound when they
    /// awake.
    Graphic* graphic() const { return graphic_.get(); }
    Button* button() const { return button_.get(); }
    GridLayout* grid() const { return grid_.get(); }
    // Few elements have either: the refresh asks every element, and a flag answers for most.
    VerticalLayout* verticalLayout() const { return hasStack_ ? stack_.get() : nullptr; }
    CanvasGroup* group() const { return hasGroup_ ? group_.get() : nullptr; }
    Canvas* canvas() const { return canvas_.get(); }

    void Awake() override;

  private:
    friend class Graphic;
    friend class Button;
    friend class GridLayout;
    friend class VerticalLayout;
    friend class CanvasGroup;
    friend class Canvas;
    friend class UiSystem;

    RectDef def_;
    UiRect screenRect_;
    glm::vec2 screenScale_{0.0f};
    uint64_t refreshSerial_ = 0;
    Ref<Graphic> graphic_;
    Ref<Button> button_;
    Ref<GridLayout> grid_;
    Ref<VerticalLayout> stack_;
    Ref<CanvasGroup> group_;
    bool hasStack_ = false;  // once stack_ was set
    bool hasGroup_ = false;  // once group_ was set
    Ref<Canvas> canvas_;
};
