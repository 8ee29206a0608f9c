/*
 * Drives one crossword grid from start to finish: it checks the grid, lays out its cells, follows
 * the selected word, locks letters and keeps the saved record in step. Init has to come first,
 * since it builds the cell table and ties it to the grid's words and to a record. Letters then
 * arrive through FillCellsFromWord or FillCellFromHint, which update cells, words and record
 * before SaveOrFinish either saves or ends the grid. The selection is kept as an index into the
 * sorted word list, while cells hold raw pointers into that same list. Screen, speech and sounds
 * are reached through ports that may be null, so the state changes with or without them.
 */
#include "gameplay/GridHandler.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "engine/Log.h"
#include "engine/Time.h"
#include "gameplay/SampleGrid.h"
#include "gameplay/TextTools.h"
#include "gameplay/WordWritingHandler.h"
#include "localization/Localization.h"
#include "model/GridFormat.h"
#include "model/GridValidator.h"
#include "save/Tools.h"
#include "save/Tweakables.h"

namespace echogrid {

namespace {
constexpr double kScorePopupDelaySeconds = 2.5;
// The localization keys are numbered from 1 to this count, so adding or removing a description
// means changing both.
constexpr int kGameCommandsDescriptionCount = 16;
// Any other mode value is taken as a column search.
constexpr int kLineMode = 0;
// The largest whole number of seconds a float timer still counts exactly (194 days).
constexpr int32_t kLongestElapsedSeconds = 16777215;
}  // namespace

GridHandler::GridHandler() = default;
GridHandler::~GridHandler() = default;

// A handler assigned before Awake is kept; the component lookup only fills an empty slot.
void GridHandler::Awake() {
    if (_wordWritingHandler == nullptr) _wordWritingHandler = GetComponent<::echogrid::WordWritingHandler>();
}

::echogrid::WordWritingHandler* GridHandler::WordWritingHandler() {
    // Components added after this one are not there yet in Awake.
    if (_wordWritingHandler == nullptr) _wordWritingHandler = GetComponent<::echogrid::WordWritingHandler>();
    return _wordWritingHandler;
}

Tweakables& GridHandler::TweakablesRef() {
    if (_tweakables == nullptr) _tweakables = &Tweakables::Instance();
    return *_tweakables;
}

UserSave& GridHandler::UserSaveRef() { return TweakablesRef().save; }

// --- starting a grid ----------------------------------------------------------------

void GridHandler::ClearGrid() {
    // The cells point into the grid's word list, so the grid and the table are dropped together,
    // and the index goes back to -1 because it has no list to refer to.
    _gridData.reset();
    _gridCells.clear();
    _currentSave.reset();
    _currentWordIndex = -1;
}

// Must run before the grid is replaced: both sequences act on whatever grid is current when they
// wake up, not on the one they were started for.
void GridHandler::StopPendingSequences() {
    // A score popup or a next-word step of the previous grid must not act on this one.
    if (_scorePopupCor) StopSequence(_scorePopupCor);
    _scorePopupCor = {};
    if (::echogrid::WordWritingHandler* writing = WordWritingHandler()) writing->CancelPendingSequences();
}

// The pause flag is left as it was. A new handler starts paused, so its time does not move until
// ResumeTime is called.
void GridHandler::Init(std::shared_ptr<::echogrid::GridData> pGridData) {
    StopPendingSequences();
    _gridData = std::move(pGridData);
    if (!_scoreHandler) _scoreHandler = std::make_unique<::echogrid::ScoreHandler>(*this);
    _scoreHandler->Reset();

    const bool sample = !_gridData;
    if (sample) _gridData = CreateSampleGrid();

    _elapsedTime = 0.0f;
    _currentWordIndex = -1;
    _revealedWordsNb = 0;
    // Holds taken on the previous grid are forgotten here. A release that arrives late then finds
    // a count of 0 and does nothing.
    _gridEndHolds = 0;
    _selectSameWordOnClick = false;

    if (!_gridData) {
        ClearGrid();
        return;
    }
    // Play indexes cells and letters from the content: only a consistent grid is kept.
    const std::vector<std::string> problems = ValidateGrid(*_gridData);
    // The refusal comes before any cell is built or any record is looked up, so a bad grid leaves
    // no trace in the save.
    if (!problems.empty()) {
        engine::Log::Error("Grid " + std::to_string(_gridData->_id) + " refused, it cannot be played: " +
                           JoinProblems(problems));
        ClearGrid();
        return;
    }

    // The sample becomes the selected grid only once it has passed validation like any other.
    if (sample) TweakablesRef().data.SelectedGridDataSO.SetCurrentGridData(_gridData);
    _gridData->ResetDynamicDatas();
    // Sorting has to come before BuildCells. Cells keep the addresses of list elements, and
    // sorting afterwards would move other words to those addresses.
    _gridData->SortWordsFromLineToColumn();
    BuildCells();

    UserSave& save = UserSaveRef();
    if (std::shared_ptr<GridSavedData> existing = save.GetGridSavedData(_gridData->_id)) {
        _currentSave = std::move(existing);
        // Loading needs the finished cell table, because saved letters are put back by
        // coordinates.
        LoadSave(*_currentSave);
    } else {
        auto created = std::make_shared<GridSavedData>(_gridData->CreateEmptySave());
        created->_state = E_GridSavedState::OnGoing;
        _currentSave = created;
        save.AddGridSavedData(created);
    }
}

// Builds one inner vector per x, each with one cell per y: a width of 3 and a height of 2 give 3
// vectors of 2 cells. Their size does not change afterwards, so pointers to cells hold until the
// next Init.
void GridHandler::BuildCells() {
    const int32_t width = _gridData->_width;
    const int32_t height = _gridData->_height;
    _gridCells.assign(static_cast<std::size_t>(width), {});
    for (int32_t x = 0; x < width; ++x) {
        auto& column = _gridCells[static_cast<std::size_t>(x)];
        column.reserve(static_cast<std::size_t>(height));
        for (int32_t y = 0; y < height; ++y) column.emplace_back(GridCoordinates{x, y}, E_CellType::Character);
    }
    // Each cell learns the word that crosses it in each direction. Clicks and crossing checks rely
    // on these links instead of searching the word list.
    for (GridWordData& word : _gridData->_wordsDatas) {
        for (GridCellData* cell : GetCellsDataFromWord(&word)) {
            if (word._direction == E_WordDirection::Horizontal) {
                cell->horizontalWordDataRef = &word;
            } else {
                cell->verticalWordDataRef = &word;
            }
        }
    }
    // Done last because the whole cell is replaced, including any word link set by the loop above.
    for (const GridCoordinates& spot : _gridData->_blackSpotsDatas) {
        if (GridCellData* cell = CellAt(spot.x, spot.y)) *cell = GridCellData(spot, E_CellType::BlackSquare);
    }
}

GridCellData* GridHandler::CellAt(int32_t x, int32_t y) {
    // Negative values are rejected before the casts, which would turn them into huge unsigned
    // numbers.
    if (x < 0 || y < 0 || static_cast<std::size_t>(x) >= _gridCells.size()) return nullptr;
    auto& column = _gridCells[static_cast<std::size_t>(x)];
    if (static_cast<std::size_t>(y) >= column.size()) return nullptr;
    return &column[static_cast<std::size_t>(y)];
}

// Returns the cells in letter order. A horizontal word keeps x and advances y: starting at (2,0)
// with 3 letters it covers (2,0), (2,1), (2,2). A vertical word keeps y and advances x. Null gives
// an empty list.
std::vector<GridCellData*> GridHandler::GetCellsDataFromWord(const GridWordData* wordData) {
    std::vector<GridCellData*> cells;
    if (wordData == nullptr) return cells;
    const int32_t length = wordData->Length();
    cells.reserve(static_cast<std::size_t>(length));
    const GridCoordinates start = wordData->_startingCoordinates;
    const bool horizontal = wordData->_direction == E_WordDirection::Horizontal;
    for (int32_t i = 0; i < length; ++i) {
        // Validated grids stay inside the table; the check keeps any other word harmless.
        GridCellData* cell = horizontal ? CellAt(start.x, start.y + i) : CellAt(start.x + i, start.y);
        if (cell != nullptr) cells.push_back(cell);
    }
    return cells;
}

// --- the selected word --------------------------------------------------------------

GridWordData* GridHandler::CurrentWordData() const {
    // An index that no longer fits the list counts as no selection, so callers need to test only
    // for null.
    if (!_gridData || _currentWordIndex < 0 ||
        static_cast<std::size_t>(_currentWordIndex) >= _gridData->_wordsDatas.size()) {
        return nullptr;
    }
    return &_gridData->_wordsDatas[static_cast<std::size_t>(_currentWordIndex)];
}

int32_t GridHandler::IndexOfWord(const GridWordData* wordData) const {
    if (!_gridData || wordData == nullptr) return -1;
    const auto& words = _gridData->_wordsDatas;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Words are matched by address, not by content: a copy of a word gives -1 even if all its
        // fields are equal.
        if (&words[i] == wordData) return static_cast<int32_t>(i);
    }
    return -1;
}

