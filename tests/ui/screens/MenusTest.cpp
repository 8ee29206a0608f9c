// The menus before the game and the option and parameter popups, by touch and by voice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"
#include "gameplay/GridHandler.h"
#include "localization/Localization.h"
#include "model/GridJson.h"
#include "online/GridMenuHandler.h"
#include "online/GridsCatalogHandler.h"
#include "save/Tweakables.h"
#include "save/UserSave.h"
#include "tests/support/LogCapture.h"
#include "tests/ui/screens/ScreensFixture.h"
#include "ui/screens/MenuServices.h"
#include "ui/screens/UIGridChoice.h"
#include "ui/screens/UIGridSize.h"
#include "ui/screens/UIHandler.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIOptions.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/UIResumeGame.h"
#include "ui/screens/UISkinSO.h"
#include "ui/screens/UISmallScreens.h"
#include "ui/toolkit/Button.h"
#include "voice/SpeakerHandler.h"
#include "audio/AudioManager.h"

namespace echogrid::testing {
namespace {

// At namespace scope because the hook that counts here is a lambda without captures. Open sets it
// back to zero.
int speechSetUps = 0;

// Opens the screens on the main menu, then lets a test press buttons or say commands and read back
// what was spoken. Pressing means calling the button's click handler directly, so where a button
// lies on the screen plays no part.
class MenusTest : public ScreensTest {
protected:
    // The screens with a catalogue of `grids` and the grid menu filters, the main menu shown.
    void Open(ESpeechMode navigation, ESpeechMode voice, std::vector<std::shared_ptr<GridData>> grids = {},
              EOrientation orientation = EOrientation::Portrait) {
        // The layout follows the modes and the orientation in the save, so they are set before the
        // screens are built and ChangeMode runs.
        auto& save = Tweakables::Instance().save;
        save.navigationMode = navigation;
        save.voiceMode = voice;
        save.orientation = orientation;
        // Left true, the presets of the first run would open over the menus, as the last test
        // shows.
        save.firstTime = false;
        const bool landscape = orientation == EOrientation::Landscape;
        // The device and the canvas each hold a screen size, so both get the same one: 1080 x 1920
        // upright, 1920 x 1080 in landscape.
        platform.device.Resize(landscape ? 1920 : 1080, landscape ? 1080 : 1920);
        engine::ui::Canvas::SetScreenSize(landscape ? 1920 : 1080, landscape ? 1080 : 1920);
        Build();
        catalog = engine::SceneObject::Create("Catalog")->AddComponent<GridsCatalogHandler>();
        for (auto& g : grids) catalog->AddGridData(g);
        menu = engine::SceneObject::Create("GridMenu")->AddComponent<GridMenuHandler>();
        // Cleared before Init and ChangeMode, so a speech set-up made while opening would be
        // counted too.
        speechSetUps = 0;
        screens::SetSpeechSetUp([] { ++speechSetUps; });
        handler->Init();
        handler->ChangeMode();
        RunFrames(2);
    }
    // A bundled grid, read afresh at each call. A zero id or width keeps the file's own value, and
    // a width makes the grid square. Copies of one file need different ids, because saved progress
    // is looked up by id.
    static std::shared_ptr<GridData> Grid(const std::string& file, int32_t id = 0, int32_t width = 0) {
        auto read = ReadGridFromText(ReadSourceFile("content/grids/" + file));
        EXPECT_TRUE(read.has_value()) << file;
        auto grid = std::make_shared<GridData>(std::move(*read));
        if (id) grid->_id = id;
        if (width) grid->_width = grid->_height = width;
        return grid;
    }
    // The menu at this place in the current layout, or null when it has another type. The tests
    // use 0 for the main menu, 1 for the sizes, 2 for the grids and 3 for the resume screen. It
    // reads currentUI at each call, so ask again after a change of layout instead of keeping the
    // pointer.
    template <class T>
    T* Screen(int index) const {
        return dynamic_cast<T*>(handler->currentUI->menuList[static_cast<std::size_t>(index)]);
    }
    Popups* Layer() const { return handler->currentUI->popups; }
    // What was spoken since the last call, once the queue has run dry.
    std::vector<std::string> Heard() {
        auto* queue = audio->speakerHandler.Get();
        // At most 1800 frames, so a queue that does not empty cannot hang the test.
        for (int i = 0; i < 60 * 30 && queue && (!queue->sentenceList.empty() || queue->speaking); ++i) RunFrames(1);
        RunFrames(1);
        const auto all = Spoken();
        // Skips what earlier calls returned: with 5 texts handed out and 8 spoken by now, the last
        // 3 come back. The min keeps the start inside the list should it be shorter than the mark.
        std::vector<std::string> heard(all.begin() + static_cast<std::ptrdiff_t>(std::min(heardMark_, all.size())), all.end());
        heardMark_ = all.size();
        return heard;
    }
    static std::string Text(const char* key) { return Localization::GetText(key); }
    static bool Has(const std::vector<std::string>& heard, const std::string& text) {
        return std::find(heard.begin(), heard.end(), text) != heard.end();
    }

