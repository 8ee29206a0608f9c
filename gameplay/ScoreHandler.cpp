/*
 * Awards one to three stars by comparing the grid handler's timer and reveal count with the grid's
 * limits, and keeps the best result in the current save.
 */
#include "gameplay/ScoreHandler.h"

#include "gameplay/GridHandler.h"

namespace echogrid {

int32_t ScoreHandler::CalculateScore() {
    _isPopupDisplayed = true;
    const int32_t score = 1 + (ElapsedTimeStarEarned() ? 1 : 0) + (RevealedWordStarEarned() ? 1 : 0);
    // A stored best of 2 is raised by a 3 but kept on a 1.
    if (const auto& save = _gridHandler->CurrentSave(); save && score > save->_bestScore) save->_bestScore = score;
    return score;
}

bool ScoreHandler::ElapsedTimeStarEarned() const {
    const GridData* grid = _gridHandler->GridData();
    return grid != nullptr && _gridHandler->ElapsedTime() < static_cast<float>(grid->_maxTimer);
}

bool ScoreHandler::RevealedWordStarEarned() const {
    const GridData* grid = _gridHandler->GridData();
    return grid != nullptr && _gridHandler->RevealedWordsNb() < grid->_maxRevealedWords;
}

}  // namespace echogrid