// Moves the index only. Highlights and the word-writing handler stay as they are, unlike with
// SelectWord.
void GridHandler::SetCurrentWordData(const GridWordData* wordData) { _currentWordIndex = IndexOfWord(wordData); }

GridCellData* GridHandler::CurrentWordFirstCellData() {
    std::vector<GridCellData*> cells = GetCellsDataFromWord(CurrentWordData());
    return cells.empty() ? nullptr : cells.front();
}

std::vector<GridWordData*> GridHandler::WordsToBeFound() const {
    std::vector<GridWordData*> words;
    if (!_gridData) return words;
    for (GridWordData& word : _gridData->_wordsDatas) {
        if (word._state == E_WordState::NotFound) words.push_back(&word);
    }
    return words;
}

// Also false when there is no grid, so callers that take false as "all found" must check for a
// grid first.
bool GridHandler::HasWordToBeFound() const {
    if (!_gridData) return false;
    for (const GridWordData& word : _gridData->_wordsDatas) {
        if (word._state == E_WordState::NotFound) return true;
    }
    return false;
}

// --- selection and navigation -------------------------------------------------------

void GridHandler::ChangeCellsHighlightState(const std::vector<GridCellData*>& cellsDatas,
                                            E_CellHighlightState highlightState, bool refreshUI) {
    // The cells change even when nothing is redrawn; refreshUI decides only whether the screen is
    // told.
    for (GridCellData* cell : cellsDatas) cell->highlightState = highlightState;
    if (refreshUI && _ports.gameScreen != nullptr) {
        _ports.gameScreen->RefreshUIGridCells(std::vector<const GridCellData*>(cellsDatas.begin(), cellsDatas.end()));
    }
}

