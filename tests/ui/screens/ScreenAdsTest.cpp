// The ad panel of the layouts over the ads double: the interstitial on leaving a grid by
// touch, the native ad laid out on the main menu, the ad area around the first run and
// the options.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ads/Pub.h"
#include "audio/AudioManager.h"
#include "engine/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "localization/Localization.h"
#include "save/Tweakables.h"
#include "tests/support/LogCapture.h"
#include "tests/ui/screens/ScreensFixture.h"
#include "ui/screens/ScreenAdsAdapters.h"
#include "ui/screens/UIGame.h"
#include "ui/screens/UIGameScorePopup.h"
#include "ui/screens/UIHandler.h"
#include "ui/screens/UIOptions.h"
#include "ui/toolkit/Button.h"
#include "voice/SpeakerHandler.h"

namespace echogrid::testing {
namespace {

using engine::SceneObject;
using engine::ui::Image;
using engine::ui::Label;

// Drives the built screens against the platform's ad, speech and file doubles, then checks the
// scene objects and what the doubles recorded. A test brings up a layout through OpenMainMenu or
// PlayGrid; CurrentPub and View then look into whichever layout is on display at that moment. View
// dereferences CurrentPub, so a layout that has a pub must be showing before it is called. Speech
// spans many frames, so the tests about leaving a grid call Drain before judging what was or was
// not said.
class ScreenAdsTest : public ScreensTest {
protected:
    ScreenAdsTest() {
        // Put in place in the constructor so that the settings exist before any test body builds
        // the screens.
        platform.files.SetFile("/content/ads/AdsSettings.json", ReadSourceFile("content/ads/AdsSettings.json"));
    }

    // The save is filled in before Build, Init and ChangeMode, so the layout comes up from these
    // values and not from defaults.
    void OpenMainMenu(bool firstTime = false) {
        auto& save = Tweakables::Instance().save;
        save.navigationMode = ESpeechMode::Partiel;
        save.voiceMode = ESpeechMode::Total;
        save.orientation = EOrientation::Portrait;
        save.firstTime = firstTime;
        Build();
        handler->Init();
        handler->ChangeMode();
        RunFrames(3);
    }

    // Frames until the speech queue has run dry.
    void Drain() {
        auto* queue = audio->speakerHandler.Get();
        // An empty list is not enough to stop, as the last sentence may still be speaking. The cap
        // of 60 * 30 = 1800 frames keeps a queue that never empties from hanging the test.
        for (int i = 0; i < 60 * 30 && queue && (!queue->sentenceList.empty() || queue->speaking); ++i) RunFrames(1);
        RunFrames(1);
    }

    Pub* CurrentPub() const { return handler->currentUI ? handler->currentUI->pub : nullptr; }

    template <class T>
    T* View(const char* name) const {
        SceneObject* found = FindIn(CurrentPub()->pub, name);
        return found ? found->GetComponent<T>() : nullptr;
    }

