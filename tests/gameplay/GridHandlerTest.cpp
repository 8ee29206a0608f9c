// Starting a grid, the selection and every way of moving it.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "engine/Log.h"
#include "save/Tweakables.h"
#include "tests/gameplay/GameplayFixture.h"

namespace echogrid::testing {
namespace {

using engine::LogLevel;

class GridHandlerTest : public GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        grid->Init(MiniGrid());
    }
    std::vector<int32_t> HighlightedIds() {
        std::vector<int32_t> ids;
        for (int32_t x = 0; x < 5; ++x)
            for (int32_t y = 0; y < 5; ++y)
                if (Cell(x, y).highlightState == E_CellHighlightState::Highlighted) ids.push_back(x * 10 + y);
        return ids;
    }
    int32_t SelectedId() { return grid->CurrentWordData() ? grid->CurrentWordData()->_id : -1; }
    void Find(std::size_t index) {
        WordAt(index)._state = E_WordState::Found;
        grid->FillCellsFromWord(&WordAt(index));
    }
};

TEST_F(GridHandlerTest, InitSortsWordsBuildsCellsAndCreatesAnOnGoingRecord) {
    std::vector<int32_t> order;
    for (const GridWordData& word : grid->GridData()->_wordsDatas) order.push_back(word._id);
    EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 3, 20, 21, 22}));
    EXPECT_EQ(grid->CurrentWordIndex(), -1);

    EXPECT_EQ(Cell(0, 0).horizontalWordDataRef, &WordAt(0));
    EXPECT_EQ(Cell(0, 0).verticalWordDataRef, &WordAt(3));
    EXPECT_EQ(Cell(2, 2).horizontalWordDataRef, &WordAt(1));
    EXPECT_EQ(Cell(2, 2).verticalWordDataRef, &WordAt(4));
    EXPECT_EQ(Cell(1, 1).type, E_CellType::BlackSquare);
    EXPECT_EQ(Cell(1, 1).horizontalWordDataRef, nullptr);
    EXPECT_EQ(Cell(4, 4).type, E_CellType::Character);  // no word, but a letter cell

    ASSERT_NE(grid->CurrentSave(), nullptr);
    EXPECT_EQ(grid->CurrentSave()->_state, E_GridSavedState::OnGoing);
    EXPECT_EQ(tweakables.save.GetGridSavedData(7), grid->CurrentSave());
    EXPECT_EQ(SaveWrites(), 1u);
    EXPECT_TRUE(grid->IsTimePaused());  // the game screen resumes it
}

TEST_F(GridHandlerTest, AGridFailingValidationIsRefusedWithOneErrorLine) {
    const std::size_t writesBefore = SaveWrites();
    log.Clear();
    // MER runs over a listed black square, and a second word reuses id 1.
    auto bad = MakeGrid(99, 5, {Across(1, "mer", 4, 1), Across(1, "sol", 0, 0)}, {{4, 2}});
    grid->Init(bad);

    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Grid 99"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "black square"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "id 1"));
    EXPECT_EQ(grid->GridData(), nullptr);
    EXPECT_EQ(grid->CurrentSave(), nullptr);
    EXPECT_EQ(tweakables.save.GetGridSavedData(99), nullptr);
    EXPECT_EQ(SaveWrites(), writesBefore);

    // Every entry point stays harmless with no grid.
    grid->SelectNextWord(true);
    grid->SelectPreviousWord(true);
    grid->SelectLine(0);
    grid->OnClickGridCell(GridCellData({0, 0}, E_CellType::Character));
    writing->UseHint(false);
    writing->TestCurrentWord("MER", true);
    grid->SetGridFinished();
    EXPECT_EQ(grid->CurrentWordData(), nullptr);
    EXPECT_TRUE(screen.popupOpenings.empty());
    EXPECT_EQ(SaveWrites(), writesBefore);
}