    // Both are null until Open has run.
    GridsCatalogHandler* catalog = nullptr;
    GridMenuHandler* menu = nullptr;

private:
    // How many spoken texts Heard has already returned. A call whose result is dropped still moves
    // it on, which is how tests discard earlier speech.
    std::size_t heardMark_ = 0;
};

TEST_F(MenusTest, EveryLayoutLeadsFromTheMainMenuToTheGameByTouch) {
    struct Case {
        EOrientation orientation;
        ESpeechMode navigation;
        const char* layout;
    };
    const Case cases[] = {{EOrientation::Portrait, ESpeechMode::Sans, "SansPortrait"},
                          {EOrientation::Portrait, ESpeechMode::Partiel, "PartielPortrait"},
                          {EOrientation::Portrait, ESpeechMode::Total, "TotalPortrait"},
                          {EOrientation::Landscape, ESpeechMode::Sans, "SansLandscape"},
                          {EOrientation::Landscape, ESpeechMode::Partiel, "PartielLandscape"},
                          {EOrientation::Landscape, ESpeechMode::Total, "TotalLandscape"}};
    // One new grid for each layout: a grid played is no longer new.
    std::vector<std::shared_ptr<GridData>> grids;
    // Six ids for six cases; a case added above needs one more.
    for (int32_t id = 301; id <= 306; ++id) grids.push_back(Grid("en_5x5_sun.json", id));
    Open(ESpeechMode::Sans, ESpeechMode::Sans, grids);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        auto& save = Tweakables::Instance().save;
        save.orientation = c.orientation;
        save.navigationMode = c.navigation;
        const bool landscape = c.orientation == EOrientation::Landscape;
        platform.device.Resize(landscape ? 1920 : 1080, landscape ? 1080 : 1920);
        engine::ui::Canvas::SetScreenSize(landscape ? 1920 : 1080, landscape ? 1080 : 1920);
        // The save was changed directly, with no ChangeMode. FirstMenu(true) brings up the layout
        // that matches it, and its name is read a frame later.
        handler->currentUI->FirstMenu(true);
        RunFrames(1);
        ASSERT_EQ(handler->CurrentLayoutName(), c.layout);
        Screen<UIMotCroise>(0)->news->OnClick()();
        ASSERT_EQ(handler->ShownMenuName(), "SizeChoice");
        RunFrames(1);
        // The buttons are found by name, "Size" followed by the number.
        engine::SceneObject* five = Screen<UISizeChoice>(1)->grid->FindChild("Size5");
        ASSERT_NE(five, nullptr);
        five->GetComponent<UISizeButton>()->button->OnClick()();
        ASSERT_EQ(handler->ShownMenuName(), "GridChoice");
        RunFrames(1);
        auto* choice = Screen<UIGridChoice>(2);
        ASSERT_EQ(choice->listPanel.size(), 1u);
        // Takes the first grid on offer. Playing it removes it from the new ones, so the next
        // layout finds another grid here.
        choice->listPanel[0]->grid->GetChild(0)->GetComponent<UIGridButton>()->button->OnClick()();
        EXPECT_EQ(handler->ShownMenuName(), "Game");
        // The options' push-to-talk follows the layout's.
        handler->currentUI->Option();
        // Hidden in Sans, shown in both Partiel and Total.
        EXPECT_EQ(Layer()->option->speakButton->sceneObject().activeSelf(), c.navigation != ESpeechMode::Sans);
        Layer()->option->ButtonReturn();
    }
}

TEST_F(MenusTest, TheMainMenuReadsItsChoicesAndGreetsOnlyOnce) {
    Open(ESpeechMode::Total, ESpeechMode::Total);
    auto heard = Heard();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), Text("VOC_BEGIN"));
    EXPECT_EQ(heard.back(), Text("VOC_CROISE_INSTRUCTION"));
    // Asking for help reads the choices again from the new grids on, without the greeting.
    Say("help");
    heard = Heard();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), Text("VOC_CROISE_NEW"));
    EXPECT_FALSE(Has(heard, Text("VOC_BEGIN")));
}

TEST_F(MenusTest, WithoutTheFullVoiceModeTheMainMenuSpeaksOnlyWhenAsked) {
    Open(ESpeechMode::Partiel, ESpeechMode::Partiel);
    EXPECT_TRUE(Heard().empty());
    Say("instructions");
    const auto heard = Heard();
    EXPECT_TRUE(Has(heard, Text("VOC_CROISE_FINISH")));
    // The request is used up once answered: the flag is down again, and ReSpeak by itself adds
    // nothing.
    EXPECT_FALSE(handler->instruction);
    handler->currentUI->ReSpeak();
    EXPECT_TRUE(Heard().empty());
}

TEST_F(MenusTest, TheMainMenuChoicesSetTheGridStateByTouchAndByVoice) {
    struct Case {
        const char* said;  // empty: the button
        // A pointer to a member, so that one table entry works on whatever screen object is
        // current when the case runs. Null means the choice is spoken.
        toolkit::Button* UIMotCroise::*button;
        E_GridSavedState state;
    };
    const Case cases[] = {{"", &UIMotCroise::news, E_GridSavedState::NeverPlayed},
                          {"", &UIMotCroise::current, E_GridSavedState::OnGoing},
                          {"finished grids", nullptr, E_GridSavedState::Finished},
                          {"new", nullptr, E_GridSavedState::NeverPlayed},
                          {"resume", nullptr, E_GridSavedState::OnGoing}};
    // Spoken choices are taken here although the voice mode is Sans; the navigation mode is
    // Partiel.
    Open(ESpeechMode::Partiel, ESpeechMode::Sans, {Grid("en_5x5_sun.json")});
    for (const Case& c : cases) {
        handler->currentUI->FirstMenu(false);
        // Several cases expect the same state. Without this reset, a choice that did nothing could
        // pass on a state left by an earlier case.
        menu->SetGridChoiceState(E_GridSavedState::None);
        if (c.button)
            (Screen<UIMotCroise>(0)->*c.button)->OnClick()();
        else
            Say(c.said);
        EXPECT_EQ(menu->GridChoiceState(), c.state) << c.said;
        EXPECT_EQ(handler->ShownMenuName(), "SizeChoice") << c.said;
    }
}

