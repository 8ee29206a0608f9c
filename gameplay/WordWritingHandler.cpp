/*
 * Takes the answer for the grid's selected word, whether typed key by key, spoken, or given
 * through hints and reveals. Init rebuilds the slots from the word's cells, then the keyboard from
 * its letters plus distractors; touches move letters between these two lists, and a full row of
 * slots goes to TestCurrentWord. A verdict locks input until a timed sequence selects the next
 * word or restores the slots. The lock and the two sequence handles are shared by answers, hints
 * and reveals, so code that drops a pending sequence must also release the lock it would have
 * released.
 */
#include "gameplay/WordWritingHandler.h"

#include <utility>

#include "engine/Log.h"
#include "engine/Random.h"
#include "gameplay/GridHandler.h"
#include "gameplay/TextTools.h"
#include "localization/Localization.h"
#include "localization/LocalizationTable.h"
#include "model/GridData.h"
#include "model/GridFormat.h"
#include "save/UserSave.h"

namespace echogrid {

using gameplay_text::ReplaceAll;

// The distractor table has to be filled here, because InitKeyboardCharacters draws from it as soon
// as a word is selected.
void WordWritingHandler::Awake() {
    if (_gridHandler == nullptr) _gridHandler = GetComponent<GridHandler>();
    _randomCharacterHandler.Init();
}

// Looks the grid handler up on first use and keeps it, so methods called before Awake still find
// it. The result can be null, and callers check it.
GridHandler* WordWritingHandler::GridHandlerRef() {
    if (_gridHandler == nullptr) _gridHandler = GetComponent<GridHandler>();
    return _gridHandler;
}

// Being const, this cannot do the lookup of GridHandlerRef: it returns null until Awake or
// GridHandlerRef has filled _gridHandler, as well as when no word is selected.
GridWordData* WordWritingHandler::SelectedWordData() const {
    return _gridHandler != nullptr ? _gridHandler->CurrentWordData() : nullptr;
}

// Derived from the selection, with no flag of its own: marking a word Found makes this false at
// once, even while the verdict is still on show.
bool WordWritingHandler::IsWritingPopupOpened() const {
    const GridWordData* word = SelectedWordData();
    return word != nullptr && word->_state != E_WordState::Found;
}

// Joins the letters without looking at the slot states. An emptied slot can keep its old letter,
// so the result is the player's answer only once IsWordComplete is true.
std::string WordWritingHandler::PlayerCharacterByCharacterWordInput() const {
    std::string joined;
    for (const WordCharacterData& slot : _charactersSlots) joined += slot.character;
    return joined;
}

ESpeechMode WordWritingHandler::NavigationMode() {
    GridHandler* grid = GridHandlerRef();
    return grid != nullptr ? grid->UserSaveRef().navigationMode : ESpeechMode::None;
}

ESpeechMode WordWritingHandler::VoiceMode() {
    GridHandler* grid = GridHandlerRef();
    return grid != nullptr ? grid->UserSaveRef().voiceMode : ESpeechMode::None;
}

// --- ports ----------------------------------------------------------------------------

void WordWritingHandler::PlaySound(std::string_view soundName) {
    // Each port may be null, so the sound is dropped when either the grid handler or the sound
    // port is absent; the speech helpers below work the same way.
    if (GridHandler* grid = GridHandlerRef(); grid != nullptr && grid->Ports().sounds != nullptr) {
        grid->Ports().sounds->PlaySound(soundName);
    }
}

ISentenceSink* WordWritingHandler::Sentences() {
    GridHandler* grid = GridHandlerRef();
    return grid != nullptr ? grid->Ports().speaker : nullptr;
}

void WordWritingHandler::AddSentence(const std::string& sentence) {
    if (ISentenceSink* speaker = Sentences()) speaker->AddSentence(sentence);
}

void WordWritingHandler::NewSentence(const std::string& sentence) {
    if (ISentenceSink* speaker = Sentences()) speaker->NewSentence(sentence);
}

void WordWritingHandler::ResetSentence() {
    if (ISentenceSink* speaker = Sentences()) speaker->ResetSentence();
}

// The timed sequences ask this before moving on, since the player may have left the game menu
// during the wait. With no menu port it returns false, so they do not move on.
bool WordWritingHandler::GameMenuShown() {
    GridHandler* grid = GridHandlerRef();
    return grid != nullptr && grid->Ports().shownMenu != nullptr &&
           grid->Ports().shownMenu->ShownMenuName() == IShownMenu::kGameMenuName;
}

namespace {
// The popup may hold a letter of a list rebuilt since; only our own letters count.
template <class T>
bool IsElementOf(const T* element, const std::vector<T>& list) {
    // Compares addresses only and never reads the element, so a pointer from elsewhere can be
    // tested without touching what it points to.
    return element != nullptr && !list.empty() && element >= list.data() && element < list.data() + list.size();
}

// The single place that checks the path to the popup. It returns null when a link is absent, which
// turns the UI helpers below into no-ops while the slot and key data still change.
IWordWritingPopup* PopupOf(GridHandler* grid) {
    if (grid == nullptr || grid->Ports().gameScreen == nullptr) return nullptr;
    return grid->Ports().gameScreen->WordWritingPopup();
}
}  // namespace

void WordWritingHandler::RefreshCharactersSlotsUI() {
    if (IWordWritingPopup* popup = PopupOf(GridHandlerRef())) popup->RefreshCharactersSlots();
}

void WordWritingHandler::RefreshKeyboardUI() {
    if (IWordWritingPopup* popup = PopupOf(GridHandlerRef())) popup->RefreshKeyboard(false);
}

void WordWritingHandler::ReInitKeyboardUI() {
    if (IWordWritingPopup* popup = PopupOf(GridHandlerRef())) popup->InitKeyboardCharacters();
}

void WordWritingHandler::RefreshWordCompleteUI(bool isCorrectWord) {
    if (IWordWritingPopup* popup = PopupOf(GridHandlerRef())) popup->SetWordCompleteUI(isCorrectWord);
}

void WordWritingHandler::RemoveWordCompleteUI() {
    if (IWordWritingPopup* popup = PopupOf(GridHandlerRef())) popup->RemoveWordCompleteUI();
}

void WordWritingHandler::CloseWordWritingPopup() {
    if (GridHandler* grid = GridHandlerRef(); grid != nullptr && grid->Ports().gameScreen != nullptr) {
        grid->Ports().gameScreen->CloseWordWritingPopup();
    }
}

// The lock is released here because the stopped sequences were the ones that would have released
// it; left set, it would make the key and slot handlers ignore touches.
void WordWritingHandler::CancelPendingSequences() {
    StopAllSequences();
    _revealWordCor = {};
    _feedbackCor = {};
    _allInputsLocked = false;
}

// --- slots and keyboard ---------------------------------------------------------------

void WordWritingHandler::Init() {
    // Steps pending for the word left behind would act on this one: an answer's feedback
    // or a reveal would move the selection on once more and skip a word.
    if (_feedbackCor) {
        // When the feedback sequence itself moves on to the next word, it has already cleared its
        // handle, so this branch is skipped and the sequence does not stop itself.
        StopSequence(_feedbackCor);
        _feedbackCor = {};
        RemoveWordCompleteUI();
    }
    StopRevealWordCor();
    _allInputsLocked = false;
    _voiceInputWord.clear();
    _usedHintsNb = 0;
    _shuffleCharactersUsed = false;
    // The slots come first: InitKeyboardCharacters reads the locked ones to mark their keys as
    // used. The shuffle flag is cleared above for the same reason, as it changes the number of
    // keys drawn.
    InitCharactersSlots();
    InitKeyboardCharacters();
}

// Makes one slot per cell of the word, in the order the grid returns them. A cell already locked
// in the grid starts as a locked slot with its letter; the others start empty, whatever they hold.
void WordWritingHandler::InitCharactersSlots() {
    _charactersSlots.clear();
    GridHandler* grid = GridHandlerRef();
    if (grid == nullptr) return;
    for (const GridCellData* cell : grid->GetCellsDataFromWord(SelectedWordData())) {
        if (cell->state == E_CellState::Locked) {
            _charactersSlots.emplace_back(ConvertWordToGridFormat(cell->character), E_CharacterState::LockedSlot);
        } else {
            _charactersSlots.emplace_back(std::string(), E_CharacterState::EmptySlot);
        }
    }
}

namespace {
// Swaps each position with one picked from itself to the end. Range has to exclude its upper bound
// here, because keys[n] would lie past the end.
void ShuffleKeys(std::vector<WordAvailableCharacterData>& keys) {
    const int32_t n = static_cast<int32_t>(keys.size());
    for (int32_t i = 0; i < n; ++i) {
        const int32_t j = engine::Random::Range(i, n);
        std::swap(keys[static_cast<std::size_t>(i)], keys[static_cast<std::size_t>(j)]);
    }
}
}  // namespace

// Builds the keys from the word's own letters plus distractors. In Total navigation the list stays
// empty. Rebuilding invalidates the key pointers handed out before, so the popup has to be
// refreshed afterwards.
void WordWritingHandler::InitKeyboardCharacters() {
    _keyboardCharacters.clear();
    if (NavigationMode() == ESpeechMode::Total) return;
    const GridWordData* word = SelectedWordData();
    if (word == nullptr) return;
    const int32_t length = word->Length();
    const int32_t extra = GetRandomExtraCharactersNb(length);
    // The extra count can be negative, so it is clamped before the conversion to an unsigned size;
    // the loop below simply does not run for it.
    _keyboardCharacters.reserve(static_cast<std::size_t>(length + (extra > 0 ? extra : 0)));
    for (int32_t i = 0; i < length; ++i) {
        _keyboardCharacters.emplace_back(word->GetCharacterAt(i), E_CharacterState::Available,
                                         E_CharacterOriginState::BelongsToWord);
    }
    ShuffleKeys(_keyboardCharacters);
    for (int32_t i = 0; i < extra; ++i) {
        _keyboardCharacters.emplace_back(_randomCharacterHandler.PickRandomCharacter(), E_CharacterState::Available,
                                         E_CharacterOriginState::Random);
    }
    // Mixes the distractors in among the word's letters; without this second pass they would all
    // sit at the end of the keyboard.
    ShuffleKeys(_keyboardCharacters);
    // Each locked slot uses up one key. With two E in the word and one of them locked, one E key
    // turns Used and the other can still be played.
    for (const WordCharacterData& slot : _charactersSlots) {
        if (slot.state == E_CharacterState::LockedSlot) SetKeyboardCharacterUsed(slot.character);
    }
}

// Returns how many distractors bring the keyboard to its target size: the target minus the word's
// length. Zero or less means none. It reads _gridHandler directly because it is const;
// NavigationMode in the caller has already done the lookup.
int32_t WordWritingHandler::GetRandomExtraCharactersNb(int32_t wordLength) const {
    const int32_t s = _shuffleCharactersUsed ? 1 : 0;
    const int32_t length = wordLength;
    ESpeechMode mode = ESpeechMode::None;
    if (_gridHandler != nullptr) mode = _gridHandler->UserSaveRef().navigationMode;
    switch (mode) {
        case ESpeechMode::Sans:
            // A 7-letter word gets 18 - 7 = 11 distractors, or 15 - 7 = 8 when the shuffle flag is
            // set.
            return (6 - s) * 3 - length;
        case ESpeechMode::Partiel:
            // The target is 12 keys, or 10 after a shuffle: a 7-letter word gets 5 distractors,
            // then 3. A 12-letter word gets 0, then -2, which also adds none.
            if (length >= 7 && length <= 12) return (6 - s) * 2 - length;
            // The target is 10 keys, or 8 after a shuffle: a 5-letter word gets 5 distractors,
            // then 3.
            if (length == 5 || length == 6) return (5 - s) * 2 - length;
            // The target is 8 keys, or 6 after a shuffle: a 4-letter word gets 4 distractors, then
            // 2.
            if (length >= 2 && length <= 4) return (4 - s) * 2 - length;
            return -2 * s - length;
        default:
            return -length;
    }
}

// Takes only the first available key with this letter, so repeated letters are used up one at a
// time. Returns null when none is left; otherwise the pointer holds until the keyboard is rebuilt.
WordAvailableCharacterData* WordWritingHandler::SetKeyboardCharacterUsed(std::string_view availableCharacter) {
    for (WordAvailableCharacterData& key : _keyboardCharacters) {
        if (key.state == E_CharacterState::Available && key.character == availableCharacter) {
            key.state = E_CharacterState::Used;
            return &key;
        }
    }
    return nullptr;
}

// The reverse of SetKeyboardCharacterUsed: frees one used key with this letter, not necessarily
// the one that was touched. Keys with the same letter are interchangeable.
WordAvailableCharacterData* WordWritingHandler::SetKeyboardCharacterAvailable(std::string_view availableCharacter) {
    for (WordAvailableCharacterData& key : _keyboardCharacters) {
        if (key.state == E_CharacterState::Used && key.character == availableCharacter) {
            key.state = E_CharacterState::Available;
            return &key;
        }
    }
    return nullptr;
}

// Frees every key, whatever its state, then takes back one per locked slot, so letters given by
// hints or crossing words cannot be played twice.
void WordWritingHandler::ResetKeyboardCharactersState() {
    for (WordAvailableCharacterData& key : _keyboardCharacters) key.state = E_CharacterState::Available;
    for (const WordCharacterData& slot : _charactersSlots) {
        if (slot.state == E_CharacterState::LockedSlot) SetKeyboardCharacterUsed(slot.character);
    }
}

// Gives the typed letters back to the keyboard and leaves locked slots alone. The key is freed by
// the slot's letter, which stays in the slot; only the state says that it is empty.
void WordWritingHandler::EmptyFilledCharacterSlot() {
    for (WordCharacterData& slot : _charactersSlots) {
        if (slot.state != E_CharacterState::FilledSlot) continue;
        SetKeyboardCharacterAvailable(slot.character);
        slot.state = E_CharacterState::EmptySlot;
    }
}

WordCharacterData* WordWritingHandler::GetFirstEmptyCharacterSlot() {
    for (WordCharacterData& slot : _charactersSlots) {
        if (slot.state == E_CharacterState::EmptySlot) return &slot;
    }
    return nullptr;
}

WordCharacterData* WordWritingHandler::GetInteractiveCharacterSlot() {
    for (WordCharacterData& slot : _charactersSlots) {
        if (slot.state == E_CharacterState::EmptySlot || slot.state == E_CharacterState::FilledSlot) return &slot;
    }
    return nullptr;
}

// Picks among all slots that are not locked, including those the player has filled, so a hint can
// overwrite a typed letter. Returns null when every slot is locked.
WordCharacterData* WordWritingHandler::GetRandomInteractiveCharacterSlot() {
    std::vector<WordCharacterData*> interactive;
    for (WordCharacterData& slot : _charactersSlots) {
        if (slot.state == E_CharacterState::EmptySlot || slot.state == E_CharacterState::FilledSlot) {
            interactive.push_back(&slot);
        }
    }
    if (interactive.empty()) return nullptr;
    return interactive[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int32_t>(interactive.size())))];
}