// The old word is cleared before the index moves, because the index is what identifies it.
// Clearing before highlighting also matters when the two words cross: the shared cell ends up
// highlighted. An index of -1 leaves nothing selected.
void GridHandler::SelectWord(int32_t newIndex, bool openWordWritingPopup) {
    if (GridWordData* previous = CurrentWordData()) {
        ChangeCellsHighlightState(GetCellsDataFromWord(previous), E_CellHighlightState::Default, true);
    }
    _currentWordIndex = newIndex;
    ChangeCellsHighlightState(GetCellsDataFromWord(CurrentWordData()), E_CellHighlightState::Highlighted, true);
    // Init is given no word, so the index must already point at the new one, and the popup opens
    // only after the handler has been set up for it.
    if (::echogrid::WordWritingHandler* writing = WordWritingHandler()) writing->Init();
    if (openWordWritingPopup && _ports.gameScreen != nullptr) _ports.gameScreen->OpenWordWritingPopup(false, true);
}

// The starting word itself is tested first. With 4 words of which only number 1 is open, a forward
// search from 2 visits 2, 3, 0 and 1. Going backwards from 0 wraps to 3. The result is -1 when no
// word is open.
int32_t GridHandler::GetNotFoundWordIndex(int32_t wordStartingIndex, E_WordSearchType type) const {
    const auto& words = _gridData->_wordsDatas;
    const int32_t count = static_cast<int32_t>(words.size());
    int32_t index = wordStartingIndex;
    // One full turn at most: callers check that an open word exists.
    for (int32_t steps = 0; steps <= count; ++steps) {
        if (index >= 0 && index < count && words[static_cast<std::size_t>(index)]._state == E_WordState::NotFound) {
            return index;
        }
        index += type == E_WordSearchType::NextWord ? 1 : -1;
        if (index >= count) index = 0;
        if (index < 0) index = count - 1;
    }
    return -1;
}

