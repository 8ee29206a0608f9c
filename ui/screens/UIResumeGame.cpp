/*
 * Shows how far the player got in a grid already under way and lets them go on with it or start it
 * again, by touch or by voice. StartMenu skips to the next menu unless the chosen grid is ongoing;
 * otherwise Init takes the selected grid, fills the labels, builds a preview of the cells and
 * applies the skin. The labels, the preview and the spoken summary read _currentGridData, so
 * Init(false) has to run before them. Buttons and voice commands end in the same two click
 * handlers, and both of those finish with NextMenu.
 */
#include "ui/screens/UIResumeGame.h"

#include <cmath>
#include <cstdlib>

#include "audio/SoundsFxHandler.h"
#include "engine/Log.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GridHandler.h"
#include "localization/Localization.h"
#include "model/GridData.h"
#include "model/GridSavedData.h"
#include "online/GridMenuHandler.h"
#include "online/GridsCatalogHandler.h"
#include "save/Tools.h"
#include "save/Tweakables.h"
#include "save/UserSave.h"
#include "ui/screens/GameServices.h"
#include "ui/screens/LayoutBuilder.h"
#include "ui/screens/MenuServices.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/UIGame.h"
#include "ui/screens/UIHandler.h"
#include "ui/screens/UISkinSO.h"
#include "ui/toolkit/Button.h"
#include "voice/SpeakerHandler.h"

