/*
 * Holds the text keys as compile-time constants, fed from one macro list. The list is expanded
 * twice, once into a constant per key and once into the kPlainKeys array, so a key added to it
 * appears in both. Families of numbered keys stay outside the list: they have a prefix, a count
 * and a function that builds the name at run time. AllKeys joins both kinds, so a new numbered
 * family must also be added there.
 */
#pragma once
// Every key the code looks up by name, so that a typo fails to compile and the tests
// can check the resource holds each one in both languages.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace echogrid::text_keys {

// clang-format off
#define ECHOGRID_TEXT_KEYS(X) \
    X(ACTIVE) \
    X(CONTINUE_BTN) \
    X(CREDITS_CONTENT) \
    X(CURRENT_GRID) \
    X(DEACTIVE) \
    X(DYSLEXIA) \
    X(ENGLISH) \
    X(ESTHETIC) \
    X(ESTHETIC_DESC) \
    X(FINISH_GRID) \
    X(FRENCH) \
    X(GRID_NUMBER_CHOICE) \
    X(GRID_SIZE_TITLE) \
    X(LANG) \
    X(LEGAL_NOTICE) \
    X(MUSIC) \
    X(NEED_FIRST_CONNECTION) \
    X(NEW_GRID) \
    X(NONE) \
    X(NOTICE) \
    X(PARTIEL) \
    X(PARTIEL_DESC) \
    X(PARTIEL_DESC2) \
    X(RESTART_GRID_BTN) \
    X(RESUME_GAME_ONGOING_GRID) \
    X(RESUME_GAME_REVEALED_WORDS) \
    X(RESUME_GAME_TIME) \
    X(RESUME_GAME_TITLE) \
    X(RESUME_GAME_WORDS) \
    X(SANS) \
    X(SANS_DESC) \
    X(SANS_DESC2) \
    X(SCORE_POPUP_REVEALED_WORDS) \
    X(SCORE_POPUP_TIME) \
    X(SCORE_POPUP_WORDS) \
    X(SIMPLIFIE) \
    X(SIMPLIFIE_DESC) \
    X(SIZE) \
    X(SOUND) \
    X(TOTAL) \
    X(TOTAL_DESC) \
    X(TOTAL_DESC2) \
    X(TO_GRID_SELECTION_BTN) \
    X(VISUELS) \
    X(VOCAL) \
    X(VOC_BEGIN) \
    X(VOC_CHARACTER_AT_POS) \
    X(VOC_CHOICE) \
    X(VOC_CHOICE2) \
    X(VOC_CHOICE3) \
    X(VOC_CHOICE_ERROR_NEXT) \
    X(VOC_CHOICE_ERROR_PREVIOUS) \
    X(VOC_CHOICE_TITLE) \
    X(VOC_COLUMN_NO_WORD_FOUND) \
    X(VOC_CORRECT_WORD) \
    X(VOC_CROISE_CONTINUE) \
    X(VOC_CROISE_FINISH) \
    X(VOC_CROISE_INSTRUCTION) \
    X(VOC_CROISE_NEW) \
    X(VOC_CROISE_OPTION) \
    X(VOC_ENTERING_RESUME_GAME_1) \
    X(VOC_ENTERING_RESUME_GAME_2) \
    X(VOC_ENTERING_RESUME_GAME_3) \
    X(VOC_ENTERING_RESUME_GAME_4) \
    X(VOC_ENTERING_RESUME_GAME_4_NO_RESPONSES) \
    X(VOC_ENTERING_SCORE_POPUP_2) \
    X(VOC_GRID) \
    X(VOC_HINT) \
    X(VOC_HINT_ANSWER) \
    X(VOC_INSTRUCTIONS) \
    X(VOC_LINE_NO_WORD_FOUND) \
    X(VOC_OPTION_1) \
    X(VOC_OPTION_2) \
    X(VOC_OPTION_3) \
    X(VOC_OPTION_4) \
    X(VOC_OPTION_5) \
    X(VOC_OPTION_6) \
    X(VOC_OPTION_7) \
    X(VOC_PASSER) \
    X(VOC_PLEASE_REPEAT) \
    X(VOC_PLEASE_SELECT_WORD) \
    X(VOC_RESUME_GAME_COMMANDS_DESC_1) \
    X(VOC_RESUME_GAME_COMMANDS_DESC_2) \
    X(VOC_RESUME_GAME_COMMANDS_DESC_3) \
    X(VOC_RETURN) \
    X(VOC_SCORE_POPUP_COMMANDS_DESC_1) \
    X(VOC_SIZE) \
    X(VOC_SIZE_ERROR) \
    X(VOC_Setings) \
    X(VOC_Setings2) \
    X(VOC_TRAINING_ANSWER) \
    X(VOC_WORD_DESCRIPTION_1) \
    X(VOC_WORD_DESCRIPTION_2) \
    X(VOC_WORD_DESCRIPTION_3) \
    X(VOC_WRONG_WORD) \
    X(WORD_TYPE_WORD)