void GridHandler::SelectNextWord(bool openWordWritingPopup) {
    if (!_gridData) {
        engine::Log::Warning("Next word: no grid in play");
        return;
    }
    if (!HasWordToBeFound()) {
        engine::Log::Info("Next word, ALL WORDS FOUND !! _currentSave._State: " +
                          (_currentSave ? ToString(_currentSave->_state) : std::string("None")));
        // Asking for the next word on a completed grid ends it. Repeated calls are harmless, since
        // SetGridFinished returns at once when the record is already finished.
        SetGridFinished();
        return;
    }
    const int32_t count = static_cast<int32_t>(_gridData->_wordsDatas.size());
    // The search begins after the current word, so that word is tried last and is selected again
    // when it is the only one open. With 5 words, index 4 gives 5, which wraps to 0; no selection
    // also starts at 0.
    int32_t start = _currentWordIndex < 0 ? 0 : _currentWordIndex + 1;
    if (start >= count) start = 0;
    SelectWord(GetNotFoundWordIndex(start, E_WordSearchType::NextWord), openWordWritingPopup);
    _selectSameWordOnClick = false;
}

void GridHandler::SelectPreviousWord(bool openWordWritingPopup) {
    if (!_gridData) {
        engine::Log::Warning("Previous word: no grid in play");
        return;
    }
    if (!HasWordToBeFound()) {
        engine::Log::Info("Previous word, ALL WORDS FOUND !!");
        SetGridFinished();
        return;
    }
    const int32_t count = static_cast<int32_t>(_gridData->_wordsDatas.size());
    // Covers both no selection (-1) and the first word (0): either way the search starts from the
    // last word and goes down.
    const int32_t start = _currentWordIndex <= 0 ? count - 1 : _currentWordIndex - 1;
    SelectWord(GetNotFoundWordIndex(start, E_WordSearchType::PreviousWord), openWordWritingPopup);
    _selectSameWordOnClick = false;
}

// A click on a cell outside the selected word prefers its horizontal word, then the vertical one.
// A click on the selected word switches to the crossing word, so repeated clicks on a crossing
// alternate while both are open. When no open word qualifies, the selection stays unchanged.
void GridHandler::OnClickGridCell(const GridCellData& cellData) {
    GridCellData* cell = CellAt(cellData.coordinates.x, cellData.coordinates.y);
    if (cell == nullptr) {
        _selectSameWordOnClick = false;
        return;
    }
    const auto open = [](const GridWordData* word) { return word != nullptr && word->_state == E_WordState::NotFound; };
    GridWordData* h = cell->horizontalWordDataRef;
    GridWordData* v = cell->verticalWordDataRef;
    GridWordData* selected = CurrentWordData();
    GridWordData* target = nullptr;
    if (selected != nullptr && (h == selected || v == selected)) {
        // With the flag set, the click reopens the selected word instead of switching to the
        // crossing one. The flag serves a single click and is cleared on each way out.
        if (_selectSameWordOnClick && selected->_state == E_WordState::NotFound) {
            target = selected;
        } else if (h == selected) {
            target = open(v) ? v : nullptr;
        } else {
            target = open(h) ? h : nullptr;
        }
    } else {
        target = open(h) ? h : (open(v) ? v : nullptr);
    }
    if (target != nullptr) SelectWord(IndexOfWord(target), true);
    _selectSameWordOnClick = false;
}

void GridHandler::SelectLine(int32_t lineIndex) { SelectFirstWordFromLineColumn(lineIndex, kLineMode); }
void GridHandler::SelectColumn(int32_t columnIndex) { SelectFirstWordFromLineColumn(columnIndex, 1); }

void GridHandler::SelectFirstWordFromLineColumn(int32_t index, int mode) {
    if (!_gridData) return;
    const std::vector<GridWordData*> words =
        mode == kLineMode ? GetWordsFromLineIndex(index, E_WordState::None) : GetWordsFromColumnIndex(index, E_WordState::None);
    // The first open word in the order the grid returns them wins; found words are passed over.
    for (GridWordData* word : words) {
        if (word->_state == E_WordState::NotFound) {
            SelectWord(IndexOfWord(word), true);
            return;
        }
    }
    // Reached both when the line or column has no words and when all of them are found. The
    // current selection is kept.
    if (_ports.speaker != nullptr) {
        _ports.speaker->ResetSentence();
        _ports.speaker->AddSentence(
            Localization::GetText(mode == kLineMode ? "VOC_LINE_NO_WORD_FOUND" : "VOC_COLUMN_NO_WORD_FOUND"));
    }
}