// Filled and locked slots both count as complete. With no slots at all the result is true.
bool WordWritingHandler::IsWordComplete() const {
    for (const WordCharacterData& slot : _charactersSlots) {
        if (slot.state == E_CharacterState::EmptySlot) return false;
    }
    return true;
}

void WordWritingHandler::OnClickKeyboardCharacter(WordAvailableCharacterData* uiCharacterRef) {
    if (_allInputsLocked) return;
    if (!IsElementOf<WordAvailableCharacterData>(uiCharacterRef, _keyboardCharacters)) {
        engine::Log::Warning("Keyboard touch on a key that is not on the keyboard ignored");
        return;
    }
    // Letters go into the leftmost empty slot, so a gap made by emptying a slot is filled before
    // later ones. When no slot is empty, the key is not used up.
    if (WordCharacterData* slot = GetFirstEmptyCharacterSlot()) {
        uiCharacterRef->state = E_CharacterState::Used;
        RefreshKeyboardUI();
        slot->state = E_CharacterState::FilledSlot;
        slot->character = uiCharacterRef->character;
        RefreshCharactersSlotsUI();
    }
    if (IsWordComplete()) {
        const std::string input = PlayerCharacterByCharacterWordInput();
        engine::Log::Info("Word complete, testing player input -> " + input);
        TestCurrentWord(input, false);
    }
}

