/*
 * Checks the toolkit's button through its colours, states, clicks and sound, then the wait
 * screen's label and the closing of popups with the back key. The fixture copies the real settings
 * file into the fake file system, so the expected opacities depend on the shipped content. Pointer
 * events are passed straight to the button's handlers and act at once, whereas the label and the
 * back key need frames to run. Colours are read from the image that sits on the same object as the
 * button.
 */
#include "ui/toolkit/Button.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "audio/AudioManager.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/doubles/FakePlatform.h"
#include "save/SettingsAssets.h"
#include "save/Tweakables.h"
#include "save/VelquinSettings.h"
#include "tests/support/EngineFixture.h"
#include "ui/toolkit/PopupStack.h"
#include "ui/toolkit/WaitScreen.h"
#include "engine/ui/Label.h"

namespace echogrid::toolkit {
namespace {

using engine::SceneObject;
using engine::ui::Color;
using engine::ui::PointerEventData;

class ToolkitTest : public testing::EngineTest {
protected:
    ToolkitTest() {
        SettingsAssets::SetContentFolder("/content");
        std::ifstream in(std::string(ECHOGRID_SOURCE_DIR) + "/content/Tweakables/VelquinSettings.json");
        std::ostringstream text;
        text << in.rdbuf();
        platform.files.SetFile("/content/Tweakables/VelquinSettings.json", text.str());
        // Any instance left from an earlier test is dropped once the folder and the file are in
        // place, so the next use has to load from this fake file system.
        VelquinSettings::DropInstance();
    }
    // The settings outlive a test unless dropped, and the content folder is global as well, so
    // both are put back for the tests that follow.
    ~ToolkitTest() override {
        VelquinSettings::DropInstance();
        SettingsAssets::SetContentFolder("");
    }

    // Every call redirects image to the new button, while clicks adds up over all buttons made.
    // The listener captures the fixture, which has to outlive the button's last click.
    Button* MakeButton() {
        auto* object = SceneObject::Create("Button");
        object->AddComponent<engine::ui::RectTransform>();
        image = object->AddComponent<engine::ui::Image>();
        auto* button = object->AddComponent<Button>();
        button->OnClick().Add([this] { ++clicks; });
        return button;
    }