void GridHandler::UnSelectCurrentWord(bool resetCurrentWordData) {
    if (GridWordData* word = CurrentWordData()) {
        ChangeCellsHighlightState(GetCellsDataFromWord(word), E_CellHighlightState::Default, true);
    }
    // When the index is kept, only the highlight goes, and next or previous still continue from
    // that word.
    if (resetCurrentWordData) _currentWordIndex = -1;
}

std::vector<GridWordData*> GridHandler::GetWordsFromLineIndex(int32_t lineIndex, E_WordState stateFilter) {
    if (!_gridData) return {};
    return _gridData->GetWordsFromLineIndex(lineIndex, stateFilter);
}

std::vector<GridWordData*> GridHandler::GetWordsFromColumnIndex(int32_t columnIndex, E_WordState stateFilter) {
    if (!_gridData) return {};
    return _gridData->GetWordsFromColumnIndex(columnIndex, stateFilter);
}

void GridHandler::RepeatScreenCommands() {
    if (_ports.speaker == nullptr) return;
    // The queue is cut once, before the loop, so that the descriptions are then spoken in order.
    _ports.speaker->ResetSentence();
    for (int n = 1; n <= kGameCommandsDescriptionCount; ++n) {
        std::string text = Localization::GetText("VOC_GAME_GRID_COMMANDS_DESC_" + std::to_string(n));
        if (n == 3) {
            const int32_t lines = _gridData ? _gridData->_height : 0;
            const int32_t columns = _gridData ? _gridData->_width : 0;
            text = gameplay_text::ReplaceAll(std::move(text), "[line_nb]", std::to_string(lines));
            text = gameplay_text::ReplaceAll(std::move(text), "[column_nb]", std::to_string(columns));
        }
        _ports.speaker->AddSentence(text);
    }
}

void GridHandler::DebugDisplayGrid() const {
    // Each x becomes one log line with y running across it, so horizontal words read from left to
    // right. A cell that is not locked prints as a blank, whatever letter it holds.
    for (const auto& column : _gridCells) {
        std::string line;
        for (const GridCellData& cell : column) {
            if (cell.type == E_CellType::BlackSquare) {
                line += " \xE2\x96\xA0 ";
            } else if (cell.state == E_CellState::Locked) {
                line += " " + cell.character + " ";
            } else {
                line += " _ ";
            }
        }
        engine::Log::Info(line);
    }
}

// --- progress, timer, end of grid ---------------------------------------------------

void GridHandler::Update() {
    if (!_isTimePaused) _elapsedTime += engine::Time::deltaTime();
}

void GridHandler::ResumeTime() {
    _isTimePaused = false;
    // While the score popup is displayed the timer stays paused, even if another caller asks to
    // resume.
    if (_scoreHandler && _scoreHandler->IsPopupDisplayed()) _isTimePaused = true;
}

std::string GridHandler::ElapsedTimeFormatted() const {
    return Tools::FormatTimeToStr(ElapsedWholeSeconds());
}

