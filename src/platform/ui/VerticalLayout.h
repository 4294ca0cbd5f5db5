// Stacks the active children of a UI element from its top, each at its own height, and fits
// the element's height to them: a card of lines that closes up when one of them is hidden, and
// draws nothing of its own when none is left.
#pragma once

#include "platform/scene/Component.h"

struct VerticalLayoutDef {
    /// Canvas units between two lines.
    float spacing = 0.0f;
    /// Canvas units above the first line and below the last.
    float paddingTop = 0.0f;
    float paddingBottom = 0.0f;
};

class VerticalLayout : public Component {
  public:
    explicit VerticalLayout(VerticalLayoutDef def = {}) : def_(def) {}

    const VerticalLayoutDef& def() const { return def_; }

    /// Writes each line's vertical placement (anchored at the element's middle, keeping the
    /// line's height, pivot and x) and the element's own height: the padding and the lines
    /// with their spacing, so the lines sit centred where the element is. With no line the
    /// element keeps its size. The UI refresh calls it before placing the element; the element
    /// is expected not to stretch vertically. Returns the number of lines laid out.
    int Arrange();
    /// The last arrangement found no line: the element's own graphic is neither drawn nor hit.
    bool empty() const { return lines_ == 0; }

    void Awake() override;

  private:
    VerticalLayoutDef def_;
    int lines_ = -1;  // not arranged yet
};
