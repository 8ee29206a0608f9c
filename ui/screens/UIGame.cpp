/*
 * Puts the crossword being played on display and turns touches and speech into calls on the grid
 * handler and the word-writing handler, which hold the state of the game. Init() registers the
 * screen in the grid handler's ports, builds one cell object per grid cell, then brings the
 * buttons and both popups in line with the navigation mode and the selected word; OnDisable()
 * withdraws the registration. Resizing works on cells that already exist, so it comes after they
 * are made. Speech goes through three action tables, score popup, word popup, then game, and what
 * none of them takes is tried as an answer to the selected word.
 */
#include "ui/screens/UIGame.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GridHandler.h"
#include "gameplay/TextTools.h"
#include "gameplay/WordWritingHandler.h"
#include "localization/Localization.h"
#include "model/GridData.h"
#include "save/UserSave.h"
#include "platform/Services.h"
#include "ui/screens/GameServices.h"
#include "ui/screens/LayoutBuilder.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/UIGameScorePopup.h"
#include "ui/screens/UIGameWordWritingPopup.h"
#include "ui/screens/UIHandler.h"
#include "ui/screens/UISkinSO.h"
#include "ui/toolkit/Button.h"
#include "voice/RecognitionVocabulary.h"
#include "voice/SpeakerHandler.h"
#include "voice/VoiceCommandsHandler.h"

