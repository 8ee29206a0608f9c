/*
 * Follows one caption through a longer text, a wider box and a short text, checking that its font
 * shrinks only as far as needed and returns to its original size. Fitting happens during a frame,
 * so every change is followed by RunFrames.
 */
#include "ui/toolkit/FitText.h"

#include <gtest/gtest.h>

#include "engine/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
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

}  // namespace
}  // namespace echogrid::toolkit
