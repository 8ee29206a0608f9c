// Placing letters for good, the timer, the end of a grid, its stars and its record.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Time.h"
#include "tests/gameplay/GameplayFixture.h"

namespace echogrid::testing {
namespace {

using engine::LogLevel;

// MiniGrid is already open when a test body starts, and its six words cross, so placing one word
// can lock letters of another. Cells are addressed by line, then column: NOËL runs from (2,1) to
// (2,4), while ÉTOLE goes down column 2 from (0,2) to (4,2). Progress lives in the grid being
// played and in the record behind CurrentSave(), and the tests check that both agree.
class GridProgressTest : public GameplayTest {
protected:
    // The base SetUp runs first because grid belongs to the fixture. Opening a grid can write the
    // save by itself, so tests about writes compare SaveWrites() with a count taken after this
    // point.
    void SetUp() override {
        GameplayTest::SetUp();
        grid->Init(MiniGrid());
    }
    // Puts a word in place without selecting it or judging an answer. The state has to be set
    // before the call, since FillCellsFromWord places no letter for a word that is not Found.
    void Find(std::size_t index) {
        WordAt(index)._state = E_WordState::Found;
        grid->FillCellsFromWord(&WordAt(index));
    }
    // Takes the word's id, not its place in the grid: WordAt(3) is EN, but its id is 20. The
    // record must hold an entry for that id, because the result is dereferenced at once.
    E_WordState SavedWordState(int32_t id) { return grid->CurrentSave()->GetWordSavedData(id)->_state; }
    E_CellState SavedCellState(int32_t x, int32_t y) { return grid->CurrentSave()->GetCellSavedData(x, y)->_state; }
};

TEST_F(GridProgressTest, AFoundWordLocksItsLettersRecordsAndSaves) {
    const std::size_t writes = SaveWrites();
    Find(1);  // NOËL
    EXPECT_EQ(Cell(2, 1).character, "N");
    EXPECT_EQ(Cell(2, 3).character, "E");  // grid format: no diaeresis
    EXPECT_EQ(Cell(2, 4).state, E_CellState::Locked);
    EXPECT_EQ(SavedCellState(2, 3), E_CellState::Locked);
    EXPECT_EQ(SavedCellState(0, 0), E_CellState::Interactive);
    EXPECT_EQ(SavedWordState(2), E_WordState::Found);
    // Four letters and one word state change, yet they reach the save in a single write.
    EXPECT_EQ(SaveWrites(), writes + 1);
    EXPECT_EQ(screen.gridRefreshes, 1);

    // A word not found places nothing, but the screen is still redrawn.
    grid->FillCellsFromWord(&WordAt(0));
    EXPECT_EQ(Cell(0, 0).state, E_CellState::Interactive);
    EXPECT_EQ(screen.gridRefreshes, 2);
    EXPECT_EQ(SaveWrites(), writes + 1);
}

// Finding a word must also look at the words crossing it. ÉTÉ gives ÉTOLE its first E, NOËL its O
// and MER its last E, while T and L are locked by hand, so the fifth letter arrives with the third
// call.
TEST_F(GridProgressTest, AWordCoveredByCrossingWordsIsFoundWithTheLastOfThem) {
    LockCell(1, 2);  // the two letters of ÉTOLE no across word covers
    LockCell(3, 2);
    Find(0);
    Find(1);
    EXPECT_EQ(WordAt(4)._state, E_WordState::NotFound);
    Find(2);  // MER places the last letter
    EXPECT_EQ(WordAt(4)._state, E_WordState::Found);
    EXPECT_EQ(SavedWordState(21), E_WordState::Found);
    // A word completed by its crossings counts as found by the player, so it must not cost the
    // star for reveals.
    EXPECT_EQ(grid->RevealedWordsNb(), 0);
}

TEST_F(GridProgressTest, AHintLetterCompletingTheLastTwoWordsEndsTheGridAtOnce) {
    // ÉTOLE also places the last letter of ÉTÉ. Once (0,1) and (1,0) are locked below, the corner
    // (0,0), shared by ÉTÉ and EN, is the one letter both words still need.
    for (std::size_t i : {1u, 2u, 4u, 5u}) Find(i);
    LockCell(0, 1);
    LockCell(1, 0);
    screen.refreshedCells.clear();
    // The letter is given in lower case and stored in upper case. One call has to lock the cell,
    // mark both crossing words in the grid and in the record, and then notice that no word is
    // left.
    grid->FillCellFromHint({0, 0}, "e");
    EXPECT_EQ(Cell(0, 0).character, "E");
    EXPECT_EQ(WordAt(0)._state, E_WordState::Found);
    EXPECT_EQ(WordAt(3)._state, E_WordState::Found);
    EXPECT_EQ(SavedWordState(1), E_WordState::Found);
    EXPECT_EQ(SavedWordState(20), E_WordState::Found);
    EXPECT_EQ(SavedCellState(0, 0), E_CellState::Locked);
    EXPECT_EQ(grid->CurrentSave()->_state, E_GridSavedState::Finished);
    // A hint redraws the single cell it filled, so the list is cleared beforehand to drop what the
    // earlier steps added.
    EXPECT_EQ(screen.refreshedCells, (std::vector<GridCoordinates>{{0, 0}}));

    log.Clear();
    grid->FillCellFromHint({5, 0}, "x");  // outside: logged, nothing else
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "outside the grid"));
}

