/*
 * Checks the text screens: the legal notice, the credits and the message popup. One test builds
 * bare notice and credits objects by hand and checks their text, font and change of language. The
 * others build the whole main scene and go through the handler, either to its message popup or to
 * the current layout's notice and credits. They set the saved settings first, open a screen, let
 * the virtual clock run, then look at the recorded speech or at the labels and colours.
 */
#include "ui/screens/UINoticeCredits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "localization/Localization.h"
#include "save/Tweakables.h"
#include "tests/ui/screens/ScreensFixture.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/UIHandler.h"
#include "ui/screens/UISmallScreens.h"
#include "ui/toolkit/Button.h"

namespace echogrid::testing {
namespace {

class TextScreensTest : public ScreensTest {
protected:
    // Builds a screen with only a title and a text label, without the main scene. The object is
    // inactive while it is put together, so both labels are in place by the time the test
    // activates it.
    template <class Screen>
    Screen* Make() {
        auto* object = engine::SceneObject::Create("Screen");
        object->SetActive(false);
        auto* screen = object->AddComponent<Screen>();
        screen->title = engine::SceneObject::Create("Title", object)->AddComponent<engine::ui::Label>();
        screen->text = engine::SceneObject::Create("Text", object)->AddComponent<engine::ui::Label>();
        return screen;
    }
};

TEST_F(TextScreensTest, NoticeAndCreditsShowTheirTextInTheDyslexiaFontsAndFollowTheLanguage) {
    // Set before the screens are activated, as the font is checked right after that with no frame
    // run in between.
    Tweakables::Instance().save.currentFont = EFont::OpenDyslexic;
    UINotice* notice = Make<UINotice>();
    UICredit* credit = Make<UICredit>();
    notice->sceneObject().SetActive(true);
    credit->sceneObject().SetActive(true);
    EXPECT_EQ(notice->text->text(), Localization::GetText("NOTICE"));
    EXPECT_EQ(credit->text->text(), Localization::GetText("CREDITS_CONTENT"));
    EXPECT_EQ(notice->text->font(), "OpenDyslexic");
    EXPECT_EQ(notice->title->font(), "OpenDyslexic");
    // Registered by hand, as this test builds no scene. Only the notice is registered, so only the
    // notice is checked after the language changes.
    Localization::RegisterScreenRoot(notice->sceneObject());
    Localization::SetCurrentLanguage(ELang::French);
    EXPECT_EQ(notice->text->text(), Localization::ParseCustomTags(Localization::GetText("NOTICE", ELang::French)));
    EXPECT_NE(notice->text->text(), Localization::GetText("NOTICE", ELang::English));
    Localization::UnregisterScreenRoot(notice->sceneObject());
    notice->Return();
    EXPECT_FALSE(notice->sceneObject().activeSelf());
}

TEST_F(TextScreensTest, TheMessagePopupSpeaksInTheFullVoiceModeAndBeforeAnyModeIsChosen) {
    // At a first start without a connection nothing was said: no voice mode is chosen yet.
    Build();
    for (const auto& [voice, spoken] : {std::pair{ESpeechMode::None, true}, std::pair{ESpeechMode::Total, true},
                                        std::pair{ESpeechMode::Partiel, false}, std::pair{ESpeechMode::Sans, false}}) {
        Tweakables::Instance().save.voiceMode = voice;
        // Cleared on each pass: the message is the same every time, so the line spoken for Total
        // would otherwise still be found for Partiel, where silence is expected.
        platform.speech.ClearRecords();
        handler->messagePopup->OpenPopup("A first connection is needed.");
        Advance(2);
        const auto said = Spoken();
        EXPECT_EQ(std::find(said.begin(), said.end(), "A first connection is needed.") != said.end(), spoken)
            << static_cast<int>(voice);
        // Its only control was white on white.
        const toolkit::Button* ok = handler->messagePopup->_closeBtn;
        ASSERT_NE(ok, nullptr);
        // Two equal colours give a ratio of 1, for white on white 1.05 / 1.05, well under the 3
        // asked for.
        EXPECT_GE(ContrastRatio(screens::ButtonLabel(ok)->color(), ok->image->color()), 3.0f);
        handler->messagePopup->ClosePopup();
    }
}

TEST_F(TextScreensTest, TheNoticeAndTheCreditsAreReadAloudInTheFullVoiceMode) {
    // Nothing read them: a blind player could not hear either.
    Tweakables::Instance().save.firstTime = false;
    Build();
    handler->ChangeMode();
    for (const auto& [voice, read] : {std::pair{ESpeechMode::Total, true}, std::pair{ESpeechMode::Partiel, false}}) {
        // The layout is not changed between the passes, so the new voice mode must take effect
        // when the screen is opened.
        Tweakables::Instance().save.voiceMode = voice;
        UIMode* mode = handler->currentUI;
        // Lets speech already under way come out before the records are cleared, so that it is not
        // taken for the notice.
        Advance(2);
        platform.speech.ClearRecords();
        mode->ShowNotice();
        Advance(3);
        const auto said = Spoken();
        const auto has = [&](const std::string& line) { return std::find(said.begin(), said.end(), line) != said.end(); };
        EXPECT_EQ(has("Legal notice"), read) << static_cast<int>(voice);
        EXPECT_EQ(has("EchoGrid is a free crossword game."), read) << ::testing::PrintToString(said);
        for (const std::string& line : said) EXPECT_EQ(line.find_first_of("<[\n"), std::string::npos) << line;  // no markup
        EXPECT_EQ(std::count(said.begin(), said.end(), "Legal notice"), read ? 1 : 0);  // its text opens with it
        mode->notice->Return();
        platform.speech.ClearRecords();
        mode->ShowCredits();
        Advance(3);
        const auto credits = Spoken();
        EXPECT_EQ(std::find(credits.begin(), credits.end(), "Credits") != credits.end(), read);
        mode->credit->Return();
    }
}

TEST_F(TextScreensTest, EveryLayoutOpensItsOwnNoticeAndCredits) {
    // On a first run the change of mode would open the parameter sequence over the main menu.
    Tweakables::Instance().save.firstTime = false;
    Build();
    handler->ChangeMode();
    UIMode* mode = handler->currentUI;
    ASSERT_NE(mode->notice, nullptr);
    mode->ShowNotice();
    EXPECT_TRUE(mode->notice->sceneObject().activeInHierarchy());
    EXPECT_EQ(mode->notice->title->text(), Localization::GetText("LEGAL_NOTICE"));
    // Its back button was a white caption on a white face.
    ASSERT_NE(mode->notice->backButton, nullptr);
    ASSERT_EQ(Tweakables::Instance().save.graphMode, ESpeechMode::Sans);  // the simplified style
    EXPECT_GE(ContrastRatio(screens::ButtonLabel(mode->notice->backButton)->color(),
                            mode->notice->backButton->image->color()),
              3.0f);
    mode->ShowCredits();
    EXPECT_EQ(mode->credit->text->text(), Localization::GetText("CREDITS_CONTENT"));
    // Each layout has its own pair.
    std::set<const UINotice*> notices;
    // A set keeps equal pointers once: two layouts sharing one notice would leave 5 entries
    // instead of 6.
    for (engine::SceneObject* layout : handler->Layouts()) notices.insert(layout->GetComponent<UIMode>()->notice);
    EXPECT_EQ(notices.size(), 6u);
}

}  // namespace
}  // namespace echogrid::testing