TEST_F(MenusTest, TheMainMenuAsksToRepeatQuitsAndStaysSilentAfterAnAdvertisement) {
    Open(ESpeechMode::Total, ESpeechMode::Total);
    // Drops the opening speech, so that the next call returns the answer to "back" alone.
    Heard();
    Say("back");  // no previous menu
    EXPECT_EQ(Heard(), std::vector<std::string>{Text("VOC_PLEASE_REPEAT")});
    // The flag silences one showing of the menu: StartMenu says nothing and lowers it.
    handler->inPub = true;
    handler->currentUI->StartMenu();
    EXPECT_TRUE(Heard().empty());
    EXPECT_FALSE(handler->inPub);
    Say("quit the game");
    EXPECT_TRUE(platform.device.QuitRequested());
}

TEST_F(MenusTest, InLandscapeTheMainMenuButtonsFitTheirArea) {
    Open(ESpeechMode::Sans, ESpeechMode::Sans, {}, EOrientation::Landscape);
    auto* main = Screen<UIMotCroise>(0);
    // A known area set by hand, so that the sizes expected below are fixed numbers. ResizeButton
    // has to run after it to work from the new size.
    main->rectTotal->SetSize({2000, 1000});
    main->ResizeButton();
    EXPECT_EQ(main->rectButtons->rect().width, 1450);
    EXPECT_EQ(main->rectButtons->rect().height, 450);
    EXPECT_EQ(screens::BoxOf(&main->news->sceneObject())->rect().width, 450);
}

TEST_F(MenusTest, SizesAreOfferedInTheirFirstOrderAndChosenBySpokenNumbers) {
    // Sizes in catalogue order are 7, 9, 7, 11 and a French 9. The repeated 7 adds no second
    // entry, which leaves 7, 9, 11.
    Open(ESpeechMode::Total, ESpeechMode::Total,
         {Grid("en_7x7_artists.json", 101), Grid("en_9x9_apricot.json", 102), Grid("en_7x7_rainbow.json", 103),
          Grid("en_11x11_piano.json", 104), Grid("fr_9x9_tambourin.json", 105)});
    Say("new grids");
    auto* sizes = Screen<UISizeChoice>(1);
    EXPECT_EQ(sizes->listSize, (std::vector<int32_t>{7, 9, 11}));  // the French grid is not offered
    const auto heard = Heard();
    // Counts the texts that begin with the word for size and a space, one for each size offered.
    // The space keeps out longer words with the same beginning.
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(), [](const std::string& s) { return s.rfind(Text("SIZE") + " ", 0) == 0; }), 3);
    EXPECT_TRUE(Has(heard, Text("SIZE") + " 11"));

    // Twelve is a number that is not on offer, and banana is no number: the first gets the size
    // error, the second a request to repeat. Neither leaves the screen.
    Say("size twelve");
    EXPECT_EQ(Heard(), std::vector<std::string>{Text("VOC_SIZE_ERROR")});
    Say("size banana");
    EXPECT_EQ(Heard(), std::vector<std::string>{Text("VOC_PLEASE_REPEAT")});
    Say("next grid");  // not a command of this screen
    EXPECT_EQ(Heard(), std::vector<std::string>{Text("VOC_PLEASE_REPEAT")});
    EXPECT_EQ(handler->ShownMenuName(), "SizeChoice");
    Say("size seven");
    EXPECT_EQ(handler->ShownMenuName(), "GridChoice");
    EXPECT_EQ(menu->GridChoiceSize(), 7);
    // Goes back one step, to the sizes, not to the main menu.
    Say("back");
    EXPECT_EQ(handler->ShownMenuName(), "SizeChoice");
    // By touch: the button of a size.
    RunFrames(1);
    engine::SceneObject* nine = sizes->grid->FindChild("Size9");
    ASSERT_NE(nine, nullptr);
    nine->GetComponent<UISizeButton>()->button->OnClick()();
    EXPECT_EQ(menu->GridChoiceSize(), 9);
    EXPECT_EQ(handler->ShownMenuName(), "GridChoice");
}

TEST_F(MenusTest, GridsComeInPanelsOfNineWithTheirBestScoreAsStars) {
    std::vector<std::shared_ptr<GridData>> grids;
    // Ten copies of one grid with ids 201 to 210, one more than a panel holds.
    for (int32_t id = 1; id <= 10; ++id) grids.push_back(Grid("en_5x5_sun.json", 200 + id));
    Open(ESpeechMode::Partiel, ESpeechMode::Sans, grids);
    auto saved = std::make_shared<GridSavedData>();
    saved->_gridId = 202;
    // The record alone takes grid 202 out of the new ones, even with this state, which is how the
    // second case gets 10 - 1 = 9 grids.
    saved->_state = E_GridSavedState::NeverPlayed;
    saved->_bestScore = 2;
    struct Case {
        std::size_t grids;
        std::size_t panels;
    };
    auto* choice = Screen<UIGridChoice>(2);
    // Ten grids need two panels (9 + 1), nine fill one exactly, and an empty list still has one
    // panel.
    for (const Case& c : {Case{10, 2}, Case{9, 1}, Case{0, 1}}) {
        menu->SetGridChoiceState(E_GridSavedState::NeverPlayed);
        // No grid here measures 6, so this size gives the empty list.
        menu->SetGridChoiceSize(c.grids ? 5 : 6);
        if (c.grids == 9) Tweakables::Instance().save.gamesSavedDatas = {saved};  // one grid leaves the new ones
        // Goes straight to the grid choice without passing through the menus before it, so the
        // state and size that those would set are given by hand above.
        handler->menuIndex = 2;
        handler->currentUI->StartMenu();
        RunFrames(1);
        const std::size_t expected = c.grids == 9 ? 9 : c.grids;
        EXPECT_EQ(choice->listGrid.size(), expected);
        EXPECT_EQ(choice->listPanel.size(), c.panels) << c.grids;
        // Children are counted as well as the list: a panel left over from the pass before could
        // still hang under the content when listPanel is already right.
        EXPECT_EQ(choice->gridContent->childCount(), c.panels);
    }
    // The finished grid with a best score of 2 lights two stars, the others none.
    Tweakables::Instance().save.gamesSavedDatas.front()->_state = E_GridSavedState::Finished;
    menu->SetGridChoiceState(E_GridSavedState::Finished);
    menu->SetGridChoiceSize(5);
    handler->currentUI->StartMenu();
    RunFrames(1);
    ASSERT_EQ(choice->listPanel.size(), 1u);
    auto* button = choice->listPanel[0]->grid->GetChild(0)->GetComponent<UIGridButton>();
    ASSERT_NE(button, nullptr);
    std::vector<bool> lit;
    for (auto* star : button->stars) lit.push_back(star->activeSelf());
    EXPECT_EQ(lit, (std::vector<bool>{true, true, false}));
    // The simplified style, for partially sighted players: the stars were gold on its
    // yellow buttons (a contrast of 1.1 to 1); at least 3 to 1 here.
    ASSERT_EQ(Tweakables::Instance().save.graphMode, ESpeechMode::Sans);
    EXPECT_GE(ContrastRatio(button->stars[0]->GetComponent<engine::ui::Image>()->color(),
                            UISkinSO::Current().sizeChoiceButtonColor),
              3.0f);
}

