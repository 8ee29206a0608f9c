/*
 * Declares a menu screen that holds its labels, images and buttons as plain pointers, which start
 * null and must be set before use. A mode change runs Init(true), and Speaker simply repeats the
 * screen's commands. Saved progress is not a field: SavedData hands out a shared pointer on
 * request, and FoundCount works on the saved data passed to it.
 */
#pragma once
// Between the grid choice and the game for a grid in progress: its progress against the
// objectives (words found, time, reveals), a picture of the letters found, and the
// choice to continue it or to start it again.
#include <memory>
#include <vector>

#include "engine/ui/Geometry.h"
#include "ui/screens/UIMenu.h"

namespace echogrid::engine::ui {
// Forward declarations are enough while the header only points to these types; a source file that
// calls into them must include their headers.
class GridLayoutGroup;
class Image;
class Label;
class RectTransform;
}  // namespace echogrid::engine::ui
namespace echogrid::toolkit {
class Button;
}

namespace echogrid {

// A shared_ptr member or return type may name an incomplete struct, so these two need no include
// here either.
struct GridData;
struct GridSavedData;
class UIGameGridCell;

class UIResumeGame : public UIMenu {
public:
    engine::ui::Label* _titleLbl = nullptr;
    engine::ui::Image* _gridWordsBgImg = nullptr;
    engine::ui::Image* _gridWordsIconImg = nullptr;
    engine::ui::Label* _gridWordsLbl = nullptr;
    engine::ui::Image* _timeBgImg = nullptr;
    engine::ui::Image* _timeIconImg = nullptr;
    engine::ui::Label* _timeLbl = nullptr;
    engine::ui::Image* _revealedWordsBgImg = nullptr;
    engine::ui::Image* _revealedWordsIconImg = nullptr;
    engine::ui::Label* _revealedWordsLbl = nullptr;
    engine::SceneObject* _totalNavigationContainer = nullptr;
    engine::ui::Label* _totalNavigationOnGoingGridLbl = nullptr;
    engine::SceneObject* _onGoingBtnsContainer = nullptr;
    engine::ui::Image* _onGoingBtnsImg = nullptr;
    engine::ui::Label* _onGoingGridLbl = nullptr;
    toolkit::Button* _continueBtn = nullptr;
    engine::ui::Image* _continueBtnImg = nullptr;
    engine::ui::Label* _continueBtnLbl = nullptr;
    toolkit::Button* _restartBtn = nullptr;
    engine::ui::Image* _restartBtnImg = nullptr;
    engine::ui::Label* _restartBtnLbl = nullptr;
    engine::ui::Image* _speakBtnImg = nullptr;
    toolkit::Button* _speakBtn = nullptr;
    engine::ui::GridLayoutGroup* _gridContainer = nullptr;
    engine::ui::RectTransform* _gridRectTransform = nullptr;
    // The column comes first: _gridCells[2][0] is the third column's first row. The vectors hold
    // bare pointers, so clearing them destroys no cell.
    std::vector<std::vector<UIGameGridCell*>> _gridCells;  // [column][row]
    // Shared ownership keeps the grid's data alive for as long as the screen refers to it.
    std::shared_ptr<GridData> _currentGridData;
    bool _isNewGame = false;

    void StartMenu() override;
    void RefreshSkin() override;
    void RefreshTextsFont() override;
    void Speaker() override { RepeatScreenCommands(); }

    void Init(bool afterOrientationChange);
    void RefreshGridSettings();
    void CreateGrid();
    void RefreshUIGrid();
    void ResizeGridToDefaultSize();
    void ResizeGrid(float newPixelWidth, float newPixelHeight, engine::ui::GridLayoutGroup* pGridContainer);
    // Static, so it depends on no screen state and works on whichever button is passed in.
    static void ChangeButtonColors(toolkit::Button* velquinButton, engine::ui::Color newColor);
    void OnClickRestartBtn();
    void OnClickContinueBtn();
    void RepeatScreenCommands();
    void AskToRepeatCommand();

protected:
    void Awake() override;
    void OnDisable() override;
    void OnChangeMode() override { Init(true); }
    void OnResultSpeech(const std::string& data) override;
    void AppendMenuCommands(VoiceCommandSet& set) const override;

private:
    std::shared_ptr<GridSavedData> SavedData() const;
    int32_t FoundCount(const GridSavedData& saved) const;
};

}  // namespace echogrid
