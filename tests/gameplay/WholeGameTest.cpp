// The built-in sample grid played from the first word to the score popup in each
// navigation mode, through the handlers only, then opened again.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>

#include "gameplay/TextTools.h"
#include "model/GridFormat.h"
#include "tests/gameplay/GameplayFixture.h"

namespace echogrid {
// Readable test names and failure lines.
static void PrintTo(ESpeechMode mode, std::ostream* out) { *out << ToString(mode); }
}  // namespace echogrid

namespace echogrid::testing {
namespace {

// WithParamInterface is used instead of TestWithParam because GameplayTest already brings the
// gtest Test base, and a second one would make the class ambiguous. GetParam() gives the mode to
// the test body.
class WholeGameTest : public GameplayTest, public ::testing::WithParamInterface<ESpeechMode> {
protected:
    GridWordData* Selected() { return grid->CurrentWordData(); }

    // A touch on the word's first cell, and a second one when it chose the crossing word.
    void TouchWord(GridWordData* target) {
        const std::vector<GridCellData*> cells = grid->GetCellsDataFromWord(target);
        // Guards the front() calls below. An ASSERT in a helper leaves just that helper, so the
        // test body goes on and checks the selection again itself.
        ASSERT_FALSE(cells.empty());
        grid->OnClickGridCell(*cells.front());
        if (Selected() != target) grid->OnClickGridCell(*cells.front());
        ASSERT_EQ(Selected(), target);
    }

    // Picks an open word by turn number, so turn 5 with three open words takes index 2. There must
    // be an open word, or the modulo divides by zero; the main loop calls this while
    // HasWordToBeFound() holds.
    void LineOrColumn(int turn) {
        const std::vector<GridWordData*> open = grid->WordsToBeFound();
        GridWordData* target = open[static_cast<std::size_t>(turn) % open.size()];
        const bool across = target->_direction == E_WordDirection::Horizontal;
        // An across word is identified by its x, the line, and a down word by its y, the column.
        if (across) grid->SelectLine(target->_startingCoordinates.x); else grid->SelectColumn(target->_startingCoordinates.y);
        ASSERT_NE(Selected(), nullptr);
        EXPECT_EQ(Selected()->_direction, target->_direction);
        // The handler may choose another word in the same line or column, so the direction, the
        // line and the open state are compared, not the word itself.
        EXPECT_EQ(across ? Selected()->_startingCoordinates.x : Selected()->_startingCoordinates.y,
                  across ? target->_startingCoordinates.x : target->_startingCoordinates.y);
        EXPECT_EQ(Selected()->_state, E_WordState::NotFound);
    }

    void PreviousThenNext() {
        GridWordData* before = Selected();
        grid->SelectPreviousWord(true);
        grid->SelectNextWord(true);
        // The round trip is expected to come back to the same word when there is another open word
        // to step to. With one left, nothing is claimed about the selection.
        if (grid->WordsToBeFound().size() > 1) {
            EXPECT_EQ(Selected(), before);
        }
    }

    // Fills every open slot with a letter that is not the answer's there.
    void TypeWrongAnswer() {
        const std::vector<std::string> answer = SplitCharacters(Selected()->_upperCaseWord);
        for (std::size_t i = 0; i < answer.size(); ++i) {
            // Locked slots already hold the right letter and take no key. The loop relies on key
            // presses filling the empty slots from left to right, so that slot i is the one being
            // filled.
            if (writing->CharactersSlots()[i].state != E_CharacterState::EmptySlot) continue;
            std::string wrong;
            // The keyboard is read afresh for each slot because a pressed key becomes Used. There
            // is no break, so the last suitable key wins.
            for (const auto& key : writing->KeyboardCharacters())
                if (key.state == E_CharacterState::Available && key.character != answer[i]) wrong = key.character;
            ASSERT_FALSE(wrong.empty());
            ASSERT_TRUE(PressKey(wrong));
        }
        // No explicit test is requested: filling the last slot makes the handler check the answer.
        EXPECT_FALSE(writing->GoodWordInput());
        // Lets the feedback run out, so that the slots are empty and the inputs unlocked when the
        // same turn goes on to type the right answer.
        Advance(2.5);
    }

