#include <gtest/gtest.h>

#include "engine/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/doubles/FakePlatform.h"
#include "tests/support/EngineFixture.h"
#include "ui/screens/UISmallScreens.h"

namespace echogrid {
namespace {

// A held speak button gets no release when it is hidden, destroyed or locked: it must
// stop listening itself, or the microphone stays open.
class SpeakButtonTest : public testing::EngineTest {
protected:
    SpeakButtonTest() {
        object = engine::SceneObject::Create("SpeakButton");
        object->AddComponent<engine::ui::RectTransform>();
        auto* image = object->AddComponent<engine::ui::Image>();
        button = object->AddComponent<UISpeakButton>();
        button->image = image;
        RunFrames(1);
    }
    void Press() {
        button->OnPointerDown(engine::ui::PointerEventData{});
        ASSERT_TRUE(platform.recognition.IsListening());
    }

    testing::FakePlatform platform;
    engine::SceneObject* object = nullptr;
    UISpeakButton* button = nullptr;
};

TEST_F(SpeakButtonTest, HoldListensAndReleaseStops) {
    Press();
    EXPECT_EQ(platform.recognition.Prompts().back(), UISpeakButton::kPrompt);
    button->OnPointerUp(engine::ui::PointerEventData{});
    EXPECT_FALSE(platform.recognition.IsListening());
    EXPECT_TRUE(button->stopSpeaking);
}

TEST_F(SpeakButtonTest, HiddenWhileHeldStopsListeningAndTheNextPressListensAgain) {
    Press();
    object->SetActive(false);
    EXPECT_FALSE(platform.recognition.IsListening());
    EXPECT_TRUE(button->stopSpeaking);
    object->SetActive(true);
    Press();
}

TEST_F(SpeakButtonTest, LockedWhileHeldStopsListening) {
    Press();
    button->SetInteractable(false);
    EXPECT_FALSE(platform.recognition.IsListening());
    button->SetInteractable(true);
    Press();
}

}  // namespace
}  // namespace echogrid
