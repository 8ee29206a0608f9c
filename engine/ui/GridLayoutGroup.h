#pragma once
// Places the active child boxes of its object in a grid of equal cells, row by row
// (or column by column), from the upper-left corner. The layout runs when the canvas
// lays out (before drawing and hit testing) or at once with RebuildImmediate. Disabled,
// it leaves the children where they are.
// Every canvas layout pass lays every enabled grid out again, parents first, so a grid
// follows its own size and its children without being told.
#include <cstdint>

#include "engine/Component.h"
#include "engine/ui/Geometry.h"

namespace echogrid::engine::ui {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
    friend bool operator==(const Padding&, const Padding&) = default;
};

class GridLayoutGroup : public Component {
public:
    enum class Constraint : int32_t { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
    enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };

    Vector2 cellSize() const { return cellSize_; }
    void SetCellSize(Vector2 size);
    Vector2 spacing() const { return spacing_; }
    void SetSpacing(Vector2 spacing);
    Padding padding() const { return padding_; }
    void SetPadding(Padding padding);
    Constraint constraint() const { return constraint_; }
    void SetConstraint(Constraint c);
    int32_t constraintCount() const { return constraintCount_; }
    void SetConstraintCount(int32_t count);  // at least 1
    Axis startAxis() const { return startAxis_; }
    void SetStartAxis(Axis axis);
    Alignment childAlignment() const { return childAlignment_; }
    void SetChildAlignment(Alignment a);

    // Lays the children out now (when enabled).
    void RebuildImmediate();

    // Columns and rows the current children take, and the size they need with padding.
    int32_t ColumnCount() const;
    int32_t RowCount() const;
    Vector2 PreferredSize() const;

private:
    int32_t ChildCount() const;
    void Counts(int32_t children, int32_t& columns, int32_t& rows) const;

    Vector2 cellSize_{100, 100};
    Vector2 spacing_{0, 0};
    Padding padding_;
    Constraint constraint_ = Constraint::Flexible;
    int32_t constraintCount_ = 2;
    Axis startAxis_ = Axis::Horizontal;
    Alignment childAlignment_ = Alignment::UpperLeft;
};

}  // namespace echogrid::engine::ui