void WordWritingHandler::OnClickCharacterSlot(WordCharacterData* uiCharacterRef) {
    if (_allInputsLocked) return;
    if (!IsElementOf<WordCharacterData>(uiCharacterRef, _charactersSlots)) {
        engine::Log::Warning("Slot touch on a slot that is not in the word ignored");
        return;
    }
    uiCharacterRef->state = E_CharacterState::EmptySlot;
    RefreshCharactersSlotsUI();
    // Only the slot's state was changed above; its letter is still there and serves to find the
    // used key to free.
    SetKeyboardCharacterAvailable(uiCharacterRef->character);
    RefreshKeyboardUI();
}

void WordWritingHandler::DebugDisplayCharacters() const {
    std::string shown;
    for (const WordCharacterData& slot : _charactersSlots) {
        // The state is tested as well as the letter, because an emptied slot may still hold its
        // old one.
        shown += slot.state == E_CharacterState::EmptySlot || slot.character.empty() ? " _ " : " " + slot.character + " ";
    }
    engine::Log::Info("slots: " + shown);
}

// --- answers --------------------------------------------------------------------------

void WordWritingHandler::TestCurrentWord(std::string_view playerInput, bool isVocalInput) {
    // Judges an answer, shows the verdict and starts the feedback wait; the move to the next word
    // or the cleanup happens when that wait ends. _voiceInputWord carries the spoken text across
    // the wait, and _goodWordInput the verdict.
    GridWordData* word = SelectedWordData();
    if (word == nullptr) {
        engine::Log::Warning("An answer was given with no word selected; ignored");
        return;
    }
    // Locked until OnUIWordCompleteFeedbackEnded, so no touch can change the slots while the
    // verdict is on show.
    _allInputsLocked = true;
    if (isVocalInput) {
        // Shown to the player: never hand invalid UTF-8 to a label.
        bool replaced = false;
        _voiceInputWord = ValidUtf8(ConvertWordToGridFormat(playerInput), replaced);
        if (replaced) engine::Log::Warning("Spoken answer is not valid UTF-8; it is taken as wrong");
    } else {
        // Empty marks a typed answer: after a wrong one, OnUIWordCompleteFeedbackEnded uses this
        // to choose how the slots are restored.
        _voiceInputWord.clear();
    }
    // Only in Partiel navigation is a spoken answer written into the slots, right or wrong, so
    // that the player sees what was heard.
    const bool partielVoice = isVocalInput && NavigationMode() == ESpeechMode::Partiel;
    if (word->CheckWordInput(playerInput, isVocalInput)) {
        _voiceInputWord = word->_upperCaseWord;
        if (partielVoice) ForceWordToCharactersSlots(_voiceInputWord);
        word->_state = E_WordState::Found;
        _goodWordInput = true;
        RefreshWordCompleteUI(true);
        // _gridHandler needs no check here: SelectedWordData returns a word only when it is set.
        _gridHandler->FillCellsFromWord(word);
    } else {
        if (partielVoice) ForceWordToCharactersSlots(_voiceInputWord);
        _goodWordInput = false;
        RefreshWordCompleteUI(false);
    }
    // A second answer within the feedback replaces the first one's: only the last moves on.
    if (_feedbackCor) StopSequence(_feedbackCor);
    _feedbackCor = StartSequence(corWaitUntilWordCompleteFeedbackEnded());
}

