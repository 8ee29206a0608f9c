#include "ui/screens/UIHandler.h"

#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "save/Tweakables.h"
#include "tests/ui/screens/ScreensFixture.h"
#include "ui/screens/UIGame.h"
#include "ui/screens/UIOptions.h"
#include "ui/screens/UISmallScreens.h"
#include "ui/toolkit/Button.h"

namespace echogrid::testing {
namespace {

using engine::LogLevel;

class UIHandlerTest : public ScreensTest {
protected:
    // A popup of the current layout's parameter sequence, by name.
    bool PopupShown(const char* name) const {
        const engine::SceneObject* popup = handler->currentUI->popups->sceneObject().FindChild(name);
        return popup != nullptr && popup->activeInHierarchy();
    }
    // The device turned: the layout of the other orientation, as after a size change.
    void Turn(EOrientation orientation) {
        Tweakables::Instance().save.orientation = orientation;
        handler->ChangeMode();
    }
    std::vector<std::string> ActiveLayouts() const {
        std::vector<std::string> names;
        for (engine::SceneObject* layout : handler->Layouts())
            if (layout->activeSelf()) names.push_back(layout->name());
        return names;
    }
};

TEST_F(UIHandlerTest, TheSavedSettingsPickOneOfSixLayouts) {
    // With the first run over, ChangeMode goes to the main menu instead of opening the parameter
    // sequence.
    Tweakables::Instance().save.firstTime = false;
    Build();
    struct Case {
        EOrientation orientation;
        ESpeechMode navigation;
        const char* layout;
    };
    const Case cases[] = {
        {EOrientation::Portrait, ESpeechMode::Sans, "SansPortrait"},
        {EOrientation::Portrait, ESpeechMode::Partiel, "PartielPortrait"},
        {EOrientation::Portrait, ESpeechMode::Total, "TotalPortrait"},
        {EOrientation::Portrait, ESpeechMode::None, "TotalPortrait"},
        {EOrientation::Landscape, ESpeechMode::Sans, "SansLandscape"},
        {EOrientation::Landscape, ESpeechMode::Partiel, "PartielLandscape"},
        {EOrientation::Landscape, ESpeechMode::Total, "TotalLandscape"},
    };
    // The first row already expects modeChanges to be 1, so Build must not raise a change by
    // itself. After the seven rows the count is 7.
    int changes = 0;
    for (const Case& c : cases) {
        auto& save = Tweakables::Instance().save;
        save.orientation = c.orientation;
        save.navigationMode = c.navigation;
        handler->ChangeMode();
        EXPECT_EQ(handler->CurrentLayoutName(), c.layout);
        EXPECT_EQ(ActiveLayouts(), std::vector<std::string>{c.layout});
        EXPECT_TRUE(log.Contains(LogLevel::Info, c.layout));
        // None and Total share the layout but are different settings: a switch each time.
        EXPECT_EQ(modeChanges, ++changes) << c.layout;
        // The main menu of that layout is on display, with info and without back.
        ASSERT_NE(handler->currentUI, nullptr);
        EXPECT_EQ(handler->ShownMenuName(), "MainMenu");
    }
    // The same settings again: the menu restarts and nothing is raised.
    handler->ChangeMode();
    EXPECT_EQ(modeChanges, changes);
}

TEST_F(UIHandlerTest, StartUpChoosesTheOrientationMutesTheMusicAndShowsLoading) {
    platform.device.SetPlatform(platform::PlatformKind::Android);
    // The diagonals in pixels divided by the dpi give about 1509 / 200 = 7.5 inches, 999 / 100 =
    // 10 inches and 1442 / 230 = 6.3 inches. The second row therefore fails on pixels alone and
    // the third on inches alone.
    struct Case {
        int width, height;
        float dpi;
        EOrientation expected;
    };
    // 800 pixels and 6.5 inches make a tablet; one pixel or a tenth of an inch less do not.
    const Case cases[] = {{800, 1280, 200, EOrientation::Landscape},
                          {799, 600, 100, EOrientation::Portrait},
                          {800, 1200, 230, EOrientation::Portrait}};
    Build();
    for (const Case& c : cases) {
        platform.device.Resize(c.width, c.height);
        platform.device.SetDpi(c.dpi);
        auto& save = Tweakables::Instance().save;
        // Both fields are reset on each pass, because the last two rows expect the same
        // orientation and would otherwise pass on what the row before had left.
        save.orientation = EOrientation::None;
        save.muteMusic = false;
        handler->Init();
        EXPECT_EQ(save.orientation, c.expected) << c.width << "x" << c.height << " at " << c.dpi;
        EXPECT_TRUE(save.muteMusic);
        EXPECT_TRUE(handler->loading->activeSelf());
    }
}

TEST_F(UIHandlerTest, AResizeSwitchesTheLayoutAtTheEndOfTheFrameOnlyOnceALayoutIsShown) {
    Tweakables::Instance().save.firstTime = false;
    Tweakables::Instance().save.navigationMode = ESpeechMode::Partiel;
    Build();
    handler->Init();
    // Before the first layout, size changes are ignored.
    platform.device.Resize(1920, 1080);
    engine::ui::Canvas::SetScreenSize(1920, 1080);
    RunFrames(1);
    // Init alone puts no layout on display; that takes the first ChangeMode.
    EXPECT_EQ(handler->currentUI, nullptr);
    handler->ChangeMode();
    // Portrait although the device is 1920 x 1080 by now: the ignored resize did not touch the
    // saved orientation either.
    EXPECT_EQ(handler->CurrentLayoutName(), "PartielPortrait");
    const int before = modeChanges;
    // Two reports within one frame, portrait and then landscape. Both are handled at the end of
    // the frame, when the size is already 1920 x 1080, so the first one makes the switch.
    platform.device.Resize(1080, 1920);
    engine::ui::Canvas::SetScreenSize(1080, 1920);
    platform.device.Resize(1920, 1080);
    engine::ui::Canvas::SetScreenSize(1920, 1080);
    EXPECT_EQ(handler->CurrentLayoutName(), "PartielPortrait");  // not before the end of the frame
    RunFrames(1);
    EXPECT_EQ(handler->CurrentLayoutName(), "PartielLandscape");
    EXPECT_EQ(Tweakables::Instance().save.orientation, EOrientation::Landscape);
    EXPECT_EQ(modeChanges, before + 1);  // the second report of the frame found nothing new
}

// Turned on the grid choice, back to the size choice in the other layout and turned back:
// the first layout must not show its grid choice as well, over the size choice, where a
// touch on a grid button would start a grid from the wrong screen.
TEST_F(UIHandlerTest, ALayoutShownAgainShowsOnlyTheCurrentMenu) {
    Tweakables::Instance().save.firstTime = false;
    Tweakables::Instance().save.navigationMode = ESpeechMode::Partiel;
    Build();
    Turn(EOrientation::Portrait);
    UIMode* portrait = handler->currentUI;
    ASSERT_NE(portrait, nullptr);
    portrait->NextMenu();
    portrait->NextMenu();
    ASSERT_EQ(handler->ShownMenuName(), "GridChoice");
    Turn(EOrientation::Landscape);
    ASSERT_NE(handler->currentUI, portrait);
    handler->currentUI->Return(false);
    ASSERT_EQ(handler->ShownMenuName(), "SizeChoice");
    Turn(EOrientation::Portrait);
    ASSERT_EQ(handler->currentUI, portrait);
    std::vector<std::string> shown;
    for (UIMenu* menu : portrait->menuList)
        if (menu->sceneObject().activeSelf()) shown.push_back(menu->sceneObject().name());
    EXPECT_EQ(shown, std::vector<std::string>{"SizeChoice"});
}

// The options popup goes with the turn: open in the new layout while it is open (where
// it otherwise vanished while the handler still routed speech to it), closed in the old
// one once it was closed in the other.
TEST_F(UIHandlerTest, TheOptionsPopupStaysOpenOrClosedAcrossATurn) {
    Tweakables::Instance().save.firstTime = false;
    Tweakables::Instance().save.navigationMode = ESpeechMode::Partiel;
    Build();
    const auto optionsShown = [&] { return handler->currentUI->popups->option->sceneObject().activeInHierarchy(); };
    Turn(EOrientation::Portrait);
    handler->currentUI->Option();
    ASSERT_TRUE(optionsShown());
    Turn(EOrientation::Landscape);
    EXPECT_EQ(handler->popupIndex, EPopup::Option);
    EXPECT_TRUE(optionsShown());
    handler->currentUI->popups->option->ButtonReturn();
    EXPECT_FALSE(optionsShown());
    Turn(EOrientation::Portrait);
    EXPECT_EQ(handler->popupIndex, EPopup::None);
    EXPECT_FALSE(optionsShown());
}

// The parameter sequence started from the options keeps the voice across a turn (the new
// layout's options took "back" and closed under it), and the layout turned back to after
// it ended listens again.
TEST_F(UIHandlerTest, TheParameterSequenceFromTheOptionsKeepsTheVoiceAcrossATurn) {
    Tweakables::Instance().save.firstTime = false;
    Tweakables::Instance().save.navigationMode = ESpeechMode::Partiel;
    Build();
    Turn(EOrientation::Portrait);
    UIOption* portrait = handler->currentUI->popups->option;
    handler->currentUI->Option();
    portrait->ButtonVocal();
    Turn(EOrientation::Landscape);
    UIOption* landscape = handler->currentUI->popups->option;
    ASSERT_NE(landscape, portrait);
    Say("back");
    EXPECT_TRUE(landscape->sceneObject().activeInHierarchy());
    EXPECT_TRUE(handler->inOption);
    handler->popupIndex = EPopup::graph;  // the last step chosen: the sequence ends
    handler->currentUI->popups->ShowParam();
    ASSERT_FALSE(handler->inOption);
    Turn(EOrientation::Portrait);
    EXPECT_FALSE(portrait->inVocal);
}

// The first run's steps shown in both layouts by a turn, ended in one: the other shows
// none of them once turned to (they stayed over its menu and took its touches).
TEST_F(UIHandlerTest, TheFirstRunsStepsEndedInOneLayoutAreGoneFromTheOther) {
    auto& save = Tweakables::Instance().save;
    save.firstTime = true;
    save.navigationMode = ESpeechMode::Partiel;
    Build();
    Turn(EOrientation::Portrait);
    Turn(EOrientation::Landscape);
    ASSERT_TRUE(PopupShown("NavigationParam"));
    Turn(EOrientation::Portrait);
    handler->popupIndex = EPopup::graph;  // the last step chosen: the first run ends
    handler->currentUI->popups->ShowParam();
    ASSERT_FALSE(save.firstTime);
    Turn(EOrientation::Landscape);
    EXPECT_EQ(handler->CurrentLayoutName(), "PartielLandscape");
    for (const char* step : {"TopParam", "NavigationParam", "VocalParam", "GraphParam"})
        EXPECT_FALSE(PopupShown(step)) << step;
}

// A turn, or a second size report that finds the layout unchanged, started the game screen
// again: the timer ran under the options, the full voice mode moved on to the next word and
// read its sixteen commands again.
TEST_F(UIHandlerTest, TurningTheDeviceDuringAGameLeavesItAsItWas) {
    PlayGrid(ESpeechMode::Total, ESpeechMode::Total);
    Say("line two");
    const GridWordData* word = grid->CurrentWordData();
    ASSERT_NE(word, nullptr);
    handler->currentUI->Option();
    const float elapsed = grid->ElapsedTime();
    platform.speech.ClearRecords();
    Turn(EOrientation::Landscape);
    Advance(2);
    handler->ChangeMode();  // the same layout: the current menu starts again
    Advance(2);
    Turn(EOrientation::Portrait);
    Advance(2);
    EXPECT_EQ(grid->CurrentWordData(), word);
    EXPECT_TRUE(grid->IsTimePaused());
    EXPECT_FLOAT_EQ(grid->ElapsedTime(), elapsed);
    EXPECT_FALSE(SpokenContains("VOC_GAME_GRID_COMMANDS_DESC_1"));
    for (const std::string& line : Spoken()) EXPECT_EQ(line.find(word->_definition), std::string::npos) << line;
    handler->currentUI->popups->option->ButtonReturn();
    EXPECT_FALSE(grid->IsTimePaused());
    EXPECT_EQ(grid->CurrentWordData(), word);
}

TEST_F(UIHandlerTest, TheMenuFlowMovesTheTopButtonsAndBackFromTheGameByTouchAsksForAnAdvertisement) {
    PlayGrid(ESpeechMode::Partiel, ESpeechMode::Sans);
    // The pointer can be kept for the whole test because moving between menus stays inside one
    // layout.
    UIMode* mode = handler->currentUI;
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(handler->ShownMenuName(), "Game");
    EXPECT_TRUE(mode->returnButton->sceneObject().activeSelf());
    EXPECT_FALSE(mode->infoButton->sceneObject().activeSelf());
    EXPECT_FALSE(grid->IsTimePaused());
    mode->Return(false);
    // Leaving the game has to stop its clock, which was running just before the return.
    EXPECT_TRUE(grid->IsTimePaused());
    EXPECT_EQ(handler->menuIndex, 0);
    EXPECT_EQ(platform.ads.InterstitialShowCount(), 1u);
    EXPECT_FALSE(mode->returnButton->sceneObject().activeSelf());
    EXPECT_TRUE(mode->infoButton->sceneObject().activeSelf());
    mode->NextMenu();
    EXPECT_EQ(handler->ShownMenuName(), "SizeChoice");
    mode->Return(true);
    EXPECT_EQ(handler->ShownMenuName(), "MainMenu");
    // This return differs from the first in two ways, as it leaves the size choice rather than the
    // game and passes true. The count must stay at 1.
    EXPECT_EQ(platform.ads.InterstitialShowCount(), 1u);
}

TEST_F(UIHandlerTest, TheParameterSequenceSkipsTheStepsTheNavigationModeMakesPointless) {
    struct Case {
        ESpeechMode navigation;
        EPopup afterNavigation;  // the step shown once the navigation mode is chosen
    };
    const Case cases[] = {{ESpeechMode::Sans, EPopup::vocal}, {ESpeechMode::Total, EPopup::navigation}};
    Build();
    for (const Case& c : cases) {
        auto& save = Tweakables::Instance().save;
        save.firstTime = true;
        // Starts from a value other than Sans, so that the simplified style expected at the end
        // can only come from the sequence itself.
        save.graphMode = ESpeechMode::Total;
        save.navigationMode = c.navigation;
        // The Sans pass leaves the index at vocal; without this reset the next pass would not
        // begin with the navigation step.
        handler->popupIndex = EPopup::None;
        handler->ChangeMode();
        // Fetched after ChangeMode on each pass, because each navigation mode here has its own
        // layout with its own popups.
        Popups* popups = handler->currentUI->popups;
        EXPECT_TRUE(PopupShown("NavigationParam"));
        EXPECT_TRUE(PopupShown("TopParam"));
        // The index names the last step finished, not the popup on display. From navigation, Total
        // keeps the index and shows VocalParam, while Sans counts the voice step as done, moves
        // the index to vocal and shows GraphParam.
        handler->popupIndex = EPopup::navigation;
        popups->ShowParam();
        EXPECT_EQ(handler->popupIndex, c.afterNavigation);
        if (c.navigation == ESpeechMode::Sans) {
            EXPECT_TRUE(PopupShown("GraphParam"));
        } else {
            EXPECT_TRUE(PopupShown("VocalParam"));
            // The voice step done, Total ends the sequence with the simplified style.
            handler->popupIndex = EPopup::vocal;
            popups->ShowParam();
            EXPECT_EQ(save.graphMode, ESpeechMode::Sans);
            EXPECT_FALSE(save.firstTime);
            EXPECT_EQ(handler->popupIndex, EPopup::None);
            EXPECT_EQ(handler->ShownMenuName(), "MainMenu");
        }
    }
}

TEST_F(UIHandlerTest, APresetEndsTheFirstRunInTheLayoutOfItsModes) {
    // The save is left as the fixture provides it, which has to mean a first run: the parameter
    // popup is asserted below before the preset is applied.
    Build();
    handler->Init();  // a phone: portrait
    handler->ChangeMode();
    EXPECT_EQ(handler->CurrentLayoutName(), "TotalPortrait");
    ASSERT_TRUE(PopupShown("TopParam"));
    // The partially sighted preset, as its button sets it: the sequence ends at once.
    UIHandler::StorePreset(ESpeechMode::Partiel);
    // Marks the last step as finished, so ShowParam finds nothing more to ask and closes the
    // sequence.
    handler->popupIndex = EPopup::graph;
    handler->currentUI->popups->ShowParam();
    const auto& save = Tweakables::Instance().save;
    EXPECT_EQ(save.navigationMode, ESpeechMode::Partiel);
    EXPECT_EQ(save.voiceMode, ESpeechMode::Total);
    EXPECT_FALSE(save.firstTime);
    // Ending the sequence also applies the stored modes: the layout moves from TotalPortrait to
    // PartielPortrait with no call to ChangeMode here.
    EXPECT_EQ(handler->CurrentLayoutName(), "PartielPortrait");
    EXPECT_EQ(handler->ShownMenuName(), "MainMenu");
    // PopupShown reads currentUI afresh, so this looks in the new layout and not in the one that
    // showed the popup before.
    EXPECT_FALSE(PopupShown("TopParam"));
}

}  // namespace
}  // namespace echogrid::testing
