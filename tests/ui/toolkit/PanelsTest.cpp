/*
 * Tests four panel components on small hand-built scenes: tabs, a fold menu, a sliding panel and a
 * log line. Public fields are filled in before the first frame, since tabs, fold menu and sliding
 * panel take up their initial state when they start. The moving panels are then followed by
 * advancing time and comparing positions.
 */
#include "ui/toolkit/Panels.h"

#include <gtest/gtest.h>

#include "engine/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"
#include "ui/toolkit/Button.h"

namespace echogrid::toolkit {
namespace {

using engine::SceneObject;
using engine::ui::RectTransform;
using engine::ui::Vector2;

class PanelsTest : public testing::EngineTest {
protected:
    RectTransform* Box(const char* name, SceneObject* parent, Vector2 size) {
        auto* box = SceneObject::Create(name, parent)->AddComponent<RectTransform>();
        box->SetSizeDelta(size);
        return box;
    }
};

// Keeps every index reported by OnChange in order, so a missing, repeated or unwanted notification
// shows up in the list.
struct RecordingTabs : UITab {
    std::vector<int32_t> changes;
    void OnChange(int32_t newIndex) override { changes.push_back(newIndex); }
};

TEST_F(PanelsTest, TheSelectedTabCarriesTheMarkAndIsDrawnOnTop) {
    SceneObject* bar = SceneObject::Create("Tabs");
    bar->AddComponent<RectTransform>();
    auto* tabs = bar->AddComponent<RecordingTabs>();
    for (const char* name : {"A", "B", "C"}) {
        auto* box = Box(name, bar, {100, 100});
        box->sceneObject().AddComponent<engine::ui::Image>();
        tabs->tabs.push_back(box->sceneObject().AddComponent<Button>());
    }
    RunFrames(1);  // Init at start selects the first tab
    EXPECT_TRUE(tabs->tabs[0]->IsComplete());
    // Raises the click event directly, without a pointer, to show that the tab bar listens to its
    // buttons.
    tabs->tabs[2]->OnClick()();
    EXPECT_EQ(tabs->index, 2);
    EXPECT_FALSE(tabs->tabs[0]->IsComplete());
    EXPECT_TRUE(tabs->tabs[2]->IsComplete());
    // Children are drawn in order, so the last one lies on top. The tabs vector keeps its own
    // order, and index 2 still means C.
    const auto order = bar->GetComponent<RectTransform>()->Children();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order.back()->sceneObject().name(), "C");
    EXPECT_EQ(tabs->changes, (std::vector<int32_t>{0, 2}));
    // Valid indexes are 0 to 2. The selection stays as it was.
    tabs->SelectTab(7);  // ignored
    EXPECT_EQ(tabs->index, 2);
}

TEST_F(PanelsTest, AFoldMenuShowsAndHidesItsContent) {
    SceneObject* menu = SceneObject::Create("Menu");
    auto* fold = menu->AddComponent<OpenMenu>();
    SceneObject* content = SceneObject::Create("Content");
    fold->childs.push_back(content);
    // Set before the first frame, because the fold menu applies this flag to its content when it
    // starts.
    fold->active = false;
    RunFrames(1);
    EXPECT_FALSE(content->activeSelf());
    fold->Switch();
    EXPECT_TRUE(fold->Active());
    EXPECT_TRUE(content->activeSelf());
}

TEST_F(PanelsTest, ASlidingPanelMovesInAndOutOfItsEdge) {
    SceneObject* canvas = SceneObject::Create("Root");
    Box("RootBox", canvas, {1000, 1000});
    auto* panel = Box("Panel", &Box("Frame", canvas, {1000, 1000})->sceneObject(), {200, 400});
    auto* sliding = panel->sceneObject().AddComponent<SlidingMenu>();
    sliding->horizontalPos = EHAlign::left;
    sliding->tweenDuration = 0.5f;
    RunFrames(1);
    EXPECT_EQ(panel->anchorMin().x, 0.0f);
    // The position refers to the centre of the panel: half of its width of 200 is 100. Closed, it
    // lies at -100, the same distance outside the edge.
    EXPECT_FLOAT_EQ(panel->anchoredPosition().x, 100.0f);  // open: fully inside the left edge
    sliding->OnSwitch();
    // The state flips at once, while the position follows over the 0.5 seconds of the tween.
    // Advancing by 0.6 takes it past the end.
    EXPECT_FALSE(sliding->IsOpen());
    EXPECT_FLOAT_EQ(panel->anchoredPosition().x, 100.0f);  // animated, not at once
    Advance(0.6);
    EXPECT_FLOAT_EQ(panel->anchoredPosition().x, -100.0f);
}

TEST_F(PanelsTest, ALogLineSlidesInWaitsAndSlidesOut) {
    auto* box = Box("Log", nullptr, {300, 80});
    auto* log = box->sceneObject().AddComponent<LogPopup>();
    log->logText = SceneObject::Create("Text", &box->sceneObject())->AddComponent<engine::ui::Label>();
    // The line rests at startPos and leaves towards endPos, so 100 is the height at which it can
    // be read.
    log->startPos = {0, 100};
    log->endPos = {0, -100};
    log->Log("saved");
    EXPECT_EQ(log->logText->text(), "saved");
    Advance(1.5);
    EXPECT_FLOAT_EQ(box->anchoredPosition().y, 100.0f);  // arrived, waiting
    // By now 3.1 seconds have passed since Log was called, enough for the way in, the wait and the
    // way out.
    Advance(1.6);
    EXPECT_FLOAT_EQ(box->anchoredPosition().y, -100.0f);
}

}  // namespace
}  // namespace echogrid::toolkit
