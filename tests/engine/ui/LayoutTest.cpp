/*
 * Checks the rectangles and values that the layout pass produces for grids, nested opacity groups
 * and a scroll view with its bar. Coordinates are canvas units with y growing upwards, so later
 * grid rows have smaller y values. Grid settings are checked after a rebuild, run either on the
 * grid itself or through the canvas pass. In the scroll test the grid's preferred height sizes the
 * content, the content's position sets the bar, and moving the bar moves the content in turn.
 */
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UiFixture.h"

namespace echogrid::testing {
namespace {

using engine::ui::GridLayoutGroup;
using engine::ui::Rect;
using engine::ui::RectTransform;

class LayoutTest : public UiTest {
protected:
    // A 400 × 300 grid container at (100, 100) with n cells.
    GridLayoutGroup* MakeGrid(int n) {
        container = Box("grid", {100, 100, 400, 300});
        grid = container->sceneObject().AddComponent<GridLayoutGroup>();
        // Cells start as 1 × 1 boxes at the corner, so the sizes and positions read later come
        // from the grid. Creation order is sibling order, which makes the index in the list the
        // cell's place in the grid.
        for (int i = 0; i < n; ++i) cells.push_back(Box("cell", {0, 0, 1, 1}, &container->sceneObject()));
        return grid;
    }
    RectTransform* container = nullptr;
    GridLayoutGroup* grid = nullptr;
    std::vector<RectTransform*> cells;
};

TEST_F(LayoutTest, FixedColumnCountFillsRowsFromTheTopLeft) {
    MakeGrid(7);
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(3);
    grid->SetCellSize({50, 40});
    grid->SetSpacing({10, 5});
    // The first value is the left margin and the third the top one, as the first cell's offset of
    // 4 across and 6 down shows.
    grid->SetPadding({4, 0, 6, 0});
    grid->RebuildImmediate();
    EXPECT_EQ(grid->ColumnCount(), 3);
    // Seven cells in rows of three round up to three rows, the last holding one cell.
    EXPECT_EQ(grid->RowCount(), 3);
    // Top of the container is at y = 400; the first row's top is 6 below it.
    EXPECT_EQ(cells[0]->WorldRect(), (Rect{104, 354, 50, 40}));
    EXPECT_EQ(cells[2]->WorldRect(), (Rect{224, 354, 50, 40}));
    // Index 4 is row 1, column 1: x = 100 + 4 + (50 + 10) = 164 and y = 354 - (40 + 5) = 309.
    EXPECT_EQ(cells[4]->WorldRect(), (Rect{164, 309, 50, 40}));
    EXPECT_EQ(cells[6]->WorldRect(), (Rect{104, 264, 50, 40}));
    // The preferred size comes from padding, cells and the gaps between them, not from the 400 ×
    // 300 container.
    EXPECT_FLOAT_EQ(grid->PreferredSize().x, 4 + 3 * 50 + 2 * 10);
    EXPECT_FLOAT_EQ(grid->PreferredSize().y, 6 + 3 * 40 + 2 * 5);
}

TEST_F(LayoutTest, RebuildFollowsNewCellSizeAndSkipsInactiveChildrenAndObeysTheSwitch) {
    MakeGrid(4);
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedRowCount);
    grid->SetConstraintCount(2);
    // With a vertical start axis and two rows, cells 0 and 1 fill the first column and cells 2 and
    // 3 the second.
    grid->SetStartAxis(GridLayoutGroup::Axis::Vertical);
    grid->SetCellSize({100, 100});
    grid->RebuildImmediate();
    EXPECT_EQ(cells[1]->WorldRect(), (Rect{100, 200, 100, 100}));  // down the first column
    EXPECT_EQ(cells[2]->WorldRect(), (Rect{200, 300, 100, 100}));

    cells[0]->sceneObject().SetActive(false);
    grid->SetCellSize({20, 20});
    grid->RebuildImmediate();
    EXPECT_EQ(cells[1]->WorldRect(), (Rect{100, 380, 20, 20}));  // takes the free first place
    // With cell 0 skipped, cell 3 moves to place 2, the top of the second column: x = 100 + 20 and
    // y = 400 - 20.
    EXPECT_EQ(cells[3]->WorldRect(), (Rect{120, 380, 20, 20}));

