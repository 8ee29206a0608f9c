/*
 * Checks how a box gets its rectangle from its parent and its own anchors, pivot, offset and size,
 * and how scale and sibling order act in the hierarchy. The anchors, as fractions of the parent,
 * mark out an area; the size delta is added to that area's size, and the pivot is placed at the
 * anchored offset from the matching point in it. Results are read in canvas units with y growing
 * upwards. Changing one input reinterprets the others, so the tests set the offset after the pivot
 * when a box should stay in place.
 */
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiChanges.h"
#include "tests/engine/ui/UiFixture.h"

namespace echogrid::testing {
namespace {

using engine::ui::Rect;
using engine::ui::RectTransform;
using engine::ui::Vector2;

class RectTransformTest : public UiTest {};

// Compares field by field with a tolerance of a few float steps, so a failure names the side that
// is off. Inside the table test the trace adds the case.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

TEST_F(RectTransformTest, AnchorsPivotPositionAndSizeGiveTheWorldRect) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Rect expected;  // in canvas units; the parent is 200 × 100 at (100, 300)
    };
    // For "stretched with margins" the anchors span 200 × 100 and the delta makes that 180 × 90.
    // The centre pivot lies on the parent's centre (200, 350), so the lower-left corner is (200 -
    // 90, 350 - 45) = (110, 305).
    const Case cases[] = {
        {"centred point anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {180, 340, 40, 20}},
        {"lower-left corner, pivot at its corner", {0, 0}, {0, 0}, {0, 0}, {10, 5}, {40, 20}, {110, 305, 40, 20}},
        {"upper-right corner, pivot upper-right", {1, 1}, {1, 1}, {1, 1}, {-10, -5}, {40, 20}, {250, 375, 40, 20}},
        {"y grows upwards", {0, 0}, {0, 0}, {0, 0}, {0, 50}, {10, 10}, {100, 350, 10, 10}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {110, 305, 180, 90}},
        {"stretched across, fixed height at the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {100, 370, 200, 30}},
        {"stretched, pivot moves the offset only", {0, 0}, {1, 1}, {0, 0}, {5, 5}, {0, 0}, {105, 305, 200, 100}},
    };
    auto* parent = Box("parent", {100, 300, 200, 100});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* child = engine::SceneObject::Create(c.what, &parent->sceneObject())->AddComponent<RectTransform>();
        child->SetAnchors(c.anchorMin, c.anchorMax);
        child->SetPivot(c.pivot);
        child->SetAnchoredPosition(c.anchored);
        child->SetSizeDelta(c.sizeDelta);
        ExpectRect(child->WorldRect(), c.expected);
    }
}

TEST_F(RectTransformTest, ScaleShrinksAroundThePivotAndCarriesToChildren) {
    auto* parent = Box("parent", {100, 100, 200, 200});
    // The anchored position refers to the pivot, so moving the pivot to the centre would shift the
    // box; the next call puts its centre back.
    parent->SetPivot({0.5f, 0.5f});
    parent->SetAnchoredPosition({200, 200});  // centre stays at (200, 200)
    parent->SetLocalScale({0.5f, 0.5f});
    // Half of 200 around the fixed centre (200, 200) runs from 150 to 250.
    ExpectRect(parent->WorldRect(), {150, 150, 100, 100});
    auto* child = Box("child", {0, 0, 20, 20}, &parent->sceneObject());  // lower-left of the parent
    ExpectRect(child->WorldRect(), {150, 150, 10, 10});
}

TEST_F(RectTransformTest, LocalPositionIsThePivotInTheParentAndCanBeSet) {
    auto* parent = Box("parent", {0, 0, 400, 400});
    // The anchored position stays (0, 0), which now places the parent's centre on the canvas
    // origin, so the parent spans -200 to 200.
    parent->SetPivot({0.5f, 0.5f});
    auto* a = Box("a", {0, 0, 100, 50}, &parent->sceneObject());
    auto* b = Box("b", {0, 0, 100, 50}, &parent->sceneObject());
    b->SetAnchors({0.5f, 1}, {0.5f, 1});
    b->SetPivot({0.5f, 0.5f});
    // a's pivot is its lower-left corner, at the parent's lower-left corner: (-200, -200) from the parent's centre.
    EXPECT_FLOAT_EQ(a->localPosition().x, -200);
    EXPECT_FLOAT_EQ(a->localPosition().y, -200);
    // The anchor of b is the parent's top middle, (0, 200) from its centre, so reaching (-200,
    // -170) takes an anchored position of (-200, -370). The local position hides that difference
    // between a and b.
    b->SetLocalPosition({a->localPosition().x, a->localPosition().y + 30});
    EXPECT_FLOAT_EQ(b->localPosition().x, -200);
    EXPECT_FLOAT_EQ(b->localPosition().y, -170);
    // The pivot at (-200, -170) less half the size, (50, 25), gives the corner.
    ExpectRect(b->WorldRect(), {-250, -195, 100, 50});  // the parent is centred on the canvas origin
}

TEST_F(RectTransformTest, SetSizeKeepsAnchorsAndSiblingOrderDecidesDrawOrder) {
    auto* parent = Box("parent", {0, 0, 300, 100});
    auto* child = engine::SceneObject::Create("c", &parent->sceneObject())->AddComponent<RectTransform>();
    child->SetAnchors({0, 0}, {1, 0});
    child->SetSize({250, 40});
    // The anchors already span the parent's 300 across, so a width of 250 is stored as 250 - 300 =
    // -50. Vertically they coincide, and the delta is the height itself.
    EXPECT_FLOAT_EQ(child->sizeDelta().x, -50);
    EXPECT_FLOAT_EQ(child->size().x, 250);
    EXPECT_FLOAT_EQ(child->size().y, 40);

    auto* second = Box("second", {}, &parent->sceneObject());
    auto* third = Box("third", {}, &parent->sceneObject());
    child->SetAsLastSibling();
    std::vector<RectTransform*> order = parent->Children();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], second);
    EXPECT_EQ(order[1], third);
    EXPECT_EQ(order[2], child);
    // The remaining siblings keep their relative order and move back: third, second, child.
    third->SetSiblingIndex(0);
    EXPECT_EQ(parent->Children().front(), third);
    auto* fourth = Box("fourth", {}, &parent->sceneObject());
    EXPECT_EQ(parent->Children().back(), fourth);  // new boxes still come last

    const uint64_t before = engine::ui::UiChanges::Version();
    ASSERT_TRUE(fourth->SetParent(canvasObject));
    // The test relies only on the version being different after the move, not on how far it
    // advances.
    EXPECT_NE(engine::ui::UiChanges::Version(), before);  // the drawer sees the move
    EXPECT_EQ(parent->Children().size(), 3u);
}

}  // namespace
}  // namespace echogrid::testing