TEST_F(MenusTest, TheGridCursorStopsAtBothEndsAndPlaysTheGridUnderIt) {
    Open(ESpeechMode::Total, ESpeechMode::Total,
         {Grid("en_5x5_sun.json"), Grid("en_5x5_mast.json")});
    Say("new");
    Say("size five");
    auto* choice = Screen<UIGridChoice>(2);
    ASSERT_EQ(choice->listGrid.size(), 2u);
    auto heard = Heard();
    EXPECT_TRUE(Has(heard, "There are 2 grids."));
    // The cursor starts on the first grid, so there is nothing before it.
    Say("previous grid");
    EXPECT_EQ(Heard(), std::vector<std::string>{Text("VOC_CHOICE_ERROR_PREVIOUS")});
    Say("next grid");
    EXPECT_EQ(Heard(), std::vector<std::string>{Text("VOC_GRID") + "2"});
    Say("next grid");
    EXPECT_EQ(Heard(), std::vector<std::string>{Text("VOC_CHOICE_ERROR_NEXT")});
    // Counted from zero: the grid announced as 2 has index 1, and the refused step has not moved
    // the cursor.
    EXPECT_EQ(choice->numGrille, 1);
    Say("play");
    // A new grid skips the resume screen.
    EXPECT_EQ(handler->ShownMenuName(), "Game");
    ASSERT_NE(grid->GridData(), nullptr);
    // Pointers are compared, so the game and the shared selection must hold the very grid of the
    // list and not an equal copy.
    EXPECT_EQ(grid->GridData(), choice->listGrid[1].get());
    EXPECT_EQ(Tweakables::Instance().data.SelectedGridDataSO.GridData(), choice->listGrid[1]);
}

// Adds a way to reach a grid in progress through the menus. OpenInProgress stops after "play", so
// each test checks for itself which screen came up.
class ResumeTest : public MenusTest {
protected:
    // The sun grid in progress: its first word found, 125 s spent, `revealed` reveals.
    void OpenInProgress(ESpeechMode navigation, int32_t elapsed, int32_t revealed) {
        Open(navigation, ESpeechMode::Total, {Grid("en_5x5_sun.json")});
        sun = catalog->GridsDatas().front();
        // The first Init gives the grid its record in the save; the lines below turn that record
        // into a game in progress.
        grid->Init(sun);
        auto saved = Tweakables::Instance().save.GetGridSavedData(sun->_id);
        ASSERT_NE(saved, nullptr);
        saved->_state = E_GridSavedState::OnGoing;
        saved->_elapsedTime = elapsed;
        saved->_revealedWordsNb = revealed;
        saved->_wordsSavedData.front()._state = E_WordState::Found;
        Tweakables::Instance().save.Save();
        grid->Init(sun);  // the handler plays from that record, as after a restart of the game
        // Drops what was said so far, so a test's first Heard covers only the way to the resume
        // screen and the screen itself.
        Heard();
        Say("in progress");
        Say("size five");
        Say("play");
    }
    // The catalogue's own object, not a copy: a change made through it is seen by the screens and
    // the handler.
    std::shared_ptr<GridData> sun;
};

