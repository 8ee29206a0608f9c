/*
 * Checks how a hover hint shows, sizes, places and gives up its bubble. Each test builds hints on
 * a 1000 by 2000 screen and calls the pointer handlers directly, with no real pointer input. The
 * bubble sits under a shared parent rather than under its hint, so the last test destroys the
 * canvas and the hint separately to see what becomes of each.
 */
#include "ui/toolkit/PopupHover.h"

#include <gtest/gtest.h>

#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace echogrid::toolkit {
namespace {

using engine::SceneObject;
using engine::ui::RectTransform;

class PopupHoverTest : public testing::EngineTest {
protected:
    PopupHoverTest() {
        engine::ui::Canvas::SetScreenSize(1000, 2000);
        canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
    }
    // The width limit is set inside the set-up callback, along with the parent. Tests read the
    // bubble as soon as this returns, without running a frame.
    PopupHover* Make(float maxWidth, SceneObject* parent = nullptr) {
        PopupHover* made = nullptr;
        SceneObject::Instantiate("Hint", [&](SceneObject& object) {
            object.SetParent(parent != nullptr ? parent : canvas);
            object.AddComponent<RectTransform>();
            made = object.AddComponent<PopupHover>();
            made->maxWidth = maxWidth;
        });
        return made;
    }
    engine::ui::PointerEventData data;
    SceneObject* canvas = nullptr;
};

TEST_F(PopupHoverTest, ABubbleShowsItsTextOnlyWhileThePointerIsOver) {
    PopupHover* hover = Make(1200);
    ASSERT_NE(hover->bubble(), nullptr);
    EXPECT_EQ(hover->bubble()->parent()->name(), PopupHover::kSharedParentName);
    hover->OnPointerEnter(data);
    EXPECT_FALSE(hover->bubble()->activeSelf());  // nothing to say
    hover->SetContent("pause");
    // The text is now set, so only the interactable flag can keep the bubble hidden.
    hover->SetInteractable(false);
    hover->OnPointerEnter(data);
    EXPECT_FALSE(hover->bubble()->activeSelf());
    hover->SetInteractable(true);
    hover->OnPointerEnter(data);
    EXPECT_TRUE(hover->bubble()->activeSelf());
    hover->OnPointerExit(data);
    EXPECT_FALSE(hover->bubble()->activeSelf());
}

TEST_F(PopupHoverTest, AWideBubbleShrinksToItsMaximumAndStaysOnTheScreen) {
    PopupHover* hover = Make(200);
    hover->SetContent("a bubble text far wider than two hundred units of canvas");
    auto* box = hover->bubble()->GetComponent<RectTransform>();
    // The maximum limits the inner width; the padding is added on both sides of it.
    EXPECT_FLOAT_EQ(box->sizeDelta().x, 200 + 2 * PopupHover::kPadding);
    // Centre-based points: the right edge of a 1000-wide canvas is at 500.
    const float halfWidth = box->sizeDelta().x / 2;
    // Half the box is at least 100, so a bubble centred at 480 would reach 580 or more and is
    // pulled back to touch the edge.
    EXPECT_FLOAT_EQ(hover->ReposLocaly({480, 0}).x, 500 - halfWidth);
    EXPECT_FLOAT_EQ(hover->ReposLocaly({-499, 0}).x, halfWidth - 500);
    EXPECT_FLOAT_EQ(hover->ReposLocaly({10, 0}).x, 10);
    hover->pivotH = EHAlign::right;
    // Half of the inner 200, padding left out: 10 becomes -90.
    EXPECT_FLOAT_EQ(hover->ReposLocaly({10, 0}).x, 10 - 100);  // moved by half the inner width
}

// The bubbles live under the first canvas, which may close before a hint of another.
TEST_F(PopupHoverTest, AHintOutlivesTheCanvasOfItsBubbleAndTakesItsBubbleAlong) {
    SceneObject* second = SceneObject::Create("Second");
    second->AddComponent<engine::ui::Canvas>();
    PopupHover* hover = Make(1200, second);
    hover->SetContent("pause");
    engine::Destroy(canvas);
    RunFrames(1);
    EXPECT_EQ(hover->bubble(), nullptr);
    hover->OnPointerEnter(data);  // nothing left to show
    hover->OnPointerExit(data);

    PopupHover* kept = Make(1200, second);  // bubbles now under the second canvas
    ASSERT_NE(kept->bubble(), nullptr);
    // Held weakly because the bubble is expected to go with its hint, and a plain pointer could
    // not be tested afterwards.
    const engine::WeakRef<SceneObject> bubble = kept->bubble();
    engine::Destroy(&kept->sceneObject());
    RunFrames(1);
    EXPECT_EQ(bubble.Get(), nullptr);
}

}  // namespace
}  // namespace echogrid::toolkit
