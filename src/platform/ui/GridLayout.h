// Arranges the active children of a UI element in a grid of equal cells, row by row from the
// top left (the store's item lists, the tick marks of an upgrade). The grid owns its children's
// placement: each refresh writes their anchors, size and position.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/ui/Alignment.h"
#include "platform/ui/UiRect.h"

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

/// Where a grid's cells go for one count of children: worked out once, then each cell is a
/// multiply-add.
struct GridPlan {
    int columns = 1;
    glm::vec2 topLeft{0.0f};  // of the first cell
    glm::vec2 pitch{0.0f};    // from one cell to the next along a row (x) and down a column (y)
    glm::vec2 cellSize{0.0f};
};

struct GridPadding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

struct GridLayoutDef {
    /// Canvas units.
    glm::vec2 cellSize{100.0f};
    glm::vec2 spacing{0.0f};
    GridPadding padding{};
    /// Where the block of cells sits when it is smaller than the grid's rectangle.
    Alignment childAlignment = Alignment::UpperLeft;
    /// Flexible fits as many columns as the width holds (at least one).
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;
};

class GridLayout : public Component {
  public:
    explicit GridLayout(GridLayoutDef def = {}) : def_(def) {}

    const GridLayoutDef& def() const { return def_; }
    void SetCellSize(glm::vec2 size) { def_.cellSize = size; }
    void SetSpacing(glm::vec2 spacing) { def_.spacing = spacing; }
    void SetPadding(GridPadding padding) { def_.padding = padding; }
    void SetChildAlignment(Alignment a) { def_.childAlignment = a; }
    void SetConstraint(GridConstraint c, int count) {
        def_.constraint = c;
        def_.constraintCount = count;
    }

    /// Columns used for `count` cells in a rectangle of `size` canvas units.
    int Columns(glm::vec2 size, int count) const;
    /// The cells of `count` children inside `rect` (local units).
    GridPlan Plan(const UiRect& rect, int count) const;
    /// The rectangle of cell `index`: 0 is the top-left cell, then along the row.
    static UiRect CellRect(const GridPlan& plan, int index);
    UiRect CellRect(const UiRect& rect, int index, int count) const {
        return CellRect(Plan(rect, count), index);
    }

    void Awake() override;

  private:
    GridLayoutDef def_;
};
