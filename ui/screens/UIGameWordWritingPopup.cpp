/*
 * Runs the popup in which the player builds the selected word, by tapping letter keys or, in Total
 * navigation, by voice. WordWritingHandler holds the letters; slots and keys keep pointers to its
 * entries, draw the state found there and send taps back to it, so a tap never changes the display
 * by itself. Init binds those pointers and so has to run before the refresh methods, and again for
 * a new set of letters. Opening and closing also resize the grid in UIGame, and a verdict from
 * SetWordCompleteUI stays until RemoveWordCompleteUI.
 */
#include "ui/screens/UIGameWordWritingPopup.h"

#include <cmath>

#include "audio/SoundsFxHandler.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GridHandler.h"
#include "gameplay/WordWritingHandler.h"
#include "localization/Localization.h"
#include "model/GridData.h"
#include "save/UserSave.h"
#include "ui/screens/GameServices.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/UIGame.h"
#include "ui/screens/UIHandler.h"
#include "ui/screens/UISkinSO.h"
#include "ui/toolkit/Button.h"

namespace echogrid {

using engine::ui::GridLayoutGroup;
using engine::ui::Vector2;

namespace {
// Rounds towards minus infinity, which a plain cast does not: -130.5 gives -131, not -130. This
// matters for the negative y of the lower key row.
int32_t Floor(float v) { return static_cast<int32_t>(std::floor(v)); }

// One colour serves both the button and its image; the label takes the skin's common button text
// colour whatever colour is passed.
void SkinButton(toolkit::Button* button, engine::ui::Image* image, Color color, const std::string& sprite) {
    toolkit::Button::ChangeButtonColors(button, color);
    if (image) {
        image->SetSprite(sprite);
        image->SetColor(color);
    }
    if (auto* label = screens::ButtonLabel(button)) label->SetColor(UISkinSO::Current().buttonTextColor);
}
}  // namespace

// ---------------------------------------------------------------- slot

void UIGameWordWritingPopup_CharacterSlot::Awake() {
    if (button) button->OnClick().Add([this] { OnClick(); });
}

// Keeps a pointer to the handler's own entry, not a copy, so later state changes show up with a
// plain Refresh. The pointer goes stale if the handler's list is rebuilt, and Init must then run
// again.
void UIGameWordWritingPopup_CharacterSlot::Init(WordCharacterData* pCharacterData, int32_t pCharacterIndex) {
    _characterData = pCharacterData;
    _characterIndex = pCharacterIndex;
    Refresh();
    RefreshSkin();
}

void UIGameWordWritingPopup_CharacterSlot::Show() { sceneObject().SetActive(true); }
void UIGameWordWritingPopup_CharacterSlot::Hide() { sceneObject().SetActive(false); }

void UIGameWordWritingPopup_CharacterSlot::Refresh() {
    if (_characterData == nullptr) return;
    const auto& skin = UISkinSO::Current();
    switch (_characterData->state) {
        // Nothing typed yet: just the line that marks the place of the letter.
        case E_CharacterState::EmptySlot:
            screens::SetShown(_bottomLineImg, true);
            screens::SetShown(_characterBackgroundImg, false);
            if (_characterLbl) _characterLbl->SetText("");
            break;
        // A letter placed by the player sits on a tile, and this is the one state in which OnClick
        // reacts.
        case E_CharacterState::FilledSlot:
            screens::SetShown(_bottomLineImg, false);
            screens::SetShown(_characterBackgroundImg, true);
            if (_characterLbl) {
                _characterLbl->SetText(_characterData->character);
                _characterLbl->SetColor(skin.wordWritingPopupCharacterWithBgColor);
            }
            break;
        // A locked letter stands on the line without a tile, so it uses the colour meant for no
        // background.
        case E_CharacterState::LockedSlot:
            screens::SetShown(_bottomLineImg, true);
            screens::SetShown(_characterBackgroundImg, false);
            if (_characterLbl) {
                _characterLbl->SetText(_characterData->character);
                _characterLbl->SetColor(skin.wordWritingPopupCharacterWithoutBgColor);
            }
            break;
        default: break;
    }
}

// The letter's colour is left out because it depends on the slot's state; Refresh chooses it.
void UIGameWordWritingPopup_CharacterSlot::RefreshSkin() {
    const auto& skin = UISkinSO::Current();
    if (_characterBackgroundImg) {
        _characterBackgroundImg->SetSprite(skin.wordWritingPopupCharacterBgSpr);
        _characterBackgroundImg->SetColor(skin.wordWritingPopupCharacterBgColor);
    }
    if (_bottomLineImg) _bottomLineImg->SetColor(skin.wordWritingPopupCharacterWithoutBgColor);
    RefreshTextsFont();
}

void UIGameWordWritingPopup_CharacterSlot::RefreshTextsFont() { screens::ApplyCurrentFont(_characterLbl); }

void UIGameWordWritingPopup_CharacterSlot::OnClick() {
    // Empty slots have nothing to give back and locked letters must stay, so only a filled slot
    // passes its tap on.
    if (_characterData == nullptr || _characterData->state != E_CharacterState::FilledSlot) return;
    if (auto* writing = screens::WordWriting()) writing->OnClickCharacterSlot(_characterData);
}

// ---------------------------------------------------------------- key

void UIGameWordWritingPopup_KeyboardCharacter::Awake() {
    if (button) button->OnClick().Add([this] { OnClickBtn(); });
}

// The letter is written to the label only here, and Refresh touches just the opacity. If an entry
// receives another letter, Init has to run again for the key to show it.
void UIGameWordWritingPopup_KeyboardCharacter::Init(WordAvailableCharacterData* pCharacterData) {
    _characterData = pCharacterData;
    if (_characterLbl && pCharacterData) _characterLbl->SetText(pCharacterData->character);
    Refresh();
    RefreshSkin(true);
}

void UIGameWordWritingPopup_KeyboardCharacter::Show() { sceneObject().SetActive(true); }
void UIGameWordWritingPopup_KeyboardCharacter::Hide() { sceneObject().SetActive(false); }

void UIGameWordWritingPopup_KeyboardCharacter::Refresh() {
    if (_characterData == nullptr || _canvasGroup == nullptr) return;
    switch (_characterData->state) {
        case E_CharacterState::Available: _canvasGroup->SetAlpha(1.0f); break;
        case E_CharacterState::Used: _canvasGroup->SetAlpha(0.2f); break;
        // A removed key turns fully transparent but stays active, because Show() below runs for it
        // as well. OnClickBtn ignores it, since its state is not Available.
        case E_CharacterState::Removed: _canvasGroup->SetAlpha(0.0f); break;
        // A state that belongs to slots and not to keys leaves the key's opacity and visibility as
        // they were.
        default: return;
    }
    Show();
}

void UIGameWordWritingPopup_KeyboardCharacter::RefreshSkin(bool refreshFont) {
    if (refreshFont) RefreshTextsFont();
    const auto& skin = UISkinSO::Current();
    if (_characterLbl) _characterLbl->SetColor(skin.wordWritingPopupCharacterWithBgColor);
    if (_backgroundImg) {
        _backgroundImg->SetColor(skin.wordWritingPopupCharacterBgColor);
        _backgroundImg->SetSprite(skin.wordWritingPopupCharacterBgSpr);
    }
    toolkit::Button::ChangeButtonColors(button, skin.wordWritingPopupCharacterBgColor);
}

void UIGameWordWritingPopup_KeyboardCharacter::RefreshTextsFont() { screens::ApplyCurrentFont(_characterLbl); }

void UIGameWordWritingPopup_KeyboardCharacter::ChangeSize(int32_t newWidth, int32_t newHeight) {
    if (_rectTransform) _rectTransform->SetSize({static_cast<float>(newWidth), static_cast<float>(newHeight)});
}

// Expects offsets from the upper-left corner, so a lower row needs a negative newY. The anchors
// and pivot are set before the position because the position is measured from them.
void UIGameWordWritingPopup_KeyboardCharacter::ChangePosition(int32_t newX, int32_t newY) {
    if (_rectTransform == nullptr) return;
    // Keys placed by hand sit from the container's upper-left corner, y upwards.
    _rectTransform->SetAnchors({0, 1}, {0, 1});
    _rectTransform->SetPivot({0, 1});
    _rectTransform->SetAnchoredPosition({static_cast<float>(newX), static_cast<float>(newY)});
}

void UIGameWordWritingPopup_KeyboardCharacter::OnClickBtn() {
    // A used or removed key ignores the tap, so one key cannot supply its letter twice.
    if (_characterData == nullptr || _characterData->state != E_CharacterState::Available) return;
    if (auto* writing = screens::WordWriting()) writing->OnClickKeyboardCharacter(_characterData);
}

// ---------------------------------------------------------------- popup

void UIGameWordWritingPopup::Awake() {
    // Pairs each button with its handler so that the null check and the subscription are written
    // once.
    const std::pair<toolkit::Button*, void (UIGameWordWritingPopup::*)()> receivers[] = {
        {_closeBtn, &UIGameWordWritingPopup::OnClickClosePopupBtn},
        {_changeOrientationBtn, &UIGameWordWritingPopup::OnClickChangeOrientationBtn},
        {_previousBtn, &UIGameWordWritingPopup::OnClickPreviousWordBtn},
        {_nextBtn, &UIGameWordWritingPopup::OnClickNextWordBtn},
        {_useHintBtn, &UIGameWordWritingPopup::OnClickHintBtn},
        {_shuffleBtn, &UIGameWordWritingPopup::OnClickShuffleBtn},
        {_repeatDefinitionBtn, &UIGameWordWritingPopup::OnClickWordDefinitionRepeatBtn},
    };
    // The member pointer is copied into the lambda, since the table is gone once Awake returns
    // while the lambda lives on in the button.
    for (const auto& [button, receiver] : receivers)
        if (button) button->OnClick().Add([this, receiver = receiver] { (this->*receiver)(); });
}

// Total navigation has its own container and definition label; the other modes share the second
// one. Code that sets the definition should ask here and not pick a label itself.
engine::ui::Label* UIGameWordWritingPopup::DefinitionLbl() const {
    return screens::NavigationMode() == ESpeechMode::Total ? _totalDefinitionLbl : _sansPartialDefinitionLbl;
}

// Without a handler this answers false, so callers that go on to use a handler still check it for
// null themselves.
bool UIGameWordWritingPopup::AllInputsLocked() const {
    return _wordWritingHandler != nullptr && _wordWritingHandler->AllInputsLocked();
}

void UIGameWordWritingPopup::OpenPopup(bool afterOrientationChange, bool killVoice) {
    UIPopup::OpenPopup();
    UIGame* game = UIGame::Instance();
    // The grid shrinks only in portrait and outside Total navigation. Otherwise a rotation
    // restores the full size, because the grid may still be reduced from portrait, and a plain
    // opening leaves the size alone.
    if (screens::NavigationMode() != ESpeechMode::Total && screens::Save().orientation == EOrientation::Portrait) {
        if (game) game->ResizeGridToReducedSize();
    } else if (afterOrientationChange) {
        if (game) game->ResizeGridToDefaultSize();
    }
    // The definition is read out on a real opening only; a rotation reopens the same word, so
    // reading it again would be a needless repeat.
    if (screens::VoiceMode() == ESpeechMode::Total && !afterOrientationChange && _wordWritingHandler)
        _wordWritingHandler->RepeatWordDefinition(killVoice);
}

void UIGameWordWritingPopup::ClosePopup() {
    UIPopup::ClosePopup();
    // Runs even if the grid was not reduced, so closing needs no memory of how the popup was
    // opened.
    if (UIGame* game = UIGame::Instance()) game->ResizeGridToDefaultSize();
}

// Handlers come first, as everything below reads them. The Total branch builds no slots or keys,
// since the answer is spoken there, and starts with the result of the last voice input hidden.
void UIGameWordWritingPopup::Init() {
    _gridHandler = screens::Grid();
    _wordWritingHandler = screens::WordWriting();
    const ESpeechMode navigation = screens::NavigationMode();
    if (navigation == ESpeechMode::Sans || navigation == ESpeechMode::Partiel) {
        screens::SetShown(_totalContainer, false);
        screens::SetShown(_sansPartielContainer, true);
        InitCharactersSlots();
        InitKeyboardCharacters();
    } else if (navigation == ESpeechMode::Total) {
        screens::SetShown(_totalContainer, true);
        screens::SetShown(_sansPartielContainer, false);
        SetPlayerVoiceInputResultVisible(false);
    }
    RefreshSkin();
    const GridWordData* word = _gridHandler ? _gridHandler->CurrentWordData() : nullptr;
    // With no selected word the label is emptied, so the definition of an earlier word cannot
    // linger.
    if (engine::ui::Label* label = DefinitionLbl()) label->SetText(word ? word->_definition : std::string());
}

void UIGameWordWritingPopup::InitCharactersSlots() {
    if (_wordWritingHandler == nullptr) return;
    auto& slots = _wordWritingHandler->CharactersSlots();
    for (std::size_t i = 0; i < _charactersSlots.size(); ++i) {
        UIGameWordWritingPopup_CharacterSlot* slot = _charactersSlots[i];
        // Each slot is hidden first and shown again only if a letter needs it: after an 8-letter
        // word, a 5-letter one leaves slots 5 to 7 hidden.
        slot->Hide();
        if (i < slots.size()) {
            slot->Show();
            // Gives the slot the address of the handler's entry, which is why the list is taken by
            // reference above.
            slot->Init(&slots[i], static_cast<int32_t>(i));
        }
    }
    // The number of slot objects is fixed by the scene, so letters beyond it are not drawn; the
    // log says how many there were.
    if (slots.size() > _charactersSlots.size())
        engine::Log::Warning("Word-writing popup: " + std::to_string(slots.size()) + " letters for " +
                             std::to_string(_charactersSlots.size()) + " slots");
    RefreshCharactersSlotsSize();
}

void UIGameWordWritingPopup::RefreshCharactersSlotsSize() {
    if (_charactersSlotsContainer == nullptr || _charactersSlotsGridLayoutGroup == nullptr || _gridHandler == nullptr)
        return;
    const GridWordData* word = _gridHandler->CurrentWordData();
    // At least 1, so that the division below never divides by zero, whether the word is missing or
    // has no letters.
    const auto n = static_cast<float>(word ? std::max<std::size_t>(_wordWritingHandler->CharactersSlots().size(), 1) : 1);
    const Vector2 size = _charactersSlotsContainer->size();
    // Square cells that fit both ways, with 15 between neighbours. For 6 letters in 600 by 100:
    // (600 - 5 * 15) / 6 = 87.5, floored to 87, which is below 100, so the row takes 6 * 87 + 75 =
    // 597.
    const float cell = std::min(std::floor(size.y), std::floor((size.x - (n - 1) * 15) / n));
    _charactersSlotsGridLayoutGroup->SetCellSize({cell, cell});
    _charactersSlotsGridLayoutGroup->SetSpacing({15, 0});
    _charactersSlotsGridLayoutGroup->RebuildImmediate();
}

void UIGameWordWritingPopup::RefreshCharactersSlots() {
    if (_wordWritingHandler == nullptr) return;
    // The smaller of the two counts keeps the loop inside both lists; these slots are the ones
    // that Init has bound to a letter.
    const std::size_t n = std::min(_wordWritingHandler->CharactersSlots().size(), _charactersSlots.size());
    for (std::size_t i = 0; i < n; ++i) _charactersSlots[i]->Refresh();
}

void UIGameWordWritingPopup::RefreshKeyboard(bool refreshSkin) {
    if (_wordWritingHandler == nullptr) return;
    const std::size_t n = std::min(_wordWritingHandler->KeyboardCharacters().size(), _keyboardCharacters.size());
    for (std::size_t i = 0; i < n; ++i) {
        _keyboardCharacters[i]->Refresh();
        // Passing false leaves the fonts alone; only colours and sprites are renewed.
        if (refreshSkin) _keyboardCharacters[i]->RefreshSkin(false);
    }
}

void UIGameWordWritingPopup::InitKeyboardCharacters() {
    if (_wordWritingHandler == nullptr) return;
    auto& keys = _wordWritingHandler->KeyboardCharacters();
    for (std::size_t i = 0; i < _keyboardCharacters.size(); ++i) {
        // Same pattern as the slots: hide all, then show and bind those that have a letter.
        _keyboardCharacters[i]->Hide();
        if (i < keys.size()) {
            _keyboardCharacters[i]->Show();
            _keyboardCharacters[i]->Init(&keys[i]);
        }
    }
    if (keys.size() > _keyboardCharacters.size())
        engine::Log::Warning("Word-writing popup: " + std::to_string(keys.size()) + " keys for " +
                             std::to_string(_keyboardCharacters.size()) + " key objects");
    // Comes last because placing the keys by hand, for 5 or 6 letters, works on the key objects
    // just shown.
    RefreshKeyboardKeysPositions();
}

// Chooses the key layout from the navigation mode and the number of keys. Spacing is in the
// container's units, and sizes are rounded down so that the keys do not overflow it.
void UIGameWordWritingPopup::RefreshKeyboardKeysPositions() {
    if (_keyboardKeysContainer == nullptr || _keyboardKeysGridLayoutGroup == nullptr || _wordWritingHandler == nullptr)
        return;
    const float W = _keyboardKeysContainer->size().x;
    const float H = _keyboardKeysContainer->size().y;
    const int32_t k = static_cast<int32_t>(_wordWritingHandler->KeyboardCharacters().size());
    GridLayoutGroup& grid = *_keyboardKeysGridLayoutGroup;
    // The layout for 5 or 6 keys switches the group off, so it has to be switched on again before
    // any other layout can take effect.
    grid.SetEnabled(true);
    if (screens::NavigationMode() == ESpeechMode::Sans) {
        grid.SetConstraint(GridLayoutGroup::Constraint::FixedRowCount);
        grid.SetConstraintCount(3);
        grid.SetSpacing({30, 15});
        // Three rows with two gaps of 15 take 30 from the height, and six columns with five gaps
        // of 30 take 150 from the width. For 900 by 330 the limits are 100 and 125, so the keys
        // are 100 wide.
        const float c = static_cast<float>(std::min(Floor((H - 30) / 3), Floor((W - 150) / 6)));
        grid.SetCellSize({c, c});
        grid.RebuildImmediate();
        return;
    }
    // Even counts split into two equal rows of m keys. The key size starts from a minimum gap of
    // 20 across the width and is then capped by s, the height available to each row.
    if (k == 8 || k == 10 || k == 12) {
        const int32_t m = k / 2;
        const int32_t s = Floor((H - 30) * 0.5f);
        int32_t c = Floor((W - static_cast<float>((m - 1) * 20)) / static_cast<float>(m));
        if (c > s) c = s;
        int32_t g = 20;
        // When the height is the limit, the spare width goes into the gaps so the row still spans
        // the container. For 8 keys in 800 by 230: s = 100, c drops from 185 to 100, and g = (800
        // - 400) / 3, floored to 133.
        if (W > static_cast<float>((m - 1) * 20 + m * c)) g = Floor((W - static_cast<float>(m * c)) / static_cast<float>(m - 1));
        grid.SetConstraint(GridLayoutGroup::Constraint::FixedRowCount);
        grid.SetConstraintCount(2);
        grid.SetSpacing({static_cast<float>(g), 30});
        grid.SetCellSize({static_cast<float>(c), static_cast<float>(c)});
        grid.RebuildImmediate();
        return;
    }
    // Other counts stop here, with the layout group enabled and its current settings kept.
    if (k != 5 && k != 6) return;
    // The group must be off, or it would take over the positions set by hand below.
    grid.SetEnabled(false);
    // Two rows with a gap of 30 fill the height: for H = 230 the keys are 100 high.
    const int32_t c = Floor((H - 30) * 0.5f);
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(k), _keyboardCharacters.size());
    for (std::size_t i = 0; i < count; ++i) _keyboardCharacters[i]->ChangeSize(c, c);
    // The y of the lower row's top edge, negative because y points upwards from the container's
    // top. With c = 100 and H = 230 it is -130, so the row ends at -230, the bottom edge.
    const int32_t bottom = Floor(static_cast<float>(c) - H);
    if (k == 5) {
        // Five keys go three above and two below. The upper row touches both sides, with gap d
        // between keys; the lower one has gap e before, between and after its keys. For W = 600
        // and c = 100, d = 150 gives x = 0, 250, 500, and e = 133 gives x = 133, 366.
        const int32_t d = Floor((W - 3.0f * static_cast<float>(c)) * 0.5f);
        const int32_t e = Floor((W - 2.0f * static_cast<float>(c)) / 3.0f);
        for (std::size_t i = 0; i < count; ++i) {
            const auto n = static_cast<int32_t>(i);
            if (i < 3)
                _keyboardCharacters[i]->ChangePosition(n * (d + c), 0);
            else
                _keyboardCharacters[i]->ChangePosition(e + (n - 3) * (e + c), bottom);
        }
    } else {
        // Six keys form two staggered rows of three with the same gap a. For W = 600 and c = 100,
        // a = 100: the upper row sits at x = 0, 200, 400 and the lower one is shifted by a to 100,
        // 300, 500, ending at the right edge.
        const int32_t a = Floor((W - 3.0f * static_cast<float>(c)) / 3.0f);
        for (std::size_t i = 0; i < count; ++i) {
            const auto n = static_cast<int32_t>(i);
            if (i < 3)
                _keyboardCharacters[i]->ChangePosition(n * (a + c), 0);
            else
                _keyboardCharacters[i]->ChangePosition(a + (n - 3) * (a + c), bottom);
        }
    }
}