// Brings the record and the play state together. A record never played is only marked as under
// way, one under way is restored, and a finished one is emptied so that the grid starts over.
void GridHandler::LoadSave(GridSavedData& savedData) {
    switch (savedData._state) {
        case E_GridSavedState::NeverPlayed:
            savedData._state = E_GridSavedState::OnGoing;
            SaveCurrentGrid();
            break;
        case E_GridSavedState::OnGoing: {
            // The record comes from a file: its counters are kept to what play can reach, so
            // that the timer stays exact in a float and a reveal cannot overflow the count.
            const int32_t wordCount = _gridData ? static_cast<int32_t>(_gridData->_wordsDatas.size()) : 0;
            // For a grid of 12 words, a record with -5 seconds and 40 revealed words is taken as 0
            // seconds and 12 words.
            const int32_t elapsed = std::clamp(savedData._elapsedTime, 0, kLongestElapsedSeconds);
            const int32_t revealed = std::clamp(savedData._revealedWordsNb, 0, wordCount);
            if (elapsed != savedData._elapsedTime || revealed != savedData._revealedWordsNb)
                engine::Log::Warning("Error with save, grid " + std::to_string(savedData._gridId) + " had " +
                                     std::to_string(savedData._elapsedTime) + " s and " +
                                     std::to_string(savedData._revealedWordsNb) + " words revealed; taken as " +
                                     std::to_string(elapsed) + " s and " + std::to_string(revealed));
            // Into the record too: the resume screen reads and speaks it.
            savedData._elapsedTime = elapsed;
            savedData._revealedWordsNb = revealed;
            _elapsedTime = static_cast<float>(elapsed);
            _revealedWordsNb = revealed;
            if (_gridData) {
                for (GridWordData& word : _gridData->_wordsDatas) {
                    if (const GridWordSavedData* saved = savedData.GetWordSavedData(word._id)) word.LoadSavedState(*saved);
                }
            }
            // Lookups and updates take the first record of a cell; a later duplicate would
            // otherwise bring back a state that play no longer writes.
            std::set<std::pair<int32_t, int32_t>> seen;
            for (const GridCellSavedData& saved : savedData._cellsSavedData) {
                GridCellData* cell = CellAt(saved._coordX, saved._coordY);
                if (cell == nullptr) {
                    engine::Log::Warning("Error with save, saved cell outside the grid at " +
                                         std::to_string(saved._coordX) + ":" + std::to_string(saved._coordY));
                    continue;
                }
                // Insert reports false when the coordinates are already in the set, so only the
                // first record of a cell is applied.
                if (!seen.insert({saved._coordX, saved._coordY}).second) {
                    engine::Log::Warning("Error with save, duplicated saved cell at " + std::to_string(saved._coordX) +
                                         ":" + std::to_string(saved._coordY) + " skipped");
                    continue;
                }
                cell->LoadSavedState(saved);
            }
            break;
        }
        case E_GridSavedState::Finished:
            savedData.Reset();
            savedData._state = E_GridSavedState::OnGoing;
            SaveCurrentGrid();
            break;
        default:
            break;
    }
}

void GridHandler::SaveTimePlayed() {
    if (!_currentSave || _currentSave->_state != E_GridSavedState::OnGoing) return;
    // Whole seconds are compared, so 61.8 seconds played against a record of 61 writes nothing.
    if (ElapsedWholeSeconds() == _currentSave->_elapsedTime) return;
    SaveCurrentGrid();
}

// The game closed (window, end of input, a signal): the services are still there.
void GridHandler::OnDestroy() { SaveTimePlayed(); }

void GridHandler::SaveCurrentGrid() {
    if (!_currentSave) return;
    // The record is only as fresh as the last copy, so the live counters go into it just before
    // the write.
    _currentSave->_elapsedTime = ElapsedWholeSeconds();
    _currentSave->_revealedWordsNb = _revealedWordsNb;
    UserSaveRef().Save();
}

void GridHandler::FillCellsFromWord(GridWordData* wordData) {
    if (wordData == nullptr) return;
    // The caller must have marked the word as found already; otherwise no letter is placed and
    // only the screen is redrawn.
    if (wordData->_state == E_WordState::Found && _currentSave) {
        const bool horizontal = wordData->_direction == E_WordDirection::Horizontal;
        std::vector<GridCellData*> cells = GetCellsDataFromWord(wordData);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            GridCellData* cell = cells[i];
            cell->state = E_CellState::Locked;
            // The letter comes from the word's own data. Position i matches the cell because a
            // validated word has all its cells inside the table.
            cell->character = wordData->GetCharacterAt(static_cast<int32_t>(i));
            _currentSave->ChangeCellState(*cell);
            GridWordData* crossing = horizontal ? cell->verticalWordDataRef : cell->horizontalWordDataRef;
            // Tested after the cell is locked, as this letter may complete the crossing word: if 3
            // of its 4 cells were locked, this is the fourth and the word becomes found without
            // being typed.
            if (crossing != nullptr && CheckIfAllCellsFromWordLocked(crossing)) {
                crossing->_state = E_WordState::Found;
                _currentSave->ChangeWordState(*crossing);
            }
        }
        _currentSave->ChangeWordState(*wordData);
        // Called once, after all the states are in place, so that a grid completed by a crossing
        // word is noticed too.
        SaveOrFinish();
    }
    if (_ports.gameScreen != nullptr && _gridData) _ports.gameScreen->RefreshUIGrid(*_gridData);
}