    // Depth first, the object itself before its children, so the first match in that order wins
    // when a name occurs twice. Null when nothing matches.
    static SceneObject* FindIn(SceneObject* object, const std::string& name) {
        if (object->name() == name) return object;
        for (SceneObject* child : object->children())
            if (SceneObject* found = FindIn(child, name)) return found;
        return nullptr;
    }
};

struct LeaveCase {
    const char* name;
    // A plain function pointer: the lambdas given here cannot capture, which is why they reach the
    // screens through UIHandler::Current() and UIGame::Instance().
    void (*leave)(ScreensTest&);
    bool interstitial;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LeaveCase; failures then show the case's name instead of its raw bytes.
void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }

// WithParamInterface rather than TestWithParam, because ScreenAdsTest already brings in the
// GoogleTest base class.
class ScreenAdsLeaveTest : public ScreenAdsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(ScreenAdsLeaveTest, OnlyATouchExitShowsTheInterstitialAndItsCloseRestartsTheMainMenu) {
    PlayGrid(ESpeechMode::Partiel, ESpeechMode::Total);
    // Without an interstitial ready, a show count of 0 in the voice case would prove nothing.
    ASSERT_TRUE(platform.ads.IsInterstitialLoaded());
    // Forgets what was said during the grid, so a match below can only come from after the exit.
    platform.speech.ClearRecords();
    GetParam().leave(*this);
    EXPECT_EQ(handler->ShownMenuName(), "MainMenu");
    Drain();
    if (!GetParam().interstitial) {
        EXPECT_EQ(platform.ads.InterstitialShowCount(), 0u);
        EXPECT_TRUE(SpokenContains("VOC_CROISE_NEW"));
        return;
    }
    EXPECT_EQ(platform.ads.InterstitialShowCount(), 1u);
    // The menu waits silently behind the interstitial, then starts again once it closes.
    EXPECT_FALSE(SpokenContains("VOC_CROISE_NEW"));
    ASSERT_TRUE(platform.ads.CloseInterstitial());
    Drain();
    EXPECT_TRUE(SpokenContains("VOC_CROISE_NEW"));
    EXPECT_FALSE(handler->inPub);
    // The one shown above and its replacement.
    EXPECT_EQ(platform.ads.InterstitialLoads().size(), 2u);
    EXPECT_TRUE(platform.ads.IsInterstitialLoaded());  // the next one, for the next exit
}

// The two Return cases differ only in their argument, true for an exit by voice. Each name becomes
// part of the test's name, so it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Exits, ScreenAdsLeaveTest,
    ::testing::Values(LeaveCase{"BackButton", [](ScreensTest&) { UIHandler::Current()->currentUI->Return(false); }, true},
                      LeaveCase{"ScorePopupBackButton",
                                [](ScreensTest&) { UIGame::Instance()->_scorePopup->OnClickBackBtn(); }, true},
                      LeaveCase{"BackByVoice", [](ScreensTest&) { UIHandler::Current()->currentUI->Return(true); }, false}),
    [](const ::testing::TestParamInfo<LeaveCase>& param) { return std::string(param.param.name); });

TEST_F(ScreenAdsTest, TheNativeAdFillsThePanelOfTheMainMenu) {
    // Set before the menu opens, since the panel is expected to be filled by the opening itself.
    platform.ads.SetNativeAd({"A grid a day", "Ten minutes", "star", "Play"});
    OpenMainMenu();
    Pub* pub = CurrentPub();
    ASSERT_NE(pub, nullptr);
    EXPECT_EQ(pub->idNative, "echogrid-house-native");
    EXPECT_TRUE(pub->pub->activeInHierarchy());
    EXPECT_TRUE(pub->adNativePanel->activeInHierarchy());
    EXPECT_EQ(platform.ads.NativeShowCount(), 1u);

    Label* headline = View<Label>("AdHeadline");
    Label* action = View<Label>("AdCallToAction");
    Image* icon = View<Image>("AdIcon");
    ASSERT_TRUE(headline && action && icon);
    EXPECT_EQ(headline->text(), "A grid a day");
    EXPECT_EQ(action->text(), "Play");
    // The ad's picture "star" is a shape's name, not a file.
    EXPECT_EQ(icon->shape(), engine::ui::ShapeKind::Star);
    EXPECT_TRUE(icon->enabled());

    // The headline's touch area is the text as laid out, at the label's left edge.
    const auto text = headline->rectTransform()->WorldRect();
    const auto touch = headline->sceneObject().FindChild("TouchArea")->GetComponent<engine::ui::RectTransform>()->WorldRect();
    EXPECT_GT(touch.width, 0.0f);
    EXPECT_LT(touch.width, text.width);
    EXPECT_NEAR(touch.x, text.x, 0.5f);
    // Compares centres, as the heights may differ: a label at y 100, 40 high, has its centre at
    // 120, so a touch area 20 high must start at 110.
    EXPECT_NEAR(touch.y + touch.height / 2, text.y + text.height / 2, 0.5f);
}

TEST_F(ScreenAdsTest, AnAdPictureOutsideTheContentFolderIsNotDrawn) {
    struct Case {
        const char* path;
        bool drawn;
    };
    // "ads/../../x.png" begins inside the folder but goes down one level and up two, ending above
    // it. "circle" is drawn without being a file path.
    const Case cases[] = {{"ads/house_grid_icon.png", true}, {"circle", true},       {"../secret.png", false},
                          {"ads/../../x.png", false},        {"/etc/x.png", false}, {"C:\\x.png", false},
                          {"", false}};
    OpenMainMenu();
    // One view serves all the cases, so a refused path must also switch off the image left on by
    // the case before, as "../secret.png" does after "circle".
    auto* picture = View<screens::AdPictureView>("AdIcon");
    ASSERT_NE(picture, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new capture for each case, so an earlier warning cannot count for a later path.
        LogCapture log;
        picture->ShowPicture(c.path);
        EXPECT_EQ(picture->image->enabled(), c.drawn);
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "not inside the content folder"), !c.drawn);
        if (c.drawn && std::string(c.path).find(".png") != std::string::npos) {
            EXPECT_EQ(picture->image->sprite(), c.path);
        }
    }
}

TEST_F(ScreenAdsTest, TheAdAreaIsHiddenDuringTheFirstRun) {
    OpenMainMenu(true);
    ASSERT_NE(CurrentPub(), nullptr);
    // Reads the area's own flag: activeInHierarchy would also be false if merely a parent were
    // hidden.
    EXPECT_FALSE(CurrentPub()->pub->activeSelf());
}

TEST_F(ScreenAdsTest, OpeningTheOptionsHidesTheAdAreaAndClosingThemShowsItAgain) {
    OpenMainMenu();
    // Kept for the whole test, so the area checked after closing is the same one that was hidden.
    UIMode* mode = handler->currentUI;
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->pub->pub->activeSelf());
    mode->Option();
    EXPECT_FALSE(mode->pub->pub->activeSelf());
    ASSERT_NE(mode->popups->option, nullptr);
    mode->popups->option->ButtonReturn();
    EXPECT_TRUE(mode->pub->pub->activeSelf());
}

}  // namespace
}  // namespace echogrid::testing
