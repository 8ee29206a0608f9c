#include "ui/toolkit/FitText.h"

#include <gtest/gtest.h>

#include "engine/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"
#include "tests/support/EngineFixture.h"

namespace echogrid::toolkit {
namespace {

using engine::ui::Vector2;

class FitTextTest : public testing::EngineTest {};

TEST_F(FitTextTest, ACaptionTooWideForItsBoxShrinksAndTakesItsSizeBackWhenItFitsAgain) {
    engine::SceneObject* object = engine::SceneObject::Create("Caption");
    auto* box = object->AddComponent<engine::ui::RectTransform>();
    box->SetSizeDelta({200, 60});
    auto* label = object->AddComponent<engine::ui::Label>("Speak");
    label->SetFontSize(44);
    object->AddComponent<FitText>()->margin = 4;
    RunFrames(1);
    EXPECT_FLOAT_EQ(label->fontSize(), 44);

    label->SetText("Appuyez et parlez longtemps");
    RunFrames(1);
    EXPECT_LT(label->fontSize(), 44);
    // The margin of 4 counts on both sides: 200 - 2 * 4 = 192, plus half a unit of tolerance.
    EXPECT_LE(label->PreferredSize().x, 192.5f);
    const float narrow = label->fontSize();

    box->SetSizeDelta({400, 60});  // a wider screen
    RunFrames(1);
    EXPECT_GT(label->fontSize(), narrow);
    EXPECT_LE(label->PreferredSize().x, 392.5f);

    label->SetText("Parler");
    RunFrames(1);
    // The original 44 is remembered through the shrinking and is also the ceiling, however much
    // room is left.
    EXPECT_FLOAT_EQ(label->fontSize(), 44);
}

// A wrapped caption: its longest word within the width and its lines within the height,
// at the largest size that does so, and at its own size whenever that already fits.
TEST_F(FitTextTest, AWrappedCaptionFitsItsLongestWordToTheWidthAndItsLinesToTheHeight) {
    struct Case {
        const char* text;
        Vector2 box;
        bool shrinks;
    };
    const Case cases[] = {
        {"Grids in progress", {360, 300}, false},  // two lines of 64
        {"Grilles terminées", {284, 284}, true},   // 'terminées' alone is wider than the box at 64
        {"Nouvelles grilles", {400, 120}, true},   // each word fits, the two lines do not
        {"Mots révélés : 0 / 2", {220, 154}, true},
    };
    constexpr float kMargin = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::SceneObject* object = engine::SceneObject::Create("Caption");
        object->AddComponent<engine::ui::RectTransform>()->SetSizeDelta(c.box);
        auto* label = object->AddComponent<engine::ui::Label>(c.text);
        label->SetFontSize(64);
        label->SetBold(true);
        auto* fit = object->AddComponent<FitText>();
        fit->wrapped = true;
        fit->margin = kMargin;
        RunFrames(1);
        const engine::ui::TextBlock drawn = label->Layout();
        EXPECT_LE(drawn.width, c.box.x);
        EXPECT_LE(drawn.height(), c.box.y);
        if (c.shrinks) {
            EXPECT_LT(label->fontSize(), 64);
            // A little larger, the lines broken inside the margins no longer fit them.
            const Vector2 room = c.box - Vector2{2 * kMargin, 2 * kMargin};
            const engine::ui::TextBlock larger = engine::ui::LayoutText(
                label->Runs(), {label->font(), label->fontSize() * 1.03f, true}, room.x, true, engine::ui::TextMetrics());
            EXPECT_TRUE(larger.width > room.x || larger.height() > room.y);
        } else {
            EXPECT_FLOAT_EQ(label->fontSize(), 64);
        }
        engine::Destroy(object);
    }
}

}  // namespace
}  // namespace echogrid::toolkit