void GridHandler::FillCellFromHint(GridCoordinates cellCoordinates, const std::string& character) {
    GridCellData* cell = CellAt(cellCoordinates.x, cellCoordinates.y);
    if (cell == nullptr || !_currentSave) {
        engine::Log::Warning("Hint letter outside the grid at " + std::to_string(cellCoordinates.x) + ":" +
                             std::to_string(cellCoordinates.y) + " ignored");
        return;
    }
    // Locked before the loop below, which counts this cell among the locked ones when it looks for
    // words the hint has completed.
    cell->state = E_CellState::Locked;
    cell->character = ConvertWordToGridFormat(character);
    for (GridWordData* word : {cell->horizontalWordDataRef, cell->verticalWordDataRef}) {
        if (word != nullptr && word->_state == E_WordState::NotFound && CheckIfAllCellsFromWordLocked(word)) {
            word->_state = E_WordState::Found;
            _currentSave->ChangeWordState(*word);
        }
    }
    // Cell and word changes must both reach the record before SaveOrFinish writes it.
    _currentSave->ChangeCellState(*cell);
    SaveOrFinish();
    if (_ports.gameScreen != nullptr) _ports.gameScreen->RefreshUIGridCell(*cell);
}

void GridHandler::SaveOrFinish() {
    if (HasWordToBeFound() || _gridEndHolds > 0) {
        SaveCurrentGrid();
    } else {
        SetGridFinished();
    }
}

// True for null or a word without cells, as nothing there is unlocked; callers rule out null
// beforehand.
bool GridHandler::CheckIfAllCellsFromWordLocked(const GridWordData* wordData) {
    for (const GridCellData* cell : GetCellsDataFromWord(wordData)) {
        if (cell->state != E_CellState::Locked) return false;
    }
    return true;
}

void GridHandler::ReleaseGridEnd() {
    // Only the release that brings the count to 0 can end the grid. With two holds, the first
    // release goes from 2 to 1 and does nothing more; the second goes from 1 to 0 and checks the
    // words.
    if (_gridEndHolds > 0 && --_gridEndHolds == 0 && _gridData && !HasWordToBeFound()) SetGridFinished();
}

void GridHandler::SetGridFinished() {
    if (!_currentSave || !_gridData) return;
    // Makes the ending happen once per record, so the win sound, score and popup are not repeated,
    // and refuses a grid that still has open words.
    if (_currentSave->_state == E_GridSavedState::Finished || HasWordToBeFound()) return;
    _currentSave->_state = E_GridSavedState::Finished;
    if (!_scoreHandler) _scoreHandler = std::make_unique<::echogrid::ScoreHandler>(*this);
    _scoreHandler->CalculateScore();
    PauseTime();
    if (_ports.sounds != nullptr) _ports.sounds->PlaySound(ISoundEffects::kWin);
    // The handle is kept so that starting another grid during the wait can cancel the popup.
    _scorePopupCor = StartSequence(corOpenScorePopup());
    // Saves at once instead of after the popup wait, so the finished state is kept even if the
    // game closes in between.
    SaveCurrentGrid();
}

engine::Sequence GridHandler::corOpenScorePopup() {
    co_await engine::WaitForSeconds(kScorePopupDelaySeconds);
    // The wait is over, so there is nothing left to cancel. The screen is read only now, because
    // another one may have been installed in the meantime.
    _scorePopupCor = {};
    if (_ports.gameScreen == nullptr) co_return;
    _ports.gameScreen->OpenScorePopup();
    if (IScorePopup* popup = _ports.gameScreen->ScorePopup()) popup->PresentVocalScore();
}

void GridHandler::DebugSetAllWordsFoundButOne() {
    if (!_gridData || _gridData->_wordsDatas.empty()) return;
    // The last word in play order stays open. Cells and record are not touched, only the word
    // states.
    for (std::size_t i = 0; i + 1 < _gridData->_wordsDatas.size(); ++i) {
        _gridData->_wordsDatas[i]._state = E_WordState::Found;
    }
}

void GridHandler::DebugTestScorePopup() {
    if (!_gridData) return;
    for (GridWordData& word : _gridData->_wordsDatas) word._state = E_WordState::Found;
    // With no open word left, this takes the branch that ends the grid, and so reaches the score
    // popup by the normal route.
    SelectNextWord(true);
}

}  // namespace echogrid