engine::Sequence WordWritingHandler::corWaitUntilWordCompleteFeedbackEnded() {
    co_await engine::WaitForSeconds(kWordCompleteFeedbackSeconds);
    // Cleared first: moving on selects the next word, which stops what is pending.
    _feedbackCor = {};
    OnUIWordCompleteFeedbackEnded();
}

void WordWritingHandler::OnUIWordCompleteFeedbackEnded() {
    // Unlocked before anything else, so that each way out below leaves the player able to act.
    _allInputsLocked = false;
    RemoveWordCompleteUI();
    if (_goodWordInput) {
        if (GridHandler* grid = GridHandlerRef()) grid->SelectNextWord(true);
        return;
    }
    if (NavigationMode() == ESpeechMode::Total) return;
    // A wrong spoken answer may have overwritten locked slots, so the slots are rebuilt from the
    // grid; a typed one only needs its filled slots emptied.
    if (!_voiceInputWord.empty()) {
        ResetCharactersSlotsAfterForcedWordInput();
        return;
    }
    EmptyFilledCharacterSlot();
    ResetKeyboardCharactersState();
    RefreshCharactersSlotsUI();
    RefreshKeyboardUI();
}

// Writes a word over all slots, locked ones included, and leaves the keys alone. It stops at the
// shorter of the two: a 4-letter word over 6 slots fills four and leaves two empty, and a longer
// word loses its extra letters.
void WordWritingHandler::ForceWordToCharactersSlots(std::string_view theWord) {
    for (WordCharacterData& slot : _charactersSlots) slot.state = E_CharacterState::EmptySlot;
    const std::vector<std::string> characters = SplitCharacters(theWord);
    for (std::size_t i = 0; i < characters.size() && i < _charactersSlots.size(); ++i) {
        _charactersSlots[i].state = E_CharacterState::FilledSlot;
        _charactersSlots[i].character = characters[i];
    }
    RefreshCharactersSlotsUI();
}

