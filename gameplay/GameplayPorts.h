#pragma once
// What the gameplay handlers ask of the screens, the speech queue, the sound effects and
// the screen manager. The handlers decide; these draw, speak and play. Every port is
// optional: a missing one (no screen on display, headless play) is simply not called.
#include <string>
#include <string_view>
#include <vector>

namespace echogrid {

struct GridData;
struct GridCellData;

// The word-writing popup: redraws the slots and keys the word-writing handler holds.
class IWordWritingPopup {
public:
    virtual ~IWordWritingPopup() = default;
    // Slots changed state or letter (same number of slots).
    virtual void RefreshCharactersSlots() = 0;
    // Keys changed state (same keys).
    virtual void RefreshKeyboard(bool refreshSkin) = 0;
    // The key list was dealt anew (shuffle): rebuild the key objects.
    virtual void InitKeyboardCharacters() = 0;
    // Verdict on a complete word, shown until RemoveWordCompleteUI.
    virtual void SetWordCompleteUI(bool isCorrectWord) = 0;
    virtual void RemoveWordCompleteUI() = 0;
};

class IScorePopup {
public:
    virtual ~IScorePopup() = default;
    // Speaks the score of the finished grid.
    virtual void PresentVocalScore() = 0;
};

// The game screen on display (one per layout; the shown one is installed in the ports).
class IGameScreen {
public:
    virtual ~IGameScreen() = default;
    virtual void RefreshUIGrid(const GridData& gridData) = 0;
    virtual void RefreshUIGridCell(const GridCellData& cellData) = 0;
    // Cells whose highlight changed, in order.
    virtual void RefreshUIGridCells(const std::vector<const GridCellData*>& cellsData) = 0;
    // The revealed-words label follows GridHandler::RevealedWordsNb().
    virtual void RefreshRevealedWords() = 0;
    virtual void OpenWordWritingPopup(bool afterOrientationChange, bool killVoice) = 0;
    virtual void CloseWordWritingPopup() = 0;
    virtual void OpenScorePopup() = 0;
    // The screen's own popups; null when the layout has none.
    virtual IWordWritingPopup* WordWritingPopup() = 0;
    virtual IScorePopup* ScorePopup() = 0;
};

// The speech output queue, as the handlers use it.
class ISentenceSink {
public:
    virtual ~ISentenceSink() = default;
    // Appends a sentence after what is queued.
    virtual void AddSentence(const std::string& sentence) = 0;
    // Cuts what is being said and queued, then queues this sentence.
    virtual void NewSentence(const std::string& sentence) = 0;
    // Cuts what is being said and queued.
    virtual void ResetSentence() = 0;
    virtual void PleaseRepeat() = 0;
};

// The sound-effects player: one-shot effects by their names in the sound table.
class ISoundEffects {
public:
    static constexpr std::string_view kWin = "win";
    static constexpr std::string_view kHint = "hint";

    virtual ~ISoundEffects() = default;
    virtual void PlaySound(std::string_view soundName) = 0;
};

// The screen manager, for the one question gameplay asks it.
class IShownMenu {
public:
    static constexpr std::string_view kGameMenuName = "Game";

    virtual ~IShownMenu() = default;
    // Name of the menu the current layout shows; empty when none.
    virtual std::string ShownMenuName() const = 0;
};

// Non-owning: whoever installs a port keeps it alive while it is installed.
struct GameplayPorts {
    IGameScreen* gameScreen = nullptr;
    ISentenceSink* speaker = nullptr;
    ISoundEffects* sounds = nullptr;
    IShownMenu* shownMenu = nullptr;
};

}  // namespace echogrid
