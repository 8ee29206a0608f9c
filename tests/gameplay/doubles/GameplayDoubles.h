#pragma once
// Recording doubles of the gameplay ports, for tests of the handlers and of whatever
// drives them. Each records what it was asked, in order.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gameplay/GameplayPorts.h"
#include "model/GridData.h"

namespace echogrid::testing {

class RecordingWordWritingPopup : public IWordWritingPopup {
public:
    void RefreshCharactersSlots() override { ++slotRefreshes; }
    void RefreshKeyboard(bool) override { ++keyboardRefreshes; }
    void InitKeyboardCharacters() override { ++keyboardInits; }
    void SetWordCompleteUI(bool isCorrectWord) override { verdicts.push_back(isCorrectWord); }
    void RemoveWordCompleteUI() override { ++verdictRemovals; }

    int slotRefreshes = 0;
    int keyboardRefreshes = 0;
    int keyboardInits = 0;
    std::vector<bool> verdicts;
    int verdictRemovals = 0;
};

class RecordingScorePopup : public IScorePopup {
public:
    void PresentVocalScore() override { ++presentations; }
    int presentations = 0;
};

class RecordingGameScreen : public IGameScreen {
public:
    void RefreshUIGrid(const GridData&) override { ++gridRefreshes; }
    void RefreshUIGridCell(const GridCellData& cellData) override { refreshedCells.push_back(cellData.coordinates); }
    // Every pointer in the list has to be non-null, as it is dereferenced unchecked. Coordinates
    // are copied, so the record does not depend on the cells staying alive, and they go to a list
    // apart from the one for single-cell refreshes.
    void RefreshUIGridCells(const std::vector<const GridCellData*>& cellsData) override {
        for (const GridCellData* cell : cellsData) highlightRefreshes.push_back(cell->coordinates);
    }
    void RefreshRevealedWords() override { ++revealedRefreshes; }
    void OpenWordWritingPopup(bool afterOrientationChange, bool killVoice) override {
        popupOpenings.emplace_back(afterOrientationChange, killVoice);
    }
    void CloseWordWritingPopup() override { ++popupClosings; }
    void OpenScorePopup() override { ++scorePopupOpenings; }
    // Never null, even before an opening or after a closing, because the popup is a member of the
    // screen. Closing raises a counter and leaves earlier popup records in place.
    IWordWritingPopup* WordWritingPopup() override { return &wordWritingPopup; }
    IScorePopup* ScorePopup() override { return &scorePopup; }

    RecordingWordWritingPopup wordWritingPopup;
    RecordingScorePopup scorePopup;
    int gridRefreshes = 0;
    std::vector<GridCoordinates> refreshedCells;
    std::vector<GridCoordinates> highlightRefreshes;
    int revealedRefreshes = 0;
    std::vector<std::pair<bool, bool>> popupOpenings;
    int popupClosings = 0;
    int scorePopupOpenings = 0;
};

// Keeps what the real queue would hold: a reset empties it.
class RecordingSentenceSink : public ISentenceSink {
public:
    void AddSentence(const std::string& sentence) override {
        queue.push_back(sentence);
        all.push_back(sentence);
    }
    // Goes through the other two calls, so it also counts as a reset. After AddSentence("a") and
    // NewSentence("b"), queue holds "b", all holds "a" and "b", and resets is 1.
    void NewSentence(const std::string& sentence) override {
        ResetSentence();
        AddSentence(sentence);
    }
    void ResetSentence() override {
        queue.clear();
        ++resets;
    }
    void PleaseRepeat() override { ++repeatRequests; }
    // Not part of the port: a test calls it to forget the setup phase, including the full history
    // that ResetSentence keeps.
    void Clear() {
        queue.clear();
        all.clear();
        resets = 0;
        repeatRequests = 0;
    }

    std::vector<std::string> queue;  // since the last reset
    std::vector<std::string> all;    // every sentence ever added
    int resets = 0;
    int repeatRequests = 0;
};

class RecordingSounds : public ISoundEffects {
public:
    // Builds an owned string from the view, so the record outlives the caller's buffer.
    void PlaySound(std::string_view soundName) override { played.emplace_back(soundName); }
    int Count(std::string_view soundName) const {
        int n = 0;
        for (const std::string& name : played) n += name == soundName ? 1 : 0;
        return n;
    }
    std::vector<std::string> played;
};

class FakeShownMenu : public IShownMenu {
public:
    std::string ShownMenuName() const override { return name; }
    std::string name{kGameMenuName};
};

}  // namespace echogrid::testing