TEST_F(GridProgressTest, TheEndPlaysTheWinSoundFreezesTheTimerAndOpensTheScorePopupLater) {
    grid->ResumeTime();
    RunFrames(4, 0.5);
    // NOËL already gives LA its L, but no other word covers the A, so the grid is still on-going
    // after five words.
    for (std::size_t i = 0; i < 5; ++i) Find(i);
    EXPECT_EQ(grid->CurrentSave()->_state, E_GridSavedState::OnGoing);
    const std::size_t writes = SaveWrites();
    Find(5);
    EXPECT_EQ(grid->CurrentSave()->_state, E_GridSavedState::Finished);
    // This flag is raised as soon as the grid ends, although the screen opens the popup 2.5 s
    // later. Code that needs to know whether the popup is visible cannot rely on it.
    EXPECT_TRUE(grid->ScoreHandler()->IsPopupDisplayed());
    EXPECT_TRUE(grid->IsTimePaused());
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"win"}));
    EXPECT_EQ(grid->CurrentSave()->_elapsedTime, 2);
    // One point for finishing, one for the time star and one for the reveal star.
    EXPECT_EQ(grid->CurrentSave()->_bestScore, 3);
    EXPECT_EQ(SaveWrites(), writes + 1);

    RunFrames(4, 0.5);  // 2.0 s: not yet
    grid->ResumeTime();  // closing the options on a finished grid
    // Resuming must be refused once the grid is finished, or the final time would keep growing
    // behind the score popup.
    EXPECT_TRUE(grid->IsTimePaused());
    EXPECT_EQ(screen.scorePopupOpenings, 0);
    // The fifth half second reaches the 2.5 s delay.
    RunFrames(1, 0.5);
    EXPECT_EQ(screen.scorePopupOpenings, 1);
    EXPECT_EQ(screen.scorePopup.presentations, 1);
    EXPECT_FLOAT_EQ(grid->ElapsedTime(), 2.0f);

    grid->SetGridFinished();  // again: nothing
    // Five seconds are enough for a second popup to appear, had the repeated call scheduled one.
    Advance(5);
    EXPECT_EQ(sounds.played.size(), 1u);
    EXPECT_EQ(screen.scorePopupOpenings, 1);
}

// Delayed steps outlive the call that started them, so Init has to drop them. Here a score popup
// and a move to the next word are both pending when a grid is replaced, and either would otherwise
// act on a grid it was not meant for.
TEST_F(GridProgressTest, StepsPendingForAGridDoNotActOnTheNextOne) {
    for (std::size_t i = 0; i < 6; ++i) Find(i);  // finished: score popup due in 2.5 s
    grid->Init(MiniGrid());
    grid->SelectNextWord(true);
    writing->TestCurrentWord("ete", true);  // right: next word due in 2.5 s
    auto other = MiniGrid();
    other->_id = 8;
    grid->Init(other);
    // The right answer had locked the inputs until its feedback ended. Since that step is dropped,
    // Init must unlock them itself, or the new grid could not be played.
    EXPECT_FALSE(writing->AllInputsLocked());
    Advance(5);
    EXPECT_EQ(screen.scorePopupOpenings, 0);
    EXPECT_EQ(grid->CurrentWordData(), nullptr);
}