// Shows the verdict on the grid, by sound and in the popup. The grid effect and the sound do not
// depend on the mode; the rest does.
void UIGameWordWritingPopup::SetWordCompleteUI(bool isCorrectWord) {
    if (UIGame* game = UIGame::Instance()) game->DisplayWordFx(isCorrectWord);
    const auto& skin = UISkinSO::Current();
    const Color color = isCorrectWord ? skin.goodWordColor : skin.badWordColor;
    const std::string text = Localization::GetText(isCorrectWord ? "VOC_CORRECT_WORD" : "VOC_WRONG_WORD");
    if (auto* sounds = screens::Sounds()) {
        if (isCorrectWord)
            sounds->PlayCorrectWord();
        else
            sounds->PlayIncorrectWord();
    }
    // Total navigation always speaks the verdict, without looking at the voice mode, and tints the
    // box with the player's words. The early return keeps it from being spoken twice.
    if (screens::NavigationMode() == ESpeechMode::Total) {
        if (_totalPlayerInputBg) _totalPlayerInputBg->SetColor(color);
        SetPlayerVoiceInputResultVisible(true);
        screens::ResetSentence();
        screens::AddSentence(text);
        return;
    }
    const ESpeechMode voice = screens::VoiceMode();
    // In the other navigation modes the verdict is spoken only if the voice mode allows it, while
    // the background colour shows it in either case.
    if (voice == ESpeechMode::Total || voice == ESpeechMode::Partiel) {
        screens::ResetSentence();
        screens::AddSentence(text);
    }
    if (_backgroundImg) {
        _backgroundImg->SetSprite(skin.wordWritingPopupBgSpr);
        _backgroundImg->SetColor(color);
    }
}

