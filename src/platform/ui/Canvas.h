// The root of a UI tree: a portrait reference resolution scaled to the screen. Its children are
// laid out inside the whole screen, measured in canvas units.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/ui/UiRect.h"

class UiSystem;

/// How canvas units follow the screen.
enum class CanvasMatch {
    /// The reference width always spans the screen; the height follows the aspect.
    Width,
    /// The reference height always spans the screen.
    Height,
    /// The whole reference area always fits: matches the width on screens taller than the
    /// reference aspect (every phone in portrait) and the height on wider ones (a desktop
    /// window stretched sideways), so nothing placed in the reference area is ever cut off.
    Expand,
};

struct CanvasDef {
    /// Portrait, the resolution the panels are authored in.
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    CanvasMatch match = CanvasMatch::Expand;
    /// Higher canvases draw later and take the pointer first.
    int sortOrder = 0;
    /// On a screen wider than the reference aspect (3:4, landscape), lay the children out in
    /// a column of the reference aspect, centred and as tall as the screen, rather than across
    /// the whole screen: what is anchored to its edges stays over the play area.
    bool column = false;
};

class Canvas : public Component {
  public:
    explicit Canvas(CanvasDef def = {}) : def_(def) {}

    const CanvasDef& def() const { return def_; }
    int sortOrder() const { return def_.sortOrder; }
    void SetSortOrder(int order);

    /// Screen pixels per canvas unit on a screen of `screen` pixels; 0 for an empty screen.
    float ScaleFactor(glm::vec2 screen) const;
    /// The same for the UI system's current screen size.
    float scaleFactor() const;
    /// The area the children are laid out in, measured in canvas units.
    glm::vec2 size() const;
    /// That area in screen pixels, on a screen of `screen` pixels.
    UiRect LayoutArea(glm::vec2 screen) const;

    void Awake() override;
    void OnDestroy() override;

  private:
    CanvasDef def_;
    UiSystem* system_ = nullptr;
};
