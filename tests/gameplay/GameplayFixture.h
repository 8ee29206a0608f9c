#pragma once
// A grid handler and a word-writing handler on one scene object, on the virtual clock,
// with recording ports, an in-memory data folder, its own settings asset and a small
// English text table whose texts show their placeholders.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "gameplay/GridHandler.h"
#include "gameplay/WordWritingHandler.h"
#include "platform/doubles/FakePlatform.h"
#include "save/Tweakables.h"
#include "tests/gameplay/doubles/GameplayDoubles.h"
#include "tests/support/EngineFixture.h"

namespace echogrid::testing {

GridWordData Across(int32_t id, std::string word, int32_t line, int32_t column, std::vector<std::string> homophones = {},
                    std::string clue = "clue");
GridWordData Down(int32_t id, std::string word, int32_t line, int32_t column, std::vector<std::string> homophones = {},
                  std::string clue = "clue");
std::shared_ptr<GridData> MakeGrid(int32_t id, int32_t size, std::vector<GridWordData> words,
                                   std::vector<GridCoordinates> blackSquares = {}, int32_t maxTimer = 300,
                                   int32_t maxRevealedWords = 4);

// 5 by 5, id 7. Play order: 0 ÉTÉ (0,0) across, 1 NOËL (2,1), 2 MER (4,1), 3 EN (0,0)
// down, 4 ÉTOLE (0,2), 5 LA (2,4). Black squares (1,1), (3,3), (0,4).
//     0 1 2 3 4
//  0  E T E . #
//  1  N # T . .
//  2  . N O E L
//  3  . . L # A
//  4  . M E R .
std::shared_ptr<GridData> MiniGrid();

class GameplayTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void SetModes(ESpeechMode navigation, ESpeechMode voice) {
        tweakables.save.navigationMode = navigation;
        tweakables.save.voiceMode = voice;
    }
    GridCellData& Cell(int32_t x, int32_t y) { return *grid->CellAt(x, y); }
    GridWordData& WordAt(std::size_t index) { return grid->GridData()->_wordsDatas.at(index); }
    // Locks a cell with its letter, as if placed earlier.
    void LockCell(int32_t x, int32_t y);
    std::size_t SaveWrites() { return platform.files.WriteCount(tweakables.save.Path()); }
    // Touches the first available key of that letter; false when there is none.
    bool PressKey(const std::string& letter);
    // Types the whole answer of the selected word on the keyboard.
    void TypeAnswer();

    FakePlatform platform;
    Tweakables tweakables;
    RecordingGameScreen screen;
    RecordingSentenceSink speaker;
    RecordingSounds sounds;
    FakeShownMenu shownMenu;
    GridHandler* grid = nullptr;
    WordWritingHandler* writing = nullptr;
};

}  // namespace echogrid::testing