// clang-format on

#define ECHOGRID_TEXT_KEY_CONSTANT(name) inline constexpr std::string_view name = #name;
// Each constant's value is its own name: X(MUSIC) defines MUSIC as "MUSIC". Renaming an entry
// therefore changes the key that is looked up, and the resource must follow.
ECHOGRID_TEXT_KEYS(ECHOGRID_TEXT_KEY_CONSTANT)
#undef ECHOGRID_TEXT_KEY_CONSTANT

#define ECHOGRID_TEXT_KEY_ENTRY(name) std::string_view(#name),
inline constexpr std::array kPlainKeys{ECHOGRID_TEXT_KEYS(ECHOGRID_TEXT_KEY_ENTRY)};
#undef ECHOGRID_TEXT_KEY_ENTRY

// Keys made of a prefix and a number from 1.
inline constexpr std::string_view VOC_CHARACTER_POSITION_ = "VOC_CHARACTER_POSITION_";
// Limits only what AllKeys lists; CharacterPositionKey does not check it. Position 16 would still
// build a key, but one that AllKeys does not contain, so a longer word needs a higher count and a
// matching text.
inline constexpr int kCharacterPositionCount = 15;  // the longest word of the largest grid
inline constexpr std::string_view VOC_GAME_GRID_COMMANDS_DESC_ = "VOC_GAME_GRID_COMMANDS_DESC_";
inline constexpr int kGameGridCommandsDescCount = 16;

// The number is written without padding or a range check: 3 gives "VOC_CHARACTER_POSITION_3" and
// 10 gives "VOC_CHARACTER_POSITION_10". A zero-based index must be raised by one first, since 0
// would build a key ending in "_0".
inline std::string NumberedKey(std::string_view prefix, int number) {
    return std::string(prefix) + std::to_string(number);
}
// "VOC_CHARACTER_POSITION_" + position, the position counted from 1.
inline std::string CharacterPositionKey(int position) { return NumberedKey(VOC_CHARACTER_POSITION_, position); }
inline std::string GameGridCommandsDescKey(int number) { return NumberedKey(VOC_GAME_GRID_COMMANDS_DESC_, number); }

// Every key above, numbered ones expanded.
inline std::vector<std::string> AllKeys() {
    // Copies the names into owned strings, because the numbered keys are temporaries that a vector
    // of views could not keep.
    std::vector<std::string> keys(kPlainKeys.begin(), kPlainKeys.end());
    // Both loops include their count, so the last keys end in 15 and 16.
    for (int n = 1; n <= kCharacterPositionCount; ++n) keys.push_back(CharacterPositionKey(n));
    for (int n = 1; n <= kGameGridCommandsDescCount; ++n) keys.push_back(GameGridCommandsDescKey(n));
    return keys;
}

}  // namespace echogrid::text_keys
