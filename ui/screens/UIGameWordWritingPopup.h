/*
 * Declares the writing panel and the two kinds of cell it holds, a letter slot and a keyboard key.
 * Each cell is tied by its Init to one character record, which it keeps as a raw pointer and hands
 * back through CharacterData. The panel keeps its cells in two vectors and is reached through two
 * bases, the popup base and the word-writing interface, so its overrides are the part other code
 * can call without knowing this class.
 */
#pragma once
// The panel over the game screen while a word is selected: the clue, and in the touch
// layouts one slot per letter and a small keyboard; in the vocal layout the clue and
// the word the player said on a coloured band. The word-writing handler owns the state.
#include <string>
#include <vector>

#include "gameplay/GameplayPorts.h"
#include "gameplay/WordCharacterData.h"
#include "ui/screens/UIMenu.h"

namespace echogrid::engine::ui {
// Forward declarations are enough because the classes below hold these types by pointer; code that
// calls into them has to include their headers.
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

class GridHandler;
class WordWritingHandler;

// One letter slot. The index starts at 0, so it cannot tell by itself whether Init has run; the
// record pointer starts null and must be tested before use.
class UIGameWordWritingPopup_CharacterSlot : public engine::Component {
public:
    engine::ui::Label* _characterLbl = nullptr;
    engine::ui::Image* _characterBackgroundImg = nullptr;
    engine::ui::Image* _bottomLineImg = nullptr;
    toolkit::Button* button = nullptr;

    WordCharacterData* CharacterData() const { return _characterData; }
    int32_t CharacterIndex() const { return _characterIndex; }

    void Init(WordCharacterData* pCharacterData, int32_t pCharacterIndex);
    void Show();
    void Hide();
    void Refresh();
    void RefreshSkin();
    void RefreshTextsFont();
    void OnClick();

protected:
    void Awake() override;

private:
    // Borrowed from the caller of Init: the class declares no destructor that frees it, so the
    // record has to outlive its use here.
    WordCharacterData* _characterData = nullptr;
    int32_t _characterIndex = 0;
};

// One key of the small keyboard. Unlike a slot it has no index, and it can be resized and moved
// one by one, in whole units, through ChangeSize and ChangePosition.
class UIGameWordWritingPopup_KeyboardCharacter : public engine::Component {
public:
    engine::ui::RectTransform* _rectTransform = nullptr;
    engine::ui::CanvasGroup* _canvasGroup = nullptr;
    engine::ui::Label* _characterLbl = nullptr;
    engine::ui::Image* _backgroundImg = nullptr;
    toolkit::Button* button = nullptr;

    WordAvailableCharacterData* CharacterData() const { return _characterData; }

    void Init(WordAvailableCharacterData* pCharacterData);
    void Show();
    void Hide();
    void Refresh();
    // The flag lets a caller renew the colours with or without the font.
    void RefreshSkin(bool refreshFont);
    void RefreshTextsFont();
    void ChangeSize(int32_t newWidth, int32_t newHeight);
    void ChangePosition(int32_t newX, int32_t newY);
    void OnClickBtn();

protected:
    void Awake() override;

private:
    WordAvailableCharacterData* _characterData = nullptr;
};

// With two bases, a pointer to the panel and a pointer to its interface may differ in address, so
// convert between them where this full definition is visible.
class UIGameWordWritingPopup : public UIPopup, public IWordWritingPopup {
public:
    engine::ui::RectTransform* _totalContainer = nullptr;
    engine::ui::RectTransform* _totalPlayerInputContainer = nullptr;
    engine::ui::Image* _totalPlayerInputBg = nullptr;
    engine::ui::Label* _totalPlayerInputLbl = nullptr;
    engine::ui::Label* _totalDefinitionLbl = nullptr;
    engine::ui::RectTransform* _sansPartielContainer = nullptr;
    engine::ui::Image* _backgroundImg = nullptr;
    engine::ui::Image* _keyboardBackgroundImg = nullptr;
    engine::ui::Image* _closeBtnImg = nullptr;
    toolkit::Button* _closeBtn = nullptr;
    engine::ui::Image* _changeOrientationBtnImg = nullptr;
    toolkit::Button* _changeOrientationBtn = nullptr;
    engine::ui::Image* _repeatDefinitionBtnImg = nullptr;
    toolkit::Button* _repeatDefinitionBtn = nullptr;
    engine::ui::Label* _sansPartialDefinitionLbl = nullptr;
    engine::ui::Image* _previousBtnImg = nullptr;
    toolkit::Button* _previousBtn = nullptr;
    engine::ui::Image* _nextBtnImg = nullptr;
    toolkit::Button* _nextBtn = nullptr;
    engine::ui::Image* _useHintBtnImg = nullptr;
    toolkit::Button* _useHintBtn = nullptr;
    engine::ui::Image* _shuffleBtnImg = nullptr;
    toolkit::Button* _shuffleBtn = nullptr;
    engine::ui::RectTransform* _charactersSlotsContainer = nullptr;
    engine::ui::GridLayoutGroup* _charactersSlotsGridLayoutGroup = nullptr;
    engine::ui::RectTransform* _keyboardKeysContainer = nullptr;
    engine::ui::GridLayoutGroup* _keyboardKeysGridLayoutGroup = nullptr;
    engine::ui::Image* _speakBtnImg = nullptr;
    toolkit::Button* _speakBtn = nullptr;
    WordWritingHandler* _wordWritingHandler = nullptr;
    GridHandler* _gridHandler = nullptr;
    // The vectors hold plain pointers: clearing one forgets the cells but does not destroy them.
    std::vector<UIGameWordWritingPopup_CharacterSlot*> _charactersSlots;
    std::vector<UIGameWordWritingPopup_KeyboardCharacter*> _keyboardCharacters;

    engine::ui::Label* DefinitionLbl() const;
    bool AllInputsLocked() const;

    void OpenPopup(bool afterOrientationChange, bool killVoice);
    // The form without arguments, callable through a base, passes false for both flags; a caller
    // that needs either flag must hold this class itself.
    void OpenPopup() override { OpenPopup(false, false); }
    void ClosePopup() override;
    void Init() override;

    void InitCharactersSlots();
    void RefreshCharactersSlotsSize();
    // The signatures marked override must change together with their declarations in the bases, or
    // the build fails.
    void RefreshCharactersSlots() override;
    void InitKeyboardCharacters() override;
    void RefreshKeyboard(bool refreshSkin) override;
    void RefreshKeyboardKeysPositions();
    void SetWordCompleteUI(bool isCorrectWord) override;
    void RemoveWordCompleteUI() override;
    void SetPlayerVoiceInputResultVisible(bool isVisible);
    void RefreshSkin();
    void RefreshTextsFont();

    void OnClickClosePopupBtn();
    void OnClickChangeOrientationBtn();
    void OnClickPreviousWordBtn();
    void OnClickNextWordBtn();
    void OnClickHintBtn();
    void OnClickShuffleBtn();
    void OnClickWordDefinitionRepeatBtn();

protected:
    void Awake() override;

private:
    void BlockMenu();
};

}  // namespace echogrid
