/*
 * Turns a rectangle and a child count into equal cells. Plan takes its column count from Columns,
 * then derives the rows and the aligned top-left corner; CellRect steps from that corner to one
 * cell. UiSystem goes through the same two calls to draw and to hit-test.
 */
#include "platform/ui/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

int GridLayout::Columns(glm::vec2 size, int count) const {
    const int n = std::max(count, 1);
    // At least 1, since this count becomes a divisor here and, as the column count, in Plan.
    const int fixed = std::max(def_.constraintCount, 1);
    switch (def_.constraint) {
        case GridConstraint::FixedColumnCount:
            return fixed;
        case GridConstraint::FixedRowCount:
            // Rounds up so the cells never need more rows than fixed: 7 cells in 3 rows give (7 +
            // 2) / 3 = 3 columns.
            return (n + fixed - 1) / fixed;
        case GridConstraint::Flexible:
            break;
    }
    const float inner = size.x - def_.padding.left - def_.padding.right;
    const float pitch = def_.cellSize.x + def_.spacing.x;
    if (pitch <= 0.0f) return n;
    // The last cell needs no spacing after it; a small epsilon keeps an exact fit from losing
    // a column to rounding.
    const int fit = static_cast<int>(std::floor((inner + def_.spacing.x) / pitch + 1e-4f));
    // With 320 units inside, cells of 100 and spacing of 10, (320 + 10) / 110 gives 3 columns.
    return std::clamp(fit, 1, n);
}

GridPlan GridLayout::Plan(const UiRect& rect, int count) const {
    const int columns = Columns(rect.size(), count);
    const int rows = (std::max(count, 1) + columns - 1) / columns;
    // Three children under five fixed columns align as a block three cells wide.
    const int usedColumns = std::min(columns, std::max(count, 1));
    const glm::vec2 cell = def_.cellSize;
    const glm::vec2 block{
        static_cast<float>(usedColumns) * cell.x +
            static_cast<float>(usedColumns - 1) * def_.spacing.x,
        static_cast<float>(rows) * cell.y + static_cast<float>(rows - 1) * def_.spacing.y};
    const glm::vec2 inner{rect.size().x - def_.padding.left - def_.padding.right,
                          rect.size().y - def_.padding.top - def_.padding.bottom};
    const glm::vec2 align = AlignmentFactor(def_.childAlignment);
    // Offsets of the block from the padded top-left corner; x grows right, y grows down.
    const float offsetX = (inner.x - block.x) * align.x;
    // The factor is flipped because this offset runs downwards: align.y of 1 keeps the block at
    // the top.
    const float offsetY = (inner.y - block.y) * (1.0f - align.y);
    return {columns,
            {rect.min.x + def_.padding.left + offsetX, rect.max.y - def_.padding.top - offsetY},
            cell + def_.spacing,
            cell};
}

UiRect GridLayout::CellRect(const GridPlan& plan, int index) {
    const int column = index % plan.columns;
    const int row = index / plan.columns;
    const float left = plan.topLeft.x + static_cast<float>(column) * plan.pitch.x;
    const float top = plan.topLeft.y - static_cast<float>(row) * plan.pitch.y;
    return {{left, top - plan.cellSize.y}, {left + plan.cellSize.x, top}};
}

void GridLayout::Awake() {
    if (RectTransform* rect = GetComponent<RectTransform>()) rect->grid_ = this;
}
