/*
 * Supplies the gameplay tests with words, small square grids and a text table, and drives the two
 * handlers as a player would. SetUp loads the texts, creates both handlers on one scene object and
 * wires the settings and recording ports into the grid handler, but loads no grid: a test calls
 * Init itself. After that, LockCell prepares cells behind the handlers' back, while PressKey and
 * TypeAnswer go through the writing handler's keyboard and need a selected word.
 */
#include "tests/gameplay/GameplayFixture.h"

#include "localization/Localization.h"
#include "model/GridFormat.h"

namespace echogrid::testing {

namespace {
// GridWordData takes the clue right after the word, unlike the helpers here, which take it last.
// Type, gender and number stay None.
GridWordData MakeWord(int32_t id, std::string word, int32_t line, int32_t column, E_WordDirection direction,
                      std::vector<std::string> homophones, std::string clue) {
    return GridWordData(id, std::move(word), std::move(clue), E_WordType::None, E_WordGender::None,
                        E_WordGrammaticalNumber::None, line, column, direction, std::move(homophones));
}

std::string TestTexts() {
    std::string texts = "Key|French|English\n";
    // Both languages share one text, the French one prefixed with "fr ", so a lookup in the wrong
    // language shows: VOC_HINT_ANSWER gives "fr the answer is" or "the answer is".
    const auto add = [&](const std::string& key, const std::string& english) {
        texts += key + "|fr " + english + "|" + english + "\n";
    };
    add("VOC_HINT", "hint [character_pos]");
    for (int n = 1; n <= 15; ++n) add("VOC_CHARACTER_POSITION_" + std::to_string(n), "pos" + std::to_string(n));
    add("VOC_HINT_ANSWER", "the answer is");
    add("VOC_TRAINING_ANSWER", "training answer");
    add("VOC_WORD_DESCRIPTION_1", "[word_type] of [characters_nb] letters");
    add("WORD_TYPE_WORD", "word");
    add("VOC_WORD_DESCRIPTION_3", "clue: [word_definition]");
    add("VOC_WORD_DESCRIPTION_2", "infos: [word_additional_infos]");
    add("VOC_CHARACTER_AT_POS", "letter [character_pos] is[character]");
    add("VOC_LINE_NO_WORD_FOUND", "no word on this line");
    add("VOC_COLUMN_NO_WORD_FOUND", "no word in this column");
    for (int n = 1; n <= 16; ++n) {
        // Only the third command has placeholders; with MiniGrid it reads "5 lines and 5 columns".
        add("VOC_GAME_GRID_COMMANDS_DESC_" + std::to_string(n),
            n == 3 ? "[line_nb] lines and [column_nb] columns" : "command " + std::to_string(n));
    }
    return texts;
}
}  // namespace

GridWordData Across(int32_t id, std::string word, int32_t line, int32_t column, std::vector<std::string> homophones,
                    std::string clue) {
    return MakeWord(id, std::move(word), line, column, E_WordDirection::Horizontal, std::move(homophones),
                    std::move(clue));
}

GridWordData Down(int32_t id, std::string word, int32_t line, int32_t column, std::vector<std::string> homophones,
                  std::string clue) {
    return MakeWord(id, std::move(word), line, column, E_WordDirection::Vertical, std::move(homophones),
                    std::move(clue));
}

std::shared_ptr<GridData> MakeGrid(int32_t id, int32_t size, std::vector<GridWordData> words,
                                   std::vector<GridCoordinates> blackSquares, int32_t maxTimer,
                                   int32_t maxRevealedWords) {
    auto grid = std::make_shared<GridData>();
    grid->_id = id;
    grid->_width = size;
    grid->_height = size;
    grid->_difficulty = 1;
    grid->_maxTimer = maxTimer;
    grid->_maxRevealedWords = maxRevealedWords;
    grid->_wordsDatas = std::move(words);
    grid->_blackSpotsDatas = std::move(blackSquares);
    grid->_languageType = ELang::French;
    grid->_versionNb = 1;
    return grid;
}

// Each call builds a new grid with its words not yet found, so a second Init with it shows what
// comes from the saved record alone.
std::shared_ptr<GridData> MiniGrid() {
    // Listed out of play order on purpose: Init sorts them.
    return MakeGrid(7, 5,
                    {Down(21, "étole", 0, 2), Across(2, "Noël", 2, 1, {"noelle"}), Across(1, "été", 0, 0, {"était"}),
                     Down(22, "la", 2, 4, {"là"}), Across(3, "mer", 4, 1, {"mère", "maire"}), Down(20, "en", 0, 0)},
                    {{1, 1}, {3, 3}, {0, 4}});
}

void GameplayTest::SetUp() {
    Localization::LoadLocalizationText(TestTexts());
    Localization::SetCurrentLanguage(ELang::English);
    tweakables.save.saveFilename = "UserSave.dat";
    SetModes(ESpeechMode::Sans, ESpeechMode::Sans);
    engine::SceneObject* object = engine::SceneObject::Instantiate("GameManager", [](engine::SceneObject& o) {
        o.AddComponent<GridHandler>();
        o.AddComponent<WordWritingHandler>();
    });
    grid = object->GetComponent<GridHandler>();
    writing = object->GetComponent<WordWritingHandler>();
    grid->SetTweakables(&tweakables);
    grid->SetPorts({&screen, &speaker, &sounds, &shownMenu});
}

void GameplayTest::TearDown() {
    // The engine is torn down while the texts are still loaded; the reset then keeps this table
    // out of the next test.
    EngineTest::TearDown();
    Localization::Reset();
}

// Changes the cell only: no record, no redraw and no check for completed words. The position must
// lie inside the grid, since Cell dereferences the result of CellAt.
void GameplayTest::LockCell(int32_t x, int32_t y) {
    GridCellData& cell = Cell(x, y);
    cell.state = E_CellState::Locked;
    cell.character = cell.RetrieveCharacterData();
}

bool GameplayTest::PressKey(const std::string& letter) {
    for (WordAvailableCharacterData& key : writing->KeyboardCharacters()) {
        // Keys that are not Available are passed over, so a letter needed twice, like the E of
        // ETE, can be served by another key.
        if (key.state == E_CharacterState::Available && key.character == letter) {
            writing->OnClickKeyboardCharacter(&key);
            return true;
        }
    }
    return false;
}

// The ASSERT macros return from this function only, so a calling test carries on after a failure
// here.
void GameplayTest::TypeAnswer() {
    const GridWordData* word = writing->SelectedWordData();
    ASSERT_NE(word, nullptr);
    const std::vector<std::string> letters = SplitCharacters(word->_upperCaseWord);
    for (std::size_t i = 0; i < letters.size(); ++i) {
        // A locked slot already has its letter: with the first E of ETE locked, only T and E are
        // pressed.
        if (writing->CharactersSlots()[i].state == E_CharacterState::LockedSlot) continue;
        ASSERT_TRUE(PressKey(letters[i])) << "no key " << letters[i];
    }
}

}  // namespace echogrid::testing
