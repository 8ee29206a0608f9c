#include "ui/screens/UIGame.h"

#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GridHandler.h"
#include "gameplay/WordWritingHandler.h"
#include "localization/Localization.h"
#include "nlohmann/json.hpp"
#include "save/Tweakables.h"
#include "tests/ui/screens/ScreensFixture.h"
#include "ui/screens/UIGameScorePopup.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/UIGameWordWritingPopup.h"
#include "ui/screens/UIHandler.h"
#include "ui/screens/UISkinSO.h"
#include "ui/screens/UISmallScreens.h"
#include "ui/toolkit/Button.h"

namespace echogrid::testing {
namespace {

class UIGameTest : public ScreensTest {
protected:
    UIGameWordWritingPopup* Popup() const { return Game()->_wordWritingPopup; }
    // Joins the letters of one grid row, counted from 0, with a dot for each cell that has no
    // character. Row 1 with only its first two letters filled would read "AP...".
    std::string Row(int line) const {
        std::string letters;
        for (const auto& cell : grid->GridCellsDatas()[static_cast<std::size_t>(line)])
            letters += cell.character.empty() ? "." : cell.character;
        return letters;
    }
    // Touches the keys of the selected word's answer, in order.
    void TypeAnswer(const std::string& answer) {
        for (char letter : answer) {
            bool pressed = false;
            // Presses the first visible key that carries the letter and is still available. A used
            // key is passed over, so a letter that occurs twice needs two keys. A letter with no
            // free key fails the test and stops the typing.
            for (auto* key : Popup()->_keyboardCharacters) {
                if (!key->sceneObject().activeSelf() || key->CharacterData() == nullptr) continue;
                if (key->CharacterData()->character == std::string(1, letter) &&
                    key->CharacterData()->state == E_CharacterState::Available) {
                    key->OnClickBtn();
                    pressed = true;
                    break;
                }
            }
            ASSERT_TRUE(pressed) << letter;
        }
    }
};

// A 15 x 15 grid, made smaller still by the word popup: the letters must stay in their
// cells (at a fixed 48 units they ran over their neighbours and the black squares).
TEST_F(UIGameTest, TheLettersOfALargeGridFitTheirCells) {
    nlohmann::json grid15 = {{"id", 9901},          {"column_nb", 15}, {"line_nb", 15},
                             {"difficulty", 3},     {"max_timer", 1800}, {"max_revealed_words_nb", 3},
                             {"language_type", 2},  {"version", 1},    {"black_spots", nlohmann::json::array()},
                             {"words", nlohmann::json::array()}};
    for (int line = 0; line < 15; ++line) {
        if (line % 2 == 1) {
            for (int column = 0; column < 15; ++column) grid15["black_spots"].push_back({{"x", line}, {"y", column}});
            continue;
        }
        grid15["words"].push_back({{"id", line + 1}, {"word", "characteristics"}, {"definition", "a long word"},
                                   {"type", 1}, {"gender", -1}, {"number", 10}, {"starting_line_index", line},
                                   {"starting_column_index", 0}, {"direction", 1}, {"homophones", nlohmann::json::array()},
                                   {"additional_infos", nlohmann::json::array()}});
    }
    PlayGrid(ESpeechMode::Sans, ESpeechMode::Sans, EOrientation::Portrait, grid15.dump());
    for (const bool popup : {false, true}) {
        SCOPED_TRACE(popup ? "word popup open" : "whole grid");
        if (popup) {
            Game()->GridCells()[0][0]->OnClickCell();
            RunFrames(12);
        }
        const auto* cellBox = Game()->GridCells()[0][0]->sceneObject().GetComponent<engine::ui::RectTransform>();
        ASSERT_NE(cellBox, nullptr);
        const float cell = cellBox->rect().width;
        ASSERT_GT(cell, 0.0f);
        for (const auto& column : Game()->GridCells())
            for (const UIGameGridCell* c : column) EXPECT_LE(c->characterLbl->fontSize(), 0.6f * cell);
    }
}

TEST_F(UIGameTest, NavigationModesShowTheirButtonsAndTouchableCells) {
    struct Case {
        ESpeechMode navigation;
        bool previousNext, speak, cellsTouchable;
    };
    const Case cases[] = {{ESpeechMode::Partiel, true, true, true}, {ESpeechMode::Total, false, true, false}};
    for (const Case& c : cases) {
        // Each pass builds the scene anew, so the game screen is fetched again and no pointer from
        // the pass before is used.
        PlayGrid(c.navigation, ESpeechMode::Sans);
        UIGame* game = Game();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->_previousBtn->sceneObject().activeSelf(), c.previousNext);
        EXPECT_EQ(game->_nextBtn->sceneObject().activeSelf(), c.previousNext);
        EXPECT_EQ(game->_speakBtn->sceneObject().activeSelf(), c.speak);
        EXPECT_EQ(game->GridCells()[0][1]->button->Interactable(), c.cellsTouchable);
        EXPECT_FALSE(game->GridCells()[0][0]->button->Interactable());  // a black square never is
        // The layout's own speak button gives way to the screen's.
        EXPECT_FALSE(handler->currentUI->uispeakButton->activeSelf());
        // Skin colours reach the buttons through the colour rule.
        const auto& skin = UISkinSO::Current();
        EXPECT_EQ(game->_speakBtn->normalColor, skin.voiceInputBtnColor);
        EXPECT_EQ(game->_speakBtn->hoverColor, skin.voiceInputBtnColor.WithAlpha(0.78f));
    }
}

TEST_F(UIGameTest, TouchingACellOpensThePopupAndTypingTheAnswerFillsTheGrid) {
    PlayGrid(ESpeechMode::Partiel, ESpeechMode::Sans);
    UIGame* game = Game();
    // Taken before the popup opens, as the full size against which the shrunken grid is compared.
    const float fullCell = game->_gridContainer->cellSize().x;
    // The first cell of the second row selects word 2, APRON, hence the five slots expected
    // further down.
    game->GridCells()[1][0]->OnClickCell();
    ASSERT_TRUE(Popup()->sceneObject().activeSelf());
    ASSERT_NE(grid->CurrentWordData(), nullptr);
    EXPECT_EQ(grid->CurrentWordData()->_id, 2);
    // Portrait, touch layout: the grid shrinks above the popup.
    EXPECT_LT(game->_gridContainer->cellSize().x, fullCell);
    int slotsShown = 0;
    for (auto* slot : Popup()->_charactersSlots) slotsShown += slot->sceneObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(slotsShown, 5);
    int keysShown = 0;
    for (auto* key : Popup()->_keyboardCharacters) keysShown += key->sceneObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(keysShown, static_cast<int>(writing->KeyboardCharacters().size()));
    EXPECT_EQ(Popup()->_sansPartialDefinitionLbl->text(), grid->CurrentWordData()->_definition);

    // The answer is typed in two parts so that a used key can be examined before the last letter
    // completes the word.
    TypeAnswer("APRO");
    // A used key fades to 0.2 and ignores touches.
    auto* used = Popup()->_keyboardCharacters[0];
    for (auto* key : Popup()->_keyboardCharacters)
        if (key->CharacterData() && key->CharacterData()->state == E_CharacterState::Used) used = key;
    EXPECT_FLOAT_EQ(used->_canvasGroup->alpha(), 0.2f);
    TypeAnswer("N");
    EXPECT_EQ(Row(1), "APRON");
    // The check shows at once, starts fading after 1.5 s and is gone 0.5 s later.
    EXPECT_FLOAT_EQ(game->_gridCheckCrossCanvasGroup->alpha(), 1.0f);
    EXPECT_EQ(game->_gridCheckCrossImg->shape(), engine::ui::ShapeKind::Check);
    // At 1.4 s the check must still be fully visible. Another 0.7 s makes 2.1 s, just past the 1.5
    // s wait plus the 0.5 s fade.
    Advance(1.4);
    EXPECT_FLOAT_EQ(game->_gridCheckCrossCanvasGroup->alpha(), 1.0f);
    Advance(0.7);
    EXPECT_FLOAT_EQ(game->_gridCheckCrossCanvasGroup->alpha(), 0.0f);
    EXPECT_NE(std::find(EffectClips().begin(), EffectClips().end(), "word_correct"), EffectClips().end());
}

TEST_F(UIGameTest, VoiceDispatchOfTheGameScreen) {
    PlayGrid(ESpeechMode::Partiel, ESpeechMode::Total);
    // No word selected: a hint is no command and an answer is never compared.
    platform.speech.ClearRecords();
    Say("hint");
    // Sentences end as frames are polled, so several frames are needed before a later one in the
    // queue is spoken.
    RunFrames(30);
    EXPECT_TRUE(SpokenContains("VOC_PLEASE_SELECT_WORD"));
    // Line 16 does not exist: the player is asked to repeat, then to select a word.
    platform.speech.ClearRecords();
    Say("line sixteen");
    RunFrames(30);
    EXPECT_EQ(grid->CurrentWordData(), nullptr);
    EXPECT_TRUE(SpokenContains("VOC_PLEASE_SELECT_WORD"));
    // Line three selects RADIO, and the spoken answer fills it.
    Say("line three");
    ASSERT_NE(grid->CurrentWordData(), nullptr);
    EXPECT_EQ(grid->CurrentWordData()->_id, 3);
    EXPECT_TRUE(Popup()->sceneObject().activeSelf());
    Say("radio");
    EXPECT_EQ(Row(2), "RADIO");
    // Back by voice: main menu, timer paused, no advertisement.
    Say("back to menu");
    EXPECT_EQ(handler->menuIndex, 0);
    EXPECT_TRUE(grid->IsTimePaused());
    EXPECT_EQ(platform.ads.InterstitialShowCount(), 0u);
}

TEST_F(UIGameTest, RevealingAWordJustFoundCountsNothing) {
    // "Reveal" said within the feedback of a right answer counted the word a second way.
    PlayGrid(ESpeechMode::Total, ESpeechMode::Total);
    Say("line three");
    Say("radio");
    ASSERT_EQ(grid->CurrentWordData()->_state, E_WordState::Found);
    Say("reveal word");
    Say("reveal word");
    EXPECT_EQ(grid->RevealedWordsNb(), 0);
    Advance(5);
    EXPECT_EQ(grid->RevealedWordsNb(), 0);
}

TEST_F(UIGameTest, OpeningTheGameInTheVocalModeReadsTheCommandsThenTheFirstClue) {
    PlayGrid(ESpeechMode::Total, ESpeechMode::Total);
    Advance(15);
    const auto spoken = Spoken();
    ASSERT_GE(spoken.size(), 2u);
    // The first word is selected without a touch, its clue read after the commands.
    ASSERT_NE(grid->CurrentWordData(), nullptr);
    EXPECT_EQ(grid->CurrentWordData()->_id, 1);
    // The clue may be part of a longer sentence, so it is searched for inside the last one spoken.
    EXPECT_NE(spoken.back().find(grid->CurrentWordData()->_definition), std::string::npos) << spoken.back();
    EXPECT_GE(spoken.size(), 10u);  // the commands came first
    EXPECT_EQ(Popup()->_totalDefinitionLbl->text(), grid->CurrentWordData()->_definition);
}

TEST_F(UIGameTest, VoiceIsIgnoredWhileTheOptionsAreOpen) {
    PlayGrid(ESpeechMode::Total, ESpeechMode::Sans);
    handler->currentUI->Option();
    EXPECT_EQ(handler->popupIndex, EPopup::Option);
    // The index is noted once the options are open, so that only the spoken command could change
    // it.
    const int32_t before = grid->CurrentWordIndex();
    Say("next word");
    EXPECT_EQ(grid->CurrentWordIndex(), before);
}

TEST_F(UIGameTest, FiveKeysArePlacedByHandThreeAboveTwoBelow) {
    PlayGrid(ESpeechMode::Partiel, ESpeechMode::Sans);
    Game()->GridCells()[1][0]->OnClickCell();
    // This is a reference to the writing handler's own list. Cutting it to five changes what
    // InitKeyboardCharacters lays out below.
    auto& keys = writing->KeyboardCharacters();
    keys.resize(5);
    Popup()->_keyboardKeysContainer->SetSize({600, 230});
    Popup()->InitKeyboardCharacters();
    // Keys are 100 wide in a 600 x 230 box. Three on top leave 300, split into two gaps of 150, so
    // they start at 0, 250 and 500. Two below leave 400, split into three gaps of 133 in whole
    // numbers, so they start at 133 and 133 + 100 + 133 = 366. The lower row sits at 230 - 100 =
    // 130 down.
    const std::vector<std::pair<float, float>> expected = {{0, 0}, {250, 0}, {500, 0}, {133, -130}, {366, -130}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        auto* box = Popup()->_keyboardCharacters[i]->_rectTransform;
        EXPECT_EQ(box->size().x, 100.0f) << i;
        EXPECT_EQ(box->anchoredPosition().x, expected[i].first) << i;
        EXPECT_EQ(box->anchoredPosition().y, expected[i].second) << i;
    }
    // The automatic grid layout must be off, or it would move the hand-placed keys into its own
    // cells.
    EXPECT_FALSE(Popup()->_keyboardKeysGridLayoutGroup->enabled());
}

TEST_F(UIGameTest, TheLastWordOpensTheScorePopupWithItsStarsAndSounds) {
    PlayGrid(ESpeechMode::Total, ESpeechMode::Total);
    ASSERT_NO_FATAL_FAILURE(AnswerTheLastWord());
    Advance(2.5);
    UIGameScorePopup* score = Game()->_scorePopup;
    ASSERT_TRUE(score->sceneObject().activeSelf());
    EXPECT_TRUE(score->_totalNavigationExtraCollider->activeSelf());
    // Fast and without reveals: all three stars.
    EXPECT_EQ(score->StarsShown(), 3);
    EXPECT_TRUE(score->_elapsedTimeStarImg->sceneObject().activeSelf());
    EXPECT_EQ(score->_elapsedTimeBgImg->color(), UISkinSO::Current()._scoreSuccessColor);
    // The simplified style is for partially sighted players: its objectives were white on
    // a light green at 2.2 to 1.
    ASSERT_EQ(Tweakables::Instance().save.graphMode, ESpeechMode::Sans);
    EXPECT_GE(ContrastRatio(score->_elapsedTimeLbl->color(), score->_elapsedTimeBgImg->color()), 4.5f);
    EXPECT_GE(ContrastRatio(score->_elapsedTimeLbl->color(), UISkinSO::Current()._scoreFailureColor), 4.5f);
    EXPECT_EQ(score->_elapsedTimeLbl->text(),
              Localization::GetText("SCORE_POPUP_TIME").replace(Localization::GetText("SCORE_POPUP_TIME").find("{0}"), 3,
                                                                "03:00"));
    Advance(1.2);
    std::vector<std::string> stars;
    for (const auto& clip : EffectClips())
        if (clip.rfind("star", 0) == 0) stars.push_back(clip);
    EXPECT_EQ(stars, (std::vector<std::string>{"star1", "star2", "star3"}));
    // With the popup open, the instructions command reads the score.
    platform.speech.ClearRecords();
    Say("commands");
    RunFrames(60);
    ASSERT_FALSE(Spoken().empty());
    EXPECT_NE(Spoken().front().find("3 stars"), std::string::npos) << Spoken().front();
}

// Previous, Speak and Next at the bottom of the game screen, from 4:3 to 16:9 in both
// orientations: whole touch targets on the screen, side by side with a gap, so a touch
// near the edge of one never lands on the other.
TEST_F(UIGameTest, TheBottomRowButtonsKeepAGapOnEveryScreenShape) {
    Build();
    struct Size {
        int32_t width, height;
    };
    const Size sizes[] = {{1080, 1920}, {720, 1280}, {480, 800}, {1536, 2048},
                          {1920, 1080}, {1280, 720}, {800, 480}, {2048, 1536}};
    auto* canvas = handler->sceneObject().GetComponentInParent<engine::ui::Canvas>();
    constexpr float kGap = 20;  // units: about 7 dp at the smallest screen
    for (const Size& size : sizes) {
        engine::ui::Canvas::SetScreenSize(size.width, size.height);
        canvas->UpdateLayout();
        const bool portrait = size.height > size.width;
        for (engine::SceneObject* layout :
             portrait ? std::vector{handler->sansPortrait, handler->partielPortrait, handler->totalPortrait}
                      : std::vector{handler->sansPaysage, handler->partielPaysage, handler->totalPaysage}) {
            const std::string where = layout->name() + " at " + std::to_string(size.width) + "x" + std::to_string(size.height);
            const auto games = layout->GetComponentsInChildren<UIGame>(true);
            ASSERT_EQ(games.size(), 1u) << where;
            std::vector<engine::ui::Rect> row;
            for (toolkit::Button* button : {games[0]->_previousBtn, games[0]->_speakBtn, games[0]->_nextBtn}) {
                const engine::ui::Rect r = screens::BoxOf(&button->sceneObject())->WorldRect();
                EXPECT_GE(std::min(r.width, r.height), screens::kMinTouch) << where << " " << button->name();
                const engine::ui::Rect onScreen = canvas->CanvasToScreen(r);
                EXPECT_GE(onScreen.x, -0.5f) << where << " " << button->name();
                EXPECT_LE(onScreen.x + onScreen.width, static_cast<float>(size.width) + 0.5f) << where << " " << button->name();
                row.push_back(r);
            }
            EXPECT_GE(row[1].x - (row[0].x + row[0].width), kGap) << where << ": Previous and Speak";
            EXPECT_GE(row[2].x - (row[1].x + row[1].width), kGap) << where << ": Speak and Next";
        }
    }
}

}  // namespace
}  // namespace echogrid::testing
