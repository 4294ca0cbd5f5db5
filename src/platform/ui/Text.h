// A text label of the UI: the string, its size in canvas units, colour and alignment. The
// renderer lays it out inside the element's rectangle.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ui/Alignment.h"
#include "platform/ui/Graphic.h"

struct TextDef {
    std::string text{};
    /// Height of a line in canvas units (pixels at the reference resolution).
    float fontSize = 48.0f;
    glm::vec4 colour{1.0f};
    Alignment alignment = Alignment::MiddleCenter;
    /// Labels rarely need the pointer (their button's image takes it), so they let it through
    /// unless asked; a HUD label over the field must not block a press on the field.
    bool raycastTarget = false;
};

class Text : public Graphic {
  public:
    explicit Text(TextDef def = {})
        : Graphic(def.colour, def.raycastTarget),
          text_(std::move(def.text)),
          fontSize_(def.fontSize),
          alignment_(def.alignment) {}

    const std::string& text() const { return text_; }
    /// Setting the same string again changes nothing (and does not bump the version).
    void SetText(std::string_view text);

    float fontSize() const { return fontSize_; }
    void SetFontSize(float size) { fontSize_ = size; }
    Alignment alignment() const { return alignment_; }
    void SetAlignment(Alignment a) { alignment_ = a; }

    /// Bumped whenever the string changes, so the renderer re-rasterises only changed labels.
    uint32_t version() const { return version_; }

  private:
    std::string text_;
    float fontSize_;
    Alignment alignment_;
    uint32_t version_ = 0;
};
