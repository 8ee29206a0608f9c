/*
 * Looks up and updates the records of a grid's progress: cells by their coordinates, words by
 * their id, both with a linear search. ChangeCellState and ChangeWordState copy a live state into
 * a record that already exists and never add one, so the lists must be filled beforehand.
 */
#include "model/GridSavedData.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "model/GridData.h"

namespace echogrid {

GridSavedData::GridSavedData(int32_t gridId, E_GridSavedState state, std::vector<GridCellSavedData> cellsSavedData,
                             std::vector<GridWordSavedData> wordsSavedData, int32_t elapsedTime,
                             int32_t revealedWordsNb, int32_t bestScore)
    : _gridId(gridId),
      _state(state),
      _cellsSavedData(std::move(cellsSavedData)),
      _wordsSavedData(std::move(wordsSavedData)),
      _elapsedTime(elapsedTime),
      _revealedWordsNb(revealedWordsNb),
      _bestScore(bestScore) {}

namespace {
// Deducing Records lets one template serve both kinds of accessor: a const list gives a const
// pointer. The front() call sits inside decltype and is never run, so an empty list is fine and
// gives nullptr.
template <class Records, class Match>
auto FirstMatch(Records& records, Match match) -> decltype(&records.front()) {
    const auto found = std::find_if(records.begin(), records.end(), match);
    return found == records.end() ? nullptr : &*found;
}
}  // namespace

GridCellSavedData* GridSavedData::GetCellSavedData(int32_t cellX, int32_t cellY) {
    return FirstMatch(_cellsSavedData, [&](const GridCellSavedData& c) { return c._coordX == cellX && c._coordY == cellY; });
}

const GridCellSavedData* GridSavedData::GetCellSavedData(int32_t cellX, int32_t cellY) const {
    return FirstMatch(_cellsSavedData, [&](const GridCellSavedData& c) { return c._coordX == cellX && c._coordY == cellY; });
}

GridWordSavedData* GridSavedData::GetWordSavedData(int32_t wordId) {
    return FirstMatch(_wordsSavedData, [&](const GridWordSavedData& w) { return w._wordId == wordId; });
}

const GridWordSavedData* GridSavedData::GetWordSavedData(int32_t wordId) const {
    return FirstMatch(_wordsSavedData, [&](const GridWordSavedData& w) { return w._wordId == wordId; });
}

void GridSavedData::ChangeCellState(const GridCellData& cellData) {
    // Only the state is copied; the coordinates serve as the key.
    GridCellSavedData* record = GetCellSavedData(cellData.coordinates.x, cellData.coordinates.y);
    if (record == nullptr) {
        engine::Log::Warning("Error with save, saved cell not found at " + std::to_string(cellData.coordinates.x) +
                             ":" + std::to_string(cellData.coordinates.y));
        return;
    }
    record->_state = cellData.state;
}

void GridSavedData::ChangeWordState(const GridWordData& wordData) {
    GridWordSavedData* record = GetWordSavedData(wordData._id);
    if (record == nullptr) {
        engine::Log::Warning("Error with save, saved word not found with id: " + std::to_string(wordData._id));
        return;
    }
    record->_state = wordData._state;
}

// The records keep their coordinates and ids, and only their states go back to the start.
void GridSavedData::Reset() {
    // An ongoing grid stays ongoing. Otherwise the best score decides: 0 gives NeverPlayed, even
    // if the state was Finished, and any other value gives Finished.
    if (_state != E_GridSavedState::OnGoing) {
        _state = _bestScore != 0 ? E_GridSavedState::Finished : E_GridSavedState::NeverPlayed;
    }
    for (GridCellSavedData& cell : _cellsSavedData) cell._state = E_CellState::Interactive;
    for (GridWordSavedData& word : _wordsSavedData) word._state = E_WordState::NotFound;
    _elapsedTime = 0;
    _revealedWordsNb = 0;
}

// The grid id isn't copied or compared, so the caller has to pair the right records. Pointers
// obtained earlier from GetWordSavedData must not be used after this, because the word list is
// replaced.
void GridSavedData::FillFromSavedData(const GridSavedData& otherSavedData) {
    if (&otherSavedData == this) return;
    _state = otherSavedData._state;
    _elapsedTime = otherSavedData._elapsedTime;
    _revealedWordsNb = otherSavedData._revealedWordsNb;
    _bestScore = otherSavedData._bestScore;
    _wordsSavedData = otherSavedData._wordsSavedData;
}

}  // namespace echogrid