TEST_F(ResumeTest, AGridInProgressShowsAndReadsItsProgress) {
    OpenInProgress(ESpeechMode::Partiel, 125, 0);
    ASSERT_EQ(handler->ShownMenuName(), "ResumeGame");
    auto* resume = Screen<UIResumeGame>(3);
    // 125 s is 2 x 60 + 5. The label writes it as 02:05, and the voice says minutes and seconds.
    EXPECT_EQ(resume->_timeLbl->text(), "Time: 02:05");
    EXPECT_EQ(resume->_gridWordsLbl->text(), "Words found: 1 / " + std::to_string(sun->_wordsDatas.size()));
    EXPECT_EQ(resume->_titleLbl->text(), "Grid 1\n5 x 5");
    const auto heard = Heard();
    EXPECT_TRUE(Has(heard, "Time spent: 2 minutes and 5 seconds."));
    EXPECT_TRUE(Has(heard, Text("VOC_ENTERING_RESUME_GAME_4_NO_RESPONSES")));
    // Partiel navigation gets the ordinary buttons; the other container is the one shown in Total.
    EXPECT_TRUE(resume->_onGoingBtnsContainer->activeSelf());
    EXPECT_FALSE(resume->_totalNavigationContainer->activeSelf());
    EXPECT_FALSE(handler->currentUI->uispeakButton->activeSelf());
    // The picture shows the letters of the word found.
    EXPECT_EQ(resume->_gridCells.size(), 5u);
    const auto& skin = UISkinSO::Current();
    // The two objectives are judged apart: 125 s still meets the time objective, while one word
    // found does not meet the words objective.
    EXPECT_EQ(resume->_timeBgImg->color(), skin._scoreSuccessColor);
    EXPECT_EQ(resume->_gridWordsBgImg->color(), skin._scoreFailureColor);
    Say("what");
    EXPECT_EQ(Heard(), std::vector<std::string>{Text("VOC_PLEASE_REPEAT")});
    resume->_continueBtn->OnClick()();
    EXPECT_EQ(handler->ShownMenuName(), "Game");
    // No frame runs between the click and this check, so the timer stands exactly at the saved
    // time.
    EXPECT_FLOAT_EQ(grid->ElapsedTime(), 125.0f);
}

TEST_F(ResumeTest, AGridTheHandlerRefusesIsNeitherResumedNorDrawn) {
    Open(ESpeechMode::Partiel, ESpeechMode::Total, {Grid("en_5x5_sun.json")});
    sun = catalog->GridsDatas().front();
    grid->Init(sun);
    // Makes the grid appear among those in progress, where the spoken commands below look for it.
    Tweakables::Instance().save.GetGridSavedData(sun->_id)->_state = E_GridSavedState::OnGoing;
    // Changed only after Init has accepted the grid, so the refusal has to come when it is played
    // again.
    sun->_height = 2147483647;  // the resume screen drew width x height cells from it
    // Starts here, so that only messages from this attempt are searched.
    testing::LogCapture log;
    Say("in progress");
    Say("size five");
    Say("play");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "refused, it cannot be played"));
    // The handler drops the grid it had accepted before instead of keeping it as the current one.
    EXPECT_EQ(grid->GridData(), nullptr);
    EXPECT_EQ(handler->ShownMenuName(), "GridChoice");
    EXPECT_TRUE(Screen<UIResumeGame>(3)->_gridCells.empty());
}

TEST_F(ResumeTest, TheTimeObjectiveFailsAtTheLimitAndRestartClearsTheProgress) {
    // A separate copy, read only for its time limit: the catalogue's grid does not exist until
    // OpenInProgress has run.
    auto sunGrid = Grid("en_5x5_sun.json");
    OpenInProgress(ESpeechMode::Total, sunGrid->_maxTimer, 2);
    ASSERT_EQ(handler->ShownMenuName(), "ResumeGame");
    auto* resume = Screen<UIResumeGame>(3);
    // The time spent equals the limit exactly, and that already counts as failed.
    EXPECT_EQ(resume->_timeBgImg->color(), UISkinSO::Current()._scoreFailureColor);
    EXPECT_FALSE(resume->_onGoingBtnsContainer->activeSelf());
    EXPECT_TRUE(resume->_totalNavigationContainer->activeSelf());
    EXPECT_TRUE(Has(Heard(), "Words revealed: 2."));
    Say("restart");
    EXPECT_EQ(handler->ShownMenuName(), "Game");
    // Restart has to clear two places: the record in the save and the counters of the handler that
    // is playing.
    const auto saved = Tweakables::Instance().save.GetGridSavedData(sun->_id);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->_elapsedTime, 0);
    EXPECT_EQ(saved->_revealedWordsNb, 0);
    EXPECT_EQ(grid->RevealedWordsNb(), 0);
    // Below one second and not exactly zero, because the new game's timer may already be running.
    EXPECT_LT(grid->ElapsedTime(), 1.0f);
}

TEST_F(ResumeTest, TheTimePlayedBeforeAnyWordIsFoundIsKeptWhenTheGridIsLeft) {
    Open(ESpeechMode::Partiel, ESpeechMode::Sans, {Grid("en_5x5_sun.json")});
    Say("new");
    Say("size five");
    Say("play");
    ASSERT_EQ(handler->ShownMenuName(), "Game");
    // 250 frames at 60 a second are about 4.17 s. The ten extra frames keep the time clear of the
    // 4 s mark, and the whole seconds shown and saved are 4.
    RunFrames(60 * 4 + 10);
    Say("main menu");
    // The grid is now listed as in progress although no word was found: leaving it was enough.
    Say("in progress");
    Say("size five");
    Say("play");
    ASSERT_EQ(handler->ShownMenuName(), "ResumeGame");
    EXPECT_EQ(Screen<UIResumeGame>(3)->_timeLbl->text(), "Time: 00:04");
    EXPECT_EQ(Tweakables::Instance().save.GetGridSavedData(catalog->GridsDatas().front()->_id)->_elapsedTime, 4);
}

