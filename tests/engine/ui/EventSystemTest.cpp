/*
 * Feeds synthetic mouse, touch, wheel and back-key input to the event system and checks which
 * objects respond, and in what order. Buttons built on the fixture's canvas append their events to
 * one shared list, which each pointer test compares with an expected sequence or searches. Hover
 * state survives clearing that list, so a later step in a test can begin with an exit from an
 * earlier one. Positions are written in canvas units and flipped to screen pixels before they are
 * sent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Clickable.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UiFixture.h"

namespace echogrid::testing {
namespace {

using engine::ui::Clickable;
using engine::ui::EventSystem;
using engine::ui::Image;
using engine::ui::PointerEventData;
using engine::ui::PointerKind;
using engine::ui::Vector2;

// Writes every pointer event it gets into a shared journal.
class Journal : public Clickable {
public:
    explicit Journal(std::vector<std::string>& out) : out_(out) {}
    // In each override the base handler runs before the note, so a line raised inside it would
    // come first. The tests expect "up" before "click", so the click must not be raised from
    // within Clickable::OnPointerUp.
    void OnPointerEnter(const PointerEventData& d) override { Clickable::OnPointerEnter(d); Note("enter"); }
    void OnPointerExit(const PointerEventData& d) override { Clickable::OnPointerExit(d); Note("exit"); }
    void OnPointerDown(const PointerEventData& d) override { Clickable::OnPointerDown(d); Note("down"); }
    void OnPointerUp(const PointerEventData& d) override { Clickable::OnPointerUp(d); Note("up"); }

protected:
    // Clicks are recorded through the onClick event rather than an override, so a press that
    // Clickable turns down leaves no line.
    void Awake() override { onClick.Add([this] { Note("click"); }); }

private:
    void Note(const char* what) { out_.push_back(name() + ":" + what); }
    // Refers to the fixture's vector, so lines from several buttons keep their relative order and
    // one clear() empties them all.
    std::vector<std::string>& out_;
};

class EventSystemTest : public UiTest {
protected:
    // A button with an image, at a canvas rectangle.
    Journal* Button(const char* name, engine::ui::Rect r, engine::SceneObject* parent = nullptr) {
        auto* box = Box(name, r, parent);
        // The Image is what the pointer hits; the Journal beside it only handles the events.
        box->sceneObject().AddComponent<Image>();
        return box->sceneObject().AddComponent<Journal>(journal);
    }
    // Canvas units to screen pixels (the screen is 1000 × 2000 pixels, y down).
    static Vector2 At(float x, float y) { return {x, 2000 - y}; }
    // Sends no move first. A mouse keeps hovering after the release, while a touch tap ends with
    // an exit, so the expected lists differ by kind.
    void Tap(PointerKind kind, Vector2 p, int64_t id = 0) {
        events->PointerDown(kind, id, p);
        events->PointerUp(kind, id, p);
    }
    std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;

TEST_F(EventSystemTest, MouseHoverPressAndClickReachTheButton) {
    Button("ok", {100, 100, 200, 100});
    // The button spans x 100 to 300 and y 100 to 200: (50, 50) misses it, (150, 150) enters it,
    // and the tap at (160, 150) stays inside, so there is no second enter.
    events->PointerMove(PointerKind::Mouse, 0, At(50, 50));
    events->PointerMove(PointerKind::Mouse, 0, At(150, 150));
    Tap(PointerKind::Mouse, At(160, 150));
    events->PointerMove(PointerKind::Mouse, 0, At(500, 500));
    EXPECT_EQ(journal, (Lines{"ok:enter", "ok:down", "ok:up", "ok:click", "ok:exit"}));
}

TEST_F(EventSystemTest, TheLastDrawnTargetWinsAndNonTargetsLetThePointerThrough) {
    Button("under", {0, 0, 400, 400});
    Button("over", {100, 100, 100, 100});
    Tap(PointerKind::Mouse, At(150, 150));
    // (300, 300) lies outside "over", which ends at 200, but inside "under". The old target's exit
    // comes before the new one's enter.
    Tap(PointerKind::Mouse, At(300, 300));
    EXPECT_EQ(journal, (Lines{"over:enter", "over:down", "over:up", "over:click", "over:exit", "under:enter",
                              "under:down", "under:up", "under:click"}));

    journal.clear();
    auto* label = Box("label", {0, 0, 400, 400});  // drawn last, but not a raycast target
    label->sceneObject().AddComponent<Image>()->SetRaycastTarget(false);
    Tap(PointerKind::Mouse, At(150, 150));
    EXPECT_EQ(journal, (Lines{"under:exit", "over:enter", "over:down", "over:up", "over:click"}));

    journal.clear();
    auto* block = Box("block", {0, 0, 1000, 2000});  // a transparent overlay swallows input
    block->sceneObject().AddComponent<Image>(engine::ui::Color::Clear());
    Tap(PointerKind::Mouse, At(150, 150));
    // The block has an Image but no handler, so the mouse leaves "over" and the press reaches
    // nobody.
    EXPECT_EQ(journal, (Lines{"over:exit"}));
}

// What the pointer can hit is UI state: a still mouse is hovered again when it changes.
TEST_F(EventSystemTest, AStillMouseFollowsChangesToWhatThePointerCanHit) {
    struct Case {
        const char* what;
        bool overlayStartsAsTarget;
        // A plain function pointer suffices because the lambdas capture nothing; the objects made
        // for each case are passed in.
        void (*change)(engine::SceneObject& canvas, Image& overlay);
        Lines expected;
    };
    const Case cases[] = {
        {"an overlay stops catching the pointer", true,
         [](engine::SceneObject&, Image& overlay) { overlay.SetRaycastTarget(false); }, Lines{"ok:enter"}},
        {"an overlay starts catching the pointer", false,
         [](engine::SceneObject&, Image& overlay) { overlay.SetRaycastTarget(true); }, Lines{"ok:enter", "ok:exit"}},
        {"the canvas stops receiving input", false,
         [](engine::SceneObject& canvas, Image&) {
             canvas.GetComponent<engine::ui::InputReceiver>()->SetEnabled(false);
         },
         Lines{"ok:enter", "ok:exit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Journal* ok = Button("ok", {100, 100, 200, 100});
        auto* overlay = Box("overlay", {0, 0, 1000, 2000})->sceneObject().AddComponent<Image>(engine::ui::Color::Clear());
        overlay->SetRaycastTarget(c.overlayStartsAsTarget);
        journal.clear();
        events->PointerMove(PointerKind::Mouse, 0, At(150, 150));
        // Settles the hover before the change, so whatever the second Refresh adds comes from the
        // change alone.
        events->Refresh();
        c.change(*canvasObject, *overlay);
        events->Refresh();
        EXPECT_EQ(journal, c.expected);
        // Out of the way of the next case.
        events->PointerMove(PointerKind::Mouse, 0, At(900, 1900));
        // Every case makes a new button also named "ok"; an old one left active could write lines
        // that look the same.
        ok->sceneObject().SetActive(false);
        overlay->sceneObject().SetActive(false);
        canvasObject->GetComponent<engine::ui::InputReceiver>()->SetEnabled(true);
    }
}

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOnTheSameButtonWithoutDrag) {
    Button("a", {0, 0, 100, 100});
    Button("b", {200, 0, 100, 100});
    events->PointerDown(PointerKind::Touch, 7, At(50, 50));
    events->PointerMove(PointerKind::Touch, 7, At(250, 50));
    events->PointerUp(PointerKind::Touch, 7, At(250, 50));
    // The 200-pixel move is a drag, so there is no click. "b" hears nothing although the finger
    // ends on it, and "a" gets its exit only after the release.
    EXPECT_EQ(journal, (Lines{"a:enter", "a:down", "a:up", "a:exit"}));

    journal.clear();
    events->PointerDown(PointerKind::Touch, 8, At(50, 50));
    events->PointerMove(PointerKind::Touch, 8, At(55, 52));  // within the drag threshold
    events->PointerUp(PointerKind::Touch, 8, At(55, 52));
    EXPECT_EQ(journal, (Lines{"a:enter", "a:down", "a:up", "a:click", "a:exit"}));
}

TEST_F(EventSystemTest, TouchSwitchAndNonInteractableGroupsStopClicks) {
    Journal* ok = Button("ok", {0, 0, 100, 100});
    events->SetTouchEnabled(false);
    Tap(PointerKind::Touch, At(50, 50), 3);
    EXPECT_TRUE(journal.empty());
    Tap(PointerKind::Mouse, At(50, 50));  // the mouse still works
    EXPECT_EQ(journal, (Lines{"ok:enter", "ok:down", "ok:up", "ok:click"}));

    journal.clear();
    events->SetTouchEnabled(true);
    ok->sceneObject().AddComponent<engine::ui::CanvasGroup>()->SetInteractable(false);
    Tap(PointerKind::Touch, At(50, 50), 4);
    // The mouse still rests on the button from the tap before, yet the touch brings its own enter
    // and exit.
    EXPECT_EQ(journal, (Lines{"ok:enter", "ok:down", "ok:up", "ok:exit"}));  // events, but no click

    journal.clear();
    canvasObject->GetComponent<engine::ui::InputReceiver>()->SetEnabled(false);
    Tap(PointerKind::Touch, At(50, 50), 5);
    // The non-interactable group alone would still let enter, down, up and exit through; an empty
    // journal shows the disabled receiver stops them all.
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandlerAndHiddenObjectsAreMissed) {
    Journal* panel = Button("panel", {0, 0, 300, 300});
    auto* icon = Box("icon", {10, 10, 50, 50}, &panel->sceneObject());
    // The icon catches the pointer but has no handler, so its events go up to the panel.
    icon->sceneObject().AddComponent<Image>();
    Tap(PointerKind::Touch, At(20, 20), 1);
    EXPECT_EQ(journal, (Lines{"panel:enter", "panel:down", "panel:up", "panel:click", "panel:exit"}));

    journal.clear();
    panel->sceneObject().SetActive(false);
    Tap(PointerKind::Touch, At(20, 20), 2);
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventSystemTest, DraggingAButtonInAScrollViewScrollsInsteadOfClicking) {
    auto* viewport = Box("viewport", {0, 0, 400, 400});
    viewport->sceneObject().AddComponent<Image>();
    auto* content = Box("content", {0, 0, 400, 1000}, &viewport->sceneObject());
    auto* scroll = viewport->sceneObject().AddComponent<engine::ui::ScrollView>(viewport, content);
    Journal* row = Button("row", {0, 0, 400, 100}, &content->sceneObject());
    auto* rowBox = row->GetComponent<engine::ui::RectTransform>();
    rowBox->SetAnchors({0, 1}, {0, 1});  // the first row, at the content's top
    rowBox->SetPivot({0, 1});
    // No frame runs before the position is read, so the layout is brought up to date by hand.
    canvas->UpdateLayout();
    const Vector2 start = EventSystem::ScreenCenter(*rowBox);
    // The row's centre is at canvas y 350, so it spans 300 to 400. The content's top therefore
    // meets the view's top at 400, not the 1000 that Box's bottom-left placement would give.
    EXPECT_EQ(start, (Vector2{200, 2000 - 350}));  // the row is the top 100 units of the view

    events->PointerDown(PointerKind::Touch, 1, start);
    events->PointerMove(PointerKind::Touch, 1, {start.x, start.y - 150});  // finger goes up: content follows
    events->PointerUp(PointerKind::Touch, 1, {start.x, start.y - 150});
    EXPECT_EQ(journal, (Lines{"row:enter", "row:down", "row:up", "row:exit"}));
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 150);
    // The content is 600 units taller than the view; having moved 150 of them, it is no longer at
    // the top, which is 1.
    EXPECT_LT(scroll->verticalNormalizedPosition(), 1.0f);

    journal.clear();
    events->Scroll(At(200, 200), {0, 1});  // wheel away from the player: back towards the top
    // One wheel step moves the content 40 units, from 150 to 110. The row has scrolled up out of
    // the view, so the wheel lands on the viewport's own Image.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 110);
}

// An interstitial's canvas closes by its timer under a held finger or mouse button.
TEST_F(EventSystemTest, APointerHeldWhileItsCanvasClosesIsLetGoSafely) {
    Button("under", {0, 0, 1000, 2000});
    for (const PointerKind kind : {PointerKind::Mouse, PointerKind::Touch}) {
        auto* overlay = engine::SceneObject::Create("Overlay");
        overlay->AddComponent<engine::ui::RectTransform>();
        // The higher sorting order puts this canvas above the fixture's, so "top" takes the press
        // instead of "under".
        overlay->AddComponent<engine::ui::Canvas>()->SetSortingOrder(10);
        overlay->AddComponent<engine::ui::InputReceiver>();
        Button("top", {0, 0, 1000, 2000}, overlay);
        events->PointerMove(PointerKind::Mouse, 0, At(500, 500));
        events->PointerDown(kind, 0, At(500, 500));
        // The pressed button goes with its canvas, so the move and release below arrive for a
        // press whose target is gone.
        engine::Destroy(overlay);
        RunFrames(1);
        events->PointerMove(kind, 0, At(520, 500));
        events->PointerUp(kind, 0, At(520, 500));
        journal.clear();
        Tap(kind, At(500, 500));  // the screen below answers as before
        // Only the click is looked for, since the hover lines around it depend on the pointer
        // kind.
        EXPECT_NE(std::find(journal.begin(), journal.end(), "under:click"), journal.end());
    }
}

TEST_F(EventSystemTest, BackKeyIsDownForOneFrame) {
    EXPECT_FALSE(engine::ui::Input::BackKeyDown());
    engine::ui::Input::NotifyBackKey();
    RunFrames(1);
    // The key shows as down once a frame has run after the notification, and the next frame ends
    // it without any reset call.
    EXPECT_TRUE(engine::ui::Input::BackKeyDown());
    RunFrames(1);
    EXPECT_FALSE(engine::ui::Input::BackKeyDown());
}

}  // namespace
}  // namespace echogrid::testing