TEST_F(GridProgressTest, TheTimerRunsInGameTimeOnlyWhileResumed) {
    // A grid opens with its timer paused, so ten seconds of frames add nothing before the first
    // ResumeTime().
    RunFrames(10, 1.0);
    EXPECT_FLOAT_EQ(grid->ElapsedTime(), 0.0f);
    grid->ResumeTime();
    RunFrames(125, 1.0);
    EXPECT_EQ(grid->ElapsedTimeFormatted(), "02:05");
    grid->PauseTime();  // the options popup
    RunFrames(10, 1.0);
    EXPECT_FLOAT_EQ(grid->ElapsedTime(), 125.0f);
    grid->ResumeTime();
    // With a time scale of 0 the frames still run but game time stands still, so a timer that is
    // not paused must not advance either.
    engine::Time::SetTimeScale(0.0f);
    RunFrames(10, 1.0);
    EXPECT_FLOAT_EQ(grid->ElapsedTime(), 125.0f);
    engine::Time::SetTimeScale(1.0f);
    RunFrames(1, 0.75);
    EXPECT_FLOAT_EQ(grid->ElapsedTime(), 125.75f);
    // The display cuts the fraction off: 125.75 s stays at 02:05, where rounding would give 02:06.
    EXPECT_EQ(grid->ElapsedTimeFormatted(), "02:05");
}

// The score is 1 for finishing plus 1 for each star. Both limits are strict: 299.5 s earns the
// time star and 300.0 s does not, 3 reveals out of 4 earn the other and 4 do not. The saved best
// becomes the higher of the old best and the new score.
TEST_F(GridProgressTest, StarsForTimeAndRevealsAndABestScoreThatNeverDrops) {
    struct Case {
        int halfSeconds;
        int32_t revealed;
        int32_t maxRevealed;
        int32_t bestBefore;
        bool timeStar;
        bool revealStar;
        int32_t bestAfter;
    };
    const Case cases[] = {
        {599, 0, 4, 0, true, true, 3},    // 299.5 s with a limit of 300
        {600, 0, 4, 0, false, true, 2},   // 300.0 s
        {0, 3, 4, 0, true, true, 3},
        {0, 4, 4, 0, true, false, 2},
        {0, 0, 0, 0, true, false, 2},     // no reveal allowed: never earned
        {600, 0, 4, 3, false, true, 3},   // scored 2 after a best of 3
        {600, 5, 4, 1, false, false, 1},
    };
    int32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(id);
        auto g = MiniGrid();
        // A new id gives each case a record of its own, so no time, reveals or best score carry
        // over from the case before.
        g->_id = ++id;
        g->_maxRevealedWords = c.maxRevealed;
        grid->Init(g);
        grid->CurrentSave()->_bestScore = c.bestBefore;
        grid->ResumeTime();
        // Half seconds add up exactly in binary floating point, so 600 frames give precisely 300.0
        // and the limit itself is tested.
        RunFrames(c.halfSeconds, 0.5);
        grid->SetRevealedWordsNb(c.revealed);
        grid->DebugTestScorePopup();
        EXPECT_EQ(grid->CurrentSave()->_state, E_GridSavedState::Finished);
        EXPECT_EQ(grid->ScoreHandler()->ElapsedTimeStarEarned(), c.timeStar);
        EXPECT_EQ(grid->ScoreHandler()->RevealedWordStarEarned(), c.revealStar);
        EXPECT_EQ(grid->CurrentSave()->_bestScore, c.bestAfter);
        EXPECT_EQ(grid->CurrentSave()->_revealedWordsNb, c.revealed);
    }
}