// Type measured about as the two fonts measure: Roboto as the estimate, the dyslexia font
// a fifth wider, with lines 1.75 em apart.
class TwoFontMetrics final : public engine::ui::ITextMetrics {
public:
    // Installs itself as the measure for all texts while it lives. The destructor takes it out
    // again, so that no later text is measured through a destroyed object.
    TwoFontMetrics() { engine::ui::SetTextMetrics(this); }
    ~TwoFontMetrics() override { engine::ui::SetTextMetrics(nullptr); }
    float TextWidth(std::string_view utf8, const engine::ui::FontRequest& font) override {
        std::size_t codepoints = 0;
        // Counts characters, not bytes: in UTF-8 every byte after the first of a character has the
        // form 10xxxxxx and is skipped. An "é" takes two bytes and counts once.
        for (unsigned char c : utf8)
            if ((c & 0xC0u) != 0x80u) ++codepoints;
        // Width per character as a share of the font size. Ten characters at size 40 measure 10 x
        // 40 x 0.55 = 220 in regular Roboto, and 10 x 40 x 0.58 x 1.2 = 278.4 in the bold dyslexia
        // font.
        const float em = (font.bold ? 0.58f : 0.55f) * (Dyslexic(font) ? 1.2f : 1.0f);
        return static_cast<float>(codepoints) * font.size * em;
    }
    // At size 40 a line takes 48 in Roboto and 70 in the dyslexia font.
    float LineHeight(const engine::ui::FontRequest& font) override { return font.size * (Dyslexic(font) ? 1.75f : 1.2f); }

private:
    static bool Dyslexic(const engine::ui::FontRequest& font) { return font.family == "OpenDyslexic"; }
};

// One run of the fit test. The orientation is not stored, as it follows from the two sides: wider
// than high is landscape.
struct FitCase {
    ELang language;
    EFont font;
    int32_t width, height;
};

// Builds names such as FrenchDyslexic800x480. GoogleTest wants them unique and made of letters,
// digits and underscores only, so any field added to FitCase should show here as well.
std::string CaseName(const ::testing::TestParamInfo<FitCase>& info) {
    const FitCase& c = info.param;
    return std::string(c.language == ELang::French ? "French" : "English") +
           (c.font == EFont::OpenDyslexic ? "Dyslexic" : "Roboto") + std::to_string(c.width) + "x" + std::to_string(c.height);
}

