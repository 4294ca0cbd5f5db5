// An image of the UI: a colour over a sprite (or a plain rectangle without one), optionally
// filled only in part, as the experience and challenge bars are.
#pragma once

#include <memory>
#include <utility>

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiRect.h"

enum class ImageType { Simple, Filled };
/// How a filled image grows: from one edge across, or around its centre.
enum class FillMethod { Horizontal, Vertical, Radial360 };

struct ImageDef {
    glm::vec4 colour{1.0f};
    /// The default, a square, draws a plain rectangle of the colour.
    Sprite sprite{BuiltinShapes::kSquare, nullptr};
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// 0: from the left (bottom, or the top for radial, going clockwise); 1: from the right
    /// (top, or counter-clockwise for radial).
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool raycastTarget = true;
};

class Image : public Graphic {
  public:
    explicit Image(ImageDef def = {})
        : Graphic(def.colour, def.raycastTarget),
          sprite_(std::move(def.sprite)),
          type_(def.type),
          fillMethod_(def.fillMethod),
          fillOrigin_(def.fillOrigin),
          fillAmount_(def.fillAmount) {}

    const Sprite& sprite() const { return sprite_; }
    void SetSprite(Sprite sprite) { sprite_ = std::move(sprite); }

    ImageType type() const { return type_; }
    void SetType(ImageType type) { type_ = type; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }

    /// The value as set, which may lie outside [0, 1] (an experience value above 1 for a frame).
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { fillAmount_ = amount; }
    /// The fill the renderer shows: clamped to [0, 1]; a value that is not a number (a ratio
    /// with a zero target) shows empty.
    float drawnFillAmount() const;
    /// For a filled image filled horizontally or vertically, the part of `rect` to draw;
    /// otherwise `rect` itself (radial fills are cut by the renderer from drawnFillAmount()).
    UiRect FilledRect(const UiRect& rect) const;

  private:
    Sprite sprite_;
    ImageType type_;
    FillMethod fillMethod_;
    int fillOrigin_;
    float fillAmount_;
};