void WordWritingHandler::ResetCharactersSlotsAfterForcedWordInput() {
    // Outside Partiel navigation a spoken answer was not written into the slots, so what the
    // player typed is left as it is.
    if (NavigationMode() != ESpeechMode::Partiel || _voiceInputWord.empty()) return;
    GridHandler* grid = GridHandlerRef();
    if (grid == nullptr) return;
    for (WordCharacterData& slot : _charactersSlots) slot.state = E_CharacterState::EmptySlot;
    const std::vector<GridCellData*> cells = grid->GetCellsDataFromWord(SelectedWordData());
    for (std::size_t i = 0; i < cells.size() && i < _charactersSlots.size(); ++i) {
        // The grid cells decide which slots are locked, because ForceWordToCharactersSlots has
        // overwritten that state in the slots themselves.
        if (cells[i]->state == E_CellState::Locked) {
            _charactersSlots[i] = WordCharacterData(ConvertWordToGridFormat(cells[i]->character), E_CharacterState::LockedSlot);
        } else {
            _charactersSlots[i] = WordCharacterData(std::string(), E_CharacterState::EmptySlot);
        }
    }
    ResetKeyboardCharactersState();
    RefreshCharactersSlotsUI();
    RefreshKeyboardUI();
}

// --- hints, reveal, training, shuffle -------------------------------------------------

