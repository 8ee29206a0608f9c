#pragma once
// The grid format of a text, which gives the letters of a word's cells: diacritics
// removed (NFD, drop nonspacing marks, NFC), then upper case. The answer form, in
// which a player's answer is compared with a word and its homophones, is the grid
// format with typographic apostrophes (U+2018, U+2019, U+02BC), every space separator
// (U+00A0, U+202F, U+2009...) and the Unicode hyphens (U+2010, U+2011) as ', space
// and -; each maps to one character, so it has as many characters as the grid format.
// Texts are UTF-8.
//
// Invalid UTF-8 is never decoded by guess: it comes back unchanged. Every valid
// input gives valid UTF-8, so the result of an invalid input can never equal the
// grid format of a valid answer.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace echogrid {

// Canonical composition (NFC): the form every text of a grid is kept in once read.
std::string ToComposedForm(std::string_view text);
std::string RemoveDiacritics(std::string_view text);
std::string ConvertWordToGridFormat(std::string_view text);
std::string ConvertWordToAnswerForm(std::string_view text);

bool IsValidUtf8(std::string_view text);

// The characters (code points) of a text, each as its own UTF-8 text; a byte that
// starts no valid sequence counts as one character, so indices stay in range.
std::vector<std::string> SplitCharacters(std::string_view text);
std::size_t CharacterCount(std::string_view text);
// The character at that index, or the empty text when the index is outside.
std::string CharacterAt(std::string_view text, std::ptrdiff_t index);

}  // namespace echogrid
