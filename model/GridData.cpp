/*
 * Implements the words, cells and whole of a grid, and moves them between play and their saved
 * records. A word keeps its text in a grid format from which cell letters, length and answer
 * checks are derived. In coordinates x is the line and y the column, so a horizontal word advances
 * along y and a vertical one along x. Cells hold plain pointers to words, which must be set before
 * a saved state is loaded, because a locked cell rebuilds its letter through them. Sorting or
 * updating a grid replaces its word list, so word pointers taken earlier no longer hold.
 */
#include "model/GridData.h"

#include <algorithm>
#include <limits>

#include "engine/Log.h"
#include "model/GridFormat.h"

namespace echogrid {

// --- GridWordData ---------------------------------------------------------------

GridWordData::GridWordData(int32_t id, std::string word, std::string definition, E_WordType type,
                           E_WordGender gender, E_WordGrammaticalNumber grammaticalNumber,
                           GridCoordinates startingCoordinates, E_WordDirection direction,
                           std::vector<std::string> homophones, std::vector<std::string> additionalInfos)
    : _id(id),
      _word(std::move(word)),
      _upperCaseWord(echogrid::ConvertWordToGridFormat(_word)),
      _definition(std::move(definition)),
      _type(type),
      _gender(gender),
      _grammaticalNumber(grammaticalNumber),
      _startingCoordinates(startingCoordinates),
      _direction(direction),
      _homophones(std::move(homophones)),
      _additionalInfos(std::move(additionalInfos)),
      _state(E_WordState::NotFound) {
    // Runs once the list has been moved into the member, so the stored homophones are in the same
    // format as _upperCaseWord.
    ConvertHomophonesToGridFormat();
}

// Delegates with the line as x and the column as y; the sorting, the lookups and the letter
// offsets all rely on that order.
GridWordData::GridWordData(int32_t id, std::string word, std::string definition, E_WordType type,
                           E_WordGender gender, E_WordGrammaticalNumber grammaticalNumber, int32_t lineIndex,
                           int32_t columnIndex, E_WordDirection direction, std::vector<std::string> homophones,
                           std::vector<std::string> additionalInfos)
    : GridWordData(id, std::move(word), std::move(definition), type, gender, grammaticalNumber,
                   GridCoordinates{lineIndex, columnIndex}, direction, std::move(homophones),
                   std::move(additionalInfos)) {}

// The echogrid:: prefix is required: without it the name would resolve to this member and call
// itself endlessly. The same holds for RemoveDiacritics below.
std::string GridWordData::ConvertWordToGridFormat(std::string_view theWord) {
    return echogrid::ConvertWordToGridFormat(theWord);
}

std::string GridWordData::RemoveDiacritics(std::string_view text) { return echogrid::RemoveDiacritics(text); }

std::string GridWordData::AdditionalInfosToStr() const {
    std::string joined;
    for (std::size_t i = 0; i < _additionalInfos.size(); ++i) {
        if (i > 0) joined += ", ";
        joined += _additionalInfos[i];
    }
    return joined;
}

// Counts characters of the grid format, not bytes of the original word. The count is capped while
// still a size_t, so the cast cannot give a negative length.
int32_t GridWordData::Length() const {
    const std::size_t count = CharacterCount(_upperCaseWord);
    return static_cast<int32_t>(std::min<std::size_t>(count, std::numeric_limits<int32_t>::max()));
}

// The homophones passed here are already in grid format and are converted a second time, so the
// conversion must leave its own result unchanged.
GridWordData GridWordData::Clone() const {
    // Rebuilt through the constructor, as a fresh word: grid format derived again, NotFound.
    return GridWordData(_id, _word, _definition, _type, _gender, _grammaticalNumber, _startingCoordinates,
                        _direction, _homophones, _additionalInfos);
}

void GridWordData::ConvertHomophonesToGridFormat() {
    for (std::string& homophone : _homophones) homophone = echogrid::ConvertWordToGridFormat(homophone);
}

// Both sides go through the same conversion before they are compared, so a new stored form must be
// converted here too. Homophones count only when the caller asks for them.
bool GridWordData::CheckWordInput(std::string_view wordInput, bool checkHomophones) const {
    // The answer form: an apostrophe, space or hyphen typed or heard in another Unicode
    // form still gives the answer. The cells keep the grid format.
    const std::string input = ConvertWordToAnswerForm(wordInput);
    if (input == ConvertWordToAnswerForm(_upperCaseWord)) return true;
    return checkHomophones && std::any_of(_homophones.begin(), _homophones.end(), [&](const std::string& homophone) {
               return ConvertWordToAnswerForm(homophone) == input;
           });
}

std::string GridWordData::GetCharacterAt(int32_t characterIndex) const {
    return CharacterAt(_upperCaseWord, characterIndex);
}

// Orders two words of the same direction: horizontal ones by line then column, vertical ones by
// column then line. Starts (1,4) and (2,0) give -1 when horizontal, since 1 < 2, but 1 when
// vertical, since 4 > 0. Words of different directions compare as 0, which is not a usable order
// for a mixed list, so callers split by direction first.
int GridWordData::CompareTo(const GridWordData& other) const {
    if (_direction != other._direction) return 0;
    int32_t mine[2] = {0, 0};
    int32_t theirs[2] = {0, 0};
    if (_direction == E_WordDirection::Horizontal) {
        mine[0] = _startingCoordinates.x, mine[1] = _startingCoordinates.y;
        theirs[0] = other._startingCoordinates.x, theirs[1] = other._startingCoordinates.y;
    } else if (_direction == E_WordDirection::Vertical) {
        mine[0] = _startingCoordinates.y, mine[1] = _startingCoordinates.x;
        theirs[0] = other._startingCoordinates.y, theirs[1] = other._startingCoordinates.x;
    } else {
        return 0;
    }
    // The first differing key decides. Comparing instead of subtracting avoids overflow with
    // extreme coordinates.
    for (int i = 0; i < 2; ++i) {
        if (mine[i] != theirs[i]) return mine[i] < theirs[i] ? -1 : 1;
    }
    return 0;
}

// A record with another id is ignored and the current state kept, so records can be tried against
// words without matching them first.
void GridWordData::LoadSavedState(const GridWordSavedData& savedData) {
    if (savedData._wordId == _id) _state = savedData._state;
}

void GridWordData::Reset() { _state = E_WordState::NotFound; }

// --- GridCellData ---------------------------------------------------------------

GridCellData::GridCellData(GridCoordinates coordinates_, E_CellType type_) : coordinates(coordinates_), type(type_) {}

GridCellData::GridCellData(GridCoordinates coordinates_, E_CellType type_, GridWordData* horizontalWord,
                           GridWordData* verticalWord)
    : coordinates(coordinates_), type(type_), horizontalWordDataRef(horizontalWord), verticalWordDataRef(verticalWord) {}

// Coordinates and type survive. With both word pointers cleared, the cell yields no letter until
// they are assigned again.
void GridCellData::Reset() {
    character.clear();
    state = E_CellState::Interactive;
    highlightState = E_CellHighlightState::Default;
    horizontalWordDataRef = nullptr;
    verticalWordDataRef = nullptr;
}

// Restores the cell only when both coordinates match.
void GridCellData::LoadSavedState(const GridCellSavedData& savedData) {
    if (savedData._coordX != coordinates.x || savedData._coordY != coordinates.y) return;
    state = savedData._state;
    // The letter is not read from the record: it is taken from the cell's words, so their pointers
    // must be set by now. In the other states the character is left as it was.
    if (state == E_CellState::Locked) character = RetrieveCharacterData();
}

namespace {
// Saved coordinates may hold any 32-bit value: subtract wide, then range-check.
std::string LetterAtOffset(const GridWordData& word, int64_t offset) {
    // Returns an empty text for a cell before the word's start, or for a distance that an int32_t
    // cannot hold.
    if (offset < 0 || offset > std::numeric_limits<int32_t>::max()) return {};
    return word.GetCharacterAt(static_cast<int32_t>(offset));
}
}  // namespace

// The offset is the distance from the word's start along its direction: for a horizontal word
// starting at (2,3), the cell (2,5) gives 5 - 3 = 2. At a crossing the horizontal word decides,
// and the vertical one is not tried even if the result is empty.
std::string GridCellData::RetrieveCharacterData() const {
    if (horizontalWordDataRef != nullptr) {
        return LetterAtOffset(*horizontalWordDataRef,
                              int64_t{coordinates.y} - horizontalWordDataRef->_startingCoordinates.y);
    }
    if (verticalWordDataRef != nullptr) {
        return LetterAtOffset(*verticalWordDataRef, int64_t{coordinates.x} - verticalWordDataRef->_startingCoordinates.x);
    }
    return {};
}

// --- GridData -------------------------------------------------------------------

void GridData::UpdateFromAnotherGridData(const GridData& anotherGridData, bool updateId) {
    // Copying from itself would clear the word list before reading it and lose the words.
    // Resetting the states gives what cloning would: the same words, not found.
    if (&anotherGridData == this) {
        ResetDynamicDatas();
        return;
    }
    // Without updateId this grid keeps its own _id, while _localId is copied in both cases.
    if (updateId) _id = anotherGridData._id;
    _width = anotherGridData._width;
    _height = anotherGridData._height;
    _difficulty = anotherGridData._difficulty;
    _maxTimer = anotherGridData._maxTimer;
    _maxRevealedWords = anotherGridData._maxRevealedWords;
    _languageType = anotherGridData._languageType;
    _versionNb = anotherGridData._versionNb;
    _localId = anotherGridData._localId;
    _blackSpotsDatas = anotherGridData._blackSpotsDatas;
    _wordsDatas.clear();
    _wordsDatas.reserve(anotherGridData._wordsDatas.size());
    // Cloning rather than copying leaves the other grid's progress behind: each word arrives as
    // NotFound.
    for (const GridWordData& word : anotherGridData._wordsDatas) _wordsDatas.push_back(word.Clone());
}

// Rebuilds the list with horizontal words first, then vertical ones, each group in CompareTo
// order. A word with neither direction enters no group and so drops out of the list.
void GridData::SortWordsFromLineToColumn() {
    std::vector<GridWordData> horizontal;
    std::vector<GridWordData> vertical;
    for (GridWordData& word : _wordsDatas) {
        if (word._direction == E_WordDirection::Horizontal) {
            horizontal.push_back(std::move(word));
        } else if (word._direction == E_WordDirection::Vertical) {
            vertical.push_back(std::move(word));
        }
    }
    // Stable, so words at the same start keep their list order.
    const auto before = [](const GridWordData& a, const GridWordData& b) { return a.CompareTo(b) < 0; };
    std::stable_sort(horizontal.begin(), horizontal.end(), before);
    std::stable_sort(vertical.begin(), vertical.end(), before);
    _wordsDatas = std::move(horizontal);
    _wordsDatas.insert(_wordsDatas.end(), std::make_move_iterator(vertical.begin()),
                       std::make_move_iterator(vertical.end()));
}

namespace {
// Shared by the const and non-const lookups. It matches the line for horizontal words and the
// column for vertical ones, and a filter of None accepts any state. The returned pointers refer to
// elements of the grid's own list.
template <class Grid, class WordPtr>
std::vector<WordPtr> WordsStartingAt(Grid& grid, E_WordDirection direction, int32_t index, E_WordState stateFilter) {
    std::vector<WordPtr> words;
    for (auto& word : grid._wordsDatas) {
        if (word._direction != direction) continue;
        const int32_t start =
            direction == E_WordDirection::Horizontal ? word._startingCoordinates.x : word._startingCoordinates.y;
        if (start != index) continue;
        if (stateFilter != E_WordState::None && word._state != stateFilter) continue;
        words.push_back(&word);
    }
    return words;
}
}  // namespace

std::vector<GridWordData*> GridData::GetWordsFromLineIndex(int32_t lineIndex, E_WordState stateFilter) {
    return WordsStartingAt<GridData, GridWordData*>(*this, E_WordDirection::Horizontal, lineIndex, stateFilter);
}

std::vector<const GridWordData*> GridData::GetWordsFromLineIndex(int32_t lineIndex, E_WordState stateFilter) const {
    return WordsStartingAt<const GridData, const GridWordData*>(*this, E_WordDirection::Horizontal, lineIndex,
                                                                 stateFilter);
}

std::vector<GridWordData*> GridData::GetWordsFromColumnIndex(int32_t columnIndex, E_WordState stateFilter) {
    return WordsStartingAt<GridData, GridWordData*>(*this, E_WordDirection::Vertical, columnIndex, stateFilter);
}

std::vector<const GridWordData*> GridData::GetWordsFromColumnIndex(int32_t columnIndex,
                                                                   E_WordState stateFilter) const {
    return WordsStartingAt<const GridData, const GridWordData*>(*this, E_WordDirection::Vertical, columnIndex,
                                                                 stateFilter);
}

// Clears the progress of the words only; the grid's settings and word list stay.
void GridData::ResetDynamicDatas() {
    for (GridWordData& word : _wordsDatas) word.Reset();
}

// Word records carry the word's id, which LoadSavedState later matches. They are written even when
// the size is rejected and no cell is saved.
GridSavedData GridData::CreateEmptySave() const {
    GridSavedData save;
    save._gridId = _id;
    save._state = E_GridSavedState::NeverPlayed;
    // An unchecked size could ask for billions of records; no playable grid is that big.
    const bool sizeUsable = _width >= 0 && _width <= kMaxGridSize && _height >= 0 && _height <= kMaxGridSize;
    if (sizeUsable) {
        // Each factor is widened before the multiplication, so the product is not computed in 32
        // bits. A size of 0 passes the check and simply gives no cells.
        save._cellsSavedData.reserve(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height));
        for (int32_t x = 0; x < _width; ++x) {
            for (int32_t y = 0; y < _height; ++y) save._cellsSavedData.emplace_back(x, y, E_CellState::Interactive);
        }
    } else {
        engine::Log::Warning("Grid " + std::to_string(_id) + " has an unusable size " + std::to_string(_width) +
                             "x" + std::to_string(_height) + "; its save holds no cell");
    }
    save._wordsSavedData.reserve(_wordsDatas.size());
    for (const GridWordData& word : _wordsDatas) save._wordsSavedData.emplace_back(word._id, E_WordState::NotFound);
    return save;
}

std::string GridData::GetInfo() const {
    return "id: " + std::to_string(_id) + ", language: " + ToString(_languageType) +
           ", width: " + std::to_string(_width) + ", height: " + std::to_string(_height) +
           ", difficulty: " + std::to_string(_difficulty) + ", maxTimer: " + std::to_string(_maxTimer) +
           ", max revealed words: " + std::to_string(_maxRevealedWords);
}

}  // namespace echogrid