// Undoes SetWordCompleteUI for the current navigation mode. In Total it hides the box and leaves
// its tint, which the next verdict overwrites before the box is shown again.
void UIGameWordWritingPopup::RemoveWordCompleteUI() {
    if (screens::NavigationMode() == ESpeechMode::Total) {
        SetPlayerVoiceInputResultVisible(false);
    } else if (_backgroundImg) {
        const auto& skin = UISkinSO::Current();
        _backgroundImg->SetSprite(skin.wordWritingPopupBgSpr);
        _backgroundImg->SetColor(skin.wordWritingPopupBgColor);
    }
    if (UIGame* game = UIGame::Instance()) game->HideWordFx();
}

void UIGameWordWritingPopup::SetPlayerVoiceInputResultVisible(bool isVisible) {
    // The text is renewed even when hiding, so the label follows the handler's latest voice input
    // and not an older one.
    if (_totalPlayerInputLbl)
        _totalPlayerInputLbl->SetText(_wordWritingHandler ? _wordWritingHandler->VoiceInputWord() : std::string());
    screens::SetShown(_totalPlayerInputContainer, isVisible);
}

void UIGameWordWritingPopup::RefreshTextsFont() {
    // Covers just the definition label of the current mode, so a change of navigation mode needs
    // another call for the other label; Init makes it through RefreshSkin.
    screens::ApplyCurrentFont(DefinitionLbl());
    for (auto* slot : _charactersSlots) slot->RefreshTextsFont();
    for (auto* key : _keyboardCharacters) key->RefreshTextsFont();
}

