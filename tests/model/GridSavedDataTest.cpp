/*
 * Checks the record of a player's progress on a grid: resetting it, finding cell and word entries,
 * copying live states into it and filling it from another record. Changes go from a GridCellData
 * or GridWordData to the entry with the same coordinates or id. An entry that does not exist is
 * never created; the mismatch is logged as a warning. The log capture is set up before the calls
 * so that both the presence and the absence of warnings can be tested.
 */
#include <gtest/gtest.h>

#include "model/GridData.h"
#include "model/GridSavedData.h"
#include "tests/model/GridFixtures.h"
#include "tests/support/LogCapture.h"

namespace echogrid {
namespace {

using engine::LogLevel;

// Cells, words, time and revealed count all hold some progress, so a reset that forgot one of them
// would be noticed. Only the state and the best score vary between tests, and the grid id is that
// of MakeSmallGrid.
GridSavedData PlayedRecord(E_GridSavedState state, int32_t bestScore) {
    return GridSavedData(12, state,
                         {GridCellSavedData(0, 0, E_CellState::Locked), GridCellSavedData(0, 1, E_CellState::Interactive)},
                         {GridWordSavedData(1, E_WordState::Found), GridWordSavedData(2, E_WordState::NotFound)}, 95, 2,
                         bestScore);
}

TEST(GridSavedData, ResetClearsProgressAndKeepsBestScore) {
    struct Case {
        E_GridSavedState before;
        int32_t bestScore;
        E_GridSavedState after;
    };
    // The best score decides the state after a reset: in these cases a positive one gives
    // Finished, even from NeverPlayed, and zero gives NeverPlayed. OnGoing with a zero score is
    // the exception and stays OnGoing.
    const Case cases[] = {
        {E_GridSavedState::Finished, 2, E_GridSavedState::Finished},
        {E_GridSavedState::Finished, 0, E_GridSavedState::NeverPlayed},
        {E_GridSavedState::NeverPlayed, 0, E_GridSavedState::NeverPlayed},
        {E_GridSavedState::NeverPlayed, 3, E_GridSavedState::Finished},
        {E_GridSavedState::OnGoing, 0, E_GridSavedState::OnGoing},
        {E_GridSavedState::None, 0, E_GridSavedState::NeverPlayed},
    };
    for (const Case& c : cases) {
        GridSavedData record = PlayedRecord(c.before, c.bestScore);
        record.Reset();
        EXPECT_EQ(record._state, c.after) << ToString(c.before) << " best " << c.bestScore;
        EXPECT_EQ(record._bestScore, c.bestScore);
        EXPECT_EQ(record._elapsedTime, 0);
        EXPECT_EQ(record._revealedWordsNb, 0);
        for (const auto& cell : record._cellsSavedData) EXPECT_EQ(cell._state, E_CellState::Interactive);
        for (const auto& word : record._wordsSavedData) EXPECT_EQ(word._state, E_WordState::NotFound);
    }
}

TEST(GridSavedData, LookupsTakeTheFirstMatch) {
    GridSavedData record = PlayedRecord(E_GridSavedState::OnGoing, 0);
    // Second entries with the same keys but the opposite state are appended, so returning the
    // later one would show.
    record._cellsSavedData.emplace_back(0, 0, E_CellState::Interactive);
    record._wordsSavedData.emplace_back(1, E_WordState::NotFound);
    ASSERT_NE(record.GetCellSavedData(0, 0), nullptr);
    // Comparing addresses proves that the lookup points into the record's own list rather than at
    // a copy. Such a pointer is invalidated when the vector grows, so it is fetched here only
    // after the appends.
    EXPECT_EQ(record.GetCellSavedData(0, 0), &record._cellsSavedData[0]);
    EXPECT_EQ(record.GetWordSavedData(1), &record._wordsSavedData[0]);
    EXPECT_EQ(record.GetCellSavedData(1, 0), nullptr);
    EXPECT_EQ(record.GetWordSavedData(42), nullptr);
    // An empty record finds nothing for id 0 either; a default id must not pass for a match.
    EXPECT_EQ(GridSavedData().GetWordSavedData(0), nullptr);
}

TEST(GridSavedData, ChangeStatesCopyIntoTheRecords) {
    testing::LogCapture log;
    GridSavedData record = PlayedRecord(E_GridSavedState::OnGoing, 0);
    GridCellData cell({0, 1}, E_CellType::Character);
    cell.state = E_CellState::Locked;
    record.ChangeCellState(cell);
    EXPECT_EQ(record.GetCellSavedData(0, 1)->_state, E_CellState::Locked);

    GridWordData word = testing::MakeWord(2, "eau", 0, 0, E_WordDirection::Vertical);
    word._state = E_WordState::Found;
    record.ChangeWordState(word);
    EXPECT_EQ(record.GetWordSavedData(2)->_state, E_WordState::Found);
    // Successful updates must be silent, since a warning is the sign of a save that does not fit
    // its grid.
    EXPECT_TRUE(log.Lines().empty());
}

TEST(GridSavedData, MissingRecordsAreWarnedAndNothingIsAdded) {
    testing::LogCapture log;
    GridSavedData record = PlayedRecord(E_GridSavedState::OnGoing, 0);
    // The snapshot covers the whole record, so an entry added for the missing cell or word would
    // break the comparison below.
    const GridSavedData before = record;

    GridCellData cell({3, 4}, E_CellType::Character);
    cell.state = E_CellState::Locked;
    record.ChangeCellState(cell);
    GridWordData word = testing::MakeWord(77, "eau", 0, 0, E_WordDirection::Vertical);
    word._state = E_WordState::Found;
    record.ChangeWordState(word);

    EXPECT_EQ(record, before);
    // Each missing entry gives exactly one warning, which names the coordinates as x:y or the word
    // id so that the faulty save can be traced.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Error with save, saved cell not found at 3:4"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Error with save, saved word not found with id: 77"), 1);
}

TEST(GridSavedData, FillFromSavedDataTakesProgressAndWordsButNotCells) {
    GridSavedData record = testing::MakeSmallGrid().CreateEmptySave();
    // The record starts with the 16 cells of a 4x4 grid while the other one has only 2, one of
    // them Locked. The cell list must stay as it was, so code that wants the other record's cells
    // has to bring them over separately.
    const auto cellsBefore = record._cellsSavedData;
    const GridSavedData other = PlayedRecord(E_GridSavedState::Finished, 3);
    record.FillFromSavedData(other);
    EXPECT_EQ(record._gridId, 12);
    EXPECT_EQ(record._state, E_GridSavedState::Finished);
    EXPECT_EQ(record._elapsedTime, 95);
    EXPECT_EQ(record._revealedWordsNb, 2);
    EXPECT_EQ(record._bestScore, 3);
    EXPECT_EQ(record._wordsSavedData, other._wordsSavedData);
    EXPECT_EQ(record._cellsSavedData, cellsBefore);
}

}  // namespace
}  // namespace echogrid