    testing::FakePlatform platform;
    engine::ui::Image* image = nullptr;
    int clicks = 0;
    // Left as constructed, it stands for a plain left click; a test that wants another button sets
    // it explicitly.
    PointerEventData left;
};

TEST_F(ToolkitTest, ChangeButtonColorsKeepsTheColourAndSetsTheStateOpacities) {
    Button* button = MakeButton();
    // Only the opacity separates the three states: the red, green and blue parts are the same in
    // each.
    Button::ChangeButtonColors(button, Color{0.2f, 0.4f, 0.6f, 1});
    EXPECT_EQ(button->normalColor, (Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(button->hoverColor, (Color{0.2f, 0.4f, 0.6f, 0.78f}));
    EXPECT_EQ(button->clickedColor, (Color{0.2f, 0.4f, 0.6f, 0.59f}));
    // The shown colour changes at the next state change only.
    EXPECT_EQ(image->color(), Color::White());
    button->OnPointerEnter(left);
    EXPECT_EQ(image->color(), (Color{0.2f, 0.4f, 0.6f, 0.78f}));
}

TEST_F(ToolkitTest, PointerWalkThroughTheFourStates) {
    Button* button = MakeButton();
    Button::ChangeButtonColors(button, Color{1, 0, 0, 1});
    // Handlers are held as member pointers so that the walk is a table. The order of the rows
    // matters, since each step starts from the state the former one left.
    struct Step {
        void (Button::*event)(const PointerEventData&);
        ECurrentActive state;
        float alpha;
    };
    const Step steps[] = {
        {&Button::OnPointerEnter, ECurrentActive::Hover, 0.78f},
        {&Button::OnPointerDown, ECurrentActive::Clicked, 0.59f},
        {&Button::OnPointerUp, ECurrentActive::Hover, 0.78f},
        {&Button::OnPointerExit, ECurrentActive::Normal, 1.0f},
    };
    for (const Step& step : steps) {
        (button->*step.event)(left);
        EXPECT_EQ(button->currentActive(), step.state) << ToString(step.state);
        EXPECT_FLOAT_EQ(image->color().a, step.alpha) << ToString(step.state);
    }
    // The click is an event of its own. The count of 1 shows that the earlier press and release
    // did not raise it.
    button->OnPointerClick(left);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ToolkitTest, ANonInteractiveButtonShowsItsInactiveLookAndIgnoresThePointer) {
    Button* button = MakeButton();
    button->SetInteractable(false);
    EXPECT_EQ(button->currentActive(), ECurrentActive::Inactive);
    EXPECT_EQ(image->color(), (Color{0.5f, 0.5f, 0.5f, 1}));
    // The complete pointer sequence is sent, leaving included, so no hover is pending when the
    // button is enabled again and it returns to Normal.
    button->OnPointerEnter(left);
    button->OnPointerDown(left);
    button->OnPointerUp(left);
    button->OnPointerClick(left);
    button->OnPointerExit(left);
    EXPECT_EQ(button->currentActive(), ECurrentActive::Inactive);
    EXPECT_EQ(image->color(), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(clicks, 0);
    button->SetInteractable(true);
    EXPECT_EQ(button->currentActive(), ECurrentActive::Normal);
    EXPECT_EQ(image->color(), Color::White());
}

TEST_F(ToolkitTest, TheCompletedMarkTintsTheLook) {
    Button* button = MakeButton();
    button->completeColor = Color{0, 1, 0, 1};
    // Unlike a change of colours, the mark repaints the image at once, without waiting for a
    // pointer event.
    button->SetIsComplete(true);
    EXPECT_EQ(image->color(), (Color{0, 1, 0, 1}));
    button->OnPointerEnter(left);
    EXPECT_EQ(image->color(), (Color{0, 1, 0, 0.78f}));
    // The pointer is still over the button, so clearing the mark gives the white hover look at
    // 0.78 and not the opaque normal one.
    button->SetIsComplete(false);
    EXPECT_EQ(image->color(), (Color{1, 1, 1, 0.78f}));
}

TEST_F(ToolkitTest, TheClickSoundFollowsTheClickEvent) {
    Tweakables tweakables;
    auto* audio = SceneObject::Create("Audio")->AddComponent<AudioManager>(&platform.audio, &tweakables);
    ASSERT_TRUE(audio->Init());
    Button* button = MakeButton();
    button->sound = ESound::Open;
    std::size_t playsAtClick = 0;
    // Notes how many sounds had been played when the click event ran. Exactly one more afterwards
    // proves that the sound comes after the listeners.
    button->OnClick().Add([&] { playsAtClick = platform.audio.PlaysOn(AudioManager::kEffectsChannel).size(); });
    button->OnPointerClick(left);
    const auto plays = platform.audio.PlaysOn(AudioManager::kEffectsChannel);
    ASSERT_EQ(plays.size(), playsAtClick + 1);
    EXPECT_EQ(plays.back().clip, "ui_open");
    PointerEventData right;
    right.button = engine::ui::PointerButton::Right;
    button->OnPointerClick(right);
    EXPECT_EQ(platform.audio.PlaysOn(AudioManager::kEffectsChannel).size(), playsAtClick + 1);
}

TEST_F(ToolkitTest, TheLoadingLabelCountsDotsEveryHalfSecond) {
    auto* object = SceneObject::Create("Wait");
    auto* wait = object->AddComponent<WaitScreen>();
    auto* label = SceneObject::Create("Text", object)->AddComponent<engine::ui::Label>();
    wait->text = label;
    std::vector<std::string> seen;
    // Only changes of text are recorded, so the test checks the order of the captions and not how
    // many frames each one lasts.
    for (int i = 0; i < 5 * 30; ++i) {
        RunFrames(1);
        if (seen.empty() || seen.back() != label->text()) seen.push_back(label->text());
    }
    // Stops the test when there are fewer entries, because begin() + 5 would then point past the
    // end of the vector.
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 5),
              (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading"}));
}

TEST_F(ToolkitTest, TheBackKeyClosesTheLatestPopupThenQuits) {
    SceneObject::Create("UIManager")->AddComponent<UIManager>();
    // The manager gets one frame to start before any popup or key press reaches it.
    RunFrames(1);
    SceneObject* first = SceneObject::Create("First");
    first->AddComponent<Popup>();
    SceneObject* second = SceneObject::Create("Second");
    second->AddComponent<Popup>();
    // The notification only records the key; the press is acted on in the frame that follows. Each
    // press takes a single step, so two popups need two presses before the third one quits.
    auto press = [&] {
        engine::ui::Input::NotifyBackKey();
        RunFrames(1);
    };
    press();
    EXPECT_FALSE(second->activeSelf());
    EXPECT_TRUE(first->activeSelf());
    press();
    EXPECT_FALSE(first->activeSelf());
    // Closing the last popup uses up the press and must not quit as well.
    EXPECT_EQ(platform.device.QuitCount(), 0);
    press();
    EXPECT_EQ(platform.device.QuitCount(), 1);
}

}  // namespace
}  // namespace echogrid::toolkit