TEST_F(GridProgressTest, AnOnGoingRecordIsReappliedWhenTheGridOpensAgain) {
    grid->ResumeTime();
    RunFrames(5, 1.5);  // 7.5 s
    grid->SetRevealedWordsNb(2);
    Find(0);  // ÉTÉ: saves 7 s and 2 reveals
    // The hint locks the A of LA while its L is still missing, so the record holds a locked cell
    // that belongs to no found word.
    grid->FillCellFromHint({3, 4}, "A");
    const std::size_t writes = SaveWrites();

    grid->Init(MiniGrid());  // a fresh copy of the same grid
    EXPECT_EQ(SaveWrites(), writes);  // resuming writes nothing
    // The record keeps whole seconds, so the half second of 7.5 is lost on resuming.
    EXPECT_FLOAT_EQ(grid->ElapsedTime(), 7.0f);
    EXPECT_EQ(grid->RevealedWordsNb(), 2);
    EXPECT_EQ(WordAt(0)._state, E_WordState::Found);
    EXPECT_EQ(WordAt(1)._state, E_WordState::NotFound);
    EXPECT_EQ(Cell(0, 2).character, "E");
    EXPECT_EQ(Cell(0, 2).state, E_CellState::Locked);
    EXPECT_EQ(Cell(3, 4).character, "A");  // letter taken back from LA
    EXPECT_EQ(Cell(2, 2).state, E_CellState::Interactive);
    grid->SelectNextWord(false);
    EXPECT_EQ(grid->CurrentWordData()->_id, 2);
}

TEST_F(GridProgressTest, AFinishedGridOpensAgainEmptyWithItsBestScore) {
    grid->SetRevealedWordsNb(1);
    grid->DebugTestScorePopup();
    // The reopening below has to keep this value while it clears the rest, so the test stops here
    // if the score is not the expected one.
    ASSERT_EQ(grid->CurrentSave()->_bestScore, 3);
    const std::size_t writes = SaveWrites();

    grid->Init(MiniGrid());
    EXPECT_EQ(grid->CurrentSave()->_state, E_GridSavedState::OnGoing);
    EXPECT_EQ(grid->CurrentSave()->_bestScore, 3);
    EXPECT_EQ(grid->CurrentSave()->_elapsedTime, 0);
    EXPECT_EQ(grid->CurrentSave()->_revealedWordsNb, 0);
    EXPECT_EQ(SavedWordState(1), E_WordState::NotFound);
    EXPECT_EQ(SavedCellState(0, 0), E_CellState::Interactive);
    EXPECT_EQ(grid->WordsToBeFound().size(), 6u);
    EXPECT_FALSE(grid->ScoreHandler()->IsPopupDisplayed());
    EXPECT_EQ(SaveWrites(), writes + 1);
}

TEST_F(GridProgressTest, ANeverPlayedRecordTurnsOnGoingAndIsSaved) {
    auto g = MiniGrid();
    g->_id = 50;
    auto record = std::make_shared<GridSavedData>(g->CreateEmptySave());
    tweakables.save.gamesSavedDatas.push_back(record);
    const std::size_t writes = SaveWrites();
    grid->Init(g);
    // The record found in the save is used itself, not copied, so changes made during play reach
    // the object that the save holds.
    EXPECT_EQ(grid->CurrentSave(), record);
    EXPECT_EQ(record->_state, E_GridSavedState::OnGoing);
    EXPECT_EQ(SaveWrites(), writes + 1);
}

