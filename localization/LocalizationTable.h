#pragma once
// The local text table: a "|"-separated resource, one column per language.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/Enums.h"

namespace echogrid {

// Lets the tables be searched with a string_view without building a string.
struct TextKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

using LanguageTexts = std::unordered_map<ELang, std::string>;
using TextTable = std::unordered_map<std::string, LanguageTexts, TextKeyHash, std::equal_to<>>;

struct LocalizationTable {
    // Header order; a header cell that names no language holds None.
    std::vector<ELang> availableLanguages;
    TextTable dicoLanguages;
};

// Never fails: every line or cell it cannot use is logged and skipped; invalid UTF-8
// is replaced by U+FFFD so that labels and speech get valid text.
LocalizationTable ParseLocalizationTable(std::string_view text);

// A header cell: the exact name of a language or its integer code.
std::optional<ELang> ParseLanguageCell(std::string_view cell);

// The text with each invalid UTF-8 sequence replaced by U+FFFD; `replaced` tells
// whether anything changed.
std::string ValidUtf8(std::string_view text, bool& replaced);

}  // namespace echogrid
