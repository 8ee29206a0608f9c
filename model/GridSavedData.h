#pragma once
// The player's progress on one grid, kept apart from the grid itself and written
// whole with the user save.
#include <cstdint>
#include <vector>

#include "model/GridEnums.h"

namespace echogrid {

struct GridCellData;
struct GridWordData;

struct GridCellSavedData {
    int32_t _coordX = 0;
    int32_t _coordY = 0;
    E_CellState _state = E_CellState::Interactive;

    GridCellSavedData() = default;
    GridCellSavedData(int32_t coordX, int32_t coordY, E_CellState state)
        : _coordX(coordX), _coordY(coordY), _state(state) {}

    int32_t& CoordX() { return _coordX; }
    int32_t CoordX() const { return _coordX; }
    int32_t& CoordY() { return _coordY; }
    int32_t CoordY() const { return _coordY; }
    E_CellState& State() { return _state; }
    E_CellState State() const { return _state; }

    bool operator==(const GridCellSavedData&) const = default;
};

struct GridWordSavedData {
    int32_t _wordId = 0;
    E_WordState _state = E_WordState::NotFound;

    GridWordSavedData() = default;
    GridWordSavedData(int32_t wordId, E_WordState state) : _wordId(wordId), _state(state) {}

    int32_t& WordId() { return _wordId; }
    int32_t WordId() const { return _wordId; }
    E_WordState& State() { return _state; }
    E_WordState State() const { return _state; }

    bool operator==(const GridWordSavedData&) const = default;
};

struct GridSavedData {
    int32_t _gridId = 0;
    E_GridSavedState _state = E_GridSavedState::NeverPlayed;
    std::vector<GridCellSavedData> _cellsSavedData;
    std::vector<GridWordSavedData> _wordsSavedData;
    int32_t _elapsedTime = 0;
    int32_t _revealedWordsNb = 0;
    int32_t _bestScore = 0;

    GridSavedData() = default;
    GridSavedData(int32_t gridId, E_GridSavedState state, std::vector<GridCellSavedData> cellsSavedData,
                  std::vector<GridWordSavedData> wordsSavedData, int32_t elapsedTime, int32_t revealedWordsNb,
                  int32_t bestScore);

    int32_t& GridId() { return _gridId; }
    int32_t GridId() const { return _gridId; }
    E_GridSavedState& State() { return _state; }
    E_GridSavedState State() const { return _state; }
    std::vector<GridCellSavedData>& CellsSavedData() { return _cellsSavedData; }
    const std::vector<GridCellSavedData>& CellsSavedData() const { return _cellsSavedData; }
    std::vector<GridWordSavedData>& WordsSavedData() { return _wordsSavedData; }
    const std::vector<GridWordSavedData>& WordsSavedData() const { return _wordsSavedData; }
    int32_t& ElapsedTime() { return _elapsedTime; }
    int32_t ElapsedTime() const { return _elapsedTime; }
    int32_t& RevealedWordsNb() { return _revealedWordsNb; }
    int32_t RevealedWordsNb() const { return _revealedWordsNb; }
    int32_t& BestScore() { return _bestScore; }
    int32_t BestScore() const { return _bestScore; }

    // First match, or nullptr. The pointers stay valid until the lists change.
    GridCellSavedData* GetCellSavedData(int32_t cellX, int32_t cellY);
    const GridCellSavedData* GetCellSavedData(int32_t cellX, int32_t cellY) const;
    GridWordSavedData* GetWordSavedData(int32_t wordId);
    const GridWordSavedData* GetWordSavedData(int32_t wordId) const;

    // Copy a state into its record; a missing record is logged as a warning and skipped.
    void ChangeCellState(const GridCellData& cellData);
    void ChangeWordState(const GridWordData& wordData);

    // Clears the progress for a new attempt; the best score survives.
    void Reset();
    // Takes over state, time, reveals, best score and word records; cell records stay.
    void FillFromSavedData(const GridSavedData& otherSavedData);

    bool operator==(const GridSavedData&) const = default;
};

}  // namespace echogrid