TEST_F(GridHandlerTest, NextAndPreviousWalkTheOpenWordsAndWrap) {
    grid->SelectNextWord(true);
    EXPECT_EQ(grid->CurrentWordIndex(), 0);
    EXPECT_EQ(HighlightedIds(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(screen.popupOpenings, (std::vector<std::pair<bool, bool>>{{false, true}}));

    grid->SelectPreviousWord(false);  // from index 0 to the last word
    EXPECT_EQ(SelectedId(), 22);
    EXPECT_EQ(HighlightedIds(), (std::vector<int32_t>{24, 34}));
    EXPECT_EQ(screen.popupOpenings.size(), 1u);  // not asked to open

    grid->SelectNextWord(true);  // from the last word back to index 0
    EXPECT_EQ(SelectedId(), 1);

    Find(1);  // NOËL found: next skips it
    grid->SetSelectSameWordOnClick(true);
    grid->SelectNextWord(true);
    EXPECT_EQ(SelectedId(), 3);
    EXPECT_FALSE(grid->SelectSameWordOnClick());
    grid->SelectPreviousWord(true);
    EXPECT_EQ(SelectedId(), 1);
    // Cells shared by the old and the new word end highlighted; the writing handler follows.
    EXPECT_EQ(writing->CharactersSlots().size(), 3u);
}

TEST_F(GridHandlerTest, NextWithEveryWordFoundEndsTheGrid) {
    for (std::size_t i = 0; i < 6; ++i) WordAt(i)._state = E_WordState::Found;
    grid->SelectNextWord(true);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Next word, ALL WORDS FOUND !!"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "_currentSave._State: OnGoing"));
    EXPECT_EQ(grid->CurrentSave()->_state, E_GridSavedState::Finished);
    EXPECT_EQ(grid->CurrentWordData(), nullptr);
}

TEST_F(GridHandlerTest, TouchingCellsSelectsSwitchesAndReselects) {
    struct Step {
        GridCoordinates cell;
        bool closedWithButton;
        int32_t expectedId;
    };
    const Step steps[] = {
        {{0, 0}, false, 1},   // nothing selected: the across word
        {{0, 0}, false, 20},  // a cell of the selection: the crossing word
        {{0, 0}, false, 1},   // and back
        {{2, 2}, false, 2},   // another word's cell: its across word
        {{2, 2}, true, 2},    // after the close button: the same word again
        {{1, 0}, false, 20},  // a cell with only a down word
        {{1, 1}, false, 20},  // a black square: nothing
        {{4, 4}, false, 20},  // a letter cell without a word: nothing
    };
    for (const Step& step : steps) {
        grid->SetSelectSameWordOnClick(step.closedWithButton);
        grid->OnClickGridCell(Cell(step.cell.x, step.cell.y));
        EXPECT_EQ(SelectedId(), step.expectedId) << step.cell.x << "," << step.cell.y;
        EXPECT_FALSE(grid->SelectSameWordOnClick());
    }
    EXPECT_EQ(screen.popupOpenings.size(), 6u);

    Find(3);  // EN found: (1,0) now has no open word
    grid->OnClickGridCell(Cell(0, 0));  // selection is EN (found); ÉTÉ is open
    EXPECT_EQ(SelectedId(), 1);
    grid->OnClickGridCell(Cell(1, 0));
    EXPECT_EQ(SelectedId(), 1);
    // A cell the handler does not have is ignored.
    grid->OnClickGridCell(GridCellData({40, -3}, E_CellType::Character));
    EXPECT_EQ(SelectedId(), 1);
}

TEST_F(GridHandlerTest, LineAndColumnSelectTheFirstOpenWordStartingThere) {
    grid->SelectLine(2);
    EXPECT_EQ(SelectedId(), 2);
    grid->SelectColumn(2);
    EXPECT_EQ(SelectedId(), 21);
    EXPECT_EQ(screen.popupOpenings.size(), 2u);

    struct Case {
        bool line;
        int32_t index;
    };
    // Line 1: no start (ÉTOLE crosses it but is vertical). Column 1 crosses three across
    // words. Line 2 once NOËL is found. Indices outside the grid.
    Find(1);
    for (const Case& c : {Case{true, 1}, Case{false, 1}, Case{true, 2}, Case{true, -1}, Case{false, 99}}) {
        speaker.Clear();
        if (c.line) grid->SelectLine(c.index); else grid->SelectColumn(c.index);
        EXPECT_EQ(SelectedId(), 21);
        EXPECT_EQ(speaker.resets, 1);
        EXPECT_EQ(speaker.queue, (std::vector<std::string>{c.line ? "no word on this line" : "no word in this column"}));
    }
}

TEST_F(GridHandlerTest, UnselectKeepsOrClearsTheSelection) {
    grid->SelectNextWord(false);
    grid->UnSelectCurrentWord(false);
    EXPECT_TRUE(HighlightedIds().empty());
    EXPECT_EQ(SelectedId(), 1);
    grid->UnSelectCurrentWord(true);
    EXPECT_EQ(grid->CurrentWordData(), nullptr);
    EXPECT_EQ(grid->CurrentWordFirstCellData(), nullptr);
}

TEST_F(GridHandlerTest, ScreenCommandsAreSixteenSentencesWithTheGridSize) {
    speaker.AddSentence("cut");
    grid->RepeatScreenCommands();
    ASSERT_EQ(speaker.queue.size(), 16u);
    EXPECT_EQ(speaker.queue[0], "command 1");
    EXPECT_EQ(speaker.queue[2], "5 lines and 5 columns");
    EXPECT_EQ(speaker.queue[15], "command 16");
}

TEST_F(GridHandlerTest, DebugPictureShowsBlackSquaresLettersAndBlanks) {
    Find(0);
    log.Clear();
    grid->DebugDisplayGrid();
    ASSERT_EQ(log.Count(LogLevel::Info), 5);
    EXPECT_EQ(log.Lines()[0].text, " E  T  E  _  \xE2\x96\xA0 ");
    EXPECT_EQ(log.Lines()[1].text, " _  \xE2\x96\xA0  _  _  _ ");
}

TEST_F(GridHandlerTest, NoGridGivenPlaysTheBuiltInSampleAndSelectsIt) {
    grid->Init(nullptr);
    ASSERT_NE(grid->GridData(), nullptr) << "the sample grid is missing or invalid";
    const GridData& sample = *grid->GridData();
    EXPECT_EQ(sample._id, 1);
    EXPECT_EQ(sample._width, 9);
    EXPECT_EQ(sample._height, 9);
    EXPECT_EQ(sample._difficulty, 1);
    EXPECT_EQ(sample._maxTimer, 300);
    EXPECT_EQ(sample._maxRevealedWords, 4);
    EXPECT_EQ(sample._versionNb, 1);
    EXPECT_EQ(sample._languageType, ELang::French);
    EXPECT_EQ(sample._blackSpotsDatas.size(), 11u);
    std::vector<int32_t> across, down;
    bool someHomophones = false;
    for (const GridWordData& word : sample._wordsDatas) {
        (word._direction == E_WordDirection::Horizontal ? across : down).push_back(word._id);
        EXPECT_EQ(word._type, E_WordType::None);
        EXPECT_EQ(word._gender, E_WordGender::None);
        EXPECT_EQ(word._grammaticalNumber, E_WordGrammaticalNumber::None);
        EXPECT_TRUE(word._additionalInfos.empty());
        EXPECT_FALSE(word._definition.empty()) << word._word;
        someHomophones = someHomophones || !word._homophones.empty();
    }
    std::sort(across.begin(), across.end());
    std::sort(down.begin(), down.end());
    std::vector<int32_t> acrossIds(16), downIds(13);
    std::iota(acrossIds.begin(), acrossIds.end(), 1);
    std::iota(downIds.begin(), downIds.end(), 20);
    EXPECT_EQ(across, acrossIds);
    EXPECT_EQ(down, downIds);
    EXPECT_TRUE(someHomophones);
    EXPECT_EQ(tweakables.data.SelectedGridDataSO.GridData(), grid->GridDataPtr());
}

}  // namespace
}  // namespace echogrid::testing
