/*
 * Arranges child boxes in equal cells. Counts derives columns and rows from the number of children
 * and the constraint, PreferredSize turns them into a padded extent, and RebuildImmediate uses
 * both to write anchors, size and position into the children. LaidOutChildren feeds counting and
 * placement alike, so both agree on which boxes take a cell.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiChanges.h"

namespace echogrid::engine::ui {
namespace {

// Inactive objects and ones being destroyed take no cell, so later boxes close up. Sibling order
// becomes cell order.
std::vector<RectTransform*> LaidOutChildren(const SceneObject& object) {
    std::vector<RectTransform*> out;
    const RectTransform* self = object.GetComponent<RectTransform>();
    if (self == nullptr) return out;
    for (RectTransform* child : self->Children())
        if (child->sceneObject().activeSelf() && !child->sceneObject().isDestroying()) out.push_back(child);
    return out;
}
}  // namespace

void GridLayoutGroup::SetCellSize(Vector2 size) { AssignDrawn(cellSize_, size); }
void GridLayoutGroup::SetSpacing(Vector2 spacing) { AssignDrawn(spacing_, spacing); }
void GridLayoutGroup::SetPadding(Padding padding) { AssignDrawn(padding_, padding); }
void GridLayoutGroup::SetConstraint(Constraint c) { AssignDrawn(constraint_, c); }
// Counts divides by this number, so it must not fall below 1.
void GridLayoutGroup::SetConstraintCount(int32_t count) { AssignDrawn(constraintCount_, std::max(1, count)); }
void GridLayoutGroup::SetStartAxis(Axis axis) { AssignDrawn(startAxis_, axis); }
void GridLayoutGroup::SetChildAlignment(Alignment a) { AssignDrawn(childAlignment_, a); }

int32_t GridLayoutGroup::ChildCount() const { return static_cast<int32_t>(LaidOutChildren(sceneObject()).size()); }

// Divisions round up so a partly filled line counts: 7 children in 3 columns give (7 + 2) / 3 = 3
// rows. A fixed count stands even with fewer children.
void GridLayoutGroup::Counts(int32_t children, int32_t& columns, int32_t& rows) const {
    columns = 1;
    rows = 1;
    if (children <= 0) {
        columns = rows = 0;
        return;
    }
    switch (constraint_) {
        case Constraint::FixedColumnCount:
            columns = constraintCount_;
            rows = (children + columns - 1) / columns;
            break;
        case Constraint::FixedRowCount:
            rows = constraintCount_;
            columns = (children + rows - 1) / rows;
            break;
        case Constraint::Flexible: {
            const RectTransform* self = GetComponent<RectTransform>();
            const float width = self != nullptr ? self->size().x : 0.0f;
            const float step = cellSize_.x + spacing_.x;
            // n cells have n - 1 gaps; adding one gap makes each column cost a full step. Width
            // 320, cells of 100, gaps of 10 and no padding give 330 / 110 = 3 columns.
            const float room = width - padding_.left - padding_.right + spacing_.x;
            // The 0.001 keeps float rounding just below a whole number from losing a column.
            columns = step > 0 ? std::max(1, static_cast<int32_t>(std::floor(room / step + 0.001f))) : 1;
            columns = std::min(columns, children);
            rows = (children + columns - 1) / columns;
            break;
        }
    }
}

int32_t GridLayoutGroup::ColumnCount() const {
    int32_t c = 0, r = 0;
    Counts(ChildCount(), c, r);
    return c;
}

int32_t GridLayoutGroup::RowCount() const {
    int32_t c = 0, r = 0;
    Counts(ChildCount(), c, r);
    return r;
}

Vector2 GridLayoutGroup::PreferredSize() const {
    int32_t c = 0, r = 0;
    Counts(ChildCount(), c, r);
    auto extent = [](int32_t n, float cell, float gap) { return n > 0 ? n * cell + (n - 1) * gap : 0.0f; };
    return {padding_.left + padding_.right + extent(c, cellSize_.x, spacing_.x),
            padding_.top + padding_.bottom + extent(r, cellSize_.y, spacing_.y)};
}

void GridLayoutGroup::RebuildImmediate() {
    if (!enabled()) return;
    RectTransform* self = GetComponent<RectTransform>();
    if (self == nullptr) return;
    const std::vector<RectTransform*> children = LaidOutChildren(sceneObject());
    int32_t columns = 0, rows = 0;
    Counts(static_cast<int32_t>(children.size()), columns, rows);
    // With no children both counts are zero, and the index arithmetic below would divide by zero.
    if (columns == 0) return;

    const Vector2 size = self->size();
    const Vector2 needed = PreferredSize();
    // Offsets from the upper-left corner, y measured downwards.
    const float startX = padding_.left + (size.x - needed.x) * AlignX(childAlignment_);
    const float startY = padding_.top + (size.y - needed.y) * AlignYFromTop(childAlignment_);

    for (std::size_t i = 0; i < children.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        // For 5 children in 3 columns and 2 rows, index 3 goes to column 0, row 1 horizontally, or
        // column 1, row 1 vertically.
        const int32_t column = startAxis_ == Axis::Horizontal ? index % columns : index / rows;
        const int32_t row = startAxis_ == Axis::Horizontal ? index / columns : index % rows;
        const float x = startX + static_cast<float>(column) * (cellSize_.x + spacing_.x);
        const float y = startY + static_cast<float>(row) * (cellSize_.y + spacing_.y);
        RectTransform* child = children[i];
        const Vector2 pivot = child->pivot();
        child->SetAnchors({0, 1}, {0, 1});
        child->SetSizeDelta(cellSize_);
        // The anchored position places the pivot, and y flips to point upwards: a 100 by 100 cell
        // at x 110, y 0 with a centred pivot gets (160, -50).
        child->SetAnchoredPosition({x + pivot.x * cellSize_.x, -(y + (1.0f - pivot.y) * cellSize_.y)});
    }
}

}  // namespace echogrid::engine::ui