bool WordWritingHandler::HintLimitReached() {
    // UseHint counts the hint before asking, so with a maximum of 3 the third hint already reaches
    // the limit and gives the whole word. A mode without a case has no limit.
    switch (NavigationMode()) {
        case ESpeechMode::Sans:
            return _usedHintsNb >= _SANS_MODE_MAX_HINT_USE;
        case ESpeechMode::Partiel:
            return _usedHintsNb >= _PARTIAL_MODE_MAX_HINT_USE;
        case ESpeechMode::Total:
            return _usedHintsNb >= _TOTAL_MODE_MAX_HINT_USE;
        default:
            return false;
    }
}

std::string WordWritingHandler::CharacterPositionText(std::size_t index) const {
    // The text keys count from 1: index 0 reads VOC_CHARACTER_POSITION_1.
    return Localization::GetText("VOC_CHARACTER_POSITION_" + std::to_string(index + 1));
}

// Speaks the position first, then the letter in lower case as a sentence of its own. The flag
// applies only to the first part; the letter is always added after it.
void WordWritingHandler::SpeakHintLetter(std::size_t index, const std::string& character, bool asNewSentence) {
    const std::string hint = ReplaceAll(Localization::GetText("VOC_HINT"), "[character_pos]", CharacterPositionText(index));
    if (asNewSentence) {
        NewSentence(hint);
    } else {
        AddSentence(hint);
    }
    AddSentence(gameplay_text::ToLower(character));
}

// Raises the count that the score compares with the grid's reveal count, so each word handed over
// must pass here once only. UseRevealWord takes a flag for callers that have already counted.
void WordWritingHandler::CountRevealedWord() {
    GridHandler* grid = GridHandlerRef();
    if (grid == nullptr) return;
    grid->SetRevealedWordsNb(grid->RevealedWordsNb() + 1);
    if (grid->Ports().gameScreen != nullptr) grid->Ports().gameScreen->RefreshRevealedWords();
}

void WordWritingHandler::StopRevealWordCor() {
    if (_revealWordCor) StopSequence(_revealWordCor);
    _revealWordCor = {};
}

// Keeps at most one reveal or hint wait pending; with two, the selection could move on twice.
void WordWritingHandler::StartRevealWordCor(engine::Sequence sequence) {
    StopRevealWordCor();
    _revealWordCor = StartSequence(std::move(sequence));
}

bool WordWritingHandler::RefusedWhileLocked(const char* what, bool spoken) {
    // Outside the full navigation the slots show what was heard or typed while its
    // verdict (or a given letter) is on show, and the buttons are locked: a hint would
    // pick among those slots and judge them again. The full navigation has no slots on
    // screen and takes the command as ever.
    if (!_allInputsLocked || NavigationMode() == ESpeechMode::Total) return false;
    engine::Log::Info(std::string("A ") + what + " was asked while an answer or a letter is on show; ignored");
    // Said, not touched: the player is told to say it again, not left in silence.
    if (ISentenceSink* speaker = Sentences(); spoken && speaker != nullptr) speaker->PleaseRepeat();
    return true;
}

