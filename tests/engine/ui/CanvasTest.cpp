#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Canvas.h"
#include "tests/engine/ui/UiFixture.h"

namespace echogrid::testing {
namespace {

using engine::ui::Canvas;

class CanvasTest : public UiTest {};

TEST_F(CanvasTest, ScalesTheReferenceResolutionToTheScreen) {
    struct Case {
        int width, height;
        float match, factor, canvasWidth, canvasHeight;
    };
    const Case cases[] = {
        {540, 960, 0.5f, 0.5f, 1080, 1920},     // same aspect, half the pixels
        {1080, 1920, 0.0f, 1.0f, 1080, 1920},   // exactly the reference
        {1920, 1080, 0.0f, 1920.0f / 1080, 1080, 607.5f},  // match width
        {1920, 1080, 1.0f, 1080.0f / 1920, 3413.3333f, 1920},  // match height
        {1920, 1080, 0.5f, 1.0f, 1920, 1080},   // halfway on the log scale
    };
    auto* scaled = engine::SceneObject::Create("scaled")->AddComponent<Canvas>(engine::ui::Vector2{1080, 1920});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " match " << c.match);
        scaled->SetMatchWidthOrHeight(c.match);
        Canvas::SetScreenSize(c.width, c.height);
        EXPECT_NEAR(scaled->scaleFactor(), c.factor, 1e-4);
        EXPECT_NEAR(scaled->size().x, c.canvasWidth, 0.01);
        EXPECT_NEAR(scaled->size().y, c.canvasHeight, 0.01);
        EXPECT_NEAR(scaled->rectTransform()->WorldRect().width, c.canvasWidth, 0.01);
    }
    // Pixels (y down) and canvas units (y up) meet at the corners.
    Canvas::SetScreenSize(540, 960);
    scaled->SetMatchWidthOrHeight(0.5f);
    EXPECT_FLOAT_EQ(scaled->ScreenToCanvas({0, 0}).y, 1920);
    EXPECT_FLOAT_EQ(scaled->ScreenToCanvas({540, 960}).x, 1080);
    EXPECT_FLOAT_EQ(scaled->ScreenToCanvas({540, 960}).y, 0);
}

TEST_F(CanvasTest, RaisesSizeChangedOncePerRealChange) {
    std::vector<std::pair<float, float>> seen;
    canvas->sizeChanged.Add([&](float w, float h) { seen.emplace_back(w, h); });
    Canvas::SetScreenSize(1000, 2000);  // what it already has
    EXPECT_TRUE(seen.empty());
    Canvas::SetScreenSize(2000, 1000);  // a rotation
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(2000.0f, 1000.0f));
    Canvas::SetScreenSize(2000, 1000);
    EXPECT_EQ(seen.size(), 1u);

    // A canvas made later takes the current screen without an event.
    auto* late = engine::SceneObject::Create("late")->AddComponent<Canvas>();
    int lateEvents = 0;
    late->sizeChanged.Add([&](float, float) { ++lateEvents; });
    EXPECT_FLOAT_EQ(late->size().x, 2000);
    EXPECT_EQ(lateEvents, 0);
}

}  // namespace
}  // namespace echogrid::testing