TEST_F(GridProgressTest, ARecordsCountersAreKeptToWhatPlayCanReach) {
    struct Case {
        int32_t elapsed, revealed;
        float elapsedAfter;
        int32_t revealedAfter;
        bool logged;
    };
    // MiniGrid has six words. A timer of 2^31 s read into a float came back as -2^31.
    const Case cases[] = {{42, 2, 42.0f, 2, false},
                          {2147483647, 2147483647, 16777215.0f, 6, true},
                          {-5, -3, 0.0f, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        auto g = MiniGrid();
        auto record = std::make_shared<GridSavedData>(g->CreateEmptySave());
        record->_state = E_GridSavedState::OnGoing;
        record->_elapsedTime = c.elapsed;
        record->_revealedWordsNb = c.revealed;
        // The list is replaced, not extended: SetUp already opened grid 7, and with two records of
        // one grid the first is used.
        tweakables.save.gamesSavedDatas = {record};
        log.Clear();
        grid->Init(g);
        EXPECT_FLOAT_EQ(grid->ElapsedTime(), c.elapsedAfter);
        EXPECT_EQ(grid->RevealedWordsNb(), c.revealedAfter);
        EXPECT_EQ(log.Contains(LogLevel::Warning, "Error with save, grid 7 had"), c.logged);
        // The record as the resume screen shows and reads it.
        EXPECT_EQ(record->_elapsedTime, static_cast<int32_t>(c.elapsedAfter));
        EXPECT_EQ(record->_revealedWordsNb, c.revealedAfter);
    }
}

// A record may list words and cells the grid does not have, repeat some and lack others. What
// matches is applied, the first of two entries wins, and the rest is skipped without stopping the
// load.
TEST_F(GridProgressTest, ARecordOfAnotherGridVersionResumesWhatMatches) {
    auto g = MiniGrid();
    g->_id = 60;
    auto record = std::make_shared<GridSavedData>();
    record->_gridId = 60;
    record->_state = E_GridSavedState::OnGoing;
    record->_elapsedTime = 42;
    record->_wordsSavedData = {{1, E_WordState::Found},   {999, E_WordState::Found}, {2, E_WordState::NotFound},
                               {2, E_WordState::Found},   {22, E_WordState::Found}};  // 3, 20, 21 missing
    // Three entries lie outside the grid, one with the extreme values of int32_t, so coordinates
    // must be checked before any arithmetic on them. The cell (1,1) is inside, but none of the six
    // words crosses it.
    record->_cellsSavedData = {{0, 0, E_CellState::Locked},      {0, 1, E_CellState::Interactive},
                               {0, 1, E_CellState::Locked},      {7, 7, E_CellState::Locked},
                               {-1, 2, E_CellState::Locked},     {2147483647, -2147483647 - 1, E_CellState::Locked},
                               {3, 4, E_CellState::Locked},      {1, 1, E_CellState::Locked}};
    tweakables.save.gamesSavedDatas.push_back(record);
    auto duplicate = std::make_shared<GridSavedData>(g->CreateEmptySave());
    duplicate->_state = E_GridSavedState::Finished;
    tweakables.save.gamesSavedDatas.push_back(duplicate);  // a second record of the grid: the first is used
    log.Clear();
    grid->Init(g);

    EXPECT_EQ(grid->CurrentSave(), record);
    EXPECT_EQ(duplicate->_state, E_GridSavedState::Finished);
    EXPECT_FLOAT_EQ(grid->ElapsedTime(), 42.0f);
    EXPECT_EQ(WordAt(0)._state, E_WordState::Found);
    EXPECT_EQ(WordAt(1)._state, E_WordState::NotFound);  // the first of the duplicates
    EXPECT_EQ(WordAt(5)._state, E_WordState::Found);
    EXPECT_EQ(WordAt(3)._state, E_WordState::NotFound);  // no record
    EXPECT_EQ(Cell(0, 0).character, "E");
    // ÉTÉ is Found in the record, yet its T stays open: on loading, the cell entries decide which
    // letters are locked, not the word states.
    EXPECT_EQ(Cell(0, 1).state, E_CellState::Interactive);
    EXPECT_EQ(Cell(3, 4).character, "A");
    EXPECT_EQ(log.Count(LogLevel::Warning, "saved cell outside the grid"), 3);
    EXPECT_EQ(log.Count(LogLevel::Warning, "duplicated saved cell at 0:1"), 1);

    // Play goes on; words without a record are reported when they change.
    grid->SelectNextWord(false);
    EXPECT_EQ(grid->CurrentWordData()->_id, 2);
    Find(3);  // EN
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Error with save, saved word not found with id: 20"));
    // A missing entry is reported but not added, so the record keeps its five words, and below its
    // eight cells.
    EXPECT_EQ(record->_wordsSavedData.size(), 5u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Error with save, saved cell not found at 1:0"));
    EXPECT_EQ(record->_cellsSavedData.size(), 8u);
}

}  // namespace
}  // namespace echogrid::testing