void WordWritingHandler::UseHint(bool calledFromVoiceInput) {
    GridWordData* word = SelectedWordData();
    GridHandler* grid = GridHandlerRef();
    if (word == nullptr || grid == nullptr) {
        engine::Log::Warning("A hint was asked with no word selected; ignored");
        return;
    }
    // A found word has nothing left to hand over, and counting it again would cost a star
    // (the word popup's button stays under the score popup).
    if (word->_state == E_WordState::Found) {
        engine::Log::Info("A hint was asked for a word already found; ignored");
        return;
    }
    if (RefusedWhileLocked("hint", calledFromVoiceInput)) return;
    // Ended only once this hint has counted the word it may hand over.
    grid->HoldGridEnd();
    // Releases the grid end on every return below, so no path can leave it held.
    struct Release {
        GridHandler* grid;
        ~Release() { grid->ReleaseGridEnd(); }
    } release{grid};
    // Counted before HintLimitReached is read, so the hint that reaches the limit is the one that
    // gives the word away.
    ++_usedHintsNb;
    WordCharacterData* slot = GetRandomInteractiveCharacterSlot();
    if (slot == nullptr) {
        engine::Log::Warning("Error ! How could we use an hint when there is no remaining character to fill !");
        return;
    }
    // The slot points into _charactersSlots, so the pointer difference is its index, which is also
    // the letter's place in the word.
    const std::size_t index = static_cast<std::size_t>(slot - _charactersSlots.data());
    const std::string letter = word->GetCharacterAt(static_cast<int32_t>(index));
    // A typed letter goes back to the keyboard before it is overwritten. If the slot held A and
    // the answer is E, the A key is freed here and an E key is taken below.
    if (slot->state == E_CharacterState::FilledSlot) SetKeyboardCharacterAvailable(slot->character);
    slot->state = E_CharacterState::LockedSlot;
    slot->character = letter;
    const std::vector<GridCellData*> cells = grid->GetCellsDataFromWord(word);
    if (index < cells.size()) grid->FillCellFromHint(cells[index]->coordinates, letter);

    const ESpeechMode navigation = NavigationMode();
    if (navigation != ESpeechMode::Total) {
        SetKeyboardCharacterUsed(letter);
        RefreshCharactersSlotsUI();
        RefreshKeyboardUI();
    }
    // Read after the slot was locked, so a hint that fills the last gap counts as completing the
    // word.
    const bool complete = IsWordComplete();
    const bool limit = HintLimitReached();

    if (navigation == ESpeechMode::Total) {
        PlaySound(ISoundEffects::kHint);
        if (!complete && !limit) {
            SpeakHintLetter(index, letter, true);
            return;
        }
        // In Total navigation the word is given away when this letter was the last one or the
        // limit is reached: it counts as revealed, is written into the grid and spoken, and the
        // next word follows after a wait.
        CountRevealedWord();
        word->_state = E_WordState::Found;
        grid->FillCellsFromWord(word);
        NewSentence(Localization::GetText("VOC_HINT_ANSWER"));
        AddSentence(word->_word);
        StartRevealWordCor(corSelectNextWordAfterGivenHint());
        return;
    }

    const ESpeechMode voice = VoiceMode();
    const bool speaks = voice == ESpeechMode::Total || voice == ESpeechMode::Partiel;
    // Checked before completion, so at the limit the right word is given whatever the player
    // typed. It is counted here, hence the false passed to UseRevealWord.
    if (limit) {
        CountRevealedWord();
        if (speaks) {
            PlaySound(ISoundEffects::kHint);
            UseRevealWord(false);
        } else {
            // Without speech the word is written into the slots and judged like a typed answer, so
            // the usual feedback marks it Found and moves on.
            ForceWordToCharactersSlots(word->_upperCaseWord);
            TestCurrentWord(word->_upperCaseWord, false);
        }
        return;
    }
    if (complete) {
        const std::string input = PlayerCharacterByCharacterWordInput();
        // A full row can still be wrong, since the hint corrects one slot and the others may hold
        // typed letters. A right one counts as a revealed word; a wrong one goes through the
        // normal verdict, which empties the typed slots.
        const bool right = word->CheckWordInput(input, false);
        if (speaks) {
            PlaySound(ISoundEffects::kHint);
            if (right) {
                UseRevealWord(true);
                return;
            }
        } else if (right) {
            CountRevealedWord();
        }
        TestCurrentWord(input, false);
        return;
    }
    PlaySound(ISoundEffects::kHint);
    if (voice == ESpeechMode::Total) {
        SpeakHintLetter(index, letter, false);
        // Touches stay locked while the letter is spoken; corUnlockUIAfterGivenHint releases them.
        // In the other voice modes nothing is spoken here and play goes on at once.
        _allInputsLocked = true;
        StartRevealWordCor(corUnlockUIAfterGivenHint());
    }
}

// Gives the whole word: marks it Found, fills its cells and speaks it, then moves on after a wait.
// Pass false when the caller has already counted the word, as UseHint does at its limit.
void WordWritingHandler::UseRevealWord(bool incrementRevealedWordsNb) {
    GridWordData* word = SelectedWordData();
    GridHandler* grid = GridHandlerRef();
    if (word == nullptr || grid == nullptr) {
        engine::Log::Warning("A reveal was asked with no word selected; ignored");
        return;
    }
    if (RefusedWhileLocked("reveal", true)) return;  // asked only by voice
    if (incrementRevealedWordsNb) CountRevealedWord();
    word->_state = E_WordState::Found;
    grid->FillCellsFromWord(word);
    NewSentence(Localization::GetText("VOC_HINT_ANSWER"));
    AddSentence(word->_word);
    StopRevealWordCor();
    if (NavigationMode() == ESpeechMode::Total) {
        StartRevealWordCor(corSelectNextWordAfterGivenHint());
    } else {
        ForceWordToCharactersSlots(word->_upperCaseWord);
        StartRevealWordCor(corCloseWordWritingPopupAfterGivenWord());
        // Set after the refusal test above, which would otherwise turn this reveal away;
        // corCloseWordWritingPopupAfterGivenWord releases it.
        _allInputsLocked = true;
    }
}