void UIGameWordWritingPopup::RefreshSkin() {
    RefreshTextsFont();
    const auto& skin = UISkinSO::Current();
    if (_backgroundImg) {
        _backgroundImg->SetSprite(skin.wordWritingPopupBgSpr);
        // Puts the neutral colour back, so a verdict shown in the background does not survive a
        // skin refresh.
        _backgroundImg->SetColor(skin.wordWritingPopupBgColor);
    }
    if (_keyboardBackgroundImg) {
        _keyboardBackgroundImg->SetSprite(skin.wordWritingPopupKeyboardBgSpr);
        _keyboardBackgroundImg->SetColor(skin.wordWritingPopupKeyboardBgColor);
    }
    SkinButton(_closeBtn, _closeBtnImg, skin.wordWritingPopupCloseBtnsColor, skin.wordWritingPopupCloseBtnSpr);
    SkinButton(_changeOrientationBtn, _changeOrientationBtnImg, skin.wordWritingPopupCloseBtnsColor,
               skin.wordWritingPopupCloseBtnSpr);
    for (auto [button, image] : {std::pair{_previousBtn, _previousBtnImg}, std::pair{_nextBtn, _nextBtnImg},
                                 std::pair{_useHintBtn, _useHintBtnImg}, std::pair{_shuffleBtn, _shuffleBtnImg}})
        SkinButton(button, image, skin.wordWritingPopup4BtnsColor, skin.wordWritingPopup4BtnsSpr);
    if (_repeatDefinitionBtn)
        SkinButton(_repeatDefinitionBtn, _repeatDefinitionBtnImg, skin.wordWritingPopupRepeatDefinitionBtnColor,
                   skin.wordWritingPopupRepeatDefinitionBtnSpr);
    if (_speakBtn) SkinButton(_speakBtn, _speakBtnImg, skin.voiceInputBtnColor, skin.voiceInputBtnSpr);
    for (engine::ui::Label* label : {_sansPartialDefinitionLbl, _totalDefinitionLbl, _totalPlayerInputLbl})
        if (label) label->SetColor(skin.textColor);
}