    int UnlockedCells(GridWordData* word) {
        int n = 0;
        for (const GridCellData* cell : grid->GetCellsDataFromWord(word)) n += cell->state != E_CellState::Locked;
        return n;
    }
    // The strict comparison keeps the first word on a tie. The result is null when no word is
    // open.
    GridWordData* RoomiestOpenWord() {
        GridWordData* best = nullptr;
        for (GridWordData* word : grid->WordsToBeFound())
            if (best == nullptr || UnlockedCells(word) > UnlockedCells(best)) best = word;
        return best;
    }

    // Counts empty and filled slots alike: five slots with two locked give 3.
    int InteractiveSlots() {
        int n = 0;
        for (const auto& slot : writing->CharactersSlots()) n += slot.state != E_CharacterState::LockedSlot;
        return n;
    }

    void Say(const std::string& text) { writing->TestCurrentWord(text, true); }
    // A word without homophones falls back to its plain lower-case form, so the turn is still
    // playable and still recorded as "homophone".
    std::string Homophone(const GridWordData& word) {
        return word._homophones.empty() ? gameplay_text::ToLower(word._upperCaseWord) : word._homophones.front();
    }

    // Plays the selected word one way or another; returns the words it counts as revealed.
    int PlayTurn(ESpeechMode mode, int turn, std::set<std::string>& used) {
        // The reference is taken before anything is played, so the later checks stay on this word
        // even if the selection moves.
        GridWordData& word = *Selected();
        const std::string unaccentedLower = gameplay_text::ToLower(word._upperCaseWord);
        // Turns 0 and 1 do not return early: after the wrong answer or the shuffle they run on to
        // TypeAnswer() and solve the same word.
        if (mode == ESpeechMode::Sans) {
            if (turn == 0) {
                TypeWrongAnswer();
                used.insert("wrong keyboard");
            }
            if (turn == 1) {
                writing->UseShuffle();
                used.insert("shuffle");
            }
            // Three hints give one letter each and the fourth gives the word. With four open slots
            // the third still leaves one, so the word ends through the limit and not because its
            // letters ran out.
            if (turn >= 2 && !used.count("hints past the limit") && InteractiveSlots() >= 4) {
                for (int i = 0; i < 4; ++i) writing->UseHint(false);
                EXPECT_EQ(word._state, E_WordState::Found);
                used.insert("hints past the limit");
                // The 1 is added to the caller's total, which must match the handler's own count
                // of revealed words.
                return 1;
            }
            TypeAnswer();
            used.insert("keyboard");
            return 0;
        }
        if (mode == ESpeechMode::Partiel) {
            switch (turn) {
                case 0:
                    Say(Homophone(word));
                    used.insert("homophone");
                    return 0;
                case 1:
                    writing->UseTrainingCommand();
                    EXPECT_EQ(speaker.queue.back(), word._word);
                    Say(unaccentedLower);
                    used.insert("training, lower case without accents");
                    return 0;
                case 2: {
                    const std::size_t keys = writing->KeyboardCharacters().size();
                    writing->UseShuffle();
                    // A shuffle takes two extra keys away: five letters go from 10 keys to 8. A
                    // 12-letter word has no extra key to give up, so long words are left out of
                    // the check.
                    if (word.Length() <= 10) {
                        EXPECT_EQ(writing->KeyboardCharacters().size() + 2, keys);
                    }
                    TypeAnswer();
                    used.insert("shuffle, keyboard");
                    return 0;
                }
                case 3:
                    Say("pas du tout");
                    Advance(2.5);
                    Say(word._word);
                    used.insert("wrong then as written");
                    return 0;
                case 4:
                    writing->UseRevealWord(true);
                    used.insert("reveal");
                    return 1;
                default:
                    break;
            }
            if (!used.count("hints past the limit") && InteractiveSlots() >= 4) {
                for (int i = 0; i < 4; ++i) writing->UseHint(true);
                EXPECT_EQ(word._state, E_WordState::Found);
                used.insert("hints past the limit");
                return 1;
            }
            if (turn % 2 == 0) TypeAnswer(); else Say(word._word);
            return 0;
        }
        // Total: the voice only.
        switch (turn) {
            case 0:
                Say(Homophone(word));
                used.insert("homophone");
                return 0;
            case 1: {
                int hints = 0;
                // The cap of 20 ends the loop if hints do not complete the word; the caller's
                // check for Found then reports it.
                while (word._state == E_WordState::NotFound && hints < 20) {
                    writing->UseHint(true);
                    ++hints;
                }
                EXPECT_EQ(speaker.queue.back(), word._word);
                used.insert("hints to the end");
                return 1;
            }
            case 2:
                writing->UseRevealWord(true);
                used.insert("reveal");
                return 1;
            case 3:
                Say("rien");
                Advance(2.5);
                Say(unaccentedLower);
                used.insert("wrong then lower case");
                return 0;
            case 4:
                // Grid time is running since ResumeTime(), so this wait alone takes ElapsedTime()
                // past the 300 s limit checked at the end.
                Advance(300);  // a long think: the time star is lost
                Say(word._word);
                used.insert("slow answer");
                return 0;
            default:
                Say(turn % 2 == 0 ? word._word : word._upperCaseWord);
                return 0;
        }
    }
};

TEST_P(WholeGameTest, PlaysTheSampleGridToTheScoreThenOpensItEmptyAgain) {
    const ESpeechMode mode = GetParam();
    SetModes(mode, mode);
    grid->Init(nullptr);
    ASSERT_NE(grid->GridData(), nullptr) << "the sample grid is missing or invalid";
    const std::size_t wordCount = grid->GridData()->_wordsDatas.size();
    grid->ResumeTime();
    // Total is played without touches on cells, so a first word is selected here before turn 0
    // asks for a line or column.
    if (mode == ESpeechMode::Total) grid->SelectNextWord(false);

    std::set<std::string> used;
    int revealed = 0;
    int turn = 0;
    while (grid->HasWordToBeFound()) {
        // Stops a game in which answers no longer close words, which would otherwise loop for
        // ever.
        ASSERT_LT(turn, 100);
        GridWordData* roomy = RoomiestOpenWord();
        const int hintTurn = mode == ESpeechMode::Sans ? 2 : 5;  // after the scripted turns
        // Tested before the turn rota so that the four-hint case gets a word with enough open
        // cells. The threshold matches the one in PlayTurn(), and the branch is closed once the
        // case has been played.
        if (mode != ESpeechMode::Total && turn >= hintTurn && !used.count("hints past the limit") &&
            UnlockedCells(roomy) >= 4) {
            TouchWord(roomy);  // room for four hints before the word is complete
        } else if (mode != ESpeechMode::Total && turn % 4 == 0) {
            TouchWord(grid->WordsToBeFound().back());
        } else if (turn % 4 == 1 || (mode == ESpeechMode::Total && turn % 4 == 0)) {
            LineOrColumn(turn);
        } else if (turn % 4 == 2) {
            PreviousThenNext();
        }  // else: the word the handler moved to after the last answer
        // Kept across PlayTurn() so that the checks below look at the word that was played.
        GridWordData* word = Selected();
        ASSERT_NE(word, nullptr);
        ASSERT_EQ(word->_state, E_WordState::NotFound);
        revealed += PlayTurn(mode, turn, used);
        EXPECT_EQ(word->_state, E_WordState::Found) << word->_word << " on turn " << turn;
        for (const GridCellData* cell : grid->GetCellsDataFromWord(word)) {
            EXPECT_EQ(cell->state, E_CellState::Locked);
            EXPECT_EQ(cell->character, cell->RetrieveCharacterData());
        }
        // Leaves before the clock moves, so the end of the grid can be checked first and the popup
        // delay afterwards.
        if (!grid->HasWordToBeFound()) break;
        // Five seconds cover both the 2.5 s feedback and the 4.5 s reveal step.
        Advance(5.0);  // feedback or reveal step: the next word is selected
        ++turn;
    }
    const std::map<ESpeechMode, std::set<std::string>> expectedWays = {
        {ESpeechMode::Sans, {"wrong keyboard", "shuffle", "hints past the limit", "keyboard"}},
        {ESpeechMode::Partiel,
         {"homophone", "training, lower case without accents", "shuffle, keyboard", "wrong then as written", "reveal",
          "hints past the limit"}},
        {ESpeechMode::Total, {"homophone", "hints to the end", "reveal", "wrong then lower case", "slow answer"}},
    };
    // The sets must be equal, so this also fails if the sample grid has too few words, or none
    // with four open cells, to reach each scripted way.
    EXPECT_EQ(used, expectedWays.at(mode));
    EXPECT_EQ(grid->RevealedWordsNb(), revealed);

    // The end: win sound, stars, best score, and the score popup 2.5 s later.
    const auto& record = grid->CurrentSave();
    EXPECT_EQ(record->_state, E_GridSavedState::Finished);
    const bool timeStar = grid->ElapsedTime() < 300.0f;
    // Total is the one mode with the 300 s wait, hence the one that loses the time star.
    EXPECT_EQ(timeStar, mode != ESpeechMode::Total);
    // One star for finishing, one for time, one for fewer than four revealed words. Total reveals
    // two words and runs late: 1 + 0 + 1 = 2. Partiel also reveals two but is in time: 3.
    const int32_t stars = 1 + (timeStar ? 1 : 0) + (revealed < 4 ? 1 : 0);
    EXPECT_EQ(record->_bestScore, stars);
    EXPECT_EQ(sounds.Count("win"), 1);
    Advance(3);
    EXPECT_EQ(screen.scorePopupOpenings, 1);
    EXPECT_EQ(screen.scorePopup.presentations, 1);

    // A new UserSave has nothing in memory, so what it holds after loading proves that the result
    // reached the file. The file name must be set before the load.
    UserSave onDisk;
    onDisk.saveFilename = tweakables.save.saveFilename;
    onDisk.LoadFromFile();
    ASSERT_NE(onDisk.GetGridSavedData(1), nullptr);
    EXPECT_EQ(onDisk.GetGridSavedData(1)->_state, E_GridSavedState::Finished);
    EXPECT_EQ(onDisk.GetGridSavedData(1)->_bestScore, stars);
    EXPECT_EQ(onDisk.GetGridSavedData(1)->_revealedWordsNb, revealed);

    // Opened again: empty, best score kept.
    grid->Init(nullptr);
    ASSERT_NE(grid->GridData(), nullptr);
    EXPECT_EQ(grid->WordsToBeFound().size(), wordCount);
    EXPECT_EQ(grid->CurrentSave()->_state, E_GridSavedState::OnGoing);
    EXPECT_EQ(grid->CurrentSave()->_bestScore, stars);
    EXPECT_FLOAT_EQ(grid->ElapsedTime(), 0.0f);
    EXPECT_EQ(grid->RevealedWordsNb(), 0);
    // No cell may stay Locked from the first game.
    for (auto& column : grid->GridCellsDatas())
        for (const GridCellData& cell : column) EXPECT_EQ(cell.state, E_CellState::Interactive);
    EXPECT_FALSE(grid->ScoreHandler()->IsPopupDisplayed());
}

// The lambda turns the mode into the test name suffix, which gtest requires to be unique and made
// of characters valid in a name.
INSTANTIATE_TEST_SUITE_P(EachNavigationMode, WholeGameTest,
                         ::testing::Values(ESpeechMode::Sans, ESpeechMode::Partiel, ESpeechMode::Total),
                         [](const auto& param) { return ToString(param.param); });

}  // namespace
}  // namespace echogrid::testing
