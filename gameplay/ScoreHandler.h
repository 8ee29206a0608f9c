#pragma once
// The score of a finished grid: one star for finishing, one for the time, one for
// revealing fewer words than the grid allows. Owned by the grid handler.
#include <cstdint>

namespace echogrid {

class GridHandler;

class ScoreHandler {
public:
    explicit ScoreHandler(GridHandler& gridHandler) : _gridHandler(&gridHandler) {}

    // Called at every start of a grid.
    void Reset() { _isPopupDisplayed = false; }
    // Sets IsPopupDisplayed, returns the stars (1 to 3) and raises the record's best score.
    int32_t CalculateScore();

    bool IsPopupDisplayed() const { return _isPopupDisplayed; }
    // Elapsed time strictly below the grid's time limit.
    bool ElapsedTimeStarEarned() const;
    // Revealed words strictly below the grid's reveal count.
    bool RevealedWordStarEarned() const;

private:
    GridHandler* _gridHandler;
    bool _isPopupDisplayed = false;
};

}  // namespace echogrid
