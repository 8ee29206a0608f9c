/*
 * Checks the speak buttons of the screens: holding to talk, locking, skin colours, touch size and
 * translation. Presses go through the event system at the button's place on screen, and the
 * outcome is read from the recognition and audio doubles. The skin and size tests walk the button
 * faces of whole layouts, hidden ones included, while the language test compares visible labels
 * with the localization table. Tests that need a running grid start with PlayGrid; the others call
 * Build and set up only what they need.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "localization/Localization.h"
#include "save/Tweakables.h"
#include "save/VelquinSettings.h"
#include "tests/ui/screens/ScreensFixture.h"
#include "ui/screens/UIGame.h"
#include "ui/screens/UIGameWordWritingPopup.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/UIHandler.h"
#include "ui/screens/UIOptions.h"
#include "ui/screens/UISkinSO.h"
#include "ui/screens/UISmallScreens.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/FitText.h"
#include "ui/toolkit/WaitScreen.h"

namespace echogrid::testing {
namespace {

using engine::SceneObject;
using engine::ui::EventSystem;
using engine::ui::PointerKind;
using engine::ui::Vector2;
using Strings = std::vector<std::string>;

class SpeakButtonTest : public ScreensTest {
protected:
    // Brings the layout up to date before reading the rectangle, since a stale one would put the
    // touch in the wrong place. The rectangle is converted to screen coordinates and its middle
    // returned: x 100 with width 50 gives 125.
    static Vector2 Centre(SceneObject& object) {
        auto* canvas = object.GetComponentInParent<engine::ui::Canvas>();
        canvas->UpdateLayout();
        const auto r = canvas->CanvasToScreen(object.GetComponent<engine::ui::RectTransform>()->WorldRect());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // A finger on the button, through hit testing as the player touches it.
    void Down(toolkit::Button* button) {
        const Vector2 at = Centre(button->sceneObject());
        // The button must be the topmost object at that point. If something covers it, the test
        // fails here and no press is sent. A locked button still has to be hit, as the locked
        // cases come through here too.
        ASSERT_EQ(EventSystem::Raycast(at).object, &button->sceneObject());
        EventSystem::Current()->PointerDown(PointerKind::Touch, 1, at);
    }
    // Uses the same pointer kind and number as Down, so the release belongs to that press.
    void Up(toolkit::Button* button) { EventSystem::Current()->PointerUp(PointerKind::Touch, 1, Centre(button->sceneObject())); }
    // Effect clips played, the hover clip aside (it is not a click).
    Strings ClipsBesidesHover() const {
        Strings clips = EffectClips();
        // The setting holds a path while the recorded clips are bare names, so folder and
        // extension are stripped before comparing.
        std::erase(clips, std::filesystem::path(VelquinSettings::Instance().hover).stem().string());
        return clips;
    }
};

// A skin picture is a shape name or a PNG sprite.
bool Shows(const engine::ui::Image& image, const std::string& picture) {
    // A name that matches a known shape is checked as a shape, and the image must then have no
    // sprite, or an old picture would still cover it. Any other name is compared with the sprite.
    if (auto shape = engine::ui::ShapeKindFromName(picture)) return image.sprite().empty() && image.shape() == *shape;
    return image.sprite() == picture;
}

TEST_F(SpeakButtonTest, TheGameSpeakButtonHoldsToTalkWithOneButtonSound) {
    PlayGrid(ESpeechMode::Total, ESpeechMode::Sans);
    toolkit::Button* speak = Game()->_speakBtn;
    ASSERT_NE(screens::SpeakBehaviourOf(speak), nullptr);
    const std::size_t before = EffectClips().size();

    Down(speak);
    EXPECT_TRUE(platform.recognition.IsListening());
    EXPECT_EQ(platform.recognition.Prompts(), Strings{UISpeakButton::kPrompt});
    Up(speak);
    EXPECT_FALSE(platform.recognition.IsListening());
    EXPECT_EQ(platform.recognition.StopCount(), 1u);
    // The speak button's own sound on the press, and no click of the toolkit button on top.
    const Strings clips = ClipsBesidesHover();
    EXPECT_EQ(Strings(clips.begin() + static_cast<std::ptrdiff_t>(std::min(before, clips.size())), clips.end()),
              Strings{"touch_btn"});

    // Locking the button through its looks locks the talking too, even mid-hold.
    Down(speak);
    ASSERT_TRUE(platform.recognition.IsListening());
    // The lock comes while the finger is still down and must end the listening at once. The press
    // after it starts nothing, so the start count stays at two: the first hold and this one.
    speak->SetInteractable(false);
    EXPECT_FALSE(platform.recognition.IsListening());
    Up(speak);
    Down(speak);
    EXPECT_FALSE(platform.recognition.IsListening());
    EXPECT_EQ(platform.recognition.StartCount(), 2u);
}

TEST_F(SpeakButtonTest, TheFirstRunSpeakButtonDoesNotListenWhileLocked) {
    // PlayGrid would clear the first-run flag, so this test sets it and goes through Build, which
    // leaves it alone.
    Tweakables::Instance().save.firstTime = true;
    Build();
    handler->Init();
    handler->ChangeMode();
    RunFrames(2);
    toolkit::Button* speak = handler->currentUI->popups->topParam->speakButton;
    ASSERT_FALSE(speak->Interactable());
    Down(speak);
    Up(speak);
    EXPECT_EQ(platform.recognition.StartCount(), 0u);
    // Moves the virtual clock 31 seconds on, after which the button has unlocked. The press made
    // before that must not have started a session, then or later.
    Advance(31);
    ASSERT_TRUE(speak->Interactable());
    Down(speak);
    EXPECT_TRUE(platform.recognition.IsListening());
}

// Every speak button of a layout takes the skin's speak colours, and its caption and
// microphone the skin's button text colour, whichever style is chosen.
TEST_F(SpeakButtonTest, SpeakButtonsWearTheCurrentSkin) {
    PlayGrid(ESpeechMode::Partiel, ESpeechMode::Sans);
    for (ESpeechMode style : {ESpeechMode::Sans, ESpeechMode::Total}) {
        // The style is changed in the save and a frame run before the skin and the current layout
        // are read, so both belong to the new style.
        Tweakables::Instance().save.graphMode = style;
        RunFrames(1);
        const UISkinSO& skin = UISkinSO::Current();
        int faces = 0;
        for (auto* face : handler->currentUI->sceneObject().GetComponentsInChildren<UISpeakButtonFace>(true)) {
            // Faces inside closed popups are included in the search but are not active, so they
            // are refreshed by hand instead of relying on the frame just run.
            if (!face->sceneObject().activeInHierarchy()) face->Refresh();
            ++faces;
            EXPECT_EQ(face->button->normalColor, skin.voiceInputBtnColor) << face->name();
            EXPECT_TRUE(Shows(*face->button->image, skin.voiceInputBtnSpr)) << face->name();
            EXPECT_EQ(face->caption->color(), skin.buttonTextColor) << face->name();
            EXPECT_EQ(face->caption->text(), "Speak");
            // Without this check an empty icon would skip the colour loop below and pass
            // unnoticed.
            ASSERT_FALSE(face->icon.empty());
            for (auto* part : face->icon) EXPECT_EQ(part->color(), skin.buttonTextColor) << face->name();
        }
        // Layout, game, word popup, score popup, resume, options, the preset bar and the
        // three parameter popups.
        EXPECT_EQ(faces, 10);
    }
}

// At the smallest phone, a 4:3 tablet and a desktop window, every speak button of every
// layout is a whole touch target on the screen, with its caption inside it.
TEST_F(SpeakButtonTest, EverySpeakButtonIsAFullTouchTargetOnScreenWithItsCaptionInside) {
    Build();
    struct Size {
        int32_t width, height;
    };
    const Size sizes[] = {{360, 640}, {768, 1024}, {1920, 1080}};
    auto* canvas = handler->sceneObject().GetComponentInParent<engine::ui::Canvas>();
    for (const Size& size : sizes) {
        engine::ui::Canvas::SetScreenSize(size.width, size.height);
        canvas->UpdateLayout();
        // 360 x 640 and 768 x 1024 take the three portrait layouts, 1920 x 1080 the three
        // landscape ones. Layouts are measured whether or not they are the one in use.
        const bool portrait = size.height > size.width;
        for (SceneObject* layout : portrait ? std::vector{handler->sansPortrait, handler->partielPortrait, handler->totalPortrait}
                                            : std::vector{handler->sansPaysage, handler->partielPaysage, handler->totalPaysage}) {
            int faces = 0;
            for (auto* face : layout->GetComponentsInChildren<UISpeakButtonFace>(true)) {
                ++faces;
                const std::string where = layout->name() + " " + face->name() + " at " + std::to_string(size.width);
                const Vector2 box = face->GetComponent<engine::ui::RectTransform>()->size();
                // The touch minimum applies to the shorter side and is compared in the layout's
                // own units; only the edge checks below use screen pixels.
                EXPECT_GE(std::min(box.x, box.y), screens::kMinTouch) << where;
                const auto r = canvas->CanvasToScreen(face->GetComponent<engine::ui::RectTransform>()->WorldRect());
                // Half a pixel of tolerance absorbs rounding: on a 360 wide screen a right edge at
                // 360.5 still passes.
                EXPECT_GE(r.x, -0.5f) << where;
                EXPECT_GE(r.y, -0.5f) << where;
                EXPECT_LE(r.x + r.width, static_cast<float>(size.width) + 0.5f) << where;
                EXPECT_LE(r.y + r.height, static_cast<float>(size.height) + 0.5f) << where;
                auto* fit = face->caption->sceneObject().GetComponent<toolkit::FitText>();
                ASSERT_NE(fit, nullptr) << where;
                // No frame runs after the size change, so the caption is fitted by hand before its
                // width is measured.
                fit->Fit();
                EXPECT_LE(face->caption->PreferredSize().x,
                          face->caption->sceneObject().GetComponent<engine::ui::RectTransform>()->size().x + 0.5f)
                    << where;
            }
            // Guards the loop above, which would pass without checking anything if the search
            // found no faces.
            EXPECT_GE(faces, 9) << layout->name();
        }
    }
}

// The table's English texts that differ from their French ones.
std::set<std::string> EnglishOnlyTexts() {
    std::set<std::string> english;
    std::istringstream lines(ReadSourceFile("content/localization.txt"));
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        // A row "KEY|Parler|Speak" has its bars at 3 and 10, giving the six characters from 4 as
        // French and everything from 11 as English. Rows with fewer than two bars are skipped.
        // Rows alike in both languages are left out, because seeing such a text after the switch
        // proves nothing.
        const auto first = line.find('|');
        const auto second = line.find('|', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string french = line.substr(first + 1, second - first - 1);
        const std::string en = line.substr(second + 1);
        if (!en.empty() && en != french) english.insert(en);
    }
    return english;
}

// Keeps only labels that are active together with all their parents and have some text, so closed
// popups do not count.
Strings ShownTexts(SceneObject& root) {
    Strings shown;
    for (auto* label : root.GetComponentsInChildren<engine::ui::Label>())
        if (label->sceneObject().activeInHierarchy() && !label->text().empty()) shown.push_back(label->text());
    return shown;
}

TEST_F(SpeakButtonTest, AfterTheSwitchToFrenchNoShownTextIsLeftInEnglish) {
    PlayGrid(ESpeechMode::Partiel, ESpeechMode::Sans);
    // The word popup, message popup and loading screen are all opened first, because only visible
    // labels are compared.
    Game()->GridCells()[1][0]->OnClickCell();  // the word popup with its buttons
    handler->messagePopup->OpenPopup("");
    screens::SetShown(handler->loading, true);
    RunFrames(1);
    SceneObject& screens = *handler->sceneObject().root();
    const Strings english = ShownTexts(screens);
    // Shows that the English texts really were on screen; otherwise the French check could pass on
    // an almost empty list.
    ASSERT_NE(std::find(english.begin(), english.end(), "Speak"), english.end());
    ASSERT_NE(std::find(english.begin(), english.end(), "OK"), english.end());

    Localization::SetCurrentLanguage(ELang::French);
    Advance(0.6);  // the loading label takes its next phrase
    const std::set<std::string> englishOnly = EnglishOnlyTexts();
    const Strings french = ShownTexts(screens);
    for (const std::string& text : french) EXPECT_EQ(englishOnly.count(text), 0u) << text;
    EXPECT_NE(std::find(french.begin(), french.end(), "Parler"), french.end());
    auto* wait = handler->loading->GetComponent<toolkit::WaitScreen>();
    EXPECT_EQ(wait->phrase, "Chargement");
    // Only the beginning is compared, so the label may carry more characters after the phrase.
    EXPECT_EQ(wait->text->text().rfind("Chargement", 0), 0u);
}

}  // namespace
}  // namespace echogrid::testing