// Speaks the answer only: the word's state, the grid and the revealed count stay as they are.
void WordWritingHandler::UseTrainingCommand() {
    const GridWordData* word = SelectedWordData();
    if (word == nullptr) return;
    NewSentence(Localization::GetText("VOC_TRAINING_ANSWER"));
    AddSentence(word->_word);
}

void WordWritingHandler::UseShuffle() {
    EmptyFilledCharacterSlot();
    RefreshCharactersSlotsUI();
    // Has to be set before the keyboard is rebuilt, which reads it. The first shuffle takes a
    // 7-letter word from 12 keys to 10; later ones draw new distractors but keep 10.
    if (NavigationMode() == ESpeechMode::Partiel && !_shuffleCharactersUsed) _shuffleCharactersUsed = true;
    InitKeyboardCharacters();
    // The key list was rebuilt and may have changed size, so the popup has to set its keys up
    // again instead of refreshing their states.
    ReInitKeyboardUI();
}

void WordWritingHandler::OnClickRepeatDefinition() {
    if (_allInputsLocked) return;
    RepeatWordDefinition(true);
}

void WordWritingHandler::RepeatWordDefinition(bool killCurrentVoice) {
    const GridWordData* word = SelectedWordData();
    if (word == nullptr) return;
    // Without this the description is added after whatever is already waiting to be spoken.
    if (killCurrentVoice) ResetSentence();
    std::string description = Localization::GetText("VOC_WORD_DESCRIPTION_1");
    description = ReplaceAll(std::move(description), "[word_type]", Localization::GetText("WORD_TYPE_WORD"));
    description = ReplaceAll(std::move(description), "[characters_nb]", std::to_string(word->Length()));
    description += ", " + Localization::GetText("VOC_WORD_DESCRIPTION_3");
    // The definition goes in last, so a bracketed marker inside its text is not replaced by the
    // steps above.
    description = ReplaceAll(std::move(description), "[word_definition]", word->_definition);
    AddSentence(description);
    if (!word->_additionalInfos.empty()) {
        AddSentence(ReplaceAll(Localization::GetText("VOC_WORD_DESCRIPTION_2"), "[word_additional_infos]",
                               word->AdditionalInfosToStr()));
    }
    for (std::size_t i = 0; i < _charactersSlots.size(); ++i) {
        const WordCharacterData& slot = _charactersSlots[i];
        if (slot.state != E_CharacterState::LockedSlot) continue;
        std::string known = ReplaceAll(Localization::GetText("VOC_CHARACTER_AT_POS"), "[character_pos]",
                                       CharacterPositionText(i));
        // The letter's marker is blanked because the letter follows as a separate sentence.
        AddSentence(ReplaceAll(std::move(known), "[character]", ""));
        AddSentence(gameplay_text::ToLower(slot.character));
    }
}

// --- timed sequences ------------------------------------------------------------------

engine::Sequence WordWritingHandler::corSelectNextWordAfterGivenHint() {
    co_await engine::WaitForSeconds(kNextWordAfterGivenWordSeconds);
    // Cleared first: selecting may start the next pending sequence.
    _revealWordCor = {};
    // If the player has left the game menu during the wait, the selection stays on the word just
    // given.
    if (GameMenuShown()) {
        if (GridHandler* grid = GridHandlerRef()) grid->SelectNextWord(true);
    }
}

engine::Sequence WordWritingHandler::corCloseWordWritingPopupAfterGivenWord() {
    co_await engine::WaitForSeconds(kNextWordAfterGivenWordSeconds);
    _revealWordCor = {};
    // Released whether or not the game menu is still shown, so returning to the grid does not find
    // the input locked.
    _allInputsLocked = false;
    if (GameMenuShown()) {
        if (GridHandler* grid = GridHandlerRef()) grid->SelectNextWord(true);
    }
}

// Ends the pause after a spoken hint letter: the same word stays selected and only the lock is
// released.
engine::Sequence WordWritingHandler::corUnlockUIAfterGivenHint() {
    co_await engine::WaitForSeconds(kUnlockAfterHintSeconds);
    _allInputsLocked = false;
    _revealWordCor = {};
}

}  // namespace echogrid
