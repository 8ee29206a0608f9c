#pragma once
// The grid format of a text, in which every answer is compared: diacritics
// removed (NFD, drop nonspacing marks, NFC), then upper case. Texts are UTF-8.
//
// Invalid UTF-8 is never decoded by guess: it comes back unchanged. Every valid
// input gives valid UTF-8, so the result of an invalid input can never equal the
// grid format of a valid answer.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace echogrid {

std::string RemoveDiacritics(std::string_view text);
std::string ConvertWordToGridFormat(std::string_view text);

bool IsValidUtf8(std::string_view text);

// The characters (code points) of a text, each as its own UTF-8 text; a byte that
// starts no valid sequence counts as one character, so indices stay in range.
std::vector<std::string> SplitCharacters(std::string_view text);
std::size_t CharacterCount(std::string_view text);
// The character at that index, or the empty text when the index is outside.
std::string CharacterAt(std::string_view text, std::ptrdiff_t index);

}  // namespace echogrid