// Passes the request to the menu on display; the handlers below call it after they have handed
// over their action.
void UIGameWordWritingPopup::BlockMenu() {
    auto* handler = UIHandler::Current();
    if (handler && handler->currentUI) handler->currentUI->BlockMenu();
}

void UIGameWordWritingPopup::OnClickClosePopupBtn() {
    if (AllInputsLocked()) return;
    // Set on this route only: code that calls ClosePopup() directly leaves the grid handler's flag
    // as it is.
    if (_gridHandler) _gridHandler->SetSelectSameWordOnClick(true);
    ClosePopup();
}

// The one button here that does not ask AllInputsLocked(), so the screen can be turned while the
// other inputs are locked.
void UIGameWordWritingPopup::OnClickChangeOrientationBtn() {
    if (auto* handler = UIHandler::Current()) handler->SwitchOrientation();
}

void UIGameWordWritingPopup::OnClickPreviousWordBtn() {
    // The lock is tested before anything else, so a tap during a locked phase neither changes the
    // word nor blocks the menu.
    if (AllInputsLocked() || _gridHandler == nullptr) return;
    _gridHandler->SelectPreviousWord(true);
    BlockMenu();
}

void UIGameWordWritingPopup::OnClickNextWordBtn() {
    if (AllInputsLocked() || _gridHandler == nullptr) return;
    _gridHandler->SelectNextWord(true);
    BlockMenu();
}

void UIGameWordWritingPopup::OnClickHintBtn() {
    if (AllInputsLocked() || _wordWritingHandler == nullptr) return;
    _wordWritingHandler->UseHint(false);
    BlockMenu();
}

void UIGameWordWritingPopup::OnClickShuffleBtn() {
    if (AllInputsLocked() || _wordWritingHandler == nullptr) return;
    // Unlike the hint and repeat buttons, shuffling does not block the menu afterwards.
    _wordWritingHandler->UseShuffle();
}

void UIGameWordWritingPopup::OnClickWordDefinitionRepeatBtn() {
    if (AllInputsLocked() || _wordWritingHandler == nullptr) return;
    _wordWritingHandler->OnClickRepeatDefinition();
    BlockMenu();
}

}  // namespace echogrid