// The main menu's captions and the resume screen's title, objectives and buttons stay inside
// their boxes, and the title clear of the objectives, in both languages and fonts.
class CaptionFitTest : public ResumeTest, public ::testing::WithParamInterface<FitCase> {
protected:
    // Half a unit is allowed for rounding. A null label ends only this helper, so the caller goes
    // on to its next label.
    static void ExpectInside(const engine::ui::Label* label) {
        ASSERT_NE(label, nullptr);
        const engine::ui::TextBlock drawn = label->Layout();
        const engine::ui::Vector2 box = label->rectTransform()->size();
        EXPECT_LE(drawn.width, box.x + 0.5f) << label->text() << " at " << label->fontSize();
        EXPECT_LE(drawn.height(), box.y + 0.5f) << label->text() << " at " << label->fontSize();
    }
    // The boxes laid out as a drawing lays them out, then a frame for the texts to follow.
    void LayOut() {
        RunFrames(1);
        handler->sceneObject().GetComponentInParent<engine::ui::Canvas>()->UpdateLayout();
        RunFrames(1);
    }
    // The comparisons are strict, so boxes that only share an edge do not overlap: one from 0 to
    // 100 and the next from 100 on are apart.
    static bool Overlap(engine::ui::Rect a, engine::ui::Rect b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
    // A member, so the measure is in place before the test body opens any screen and stays until
    // the fixture is destroyed.
    TwoFontMetrics metrics;
};

TEST_P(CaptionFitTest, MenuCaptionsAndResumeTextsStayInsideTheirBoxes) {
    const FitCase& c = GetParam();
    // Reached in English, the language of the commands it says. Language, font and screen change
    // only afterwards.
    OpenInProgress(ESpeechMode::Partiel, 125, 0);
    ASSERT_EQ(handler->ShownMenuName(), "ResumeGame");
    auto& save = Tweakables::Instance().save;
    save.currentFont = c.font;
    save.orientation = c.width > c.height ? EOrientation::Landscape : EOrientation::Portrait;
    Localization::SetCurrentLanguage(c.language);
    platform.device.Resize(c.width, c.height);
    engine::ui::Canvas::SetScreenSize(c.width, c.height);
    // Runs once the font, orientation, language and both screen sizes are set, so the layout takes
    // them all in. Screens are looked up after it, since the current layout may be another one.
    handler->ChangeMode();
    LayOut();
    ASSERT_EQ(handler->ShownMenuName(), "ResumeGame");
    const std::string family = c.font == EFont::OpenDyslexic ? "OpenDyslexic" : "Roboto";
    auto* resume = Screen<UIResumeGame>(3);
    // This check and the next prove that the language and font really took hold; otherwise the fit
    // could pass on the shorter English text or the narrower font.
    ASSERT_EQ(resume->_titleLbl->text().rfind(c.language == ELang::French ? "Grille 1" : "Grid 1", 0), 0u);
    ASSERT_EQ(resume->_titleLbl->font(), family);
    for (const engine::ui::Label* label : {resume->_titleLbl, resume->_gridWordsLbl, resume->_timeLbl,
                                           resume->_revealedWordsLbl, resume->_continueBtnLbl, resume->_restartBtnLbl})
        ExpectInside(label);
    // World rectangles can be compared even when the boxes have different parents. The title's
    // text was found inside its box above, so keeping the boxes apart keeps the text clear too.
    const engine::ui::Rect title = resume->_titleLbl->rectTransform()->WorldRect();
    for (const engine::ui::Image* objective : {resume->_gridWordsBgImg, resume->_timeBgImg, resume->_revealedWordsBgImg})
        EXPECT_FALSE(Overlap(title, objective->rectTransform()->WorldRect())) << objective->sceneObject().name();

    handler->currentUI->FirstMenu(true);
    LayOut();
    ASSERT_EQ(handler->ShownMenuName(), "MainMenu");
    auto* main = Screen<UIMotCroise>(0);
    ASSERT_EQ(main->newsText->font(), family);
    ASSERT_GT(main->newsText->rectTransform()->size().x, screens::kMinTouch);  // laid out, not its first 100 units
    // The same measure of text against box, now for the three choices of the main menu.
    for (const engine::ui::Label* label : {main->newsText, main->currentText, main->finishedText}) ExpectInside(label);
}

INSTANTIATE_TEST_SUITE_P(
    LanguagesFontsAndScreens, CaptionFitTest,
    ::testing::ValuesIn([] {
        // Two languages, two fonts and five screens make 2 x 2 x 5 = 20 runs, two screens upright
        // and three in landscape.
        std::vector<FitCase> cases;
        for (ELang language : {ELang::French, ELang::English})
            for (EFont font : {EFont::RobotoRegular, EFont::OpenDyslexic})
                for (auto [width, height] : {std::pair{1080, 1920}, {1536, 2048}, {1920, 1080}, {2048, 1536}, {800, 480}})
                    cases.push_back({language, font, width, height});
        return cases;
    }()),
    CaseName);

TEST_F(MenusTest, TheOptionsSwitchTheMusicAndTheLanguage) {
    Open(ESpeechMode::Total, ESpeechMode::Total);
    Say("options");
    UIOption* option = Layer()->option;
    ASSERT_TRUE(option->sceneObject().activeInHierarchy());
    EXPECT_EQ(handler->popupIndex, EPopup::Option);
    EXPECT_EQ(option->title->text(), "Options");  // it read "Modes", the name of one of its rows
    EXPECT_TRUE(Has(Heard(), Text("FRENCH")));  // the other language is offered
    // The caption tells the present state and not what a press would do: DEACTIVE while muted,
    // ACTIVE once the music is on.
    EXPECT_EQ(option->musicButton->text(), Text("DEACTIVE"));  // muted at start
    Say("music");
    EXPECT_EQ(option->musicButton->text(), Text("ACTIVE"));
    EXPECT_FALSE(Tweakables::Instance().save.muteMusic);
    // The current language is not on offer, so its name gets a request to repeat and speech is not
    // set up again.
    Say("english");
    EXPECT_EQ(Heard(), std::vector<std::string>{Text("VOC_PLEASE_REPEAT")});
    EXPECT_EQ(speechSetUps, 0);
    Say("french");
    EXPECT_EQ(Localization::CurrentLanguage(), ELang::French);
    // Speech is set up again for the new language, once for the one change.
    EXPECT_EQ(speechSetUps, 1);
    EXPECT_FALSE(option->sceneObject().activeSelf());
    EXPECT_EQ(handler->popupIndex, EPopup::None);
    EXPECT_EQ(handler->ShownMenuName(), "MainMenu");
    // The captions of the menu underneath are translated too, not only the popup's.
    EXPECT_EQ(Screen<UIMotCroise>(0)->newsText->text(), "Nouvelles grilles");
    EXPECT_TRUE(Has(Heard(), Localization::GetText("VOC_CROISE_NEW")));
}

TEST_F(MenusTest, OptionsOpenedDuringAGamePauseTheTimerUntilTheyClose) {
    Open(ESpeechMode::Partiel, ESpeechMode::Sans, {Grid("en_5x5_sun.json")});
    Screen<UIMotCroise>(0)->news->OnClick()();
    Say("size five");
    Say("play");
    ASSERT_EQ(handler->ShownMenuName(), "Game");
    // Lets the timer run first, so that the pause below stops a clock that was moving.
    RunFrames(60);
    EXPECT_FALSE(grid->IsTimePaused());
    handler->currentUI->optionButton->_button->OnClick()();
    EXPECT_TRUE(grid->IsTimePaused());
    const float paused = grid->ElapsedTime();
    RunFrames(120);
    // Two seconds' worth of frames add nothing to the timer while the options are open.
    EXPECT_FLOAT_EQ(grid->ElapsedTime(), paused);
    Say("line one");  // the game ignores voice while the options are open
    EXPECT_EQ(handler->popupIndex, EPopup::Option);
    Layer()->option->returnButton->OnClick()();
    EXPECT_FALSE(grid->IsTimePaused());
    EXPECT_EQ(handler->popupIndex, EPopup::None);
    RunFrames(60);
    EXPECT_GT(grid->ElapsedTime(), paused);
}

TEST_F(MenusTest, TheDyslexiaFontTheSoundEffectsAndTheNotice) {
    Open(ESpeechMode::Sans, ESpeechMode::Sans);
    handler->currentUI->Option();
    UIOption* option = Layer()->option;
    option->dyslexiaBtn->OnClick()();
    EXPECT_EQ(Tweakables::Instance().save.currentFont, EFont::OpenDyslexic);
    EXPECT_EQ(option->dyslexiaButton->text(), Text("ACTIVE"));
    // The popup already open takes the new font at once.
    EXPECT_EQ(option->title->font(), "OpenDyslexic");
    option->bruitageBtn->OnClick()();
    // The effects start audible, so the first press mutes them.
    EXPECT_TRUE(Tweakables::Instance().save.muteSound);
    EXPECT_EQ(option->bruitageButton->text(), Text("DEACTIVE"));
    // The notice opens over the options and closes with them.
    option->noticeBtn->OnClick()();
    ASSERT_NE(option->noticeGo, nullptr);
    EXPECT_TRUE(option->noticeGo->activeInHierarchy());
    // One press on the options' return button closes the notice lying over them as well.
    option->returnButton->OnClick()();
    EXPECT_FALSE(option->noticeGo->activeSelf());
    EXPECT_EQ(Screen<UIMotCroise>(0)->newsText->font(), "OpenDyslexic");
    // Button captions too (back, options, the menus' buttons), in this layout and the next.
    for (const EOrientation turned : {EOrientation::Portrait, EOrientation::Landscape}) {
        // The portrait layout is already up, so only the second pass has to turn the screen.
        if (turned == EOrientation::Landscape) {
            Tweakables::Instance().save.orientation = turned;
            handler->ChangeMode();
            RunFrames(2);
        }
        for (const engine::ui::Label* label :
             handler->currentUI->sceneObject().GetComponentsInChildren<engine::ui::Label>())
            if (!label->text().empty()) {
                EXPECT_EQ(label->font(), "OpenDyslexic") << label->sceneObject().name();
            }
    }
}

TEST_F(MenusTest, TheModesChosenFromTheOptionsRebuildTheLayout) {
    struct Case {
        const char* navigation;  // said on the navigation popup
        const char* voice;       // said on the voice popup, or null when it is skipped
        const char* visual;      // said on the visual popup, or null when it is skipped
        ESpeechMode navigationMode, voiceMode, graphMode;
        const char* layout;
    };
    // The navigation choice decides which popups follow. None skips the voice popup and sets the
    // voice mode to Sans; total skips the visual popup and sets the graphic mode to Sans; partial
    // goes through both.
    const Case cases[] = {
        {"none", nullptr, "aesthetic", ESpeechMode::Sans, ESpeechMode::Sans, ESpeechMode::Total, "SansPortrait"},
        {"total", "partial", nullptr, ESpeechMode::Total, ESpeechMode::Partiel, ESpeechMode::Sans, "TotalPortrait"},
        {"partial", "none", "simplified", ESpeechMode::Partiel, ESpeechMode::Sans, ESpeechMode::Sans, "PartielPortrait"},
    };
    Open(ESpeechMode::Partiel, ESpeechMode::Total);
    for (const Case& c : cases) {
        // Starts each pass from Total, so the Sans expected in the second and third rows has to
        // come from the choices made there.
        Tweakables::Instance().save.graphMode = ESpeechMode::Total;
        handler->currentUI->Option();
        Say("voice settings");
        ASSERT_TRUE(handler->inOption) << c.navigation;
        ASSERT_TRUE(Layer()->navigationParam->sceneObject().activeSelf());
        EXPECT_TRUE(Layer()->navigationParam->totalButton->sceneObject().activeSelf());
        Say(c.navigation);
        if (c.voice) {
            ASSERT_TRUE(Layer()->vocalParam->sceneObject().activeSelf()) << c.navigation;
            // With total navigation the voice cannot be turned off: that button stays but does not
            // respond.
            const bool sansOffered = c.navigationMode != ESpeechMode::Total;
            EXPECT_EQ(Layer()->vocalParam->sansButton->Interactable(), sansOffered);
            Say(c.voice);
        }
        if (c.visual) {
            ASSERT_TRUE(Layer()->graphParam->sceneObject().activeSelf()) << c.navigation;
            Say(c.visual);
        }
        const auto& save = Tweakables::Instance().save;
        EXPECT_EQ(save.navigationMode, c.navigationMode) << c.navigation;
        EXPECT_EQ(save.voiceMode, c.voiceMode) << c.navigation;
        EXPECT_EQ(save.graphMode, c.graphMode) << c.navigation;
        EXPECT_EQ(handler->CurrentLayoutName(), c.layout);
        EXPECT_EQ(handler->ShownMenuName(), "MainMenu");
        // The last choice closes the whole chain, options included, and ends on the main menu of
        // the new layout.
        EXPECT_FALSE(handler->inOption);
        EXPECT_EQ(handler->popupIndex, EPopup::None);
        EXPECT_FALSE(Layer()->option->sceneObject().activeSelf());
    }
}

TEST_F(MenusTest, TheFirstRunOffersThePresetsAndWakesItsSpeakButtonAfterThirtySeconds) {
    // Open is not used here because it clears this flag. The screens are built by hand, with the
    // grid menu but no catalogue.
    Tweakables::Instance().save.firstTime = true;
    Build();
    engine::SceneObject::Create("GridMenu")->AddComponent<GridMenuHandler>();
    handler->Init();
    handler->ChangeMode();
    RunFrames(2);
    UITopParam* top = Layer()->topParam;
    ASSERT_TRUE(top->sceneObject().activeInHierarchy());
    // The first run does not offer navigation without voice in this popup, though the options do
    // later.
    EXPECT_FALSE(Layer()->navigationParam->sansButton->sceneObject().activeSelf());
    const auto heard = Heard();
    EXPECT_TRUE(Has(heard, Text("VOC_PASSER")));
    EXPECT_FALSE(top->speakButton->Interactable());
    // 29 s of frames leave the button asleep and 2 s more wake it, so the change falls between the
    // two checks.
    RunFrames(60 * 29);
    EXPECT_FALSE(top->speakButton->Interactable());
    RunFrames(60 * 2);
    EXPECT_TRUE(top->speakButton->Interactable());
    // One preset sets all three modes at once and clears the first-run flag, then leads straight
    // to the main menu in the matching layout.
    Say("partially sighted");
    const auto& save = Tweakables::Instance().save;
    EXPECT_EQ(save.navigationMode, ESpeechMode::Partiel);
    EXPECT_EQ(save.voiceMode, ESpeechMode::Total);
    EXPECT_EQ(save.graphMode, ESpeechMode::Sans);
    EXPECT_FALSE(save.firstTime);
    EXPECT_EQ(handler->CurrentLayoutName(), "PartielPortrait");
    EXPECT_EQ(handler->ShownMenuName(), "MainMenu");
}

}  // namespace
}  // namespace echogrid::testing
