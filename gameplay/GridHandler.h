#pragma once
// The gameplay controller of the grid in play: builds the table of cells, keeps the
// selected word and moves it (touch, next/previous, line/column), places letters for
// good, runs the timer, ends the grid and keeps its saved record up to date.
//
// The words are sorted in play order when a grid starts: horizontal words line by line,
// then vertical words column by column. Cells point at the words of the grid, so the
// grid's word list must not change while it is played.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "gameplay/GameplayPorts.h"
#include "gameplay/ScoreHandler.h"
#include "gameplay/WordCharacterData.h"
#include "model/GridData.h"
#include "model/GridSavedData.h"

namespace echogrid {

class Tweakables;
class UserSave;
class WordWritingHandler;

class GridHandler : public engine::Component {
public:
    GridHandler();
    ~GridHandler() override;

    // --- wiring -------------------------------------------------------------------
    // Assigned in the scene; when left empty, the one on the same scene object.
    void SetWordWritingHandler(::echogrid::WordWritingHandler* handler) { _wordWritingHandler = handler; }
    // The settings asset holding the user save and the selected grid; Tweakables::Instance()
    // unless set.
    void SetTweakables(Tweakables* tweakables) { _tweakables = tweakables; }
    Tweakables& TweakablesRef();
    UserSave& UserSaveRef();
    GameplayPorts& Ports() { return _ports; }
    void SetPorts(const GameplayPorts& ports) { _ports = ports; }

    // --- starting a grid ----------------------------------------------------------
    // Null plays the built-in sample grid (and makes it the selected grid). Timed steps
    // still pending for the previous grid are cancelled. A grid that
    // fails validation is refused: one error line with its id and every problem, and the
    // handler is left with no grid (nothing selected, nothing saved).
    void Init(std::shared_ptr<::echogrid::GridData> pGridData);

    // --- selection and navigation -------------------------------------------------
    std::vector<GridCellData*> GetCellsDataFromWord(const GridWordData* wordData);
    void SelectNextWord(bool openWordWritingPopup);
    void SelectPreviousWord(bool openWordWritingPopup);
    // The touched cell is found by its coordinates in this handler's table.
    void OnClickGridCell(const GridCellData& cellData);
    // Indices from 0.
    void SelectLine(int32_t lineIndex);
    void SelectColumn(int32_t columnIndex);
    void UnSelectCurrentWord(bool resetCurrentWordData);
    std::vector<GridWordData*> GetWordsFromLineIndex(int32_t lineIndex, E_WordState stateFilter);
    std::vector<GridWordData*> GetWordsFromColumnIndex(int32_t columnIndex, E_WordState stateFilter);
    void ChangeCellsHighlightState(const std::vector<GridCellData*>& cellsDatas, E_CellHighlightState highlightState,
                                   bool refreshUI);
    // The sixteen spoken descriptions of the game screen's voice commands.
    void RepeatScreenCommands();
    void DebugDisplayGrid() const;

    // --- progress, timer, end of grid ---------------------------------------------
    void LoadSave(GridSavedData& savedData);
    void SaveCurrentGrid();
    void FillCellsFromWord(GridWordData* wordData);
    void FillCellFromHint(GridCoordinates cellCoordinates, const std::string& character);
    bool CheckIfAllCellsFromWordLocked(const GridWordData* wordData);
    void SetGridFinished();
    // While held, a grid whose last word is found is saved but ended only at the last
    // release: a hint that hands a word over counts it as revealed after placing its letter,
    // and the score must see that count.
    void HoldGridEnd() { ++_gridEndHolds; }
    void ReleaseGridEnd();
    void PauseTime() { _isTimePaused = true; }
    // Writes the time played into a grid under way when it moved since the last save:
    // progress alone is saved as letters are placed, and leaving or closing the game
    // would lose the time since then.
    void SaveTimePlayed();
    void ResumeTime();
    void DebugSetAllWordsFoundButOne();
    void DebugTestScorePopup();

    // --- properties ---------------------------------------------------------------
    ::echogrid::GridData* GridData() const { return _gridData.get(); }
    const std::shared_ptr<::echogrid::GridData>& GridDataPtr() const { return _gridData; }
    ::echogrid::WordWritingHandler* WordWritingHandler();
    ::echogrid::ScoreHandler* ScoreHandler() const { return _scoreHandler.get(); }
    std::vector<std::vector<GridCellData>>& GridCellsDatas() { return _gridCells; }
    // Null when the position is outside the table.
    GridCellData* CellAt(int32_t x, int32_t y);
    const std::shared_ptr<GridSavedData>& CurrentSave() const { return _currentSave; }
    bool SelectSameWordOnClick() const { return _selectSameWordOnClick; }
    void SetSelectSameWordOnClick(bool value) { _selectSameWordOnClick = value; }
    GridWordData* CurrentWordData() const;
    // Index -1 for null or a word that is not in the grid's list.
    void SetCurrentWordData(const GridWordData* wordData);
    int32_t CurrentWordIndex() const { return _currentWordIndex; }
    GridCellData* CurrentWordFirstCellData();
    std::vector<GridWordData*> WordsToBeFound() const;
    bool HasWordToBeFound() const;

    float ElapsedTime() const { return _elapsedTime; }
    // Rounded down, as the record keeps and the screens show it.
    int32_t ElapsedWholeSeconds() const { return static_cast<int32_t>(std::floor(_elapsedTime)); }
    bool IsTimePaused() const { return _isTimePaused; }
    int32_t RevealedWordsNb() const { return _revealedWordsNb; }
    void SetRevealedWordsNb(int32_t value) { _revealedWordsNb = value; }
    // Whole seconds as "MM:SS".
    std::string ElapsedTimeFormatted() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ClearGrid();
    void BuildCells();
    void SelectWord(int32_t newIndex, bool openWordWritingPopup);
    // Saves while words remain, else ends the grid (which saves).
    void SaveOrFinish();
    int32_t GetNotFoundWordIndex(int32_t wordStartingIndex, E_WordSearchType type) const;
    void SelectFirstWordFromLineColumn(int32_t index, int mode);
    engine::Sequence corOpenScorePopup();
    void StopPendingSequences();
    int32_t IndexOfWord(const GridWordData* wordData) const;

    ::echogrid::WordWritingHandler* _wordWritingHandler = nullptr;
    std::unique_ptr<::echogrid::ScoreHandler> _scoreHandler;
    std::shared_ptr<::echogrid::GridData> _gridData;
    int32_t _currentWordIndex = -1;
    std::vector<std::vector<GridCellData>> _gridCells;  // [x][y]
    bool _selectSameWordOnClick = false;
    std::shared_ptr<GridSavedData> _currentSave;
    float _elapsedTime = 0.0f;
    bool _isTimePaused = true;
    int32_t _revealedWordsNb = 0;

    int _gridEndHolds = 0;
    engine::SequenceHandle _scorePopupCor;
    Tweakables* _tweakables = nullptr;
    GameplayPorts _ports;
};

}  // namespace echogrid
