#pragma once
// The state of the word-writing popup for the selected word: one slot per letter, the
// keyboard (the word's letters mixed with distractors, none in the fully vocal mode),
// the answer check by keyboard or voice, hints, reveal, training, shuffle and the
// spoken description. The popup draws this state and forwards touches.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "gameplay/RandomCharacterHandler.h"
#include "gameplay/WordCharacterData.h"
#include "model/Enums.h"

namespace echogrid {

class GridHandler;
class ISentenceSink;
struct GridWordData;

class WordWritingHandler : public engine::Component {
public:
    static constexpr int32_t _SANS_MODE_MAX_HINT_USE = 4;
    static constexpr int32_t _PARTIAL_MODE_MAX_HINT_USE = 4;
    static constexpr int32_t _TOTAL_MODE_MAX_HINT_USE = 99;

    static constexpr double kWordCompleteFeedbackSeconds = 2.5;
    static constexpr double kNextWordAfterGivenWordSeconds = 4.5;
    static constexpr double kUnlockAfterHintSeconds = 1.5;

    // Assigned in the scene; when left empty, the one on the same scene object.
    void SetGridHandler(GridHandler* handler) { _gridHandler = handler; }
    GridHandler* GridHandlerRef();

    // --- slots and keyboard -------------------------------------------------------
    // Prepares the slots and keys of the newly selected word.
    void Init();
    void InitCharactersSlots();
    void InitKeyboardCharacters();
    // Touches forwarded by the popup; keys and slots not in this handler's lists are ignored.
    void OnClickKeyboardCharacter(WordAvailableCharacterData* uiCharacterRef);
    void OnClickCharacterSlot(WordCharacterData* uiCharacterRef);
    WordAvailableCharacterData* SetKeyboardCharacterUsed(std::string_view availableCharacter);
    WordAvailableCharacterData* SetKeyboardCharacterAvailable(std::string_view availableCharacter);
    void ResetKeyboardCharactersState();
    void EmptyFilledCharacterSlot();
    WordCharacterData* GetFirstEmptyCharacterSlot();
    WordCharacterData* GetInteractiveCharacterSlot();
    WordCharacterData* GetRandomInteractiveCharacterSlot();
    bool IsWordComplete() const;
    // Extra random keys for a word of this length in the current navigation mode (may be < 1).
    int32_t GetRandomExtraCharactersNb(int32_t wordLength) const;
    void RefreshCharactersSlotsUI();
    void RefreshKeyboardUI();
    void ReInitKeyboardUI();
    void DebugDisplayCharacters() const;

    // --- answers, hints, reveal ---------------------------------------------------
    // Any text: empty, huge or not UTF-8 (then simply wrong).
    void TestCurrentWord(std::string_view playerInput, bool isVocalInput);
    void OnUIWordCompleteFeedbackEnded();
    void ForceWordToCharactersSlots(std::string_view theWord);
    void ResetCharactersSlotsAfterForcedWordInput();
    void UseHint(bool calledFromVoiceInput);
    void UseRevealWord(bool incrementRevealedWordsNb);
    void UseTrainingCommand();
    void UseShuffle();
    void RepeatWordDefinition(bool killCurrentVoice);
    void OnClickRepeatDefinition();
    void RefreshWordCompleteUI(bool isCorrectWord);
    void RemoveWordCompleteUI();
    void CloseWordWritingPopup();
    // Stops the feedback, reveal and hint steps still pending and unlocks the inputs
    // (a new grid starts).
    void CancelPendingSequences();

    // --- properties ---------------------------------------------------------------
    GridWordData* SelectedWordData() const;
    int32_t UsedHintsNb() const { return _usedHintsNb; }
    bool ShuffleCharactersUsed() const { return _shuffleCharactersUsed; }
    std::vector<WordCharacterData>& CharactersSlots() { return _charactersSlots; }
    const std::vector<WordCharacterData>& CharactersSlots() const { return _charactersSlots; }
    std::vector<WordAvailableCharacterData>& KeyboardCharacters() { return _keyboardCharacters; }
    const std::vector<WordAvailableCharacterData>& KeyboardCharacters() const { return _keyboardCharacters; }
    bool AllInputsLocked() const { return _allInputsLocked; }
    bool GoodWordInput() const { return _goodWordInput; }
    const std::string& VoiceInputWord() const { return _voiceInputWord; }
    void SetVoiceInputWord(std::string value) { _voiceInputWord = std::move(value); }
    // A word is selected and it is not found.
    bool IsWritingPopupOpened() const;
    // Every slot's stored text, joined, whatever its state.
    std::string PlayerCharacterByCharacterWordInput() const;
    const RandomCharacterHandler& RandomCharacters() const { return _randomCharacterHandler; }
    // The pending sequence after a hint or a reveal (at most one).
    engine::SequenceHandle RevealWordCor() const { return _revealWordCor; }

protected:
    void Awake() override;

private:
    ESpeechMode NavigationMode();
    ESpeechMode VoiceMode();
    bool HintLimitReached();
    void StopRevealWordCor();
    void StartRevealWordCor(engine::Sequence sequence);
    std::string CharacterPositionText(std::size_t index) const;
    void SpeakHintLetter(std::size_t index, const std::string& character, bool asNewSentence);
    void CountRevealedWord();
    void PlaySound(std::string_view soundName);
    // The speech queue of the grid's ports; null without one.
    ISentenceSink* Sentences();
    void AddSentence(const std::string& sentence);
    void NewSentence(const std::string& sentence);
    // A hint or a reveal asked while the inputs are locked, outside the full navigation:
    // logged, the player asked to say it again when it was said; true when refused.
    bool RefusedWhileLocked(const char* what, bool spoken);
    void ResetSentence();
    bool GameMenuShown();

    engine::Sequence corWaitUntilWordCompleteFeedbackEnded();
    engine::Sequence corSelectNextWordAfterGivenHint();
    engine::Sequence corCloseWordWritingPopupAfterGivenWord();
    engine::Sequence corUnlockUIAfterGivenHint();

    GridHandler* _gridHandler = nullptr;
    RandomCharacterHandler _randomCharacterHandler;
    int32_t _usedHintsNb = 0;
    bool _shuffleCharactersUsed = false;
    std::vector<WordCharacterData> _charactersSlots;
    std::vector<WordAvailableCharacterData> _keyboardCharacters;
    bool _allInputsLocked = false;
    bool _goodWordInput = false;
    std::string _voiceInputWord;
    engine::SequenceHandle _revealWordCor;
    engine::SequenceHandle _feedbackCor;
};

}  // namespace echogrid
