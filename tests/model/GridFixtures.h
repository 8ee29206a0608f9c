/*
 * Supplies one small valid grid in two forms, an object built by MakeSmallGrid and the same
 * content as JSON text in kSmallGridJson. The JSON tests read the text and expect it to equal the
 * object, so a change to one form must be made in the other too.
 */
#pragma once
// A 4x4 French grid: ÉTÉ across line 0, EAU down column 0, ÉLU down column 2.
//   E T E #
//   A . L .
//   U . U .
//   # . # .
#include "model/GridData.h"

namespace echogrid::testing {

// Only the properties that tests vary are parameters; the rest are fixed as masculine singular
// nouns. The definition is derived from the id, so word 2 always carries "clue 2", which the JSON
// text has to repeat.
inline GridWordData MakeWord(int32_t id, std::string word, int32_t line, int32_t column, E_WordDirection direction,
                             std::vector<std::string> homophones = {}) {
    return GridWordData(id, std::move(word), "clue " + std::to_string(id), E_WordType::Noun, E_WordGender::Male,
                        E_WordGrammaticalNumber::Singular, line, column, direction, std::move(homophones));
}

inline GridData MakeSmallGrid() {
    GridData grid;
    grid._id = 12;
    grid._width = 4;
    grid._height = 4;
    grid._difficulty = 1;
    grid._maxTimer = 300;
    grid._maxRevealedWords = 2;
    grid._languageType = ELang::French;
    grid._versionNb = 3;
    // The across word shares its first letter with EAU at (0, 0) and its last with ÉLU at (0, 2).
    // Changing a letter or a start can make a crossing disagree.
    grid._wordsDatas = {MakeWord(1, "été", 0, 0, E_WordDirection::Horizontal, {"étais"}),
                        MakeWord(2, "eau", 0, 0, E_WordDirection::Vertical),
                        MakeWord(3, "élu", 0, 2, E_WordDirection::Vertical)};
    // Coordinates are line first, then column: {0, 3} is the square right after ÉTÉ, and {3, 0}
    // and {3, 2} close the two down words.
    grid._blackSpotsDatas = {{0, 3}, {3, 0}, {3, 2}};
    return grid;
}

inline constexpr const char* kSmallGridJson = R"({
  "id": 12, "column_nb": 4, "line_nb": 4, "difficulty": 1, "max_timer": 300,
  "max_revealed_words_nb": 2, "language_type": 1, "version": 3,
  "black_spots": [{"x": 0, "y": 3}, {"x": 3, "y": 0}, {"x": 3, "y": 2}],
  "words": [
    {"id": 1, "word": "été", "definition": "clue 1", "type": 1, "gender": 2, "number": 10,
     "starting_line_index": 0, "starting_column_index": 0, "direction": 1, "homophones": ["étais"]},
    {"id": 2, "word": "eau", "definition": "clue 2", "type": 1, "gender": 2, "number": 10,
     "starting_line_index": 0, "starting_column_index": 0, "direction": 0},
    {"id": 3, "word": "élu", "definition": "clue 3", "type": 1, "gender": 2, "number": 10,
     "starting_line_index": 0, "starting_column_index": 2, "direction": 0, "additional_infos": []}
  ]
})";

}  // namespace echogrid::testing