namespace echogrid {

using engine::Log;
using engine::ui::Vector2;

namespace {
// The screen that last ran InstallAsGameScreen(), or null. Not owned: OnDisable() clears it, and
// only when it still points to the screen being disabled.
UIGame* instance = nullptr;
}

// ---------------------------------------------------------------- cells

void UIGameGridCell::Awake() { Subscribe(); }

// Cells are made at run time: the button may be assigned after this component woke up.
void UIGameGridCell::Subscribe() {
    // Both Awake() and Init() come through here, so the flag keeps one tap from acting twice. With
    // no button yet the flag stays false and a later call can still subscribe.
    if (button == nullptr || subscribed_) return;
    button->OnClick().Add([this] { OnClickCell(); });
    subscribed_ = true;
}

void UIGameGridCell::Init(const GridCellData* pCellData) {
    Subscribe();
    // The pointer is kept, not a copy: the grid's cell data must outlive this cell object, since a
    // tap reads it again.
    cellData = pCellData;
    // Letter cells take touches except in navigation mode Total, where the player moves by voice.
    // Null data gives a cell that cannot be touched.
    const bool touchable = pCellData != nullptr && pCellData->type == E_CellType::Character &&
                           screens::NavigationMode() != ESpeechMode::Total;
    SetInteractable(touchable);
    RefreshTextsFont();
}

// Draws the cell from its data in the current skin. With `refreshHighlight` false, a letter cell
// is drawn unselected whatever its data says.
void UIGameGridCell::Refresh(const GridCellData& pCellData, bool refreshHighlight) {
    const auto& skin = UISkinSO::Current();
    if (cellOutlineImg) cellOutlineImg->SetSprite(skin.gridCellOutlineSpr);
    if (cellImg) cellImg->SetSprite(skin.gridCellSpr);
    // Black squares leave here, before the highlight step, which would repaint them in a letter
    // cell's colour.
    if (pCellData.type == E_CellType::BlackSquare) {
        if (characterLbl) characterLbl->SetText("");
        if (cellImg) cellImg->SetColor(skin.gridCellBlackSquareColor);
        return;
    }
    if (characterLbl) {
        characterLbl->SetText(pCellData.character);
        characterLbl->SetColor(skin.gridCellLetterColor);
    }
    if (cellImg) cellImg->SetColor(skin.gridCellDefaultColor);
    if (refreshHighlight)
        RefreshHighlight(pCellData);
    else
        SetHighlighted(false);
}

void UIGameGridCell::RefreshHighlight(const GridCellData& pCellData) {
    SetHighlighted(pCellData.highlightState == E_CellHighlightState::Highlighted);
}

// Paints the background in both cases, so it is meant for letter cells; it does not look at the
// cell's type itself.
void UIGameGridCell::SetHighlighted(bool isHighlighted) {
    const auto& skin = UISkinSO::Current();
    if (cellImg) cellImg->SetColor(isHighlighted ? skin.gridCellSelectedColor : skin.gridCellDefaultColor);
}

void UIGameGridCell::SetInteractable(bool isInteractable) {
    if (button == nullptr) return;
    // The cell keeps its own colours: only the touch switch changes.
    button->mode = toolkit::EMode::None;
    button->ChangeModes(toolkit::EMode::None);
    button->SetInteractable(isInteractable);
}

void UIGameGridCell::RefreshTextsFont() { screens::ApplyCurrentFont(characterLbl); }

// The size is rounded down to a whole number, then held between 1 and kLetterSize: a cell of 42
// gives 25.2, so 25, if kLetterSize allows it, and a cell of 0 gives 1.
void UIGameGridCell::FitLetter(float cellSize) {
    if (characterLbl == nullptr) return;
    // Bold capitals at 0.6 of the cell keep clear of its outline with either font.
    characterLbl->SetFontSize(std::clamp(std::floor(cellSize * 0.6f), 1.0f, kLetterSize));
}

void UIGameGridCell::FitLetters(const std::vector<std::vector<UIGameGridCell*>>& cells, float cellSize) {
    for (const auto& column : cells)
        for (UIGameGridCell* cell : column)
            if (cell) cell->FitLetter(cellSize);
}

void UIGameGridCell::OnClickCell() {
    // Checked again here although such cells are made untouchable in Init(): the handler is given
    // a reference, so there must be data behind it.
    if (cellData == nullptr || cellData->type == E_CellType::BlackSquare) return;
    if (auto* grid = screens::Grid()) grid->OnClickGridCell(*cellData);
}

// ---------------------------------------------------------------- screen

UIGame* UIGame::Instance() { return instance; }

void UIGame::Awake() {
    if (_previousBtn) _previousBtn->OnClick().Add([this] { OnClickPreviousWord(); });
    if (_nextBtn) _nextBtn->OnClick().Add([this] { OnClickNextWord(); });
}

bool UIGame::IsWritingPopupOpened() const {
    auto* writing = screens::WordWriting();
    return writing != nullptr && writing->IsWritingPopupOpened();
}

// Asks the grid's score handler, not this layout's own popup object. A layout that has just been
// built can thus learn that the score is on display and open its own popup in Init().
bool UIGame::IsScorePopupOpened() const {
    auto* grid = screens::Grid();
    return grid != nullptr && grid->ScoreHandler() != nullptr && grid->ScoreHandler()->IsPopupDisplayed();
}

void UIGame::InstallAsGameScreen() {
    instance = this;
    _gridHandlerRef = screens::Grid();
    if (_gridHandlerRef == nullptr) return;
    // The ports are copied, one field is changed and the whole is stored back, so that the other
    // ports keep their values.
    GameplayPorts ports = _gridHandlerRef->Ports();
    ports.gameScreen = this;
    _gridHandlerRef->SetPorts(ports);
}

void UIGame::OnDisable() {
    UIMenu::OnDisable();
    // Another layout's screen may have installed itself before this one is disabled. Its
    // registration must survive, so both the instance and the port are cleared only if they still
    // point here.
    if (instance == this) {
        instance = nullptr;
        if (auto* grid = screens::Grid()) {
            GameplayPorts ports = grid->Ports();
            if (ports.gameScreen == this) ports.gameScreen = nullptr;
            grid->SetPorts(ports);
        }
    }
    // Init() hid the speak button of the UI on display because the game has its own; it is given
    // back here, except in Sans, where speech is not used to navigate.
    if (screens::NavigationMode() != ESpeechMode::Sans) {
        auto* handler = UIHandler::Current();
        if (handler && handler->currentUI) screens::SetShown(handler->currentUI->uispeakButton, true);
    }
}

void UIGame::StartMenu() {
    const UIHandler* handler = UIHandler::Current();
    // A menu being restarted is treated as a layout switch, which keeps the speech and the
    // selection; without a handler it counts as a fresh start.
    Init(handler != nullptr && handler->restartingMenu);
}

// Brings the whole screen in line with the grid handler's state. The order matters: the handler is
// fetched first, the cells are made before the popups open, and a word is selected before the
// popups are decided on. Without a grid it logs and stops, already registered as the game screen.
void UIGame::Init(bool afterOrientationChange) {
    InstallAsGameScreen();
    if (_gridHandlerRef == nullptr || _gridHandlerRef->GridData() == nullptr) {
        Log::Error("UIGame: no grid to play");
        return;
    }
    // A layout switch rebuilds the screen right after it was started: resetting the
    // queue then would cut the introduction and the clue just queued.
    if (!afterOrientationChange) screens::ResetSentence();
    // Only on a fresh start: a layout switch must not restart a clock that was paused.
    if (!afterOrientationChange) _gridHandlerRef->ResumeTime();
    // This layout's own labels may still show what they showed when it was last left.
    RefreshTimer();
    RefreshRevealedWords();
    auto* handler = UIHandler::Current();
    if (handler && handler->currentUI) screens::SetShown(handler->currentUI->uispeakButton, false);
    CreateGrid();
    const ESpeechMode navigation = screens::NavigationMode();
    if (navigation == ESpeechMode::Total) {
        screens::SetShown(_previousBtn, false);
        screens::SetShown(_nextBtn, false);
        screens::SetShown(_speakBtn, true);
    } else if (navigation == ESpeechMode::Partiel) {
        screens::SetShown(_previousBtn, true);
        screens::SetShown(_nextBtn, true);
        screens::SetShown(_speakBtn, true);
    } else if (navigation == ESpeechMode::Sans) {
        screens::SetShown(_speakBtn, false);
    }
    // CreateGrid() has just drawn the cells in the current skin, so they are left out here.
    RefreshSkin(false);
    if (_voiceInputResultLbl) _voiceInputResultLbl->SetText("");
    // Handed to the word popup. It becomes false only when the screen's commands have just been
    // asked for below, so that the popup can tell this opening from one with nothing to preserve.
    bool killVoice = true;
    if (!afterOrientationChange) {
        // In Total the cells take no touches and the arrows are hidden, so the screen selects a
        // word itself. This has to come before CurrentWordData() is read below, or the word popup
        // would be decided on the old selection.
        if (navigation == ESpeechMode::Total) _gridHandlerRef->SelectNextWord(false);
        if (screens::VoiceMode() == ESpeechMode::Total && navigation != ESpeechMode::Sans) {
            Speaker();
            killVoice = false;
        } else {
            screens::ResetSentence();
        }
    }
    HideWordFx();
    // The word popup follows the selection: a selected word still to be found opens it. No
    // selection, or a word in another state, closes it, which outside Total also drops the
    // selection.
    const GridWordData* word = _gridHandlerRef->CurrentWordData();
    if (word != nullptr && word->_state == E_WordState::NotFound)
        OpenWordWritingPopup(afterOrientationChange, killVoice);
    else
        CloseWordWritingPopup();
    if (IsScorePopupOpened())
        OpenScorePopup();
    else
        CloseScorePopup();
}

void UIGame::Speaker() {
    if (auto* grid = screens::Grid()) grid->RepeatScreenCommands();
}

// Rebuilds the cells from nothing. The old objects are destroyed before the list is cleared, as
// the list is the only way to reach them here; with no container or no grid the screen is left
// without cells.
void UIGame::CreateGrid() {
    for (auto& column : _gridCells)
        for (UIGameGridCell* cell : column)
            if (cell) engine::Destroy(&cell->sceneObject());
    _gridCells.clear();
    if (_gridHandlerRef == nullptr || _gridContainer == nullptr) return;
    const GridData* grid = _gridHandlerRef->GridData();
    if (grid == nullptr) return;
    const int32_t width = grid->_width;
    const int32_t height = grid->_height;
    // Indexed by x, then y. The lower bound of 0 matters because a negative width cast to size_t
    // would become a huge count; the loops below then simply do not run.
    _gridCells.assign(static_cast<std::size_t>(std::max(width, 0)), {});
    _gridContainer->SetConstraint(engine::ui::GridLayoutGroup::Constraint::FixedColumnCount);
    _gridContainer->SetConstraintCount(std::max(width, 1));
    for (int32_t x = 0; x < width; ++x) {
        _gridCells[static_cast<std::size_t>(x)].assign(static_cast<std::size_t>(std::max(height, 0)), nullptr);
        for (int32_t y = 0; y < height; ++y) {
            UIGameGridCell* cell = screens::MakeGridCell(&_gridContainer->sceneObject(), x, y);
            cell->Init(_gridHandlerRef->CellAt(x, y));
            _gridCells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = cell;
        }
    }
    RefreshUIGrid(*grid);
    // Last, because resizing also fits the letters of the cells in `_gridCells`. It may finish
    // some frames later if the layout has not been measured.
    ResizeGridToDefaultSize();
}

// Reads each cell through the grid handler, not from the argument. Cells the handler does not know
// keep their look.
void UIGame::RefreshUIGrid(const GridData&) {
    if (_gridHandlerRef == nullptr) return;
    for (std::size_t x = 0; x < _gridCells.size(); ++x)
        for (std::size_t y = 0; y < _gridCells[x].size(); ++y) {
            const GridCellData* data = _gridHandlerRef->CellAt(static_cast<int32_t>(x), static_cast<int32_t>(y));
            if (data && _gridCells[x][y]) _gridCells[x][y]->Refresh(*data, true);
        }
}

void UIGame::RefreshUIGridCell(const GridCellData& cellData) {
    const auto x = static_cast<std::size_t>(cellData.coordinates.x);
    const auto y = static_cast<std::size_t>(cellData.coordinates.y);
    // The signs are tested on the original integers, since the casts above turn -1 into a very
    // large index. The x bound must come before `_gridCells[x]` is used for the y bound. A cell
    // outside the grid is ignored.
    if (cellData.coordinates.x < 0 || cellData.coordinates.y < 0 || x >= _gridCells.size() ||
        y >= _gridCells[x].size() || _gridCells[x][y] == nullptr)
        return;
    _gridCells[x][y]->Refresh(cellData, true);
}

void UIGame::RefreshUIGridCells(const std::vector<const GridCellData*>& cellsData) {
    for (const GridCellData* cell : cellsData)
        if (cell) RefreshUIGridCell(*cell);
}

void UIGame::RefreshRevealedWords() {
    if (_revealedWordsLbl && _gridHandlerRef)
        _revealedWordsLbl->SetText(std::to_string(_gridHandlerRef->RevealedWordsNb()));
}

void UIGame::RefreshTimer() {
    if (_timerLbl && _gridHandlerRef) _timerLbl->SetText(_gridHandlerRef->ElapsedTimeFormatted());
}

void UIGame::Update() {
    // A paused clock leaves the label alone, which is why Init() refreshes it once by itself.
    if (_gridHandlerRef && !_gridHandlerRef->IsTimePaused()) RefreshTimer();
}

void UIGame::OpenWordWritingPopup(bool afterOrientationChange, bool killVoice) {
    if (_wordWritingPopup) _wordWritingPopup->OpenPopup(afterOrientationChange, killVoice);
}

void UIGame::CloseWordWritingPopup() {
    // In Total the selection outlives the popup, as the player has no touch to select the word
    // again. In the other modes closing the popup also drops the selected word.
    if (screens::NavigationMode() != ESpeechMode::Total)
        if (auto* grid = screens::Grid()) grid->UnSelectCurrentWord(false);
    if (_wordWritingPopup) _wordWritingPopup->ClosePopup();
}

void UIGame::OpenScorePopup() {
    if (_scorePopup) _scorePopup->OpenPopup();
}

void UIGame::CloseScorePopup() {
    if (_scorePopup) _scorePopup->ClosePopup();
}

IWordWritingPopup* UIGame::WordWritingPopup() { return _wordWritingPopup; }
IScorePopup* UIGame::ScorePopup() { return _scorePopup; }

void UIGame::ResizeGrid(float newPixelWidth, float newPixelHeight) {
    if (_gridHandlerRef == nullptr || _gridHandlerRef->GridData() == nullptr || _gridContainer == nullptr) return;
    const GridData* grid = _gridHandlerRef->GridData();
    if (grid->_width <= 0 || grid->_height <= 0) return;
    // The largest whole cell side that fits both ways, as cells are square. A grid 10 wide and 8
    // high in an area of 705 by 600 gives min(70, 75) = 70, so the container becomes 700 by 560.
    // Rounding down keeps the grid from outgrowing the area; the check above rules out a division
    // by zero.
    const float size = std::min(std::floor(newPixelWidth / static_cast<float>(grid->_width)),
                                std::floor(newPixelHeight / static_cast<float>(grid->_height)));
    _gridContainer->SetCellSize({std::max(size, 0.0f), std::max(size, 0.0f)});
    UIGameGridCell::FitLetters(_gridCells, size);
    // The container is as big as its cells, so positions below follow the full-size box.
    if (auto* box = _gridContainer->sceneObject().GetComponent<engine::ui::RectTransform>())
        box->SetSize({size * static_cast<float>(grid->_width), size * static_cast<float>(grid->_height)});
    _gridContainer->RebuildImmediate();
}

void UIGame::ResizeGridToDefaultSize() {
    if (_fullSizeGridRectTransform == nullptr) return;
    // A width of 0 means that the layout has not measured the area yet. Once it has, the grid is
    // resized at once; otherwise a sequence waits for the measure.
    if (_fullSizeGridRectTransform->size().x != 0.0f) {
        const Vector2 size = _fullSizeGridRectTransform->size();
        ResizeGrid(size.x, size.y);
        ResetGridPosition();
        return;
    }
    // Only one wait at a time, so that an older one does not resize the grid again later.
    if (resizeCor_.IsRunning()) StopSequence(resizeCor_);
    resizeCor_ = StartSequence(corResizeGridToDefaultSize());
}

engine::Sequence UIGame::corResizeGridToDefaultSize() {
    int frames = 0;
    co_await engine::EndOfFrame();
    // Looks again at the end of each frame, for at most kMaxGridSizeFrames more frames, so the
    // wait always ends. If the width is still 0 by then, the cells get a size of 0.
    while (_fullSizeGridRectTransform->size().x == 0.0f && frames < kMaxGridSizeFrames) {
        ++frames;
        co_await engine::NextFrame();
        co_await engine::EndOfFrame();
    }
    const Vector2 size = _fullSizeGridRectTransform->size();
    ResizeGrid(size.x, size.y);
    ResetGridPosition();
}

void UIGame::ResizeGridToReducedSize() {
    if (_reducedSizeGridRectTransform == nullptr) return;
    const Vector2 size = _reducedSizeGridRectTransform->size();
    // Resizing comes first: the move below works from the new cell size and the new size of the
    // container. With no selected word the grid is resized but stays where it is.
    ResizeGrid(size.x, size.y);
    if (_gridHandlerRef)
        if (const GridCellData* first = _gridHandlerRef->CurrentWordFirstCellData()) MoveGridToShowGridCell(*first);
}

void UIGame::ResetGridPosition() {
    if (_gridContainer == nullptr || _fullSizeGridRectTransform == nullptr) return;
    if (auto* box = _gridContainer->sceneObject().GetComponent<engine::ui::RectTransform>())
        box->SetLocalPosition(_fullSizeGridRectTransform->localPosition());
}

void UIGame::MoveGridToShowGridCell(const GridCellData& cellData) {
    if (_gridContainer == nullptr || _fullSizeGridRectTransform == nullptr) return;
    auto* box = _gridContainer->sceneObject().GetComponent<engine::ui::RectTransform>();
    if (box == nullptr) return;
    const float h = _gridContainer->cellSize().y;
    const int32_t x = cellData.coordinates.x;
    // Starts from the full-size area's position, not from where the grid is now, so repeated calls
    // do not add up.
    Vector2 position = _fullSizeGridRectTransform->localPosition();
    float shift = x > 0 ? static_cast<float>(x) * h - h / 2 : 0.0f;
    // Only as far as the grid overflows the reduced area: a grid that fits stays whole
    // below the top bar instead of sliding under it.
    const float overflow =
        _reducedSizeGridRectTransform ? box->size().y - _reducedSizeGridRectTransform->size().y : shift;
    // With an overflow of 120, a shift of 150 is cut to 120. If the grid is 40 smaller than the
    // area, the overflow of -40 becomes 0 and nothing moves; that inner bound also keeps the upper
    // limit from falling below the lower one, which std::clamp does not allow.
    shift = std::clamp(shift, 0.0f, std::max(0.0f, overflow));
    position.y += shift;
    box->SetLocalPosition(position);
}

// Dresses the top bar, the buttons and the fonts in the current skin. Pass true when the skin
// changes while the grid is on display; false when the cells are drawn anyway.
void UIGame::RefreshSkin(bool refreshGrid) {
    const auto& skin = UISkinSO::Current();
    if (_voiceInputResultLbl) _voiceInputResultLbl->SetColor(skin.debugTextColor);
    RefreshTextsFont();
    for (engine::ui::Image* image : {_timerBgImg, _revealedWordsBgImg})
        if (image) {
            image->SetSprite(skin.gameTopPartBgSpr);
            image->SetColor(skin.gameTopPartBgColor);
        }
    for (auto [button, image] : {std::pair{_previousBtn, _previousBtnImg}, std::pair{_nextBtn, _nextBtnImg}}) {
        toolkit::Button::ChangeButtonColors(button, skin.wordWritingPopup4BtnsColor);
        if (image) {
            image->SetSprite(skin.wordWritingPopup4BtnsSpr);
            image->SetColor(skin.wordWritingPopup4BtnsColor);
        }
    }
    toolkit::Button::ChangeButtonColors(_speakBtn, skin.voiceInputBtnColor);
    if (_speakBtnImg) {
        _speakBtnImg->SetSprite(skin.voiceInputBtnSpr);
        _speakBtnImg->SetColor(skin.voiceInputBtnColor);
    }
    for (toolkit::Button* button : {_previousBtn, _nextBtn, _speakBtn})
        if (auto* label = screens::ButtonLabel(button)) label->SetColor(skin.buttonTextColor);
    for (engine::ui::Label* label : {_timerLbl, _revealedWordsLbl})
        if (label) label->SetColor(skin.gameTopPartFontColor);
    if (refreshGrid && _gridHandlerRef && _gridHandlerRef->GridData()) RefreshUIGrid(*_gridHandlerRef->GridData());
}

void UIGame::RefreshTextsFont() {
    // The timer's font stands for both top labels: they are changed together, so if one is current
    // neither is touched. The popups and cells are refreshed regardless.
    if (_timerLbl && _timerLbl->font() != screens::CurrentFontFamily()) {
        screens::ApplyCurrentFont(_timerLbl);
        screens::ApplyCurrentFont(_revealedWordsLbl);
    }
    if (_scorePopup) _scorePopup->RefreshTextsFont();
    if (_wordWritingPopup) _wordWritingPopup->RefreshTextsFont();
    for (auto& column : _gridCells)
        for (UIGameGridCell* cell : column)
            if (cell) cell->RefreshTextsFont();
}

void UIGame::DisplayWordFx(bool isCorrect) {
    const auto& skin = UISkinSO::Current();
    if (_gridCheckCrossCanvasGroup == nullptr) return;
    // A fade left from the previous word would go on lowering the alpha of the new sign, so it is
    // stopped before the alpha is set.
    fxTween_.Kill();
    _gridCheckCrossCanvasGroup->SetAlpha(1.0f);
    if (_gridCheckCrossImg) {
        _gridCheckCrossImg->SetSprite(isCorrect ? skin.gameBigCheckSpr : skin.gameBigCrossSpr);
        _gridCheckCrossImg->SetColor(isCorrect ? skin.gameBigCheckColor : skin.gameBigCrossColor);
    }
    // The sign stays whole for 1.5 seconds, then fades in 0.5, so it is gone after about 2
    // seconds.
    fxTween_ = engine::tween::Fade(_gridCheckCrossCanvasGroup, 0.0f, 0.5f).SetDelay(1.5f);
}

void UIGame::HideWordFx() {
    fxTween_.Kill();
    if (_gridCheckCrossCanvasGroup) _gridCheckCrossCanvasGroup->SetAlpha(0.0f);
}

void UIGame::OnClickPreviousWord() {
    if (auto* grid = screens::Grid()) grid->SelectPreviousWord(true);
}

void UIGame::OnClickNextWord() {
    if (auto* grid = screens::Grid()) grid->SelectNextWord(true);
}

bool UIGame::CheckIfVoiceInputIsAHomophone(const std::string& voiceInputToTest) const {
    auto* grid = screens::Grid();
    const GridWordData* word = grid ? grid->CurrentWordData() : nullptr;
    // False as well when there is no grid or no selected word.
    return word != nullptr && word->CheckWordInput(voiceInputToTest, true);
}

void UIGame::AskToRepeatCommand() {
    if (auto* queue = screens::Speech()) queue->PleaseRepeat();
}

namespace {
// The line or column said at the end, from 1 to 15; otherwise a request to repeat and
// the utterance goes on as a possible answer.
bool SelectByNumber(UIGame& game, const std::string& text, bool line) {
    const int32_t number = VoiceCommandsHandler::ParameterNumber(text);
    auto* grid = screens::Grid();
    if (number < kVocabularyFirstNumber || number > kVocabularyLastNumber || grid == nullptr) {
        // Returning false makes the dispatch go on: with the word popup shown, the same text is
        // then tried as an answer.
        game.AskToRepeatCommand();
        return false;
    }
    // Players count from 1 and the handler from 0: a spoken 3 selects index 2. The number was
    // checked against the vocabulary's range, not against the size of this grid.
    if (line)
        grid->SelectLine(number - 1);
    else
        grid->SelectColumn(number - 1);
    return true;
}

// The test of the handler matters to the word popup's actions, which use it without a check: an
// action runs only after its condition held.
bool WordPopupOpen(const UIGame& game) { return screens::WordWriting() != nullptr && game.IsWritingPopupOpened(); }
}  // namespace

// Every entry here needs a condition: OnResultSpeech() calls `available` directly, without the
// null test that FindVoiceAction() makes.
std::span<const VoiceAction<UIGame>> UIGame::ScorePopupActions() {
    static const VoiceAction<UIGame> actions[] = {
        {E_VoiceCommand::Command_Instructions,
         [](UIGame& game, const std::string&) {
             if (game._scorePopup) game._scorePopup->PresentVocalScore();
             return true;
         },
         [](const UIGame& game) { return game.IsScorePopupOpened(); }},
        {E_VoiceCommand::ScorePopup_Continue,
         [](UIGame& game, const std::string&) {
             if (UIMode* mode = game.Mode()) mode->FirstMenu(false);
             return true;
         },
         [](const UIGame& game) { return game.IsScorePopupOpened(); }},
    };
    return actions;
}

std::span<const VoiceAction<UIGame>> UIGame::WordPopupActions() {
    static const VoiceAction<UIGame> actions[] = {
        {E_VoiceCommand::Game_Training,
         [](UIGame&, const std::string&) {
             screens::WordWriting()->UseTrainingCommand();
             return true;
         },
         [](const UIGame& game) { return WordPopupOpen(game) && screens::NavigationMode() == ESpeechMode::Partiel; }},
        {E_VoiceCommand::Game_Hint,
         [](UIGame&, const std::string&) {
             screens::WordWriting()->UseHint(true);
             return true;
         },
         WordPopupOpen},
        {E_VoiceCommand::Game_Definition,
         [](UIGame&, const std::string&) {
             screens::WordWriting()->RepeatWordDefinition(true);
             return true;
         },
         WordPopupOpen},
    };
    return actions;
}

// Tried last. Entries without a condition are handled whenever the screen listens. Only the line
// and column actions can return false, which sends the utterance on as a possible answer.
// Command_Instructions is also in the score popup's table, which is tried first and so takes it
// while that popup is open.
std::span<const VoiceAction<UIGame>> UIGame::GameActions() {
    static const VoiceAction<UIGame> actions[] = {
        {E_VoiceCommand::Command_Back,
         [](UIGame& game, const std::string&) {
             if (UIMode* mode = game.Mode()) mode->Return(true);
             return true;
         }},
        {E_VoiceCommand::Command_Option,
         [](UIGame& game, const std::string&) {
             if (UIMode* mode = game.Mode()) mode->Option();
             return true;
         }},
        {E_VoiceCommand::Command_Instructions,
         [](UIGame& game, const std::string&) {
             game.Speaker();
             return true;
         }},
        {E_VoiceCommand::Command_Quit,
         [](UIGame& game, const std::string&) {
             if (UIMode* mode = game.Mode()) mode->Quit();
             return true;
         }},
        // Not under the score popup: a finished grid has no word to move to, and the
        // phrase was taken and answered by silence.
        {E_VoiceCommand::Game_NextWord,
         [](UIGame&, const std::string&) {
             if (auto* grid = screens::Grid()) grid->SelectNextWord(true);
             return true;
         },
         [](const UIGame& game) { return !game.IsScorePopupOpened(); }},
        {E_VoiceCommand::Game_PreviousWord,
         [](UIGame&, const std::string&) {
             if (auto* grid = screens::Grid()) grid->SelectPreviousWord(true);
             return true;
         },
         [](const UIGame& game) { return !game.IsScorePopupOpened(); }},
        // Never in Sans; in Partiel only with the word popup open.
        {E_VoiceCommand::Game_RevealWord,
         [](UIGame&, const std::string&) {
             // A found word (or a finished grid) has nothing to reveal; counting it would cost a star.
             WordWritingHandler* writing = screens::WordWriting();
             // Returning true marks the utterance as taken, so the phrase is not tried as an
             // answer afterwards.
             if (const GridWordData* word = writing->SelectedWordData(); word != nullptr &&
                                                                          word->_state == E_WordState::Found) {
                 engine::Log::Info("A reveal was asked for a word already found; ignored");
                 return true;
             }
             writing->UseRevealWord(true);
             return true;
         },
         [](const UIGame& game) {
             const ESpeechMode navigation = screens::NavigationMode();
             return screens::WordWriting() != nullptr && !game.IsScorePopupOpened() &&
                    (navigation == ESpeechMode::Total ||
                     (navigation == ESpeechMode::Partiel && game.IsWritingPopupOpened()));
         }},
        {E_VoiceCommand::Game_SelectLine,
         [](UIGame& game, const std::string& text) { return SelectByNumber(game, text, true); }, nullptr, true},
        {E_VoiceCommand::Game_SelectColumn,
         [](UIGame& game, const std::string& text) { return SelectByNumber(game, text, false); }, nullptr, true},
    };
    return actions;
}

// Uses the tables and conditions of the dispatch, so a command added to a table reaches the
// recogniser too. A command found in two tables may be added twice; VoiceCommandSet::Normalize()
// keeps one.
void UIGame::AppendMenuCommands(VoiceCommandSet& set) const {
    if (!ListensNow()) return;
    AppendAvailableCommands(ScorePopupActions(), *this, set);
    AppendAvailableCommands(WordPopupActions(), *this, set);
    AppendAvailableCommands(GameActions(), *this, set);
}

// Stricter than IsWritingPopupOpened(): the handler must hold the popup open and this layout's own
// popup must be active on display. Only then are words taken as answers.
bool UIGame::IsWritingPopupShown() const {
    return IsWritingPopupOpened() && _wordWritingPopup && _wordWritingPopup->sceneObject().activeInHierarchy();
}

// Must keep to the conditions under which OnResultSpeech() tries a text as an answer, or the
// recogniser would expect a word that the screen refuses.
const GridWordData* UIGame::AcceptedAnswer() const {
    if (!ListensNow() || !IsWritingPopupShown()) return nullptr;
    auto* grid = screens::Grid();
    return grid ? grid->CurrentWordData() : nullptr;
}

// Given even with no word selected, so that the answers can be prepared ahead. The shared pointer
// keeps the grid alive for as long as the caller holds it.
std::shared_ptr<const GridData> UIGame::AnswersToCome() const {
    if (!ListensNow()) return nullptr;
    auto* grid = screens::Grid();
    return grid ? grid->GridDataPtr() : nullptr;
}

// Takes one utterance through a fixed order: back, the score popup's commands, the word popup's,
// the game's, then the answer. The first that takes it ends the search, so moving a step changes
// which meaning wins when a phrase fits several.
void UIGame::OnResultSpeech(const std::string& data) {
    if (!ListensNow()) return;
    UIMenu::OnResultSpeech(data);

    const std::string text = gameplay_text::ToLower(data);
    if (_voiceInputResultLbl) _voiceInputResultLbl->SetText("");
    std::vector<std::string> words;
    for (std::size_t start = 0;;) {
        const std::size_t space = text.find(' ', start);
        words.push_back(text.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    const VoiceCommandsHandler* catalogue = screens::VoiceCommands();
    // Tested on its own before the general lookup, so going back works under either popup and
    // whichever command the lookup would have settled on.
    if (catalogue && catalogue->TestVoiceInput(text, E_VoiceCommand::Command_Back)) {
        if (UIMode* mode = Mode()) mode->Return(true);
        return;
    }
    const auto commandData = catalogue ? catalogue->FindCommandDataFromVoiceInput(text) : nullptr;
    if (catalogue) {
        // Each command is tested against the text instead of using the command found above, so a
        // phrase that the lookup gives to another command can still reach the score popup.
        for (const VoiceAction<UIGame>& action : ScorePopupActions())
            if (action.available(*this) && catalogue->TestVoiceInput(text, action.command)) {
                action.run(*this, text);
                return;
            }
    }
    if (commandData && RunVoiceAction(WordPopupActions(), commandData->Command(), *this, text)) return;
    // True when the text is no known command, and below also when the command is not available now
    // or its action refused it, such as a line asked for without a valid number.
    bool fallback = commandData == nullptr;
    if (commandData) {
        Log::Info("voiceCommandData._Command: " + ToString(commandData->Command()));
        fallback = !RunVoiceAction(GameActions(), commandData->Command(), *this, text);
    }
    if (!fallback) return;

    // With no word popup on display there is no word to answer, so the player is asked to select
    // one; the queue is emptied first so that this request does not wait behind older sentences.
    if (!IsWritingPopupShown()) {
        screens::ResetSentence();
        screens::NewSentence(Localization::GetText("VOC_PLEASE_SELECT_WORD"));
        return;
    }
    auto* writing = screens::WordWriting();
    if (writing == nullptr) return;
    if (CheckIfVoiceInputIsAHomophone(text)) {
        writing->TestCurrentWord(text, true);
        return;
    }
    // A blank utterance gets a request to repeat instead of being passed on as an attempt at the
    // word.
    const bool noWord = words.empty() || text.empty() || text == " ";
    if (noWord) {
        AskToRepeatCommand();
        return;
    }
    // Anything else counts as an attempt, including the phrase of a command that is not available
    // now, such as Game_Training in navigation mode Total.
    writing->TestCurrentWord(text, true);
}

}  // namespace echogrid
