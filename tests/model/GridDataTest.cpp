/*
 * Exercises the in-memory grid model: words, cells, the grid that owns the words, and the holder
 * of the selected grid. The tests build words or a whole grid from the fixtures, set public fields
 * directly, run an operation and compare results by operator== or by id lists. Progress starts
 * from a common baseline, NotFound for words and Interactive for cells, which is how a restarted
 * object is told from one that kept its progress. Cells refer to words through plain pointers, so
 * the words in the cell test are locals declared before the cells that use them.
 */
#include <gtest/gtest.h>

#include "model/GridData.h"
#include "tests/model/GridFixtures.h"
#include "tests/support/LogCapture.h"

namespace echogrid {
namespace {

using testing::MakeSmallGrid;
using testing::MakeWord;

std::vector<int32_t> Ids(const std::vector<GridWordData>& words) {
    std::vector<int32_t> ids;
    for (const GridWordData& w : words) ids.push_back(w._id);
    return ids;
}

// Serves lookups that return vectors of pointers into the grid. Deducing Ptr covers both const and
// non-const word pointers, and for a vector of GridWordData values overload resolution prefers the
// plain function above.
template <class Ptr>
std::vector<int32_t> Ids(const std::vector<Ptr>& words) {
    std::vector<int32_t> ids;
    for (const auto* w : words) ids.push_back(w->_id);
    return ids;
}

TEST(GridWordData, ConstructorDerivesGridFormats) {
    // The raw answer keeps its accent while the derived form becomes NOEL, and homophones go
    // through the same conversion. Length is 4 although "Noël" takes five bytes in UTF-8, so it
    // must not be read as the byte size of _word.
    GridWordData word = MakeWord(5, "Noël", 1, 2, E_WordDirection::Vertical, {"noëls", "nouel"});
    EXPECT_EQ(word._word, "Noël");
    EXPECT_EQ(word.UpperCaseWord(), "NOEL");
    EXPECT_EQ(word.Homophones(), (std::vector<std::string>{"NOELS", "NOUEL"}));
    EXPECT_TRUE(word.AdditionalInfos().empty());
    EXPECT_EQ(word._state, E_WordState::NotFound);
    EXPECT_EQ(word._startingCoordinates, (GridCoordinates{1, 2}));
    EXPECT_EQ(word.Length(), 4);
}

TEST(GridWordData, CheckWordInputUsesGridFormatAndOptionalHomophones) {
    // The input is brought to the same format as the answer before comparing, so "Garcon" and
    // "GARÇON" both meet GARCON. "garsons" matches only when homophones are allowed, and "garcons"
    // equals neither form. The last input ends in a truncated UTF-8 sequence and has to be refused
    // even with homophones on.
    const GridWordData word = MakeWord(1, "garçon", 0, 0, E_WordDirection::Horizontal, {"garsons"});
    EXPECT_TRUE(word.CheckWordInput("Garcon", false));
    EXPECT_TRUE(word.CheckWordInput("GARÇON", false));
    EXPECT_FALSE(word.CheckWordInput("garsons", false));
    EXPECT_TRUE(word.CheckWordInput("garsons", true));
    EXPECT_FALSE(word.CheckWordInput("garcons", true));
    EXPECT_FALSE(word.CheckWordInput("garc\xC3", true));
}

TEST(GridWordData, GetCharacterAtStaysInsideTheWord) {
    // Indices count characters of the grid format, not bytes: L, ', Œ, U, F occupy 0 to 4 even
    // though Œ is two bytes long. An index on either side of that range gives an empty string
    // instead of failing.
    const GridWordData word = MakeWord(1, "l'œuf", 0, 0, E_WordDirection::Horizontal);
    EXPECT_EQ(word.GetCharacterAt(0), "L");
    EXPECT_EQ(word.GetCharacterAt(2), "Œ");
    EXPECT_EQ(word.GetCharacterAt(4), "F");
    EXPECT_EQ(word.GetCharacterAt(5), "");
    EXPECT_EQ(word.GetCharacterAt(-1), "");
}

TEST(GridWordData, AdditionalInfosJoinWithComma) {
    // The full constructor is called because MakeWord has no parameter for additional infos. These
    // are display texts: "félin" keeps its accent and case, unlike a homophone.
    GridWordData word(1, "chat", "", E_WordType::Noun, E_WordGender::Male, E_WordGrammaticalNumber::Singular, 0, 0,
                      E_WordDirection::Horizontal, {}, {"animal", "félin"});
    EXPECT_EQ(word.AdditionalInfosToStr(), "animal, félin");
    EXPECT_EQ(MakeWord(2, "x", 0, 0, E_WordDirection::Horizontal).AdditionalInfosToStr(), "");
}

TEST(GridWordData, CloneIsAFreshWord) {
    GridWordData word = MakeWord(1, "été", 2, 3, E_WordDirection::Vertical, {"étais"});
    word._state = E_WordState::Found;
    const GridWordData copy = word.Clone();
    EXPECT_EQ(copy._state, E_WordState::NotFound);
    // Copying the word and putting back only its state makes the comparison cover everything else
    // operator== looks at, so Clone may drop progress but nothing more.
    GridWordData expected = word;
    expected._state = E_WordState::NotFound;
    EXPECT_EQ(copy, expected);
}

TEST(GridWordData, LoadSavedStateOnlyForItsOwnId) {
    GridWordData word = MakeWord(7, "eau", 0, 0, E_WordDirection::Vertical);
    // A record carrying id 8 must leave word 7 untouched; the same state is accepted once the ids
    // agree. This keeps a save whose records are in another order from marking the wrong word.
    word.LoadSavedState(GridWordSavedData(8, E_WordState::Found));
    EXPECT_EQ(word._state, E_WordState::NotFound);
    word.LoadSavedState(GridWordSavedData(7, E_WordState::Found));
    EXPECT_EQ(word._state, E_WordState::Found);
    word.Reset();
    EXPECT_EQ(word._state, E_WordState::NotFound);
}

TEST(GridData, SortPutsHorizontalsByLineThenVerticalsByColumnAndDropsNone) {
    GridData grid;
    // Horizontals sort by line, then column: 5 at (0, 0), 3 at (0, 5), 1 at (1, 0). Verticals
    // follow by column, so 4 in column 0 precedes 2 in column 2 although it starts three lines
    // lower. Word 6 has no direction and is removed from the list, so sorting can shrink it and
    // invalidate pointers to its words.
    grid._wordsDatas = {
        MakeWord(1, "ab", 1, 0, E_WordDirection::Horizontal), MakeWord(2, "ab", 0, 2, E_WordDirection::Vertical),
        MakeWord(3, "ab", 0, 5, E_WordDirection::Horizontal), MakeWord(4, "ab", 3, 0, E_WordDirection::Vertical),
        MakeWord(5, "ab", 0, 0, E_WordDirection::Horizontal), MakeWord(6, "ab", 4, 4, E_WordDirection::None),
    };
    grid.SortWordsFromLineToColumn();
    EXPECT_EQ(Ids(grid._wordsDatas), (std::vector<int32_t>{5, 3, 1, 4, 2}));
}

TEST(GridData, CompareToOrdersWithinADirectionOnly) {
    // The columns of the horizontals and the lines of the verticals run against the expected
    // order, so a comparison that looked at the wrong coordinate first would give the opposite
    // sign.
    const GridWordData h1 = MakeWord(1, "ab", 0, 5, E_WordDirection::Horizontal);
    const GridWordData h2 = MakeWord(2, "ab", 1, 0, E_WordDirection::Horizontal);
    const GridWordData v1 = MakeWord(3, "ab", 3, 0, E_WordDirection::Vertical);
    const GridWordData v2 = MakeWord(4, "ab", 0, 2, E_WordDirection::Vertical);
    EXPECT_EQ(h1.CompareTo(h2), -1);
    EXPECT_EQ(h2.CompareTo(h1), 1);
    EXPECT_EQ(v1.CompareTo(v2), -1);
    // Zero here means "not ordered", not "same word". Since h1 precedes h2 while, by this rule,
    // both tie with any vertical, CompareTo alone is no valid ordering for std::sort over a mixed
    // list; the directions have to be separated first.
    EXPECT_EQ(h1.CompareTo(v1), 0);
    EXPECT_EQ(h1.CompareTo(h1), 0);
}

TEST(GridData, WordsFromLineAndColumnWithStateFilter) {
    GridData grid;
    grid._wordsDatas = {
        MakeWord(1, "ab", 2, 0, E_WordDirection::Horizontal), MakeWord(2, "ab", 2, 4, E_WordDirection::Horizontal),
        MakeWord(3, "ab", 0, 2, E_WordDirection::Vertical),   // crosses line 2, does not start on it
        MakeWord(4, "ab", 1, 2, E_WordDirection::Vertical),
    };
    grid._wordsDatas[1]._state = E_WordState::Found;
    // E_WordState::None switches the filter off: words 1 and 2 both come back although 2 was just
    // marked Found. Asking for NotFound then leaves only 1.
    EXPECT_EQ(Ids(grid.GetWordsFromLineIndex(2, E_WordState::None)), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Ids(grid.GetWordsFromLineIndex(2, E_WordState::NotFound)), (std::vector<int32_t>{1}));
    EXPECT_EQ(Ids(grid.GetWordsFromColumnIndex(2, E_WordState::None)), (std::vector<int32_t>{3, 4}));
    EXPECT_TRUE(grid.GetWordsFromLineIndex(7, E_WordState::None).empty());
    // Going through a const reference requires a lookup that works on a read-only grid. Both words
    // of column 2 are still NotFound, so filtering on Found gives an empty list.
    const GridData& constGrid = grid;
    EXPECT_EQ(Ids(constGrid.GetWordsFromColumnIndex(2, E_WordState::Found)), (std::vector<int32_t>{}));
}

TEST(GridData, UpdateFromAnotherGridCopiesAndRestartsWords) {
    GridData source = MakeSmallGrid();
    source._localId = 4;
    source._wordsDatas[0]._state = E_WordState::Found;
    // The target starts with its own id, word and black spot, so leftovers would show up in the
    // comparison: its lists must be replaced, not extended.
    GridData target;
    target._id = 99;
    target._wordsDatas = {MakeWord(50, "zz", 0, 0, E_WordDirection::Horizontal)};
    target._blackSpotsDatas = {{1, 1}};

    // The flag decides whether the id is taken over. With false the target stays 99; the later
    // call with true gives it the source's 12.
    target.UpdateFromAnotherGridData(source, false);
    EXPECT_EQ(target._id, 99);
    // The expected grid is the source with the target's id and its play data reset. Word 0 is
    // Found in the source, so a plain copy of the words would not be enough.
    GridData expected = source;
    expected._id = 99;
    expected.ResetDynamicDatas();
    EXPECT_EQ(target, expected);

    target.UpdateFromAnotherGridData(source, true);
    EXPECT_EQ(target._id, 12);
}

TEST(GridData, GetInfoDescribesTheGrid) {
    EXPECT_EQ(MakeSmallGrid().GetInfo(),
              "id: 12, language: French, width: 4, height: 4, difficulty: 1, maxTimer: 300, max revealed words: 2");
}

TEST(GridData, EmptySaveListsCellsXMajorAndWordsInListOrder) {
    GridData grid;
    grid._id = 3;
    grid._width = 9;
    grid._height = 9;
    // Ids run downwards from 100 to 71, so list order differs from id order and a save that sorted
    // its word records would be noticed.
    for (int32_t i = 0; i < 30; ++i) grid._wordsDatas.push_back(MakeWord(100 - i, "ab", 0, 0, E_WordDirection::Horizontal));
    const GridSavedData save = grid.CreateEmptySave();
    EXPECT_EQ(save._gridId, 3);
    EXPECT_EQ(save._state, E_GridSavedState::NeverPlayed);
    ASSERT_EQ(save._cellsSavedData.size(), 81u);
    // Cells are laid out with x as the outer coordinate: the record of (x, y) sits at x * 9 + y
    // here. Index 8 is therefore (0, 8), and index 9 starts the next x at (1, 0).
    EXPECT_EQ(save._cellsSavedData[1], GridCellSavedData(0, 1, E_CellState::Interactive));
    EXPECT_EQ(save._cellsSavedData[8], GridCellSavedData(0, 8, E_CellState::Interactive));
    EXPECT_EQ(save._cellsSavedData[9], GridCellSavedData(1, 0, E_CellState::Interactive));
    ASSERT_EQ(save._wordsSavedData.size(), 30u);
    EXPECT_EQ(save._wordsSavedData[0], GridWordSavedData(100, E_WordState::NotFound));
    EXPECT_EQ(save._wordsSavedData[29], GridWordSavedData(71, E_WordState::NotFound));
    EXPECT_EQ(save._elapsedTime, 0);
    EXPECT_EQ(save._revealedWordsNb, 0);
    EXPECT_EQ(save._bestScore, 0);
}

TEST(GridData, EmptySaveOfAnUnusableSizeHoldsNoCell) {
    // The capture has to exist before CreateEmptySave runs, or the warning would be logged with
    // nobody recording it.
    testing::LogCapture log;
    GridData grid;
    // The product, 4 * 10^18, overflows 32 bits and could not be allocated as cells either. The
    // size must be refused before any list is reserved, leaving an empty one and a warning.
    grid._width = 2000000000;
    grid._height = 2000000000;
    EXPECT_TRUE(grid.CreateEmptySave()._cellsSavedData.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "unusable size"));
}

TEST(GridCellData, LockedSavedCellTakesItsLetterFromItsWord) {
    // The two words deliberately disagree at (3, 4): MAISON puts S there and ETE puts E. The
    // letter the cell ends up with therefore shows that the horizontal word is consulted first.
    GridWordData across = MakeWord(1, "maison", 3, 1, E_WordDirection::Horizontal);
    GridWordData down = MakeWord(2, "été", 1, 4, E_WordDirection::Vertical);
    GridCellData cell({3, 4}, E_CellType::Character, &across, &down);
    EXPECT_EQ(cell.state, E_CellState::Interactive);
    // The letter stays empty while the cell is Interactive, even though both words are attached;
    // it is filled in when a Locked record is loaded.
    EXPECT_EQ(cell.character, "");

    cell.LoadSavedState(GridCellSavedData(3, 5, E_CellState::Locked));  // another cell's record
    EXPECT_EQ(cell.state, E_CellState::Interactive);

    cell.LoadSavedState(GridCellSavedData(3, 4, E_CellState::Locked));
    EXPECT_EQ(cell.state, E_CellState::Locked);
    EXPECT_EQ(cell.character, "S");  // index 4 - 1 of MAISON

    // Without a horizontal word the letter comes from the vertical one, indexed by the line
    // offset.
    GridCellData downOnly({3, 4}, E_CellType::Character, nullptr, &down);
    EXPECT_EQ(downOnly.RetrieveCharacterData(), "E");  // index 3 - 1 of ETE
    GridCellData outside({9, 4}, E_CellType::Character, nullptr, &down);
    EXPECT_EQ(outside.RetrieveCharacterData(), "");
    GridCellData far({INT32_MIN, INT32_MAX}, E_CellType::Character, &across, &down);
    EXPECT_EQ(far.RetrieveCharacterData(), "");
    EXPECT_EQ(GridCellData({0, 0}, E_CellType::BlackSquare).RetrieveCharacterData(), "");

    cell.highlightState = E_CellHighlightState::Highlighted;
    // Reset clears the word pointers as well as the letter and states, so the cell must be
    // attached to its words again before it can take a letter from them.
    cell.Reset();
    EXPECT_EQ(cell.character, "");
    EXPECT_EQ(cell.state, E_CellState::Interactive);
    EXPECT_EQ(cell.highlightState, E_CellHighlightState::Default);
    EXPECT_EQ(cell.horizontalWordDataRef, nullptr);
    EXPECT_EQ(cell.verticalWordDataRef, nullptr);
}

TEST(GridDataSO, HoldsTheSelectedGrid) {
    GridDataSO selected;
    EXPECT_EQ(selected.GridData(), nullptr);
    auto grid = std::make_shared<GridData>(MakeSmallGrid());
    // Comparing shared pointers compares addresses, so the holder must share ownership of this
    // very grid; storing a copy would fail the next check.
    selected.SetCurrentGridData(grid);
    EXPECT_EQ(selected.GridData(), grid);
}

}  // namespace
}  // namespace echogrid
