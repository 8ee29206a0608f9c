#pragma once
// The game screen: the grid as touchable cells, the timer, the revealed-words count,
// the check or cross after an answer, previous/next/speak buttons, the two in-game
// popups, and the voice dispatch of everything said while a grid is played.
#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "gameplay/GameplayPorts.h"
#include "ui/screens/UIMenu.h"

namespace echogrid::engine::ui {
class CanvasGroup;
class GridLayoutGroup;
class Image;
class Label;
class RectTransform;
}  // namespace echogrid::engine::ui
namespace echogrid::toolkit {
class Button;
}

namespace echogrid {

struct GridCellData;
struct GridData;
struct GridWordData;
class GridHandler;
class UIGameWordWritingPopup;
class UIGameScorePopup;

class UIGameGridCell : public engine::Component {
public:
    engine::ui::Label* characterLbl = nullptr;
    engine::ui::Image* cellImg = nullptr;
    engine::ui::Image* cellOutlineImg = nullptr;
    toolkit::Button* button = nullptr;
    // Points to const data that the cell does not own: the view cannot change the grid through it,
    // and the data has to outlive the view or be replaced.
    const GridCellData* cellData = nullptr;

    void Init(const GridCellData* pCellData);
    void Refresh(const GridCellData& pCellData, bool refreshHighlight);
    void RefreshHighlight(const GridCellData& pCellData);
    void SetHighlighted(bool isHighlighted);
    void SetInteractable(bool isInteractable);
    void RefreshTextsFont();
    // The letter's size for a cell of that many units: at most the built 48, and small
    // enough to stay inside the cell of a large grid or a grid made small.
    void FitLetter(float cellSize);
    // FitLetter on every cell of a grid view, [x][y] or [column][row].
    static void FitLetters(const std::vector<std::vector<UIGameGridCell*>>& cells, float cellSize);
    static constexpr float kLetterSize = 48.0f;
    void OnClickCell();

protected:
    void Awake() override;

private:
    void Subscribe();
    bool subscribed_ = false;
};

class UIGame : public UIMenu, public IGameScreen {
public:
    static constexpr int kMaxGridSizeFrames = 10;

    engine::ui::Label* _voiceInputResultLbl = nullptr;
    engine::ui::Label* _timerLbl = nullptr;
    engine::ui::Image* _timerBgImg = nullptr;
    engine::ui::Label* _revealedWordsLbl = nullptr;
    engine::ui::Image* _revealedWordsBgImg = nullptr;
    engine::ui::GridLayoutGroup* _gridContainer = nullptr;
    engine::ui::RectTransform* _fullSizeGridRectTransform = nullptr;
    engine::ui::RectTransform* _reducedSizeGridRectTransform = nullptr;
    engine::ui::Image* _gridCheckCrossImg = nullptr;
    engine::ui::CanvasGroup* _gridCheckCrossCanvasGroup = nullptr;
    engine::ui::Image* _previousBtnImg = nullptr;
    toolkit::Button* _previousBtn = nullptr;
    engine::ui::Image* _nextBtnImg = nullptr;
    toolkit::Button* _nextBtn = nullptr;
    engine::ui::Image* _speakBtnImg = nullptr;
    toolkit::Button* _speakBtn = nullptr;
    // The outer index is x, so the cell at x = 3, y = 1 is _gridCells[3][1].
    std::vector<std::vector<UIGameGridCell*>> _gridCells;  // [x][y]
    UIGameWordWritingPopup* _wordWritingPopup = nullptr;
    UIGameScorePopup* _scorePopup = nullptr;
    GridHandler* _gridHandlerRef = nullptr;

    // The game screen on display, or null.
    static UIGame* Instance();

    // Only the vectors are const here: callers can still change the cells through the pointers.
    const std::vector<std::vector<UIGameGridCell*>>& GridCells() const { return _gridCells; }
    bool IsWritingPopupOpened() const;
    bool IsScorePopupOpened() const;

    // Started again by a change of the screen's size, the game goes on as it was: it is
    // rebuilt as after a turn (no timer resumed under the options, no introduction read
    // again, the selected word kept), not entered again.
    void StartMenu() override;
    void Speaker() override;
    void RefreshTextsFont() override;
    void RefreshSkin() override { RefreshSkin(false); }

    void Init(bool afterOrientationChange);
    void CreateGrid();
    // IGameScreen
    void RefreshUIGrid(const GridData& gridData) override;
    void RefreshUIGridCell(const GridCellData& cellData) override;
    void RefreshUIGridCells(const std::vector<const GridCellData*>& cellsData) override;
    void RefreshRevealedWords() override;
    void OpenWordWritingPopup(bool afterOrientationChange, bool killVoice) override;
    void CloseWordWritingPopup() override;
    void OpenScorePopup() override;
    // Returned as port interfaces. The popup classes are only forward-declared here, so the
    // conversion has to be compiled where their definitions are included.
    IWordWritingPopup* WordWritingPopup() override;
    IScorePopup* ScorePopup() override;

    void CloseScorePopup();
    void ResizeGrid(float newPixelWidth, float newPixelHeight);
    // Called each time the word popup closes, even when the grid was not reduced before, so it has
    // to cope with a grid already at full size.
    void ResizeGridToDefaultSize();
    // Called when the word popup opens in portrait, unless navigation is in Total mode.
    void ResizeGridToReducedSize();
    void ResetGridPosition();
    void MoveGridToShowGridCell(const GridCellData& cellData);
    void RefreshTimer();
    void RefreshSkin(bool refreshGrid);
    // The word popup calls this with the verdict, and HideWordFx when it clears that verdict.
    void DisplayWordFx(bool isCorrect);
    void HideWordFx();
    void OnClickPreviousWord();
    void OnClickNextWord();
    // Feeds a text into the same entry point as recognised speech, so a test takes the real path.
    void DebugTestVoiceInput(const std::string& voiceInput) { OnResultSpeech(voiceInput); }
    bool CheckIfVoiceInputIsAHomophone(const std::string& voiceInputToTest) const;
    void AskToRepeatCommand();

    void OnResultSpeech(const std::string& data) override;
    // The selected word while its popup is on display (what step 9 compares with).
    const GridWordData* AcceptedAnswer() const override;
    std::shared_ptr<const GridData> AnswersToCome() const override;

protected:
    void AppendMenuCommands(VoiceCommandSet& set) const override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnChangeMode() override { Init(true); }

private:
    // The word-writing popup is open and on display: an utterance may be an answer.
    bool IsWritingPopupShown() const;
    // Score popup commands (tested one by one), word popup commands, then the game's.
    static std::span<const VoiceAction<UIGame>> ScorePopupActions();
    static std::span<const VoiceAction<UIGame>> WordPopupActions();
    static std::span<const VoiceAction<UIGame>> GameActions();

    engine::Sequence corResizeGridToDefaultSize();
    void InstallAsGameScreen();

    engine::SequenceHandle resizeCor_;
    engine::tween::Tween fxTween_;
};

}  // namespace echogrid