namespace echogrid {

using engine::Log;

// The callbacks capture this, so they must not be called once the menu is gone. Either button may
// be absent from a layout, hence the null checks.
void UIResumeGame::Awake() {
    if (_continueBtn) _continueBtn->OnClick().Add([this] { OnClickContinueBtn(); });
    if (_restartBtn) _restartBtn->OnClick().Add([this] { OnClickRestartBtn(); });
}

// Decides whether this screen is needed at all. A missing GridMenuHandler counts as a new grid, as
// does any state other than OnGoing; in those cases Init is not reached and the previous
// _currentGridData and cells are left as they were.
void UIResumeGame::StartMenu() {
    const GridMenuHandler* menu = screens::GridMenu();
    _isNewGame = menu == nullptr || menu->GridChoiceState() != E_GridSavedState::OnGoing;
    if (_isNewGame) {
        if (auto* mode = Mode()) mode->NextMenu();
        return;
    }
    Init(false);
}

// After an orientation change the grid already chosen is kept and nothing is announced again; only
// the display is redone. On a normal opening the grid must be read before RepeatScreenCommands,
// which builds its sentences from it.
void UIResumeGame::Init(bool afterOrientationChange) {
    if (!afterOrientationChange) {
        _currentGridData = Tweakables::Instance().data.SelectedGridDataSO.GridData();
        screens::ResetSentence();
        if (screens::VoiceMode() == ESpeechMode::Total) RepeatScreenCommands();
    }
    // The layout's shared speak button is hidden while this menu is open, as the menu has its own
    // _speakBtn; OnDisable brings it back.
    if (auto* mode = Mode()) screens::SetShown(mode->uispeakButton, false);
    // The skin comes second so that RefreshTextsFont also reaches the cells CreateGrid has just
    // made.
    RefreshGridSettings();
    RefreshSkin();
}

// Undoes the hiding done in Init. In the Sans navigation mode the shared speak button stays
// hidden.
void UIResumeGame::OnDisable() {
    UIMenu::OnDisable();
    if (screens::NavigationMode() == ESpeechMode::Sans) return;
    if (auto* mode = Mode()) screens::SetShown(mode->uispeakButton, true);
}

// Null both when no grid is selected and when the save holds no entry for its id, so each caller
// tests the result before using it.
std::shared_ptr<GridSavedData> UIResumeGame::SavedData() const {
    return _currentGridData ? screens::Save().GetGridSavedData(_currentGridData->_id) : nullptr;
}

// Counts just the words in the Found state; a word in any other state adds nothing. With 5 such
// words in a grid of 12, the label receives 5 and 12.
int32_t UIResumeGame::FoundCount(const GridSavedData& saved) const {
    int32_t found = 0;
    for (const GridWordSavedData& word : saved._wordsSavedData)
        if (word._state == E_WordState::Found) ++found;
    return found;
}

// Fills the screen from two sources: the grid gives the totals and limits, the save gives the
// progress. Without a grid it logs an error and leaves the labels and the preview alone; without a
// save entry it still sets the title and builds the preview.
void UIResumeGame::RefreshGridSettings() {
    if (!_currentGridData) {
        Log::Error("UIResumeGame: no grid selected");
        return;
    }
    const auto& skin = UISkinSO::Current();
    const engine::ui::Color success = skin._scoreSuccessColor;
    const engine::ui::Color failure = skin._scoreFailureColor;
    screens::SetShown(_onGoingBtnsContainer, true);
    // One of the two containers is shown at a time, the choice depending on the navigation mode
    // and not on the voice mode.
    const bool total = screens::NavigationMode() == ESpeechMode::Total;
    screens::SetShown(_totalNavigationContainer, total);
    screens::SetShown(_onGoingBtnsContainer, !total);

    const GridData& grid = *_currentGridData;
    if (const auto saved = SavedData()) {
        using std::to_string;
        if (_gridWordsLbl)
            _gridWordsLbl->SetText(screens::FormatText(
                "RESUME_GAME_WORDS", {to_string(FoundCount(*saved)), to_string(grid._wordsDatas.size())}));
        if (_timeLbl) _timeLbl->SetText(screens::FormatText("RESUME_GAME_TIME", {Tools::FormatTimeToStr(saved->_elapsedTime)}));
        if (_revealedWordsLbl)
            _revealedWordsLbl->SetText(screens::FormatText(
                "RESUME_GAME_REVEALED_WORDS", {to_string(saved->_revealedWordsNb), to_string(grid._maxRevealedWords)}));
        if (_gridWordsBgImg) _gridWordsBgImg->SetColor(failure);  // words are left to find
        // The comparison is strict, so reaching the limit already counts as failure: with a
        // _maxTimer of 600, an elapsed time of 599 gets the success colour and 600 the failure
        // colour. The revealed words below follow the same rule.
        if (_timeBgImg) _timeBgImg->SetColor(saved->_elapsedTime < grid._maxTimer ? success : failure);
        if (_revealedWordsBgImg)
            _revealedWordsBgImg->SetColor(saved->_revealedWordsNb < grid._maxRevealedWords ? success : failure);
        if (_restartBtnLbl) _restartBtnLbl->SetText(Localization::GetText("RESTART_GRID_BTN"));
        if (_continueBtnLbl) _continueBtnLbl->SetText(Localization::GetText("CONTINUE_BTN"));
        for (engine::ui::Label* label : {_totalNavigationOnGoingGridLbl, _onGoingGridLbl})
            if (label) label->SetText(Localization::GetText("RESUME_GAME_ONGOING_GRID"));
        screens::SetShown(_speakBtn, screens::NavigationMode() != ESpeechMode::Sans);
    } else {
        Log::Warning("Error, saved data not found !!!");
    }
    const GridsCatalogHandler* catalog = screens::Catalog();
    // Without a catalogue the title shows number 0 rather than being left empty.
    const int32_t number = catalog ? catalog->GetGridLocalNumber(&grid) : 0;
    if (_titleLbl)
        _titleLbl->SetText(screens::FormatText(
            "RESUME_GAME_TITLE", {std::to_string(number), "\n", std::to_string(grid._width), std::to_string(grid._height)}));
    // Comes last and also runs when the save entry is missing, since the preview takes its cells
    // from the GridHandler and not from SavedData.
    CreateGrid();
}

// Rebuilds the preview from nothing on each call. The old cells go before the checks further down,
// so a grid that cannot be shown leaves an empty container and not the cells of the previous one.
void UIResumeGame::CreateGrid() {
    for (auto& column : _gridCells)
        for (UIGameGridCell*& cell : column) {
            if (cell) {
                cell->sceneObject().SetActive(false);
                engine::Destroy(&cell->sceneObject());
            }
            cell = nullptr;
        }
    _gridCells.clear();
    // The handler's grid is compared with ours by address: another object with the same content or
    // id would not pass, and the preview would stay empty.
    GridHandler* handler = screens::Grid();
    // Cells are built from the grid the handler accepted, never from one it refused.
    if (!_currentGridData || _gridContainer == nullptr || handler == nullptr ||
        handler->GridData() != _currentGridData.get())
        return;
    const int32_t width = _currentGridData->_width;
    const int32_t height = _currentGridData->_height;
    _gridContainer->SetConstraint(engine::ui::GridLayoutGroup::Constraint::FixedColumnCount);
    // At least one column is asked for, even if the width is zero or negative.
    _gridContainer->SetConstraintCount(std::max(1, width));
    // Indexed as [i][j], with i running over the width and j over the height, the same order as
    // CellAt. The clamp to 0 matters because a negative size cast to size_t would become a huge
    // allocation.
    _gridCells.assign(static_cast<std::size_t>(std::max(0, width)),
                      std::vector<UIGameGridCell*>(static_cast<std::size_t>(std::max(0, height)), nullptr));
    for (int32_t i = 0; i < width; ++i)
        for (int32_t j = 0; j < height; ++j) {
            UIGameGridCell* cell = screens::MakeGridCell(&_gridContainer->sceneObject(), i, j);
            cell->Init(handler->CellAt(i, j));
            // The cells are for looking at only; playing happens in a later menu.
            cell->SetInteractable(false);
            _gridCells[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = cell;
        }
    // Both calls need _gridCells to be full: the first writes the content into the cells, the
    // second fits their letters to the cell size.
    RefreshUIGrid();
    ResizeGridToDefaultSize();
}

// Copies the handler's current cell contents into the preview without rebuilding it. Positions
// with no data or no cell are skipped.
void UIResumeGame::RefreshUIGrid() {
    GridHandler* handler = screens::Grid();
    if (handler == nullptr) return;
    for (std::size_t i = 0; i < _gridCells.size(); ++i)
        for (std::size_t j = 0; j < _gridCells[i].size(); ++j) {
            const GridCellData* data = handler->CellAt(static_cast<int32_t>(i), static_cast<int32_t>(j));
            if (data && _gridCells[i][j]) _gridCells[i][j]->Refresh(*data, false);
        }
}

// Uses the area of _gridRectTransform as the space available, while the object that gets resized
// is _gridContainer.
void UIResumeGame::ResizeGridToDefaultSize() {
    if (_gridRectTransform == nullptr) return;
    const engine::ui::Rect area = _gridRectTransform->rect();
    ResizeGrid(area.width, area.height, _gridContainer);
}

// Finds the largest whole-number square cell that lets the full grid fit. For an area of 700 by
// 900 and a grid of 9 by 11, the width allows floor(77.8) = 77 and the height floor(81.8) = 81, so
// c is 77 and the container becomes 693 by 847. The first check also keeps the divisions away from
// zero.
void UIResumeGame::ResizeGrid(float newPixelWidth, float newPixelHeight, engine::ui::GridLayoutGroup* pGridContainer) {
    if (pGridContainer == nullptr || !_currentGridData || _currentGridData->_width <= 0 || _currentGridData->_height <= 0)
        return;
    const float c = std::min(std::floor(newPixelWidth / static_cast<float>(_currentGridData->_width)),
                             std::floor(newPixelHeight / static_cast<float>(_currentGridData->_height)));
    pGridContainer->SetCellSize({c, c});
    UIGameGridCell::FitLetters(_gridCells, c);
    if (auto* box = screens::BoxOf(&pGridContainer->sceneObject()))
        box->SetSize({c * static_cast<float>(_currentGridData->_width), c * static_cast<float>(_currentGridData->_height)});
    // Must follow the changes of cell and container size, so that the layout is computed from the
    // new values.
    pGridContainer->RebuildImmediate();
}

// Composes the spoken version of the screen: grid size, then progress if there is a save entry,
// then the available commands. Resetting first keeps repeated calls from piling up sentences; with
// no grid the sentence is left reset.
void UIResumeGame::RepeatScreenCommands() {
    screens::ResetSentence();
    if (!_currentGridData) return;
    const GridData& grid = *_currentGridData;
    using std::to_string;
    screens::AddSentence(screens::FormatText("VOC_ENTERING_RESUME_GAME_1", {to_string(grid._width), to_string(grid._height)}));
    if (const auto saved = SavedData()) {
        screens::AddSentence(screens::FormatText(
            "VOC_ENTERING_RESUME_GAME_2", {to_string(FoundCount(*saved)), to_string(grid._wordsDatas.size())}));
        const int32_t t = saved->_elapsedTime;
        // An elapsed time of 125 gives 2 minutes, then |120 - 125| = 5 seconds. The product never
        // exceeds a non-negative t, so abs is what turns the difference positive.
        const int32_t minutes = t / 60;
        const int32_t seconds = std::abs(minutes * 60 - t);
        screens::AddSentence(screens::FormatText("VOC_ENTERING_RESUME_GAME_3", {to_string(minutes), to_string(seconds)}));
        // Zero has a text of its own instead of a sentence with the number 0.
        if (saved->_revealedWordsNb != 0)
            screens::AddSentence(screens::FormatText("VOC_ENTERING_RESUME_GAME_4", {to_string(saved->_revealedWordsNb)}));
        else
            screens::AddSentence(Localization::GetText("VOC_ENTERING_RESUME_GAME_4_NO_RESPONSES"));
    }
    for (const char* key : {"VOC_RESUME_GAME_COMMANDS_DESC_1", "VOC_RESUME_GAME_COMMANDS_DESC_2",
                            "VOC_RESUME_GAME_COMMANDS_DESC_3"})
        screens::AddSentence(Localization::GetText(key));
    screens::ClearInstruction();
}

// Goes on without touching the save or the GridHandler, unlike the restart below.
void UIResumeGame::OnClickContinueBtn() {
    if (auto* mode = Mode()) mode->NextMenu();
}

// Reads the selection again from Tweakables instead of using _currentGridData. The progress is
// reset before Save, so that the cleared state is what gets written, and before the handler's
// Init, so that the grid starts after the clearing. With no save entry nothing is written, but the
// handler is still initialised.
void UIResumeGame::OnClickRestartBtn() {
    const auto selected = Tweakables::Instance().data.SelectedGridDataSO.GridData();
    if (selected) {
        UserSave& save = screens::Save();
        if (const auto saved = save.GetGridSavedData(selected->_id)) {
            saved->Reset();
            save.Save();
        }
        if (auto* grid = screens::Grid()) grid->Init(selected);
    }
    if (auto* mode = Mode()) mode->NextMenu();
}

void UIResumeGame::AskToRepeatCommand() {
    if (auto* sounds = screens::Sounds()) sounds->PlayCommandDenied();
    screens::PleaseRepeat();
}

namespace {
// Used together with kResumeActions both to run commands and to list the vocabulary, so that the
// words listened for and the words acted upon stay the same. A new command for this menu belongs
// in the table below.
constexpr screens::CommonCommands kResumeCommon{.back = true, .presets = false};

// The actions call the button handlers, so a spoken command follows the same path as a press.
const VoiceAction<UIResumeGame> kResumeActions[] = {
    {E_VoiceCommand::Continue, [](UIResumeGame& menu, const std::string&) {
         menu.OnClickContinueBtn();
         return true;
     }},
    {E_VoiceCommand::ResumeGame_Restart, [](UIResumeGame& menu, const std::string&) {
         menu.OnClickRestartBtn();
         return true;
     }},
};
}  // namespace

// Speech is ignored entirely while the menu is not listening. The base class gets the text first;
// a result that RunMenuCommand does not accept leads to a request to repeat.
void UIResumeGame::OnResultSpeech(const std::string& data) {
    if (!ListensNow()) return;
    UIMenu::OnResultSpeech(data);
    if (!screens::RunMenuCommand(data, *this, kResumeCommon, kResumeActions)) AskToRepeatCommand();
}

// Has the same ListensNow condition as OnResultSpeech, so the menu offers no words at a time when
// it would ignore them.
void UIResumeGame::AppendMenuCommands(VoiceCommandSet& set) const {
    if (ListensNow()) screens::AppendMenuVocabulary(*this, kResumeCommon, kResumeActions, set);
}

void UIResumeGame::ChangeButtonColors(toolkit::Button* velquinButton, engine::ui::Color newColor) {
    toolkit::Button::ChangeButtonColors(velquinButton, newColor);
}

// Can be called again at any time after a skin change, since it reads the current skin afresh and
// rebuilds nothing.
void UIResumeGame::RefreshSkin() {
    RefreshTextsFont();
    const auto& skin = UISkinSO::Current();
    for (engine::ui::Label* label : {_titleLbl, _onGoingGridLbl, _gridWordsLbl, _timeLbl, _revealedWordsLbl})
        if (label) label->SetColor(skin.gameTopPartFontColor);
    for (engine::ui::Image* icon : {_gridWordsIconImg, _timeIconImg, _revealedWordsIconImg})
        if (icon) icon->SetColor(skin.gameTopPartFontColor);
    // Only the picture is set here: the colours of these backgrounds carry the success or failure
    // result and belong to RefreshGridSettings.
    for (engine::ui::Image* bg : {_gridWordsBgImg, _timeBgImg, _revealedWordsBgImg})
        if (bg) bg->SetSprite(skin.gameTopPartBgSpr);
    if (_onGoingBtnsImg) _onGoingBtnsImg->SetColor(skin.resumeGameBottomBtnContainerColor);
    // The sprite member is a reference into the skin, not a copy, so this table must not outlive
    // the call.
    const struct {
        toolkit::Button* button;
        engine::ui::Image* image;
        engine::ui::Color color;
        const std::string& sprite;
    } buttons[] = {{_continueBtn, _continueBtnImg, skin.resumeGameContinueBtnColor, skin.resumeGameContinueBtnSpr},
                   {_restartBtn, _restartBtnImg, skin.resumeGameRestartBtnColor, skin.resumeGameRestartBtnSpr},
                   {_speakBtn, _speakBtnImg, skin.voiceInputBtnColor, skin.voiceInputBtnSpr}};
    for (const auto& b : buttons) {
        screens::SkinButton(b.button, b.color, b.sprite);
        // A separate background image gets the colour and picture directly. When it is the
        // button's own image, SkinButton has already dealt with it; without a button the image is
        // left alone.
        if (b.image && b.button && b.image != b.button->image) {
            b.image->SetColor(b.color);
            b.image->SetSprite(b.sprite);
        }
    }
}

// The title's font stands for that of all the labels listed: if it is already current, they are
// skipped. A label given another font on its own would therefore not be corrected here. With no
// title the fonts are applied each time, and the cells are refreshed in either case because they
// may be newer than the labels.
void UIResumeGame::RefreshTextsFont() {
    if (_titleLbl == nullptr || _titleLbl->font() != screens::CurrentFontFamily())
        for (engine::ui::Label* label : {_titleLbl, _gridWordsLbl, _timeLbl, _revealedWordsLbl, _onGoingGridLbl,
                                         _totalNavigationOnGoingGridLbl, _continueBtnLbl, _restartBtnLbl})
            screens::ApplyCurrentFont(label);
    for (auto& column : _gridCells)
        for (UIGameGridCell* cell : column)
            if (cell) cell->RefreshTextsFont();
}

}  // namespace echogrid