    grid->SetEnabled(false);
    // The new size is stored while the grid is off and shows up in the first pass after it is
    // switched on again.
    grid->SetCellSize({60, 60});
    canvas->UpdateLayout();
    EXPECT_EQ(cells[1]->WorldRect(), (Rect{100, 380, 20, 20}));  // left where it was
    grid->SetEnabled(true);
    canvas->UpdateLayout();  // the canvas pass lays enabled grids out
    EXPECT_EQ(cells[1]->WorldRect(), (Rect{100, 340, 60, 60}));
}

TEST_F(LayoutTest, CenteredGridAndFlexibleColumns) {
    MakeGrid(3);
    grid->SetCellSize({100, 100});
    grid->SetChildAlignment(engine::ui::Alignment::MiddleCenter);
    grid->RebuildImmediate();  // flexible: all three fit in 400 wide
    EXPECT_EQ(grid->ColumnCount(), 3);
    // The row of 300 leaves 100 of the width, half on each side: x = 100 + 50. Vertically 200 are
    // left: y = 100 + 100.
    EXPECT_EQ(cells[0]->WorldRect(), (Rect{150, 200, 100, 100}));
    container->SetSizeDelta({250, 300});
    grid->RebuildImmediate();
    EXPECT_EQ(grid->ColumnCount(), 2);
    // The 200 × 200 block is centred as a whole: x = 100 + 25 and y = 100 + 50. The lone cell of
    // the last row keeps to the block's left column instead of being centred by itself.
    EXPECT_EQ(cells[2]->WorldRect(), (Rect{125, 150, 100, 100}));
}

TEST_F(LayoutTest, CanvasGroupOpacityMultipliesDown) {
    auto* outer = Box("outer", {0, 0, 10, 10});
    auto* inner = Box("inner", {0, 0, 10, 10}, &outer->sceneObject());
    outer->sceneObject().AddComponent<engine::ui::CanvasGroup>()->SetAlpha(0.5f);
    auto* innerGroup = inner->sceneObject().AddComponent<engine::ui::CanvasGroup>();
    innerGroup->SetAlpha(0.4f);
    EXPECT_FLOAT_EQ(engine::ui::CanvasGroup::EffectiveAlpha(inner->sceneObject()), 0.2f);
    innerGroup->SetAlpha(7.0f);  // clamped
    // The inner 7 counts as 1, so the outer 0.5 alone remains.
    EXPECT_FLOAT_EQ(engine::ui::CanvasGroup::EffectiveAlpha(inner->sceneObject()), 0.5f);
}

TEST_F(LayoutTest, ScrollViewKeepsContentInRangeAndDrivesItsBar) {
    auto* viewport = Box("viewport", {0, 0, 200, 300});
    auto* content = Box("content", {0, 0, 200, 100}, &viewport->sceneObject());
    auto* cellGrid = content->sceneObject().AddComponent<GridLayoutGroup>();
    cellGrid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    cellGrid->SetConstraintCount(1);
    cellGrid->SetCellSize({200, 100});
    for (int i = 0; i < 12; ++i) Box("row", {}, &content->sceneObject());
    auto* barObject = Box("bar", {200, 0, 20, 300});
    auto* handle = Box("handle", {}, &barObject->sceneObject());
    auto* bar = barObject->sceneObject().AddComponent<engine::ui::Scrollbar>(handle);
    auto* scroll = viewport->sceneObject().AddComponent<engine::ui::ScrollView>(viewport, content);
    // The content starts 100 high, less than the view. Fitting replaces that with the grid's
    // preferred height, 12 rows of 100 = 1200.
    scroll->SetFitContentToLayout(true);
    scroll->SetVerticalScrollbar(bar);
    canvas->UpdateLayout();

    EXPECT_FLOAT_EQ(content->size().y, 1200);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);  // the top shows first
    // The handle's size is the visible share of the content, 300 / 1200.
    EXPECT_FLOAT_EQ(bar->size(), 0.25f);
    scroll->ScrollBy({0, 450});
    // The scrollable range is 1200 - 300 = 900, so 450 is exactly half.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.5f);
    EXPECT_FLOAT_EQ(bar->value(), 0.5f);
    scroll->ScrollBy({0, 5000});  // past the end: stops at the bottom
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 900);
    bar->SetValue(1.0f);  // dragging the bar to the top
    // The link works both ways: setting the bar's value moves the content, with 1 meaning the top
    // as in the scroll view.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
}

}  // namespace
}  // namespace echogrid::testing
