/*
 * Turns the text resource into a list of languages and a map from key to texts. The header line
 * fixes which column belongs to which language, and each later line is split, cleaned to valid
 * UTF-8 and stored by column position. Splitting yields views into a local copy of the text, so
 * cells are copied into strings before they enter the table.
 */
#include "localization/LocalizationTable.h"

#include <utf8proc.h>

#include <charconv>

#include "engine/Log.h"

namespace echogrid {
namespace {

using engine::Log;

// N separators give N + 1 pieces, empty ones included: "a||b" gives "a", "" and "b", and an empty
// text gives one empty piece. The first piece therefore always exists. The pieces are views and
// must not outlive `text`.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string Where(std::size_t lineIndex) { return "localization line " + std::to_string(lineIndex + 1) + ": "; }

std::string CleanCell(std::string_view cell, std::size_t lineIndex) {
    bool replaced = false;
    std::string text = ValidUtf8(cell, replaced);
    if (replaced) Log::Warning(Where(lineIndex) + "invalid UTF-8 replaced in \"" + text + "\"");
    return text;
}

}  // namespace

// The whole cell must match: "1" gives French, but "1x", " 1" and "French " give nothing, and so
// does an undeclared code such as "7". "None" and "0" do give ELang::None, which is why the caller
// tests for both outcomes.
std::optional<ELang> ParseLanguageCell(std::string_view cell) {
    if (auto byName = EnumFromString<ELang>(cell)) return byName;
    int64_t code = 0;
    const char* end = cell.data() + cell.size();
    auto [ptr, ec] = std::from_chars(cell.data(), end, code);
    if (cell.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
    return EnumFromInt<ELang>(code);
}

std::string ValidUtf8(std::string_view text, bool& replaced) {
    replaced = false;
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    utf8proc_ssize_t pos = 0;
    const auto size = static_cast<utf8proc_ssize_t>(text.size());
    while (pos < size) {
        utf8proc_int32_t codepoint = 0;
        const utf8proc_ssize_t length = utf8proc_iterate(bytes + pos, size - pos, &codepoint);
        if (length > 0) {
            out.append(text.data() + pos, static_cast<std::size_t>(length));
            pos += length;
        } else {
            // Skipping a single byte lets decoding resume at the next valid character. A
            // three-byte character cut after two bytes thus becomes two U+FFFD.
            out.append("\xEF\xBF\xBD");
            replaced = true;
            ++pos;
        }
    }
    return out;
}

LocalizationTable ParseLocalizationTable(std::string_view text) {
    LocalizationTable table;
    std::string withoutCr;
    withoutCr.reserve(text.size());
    for (char c : text) {
        if (c != '\r') withoutCr.push_back(c);
    }
    // The lines, and later the cells, point into withoutCr, which must stay unchanged until the
    // parse ends.
    std::vector<std::string_view> lines = Split(withoutCr, '\n');
    // A final line break leaves one empty piece that is not a line of the table.
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();

    // An empty first line counts as no header, so the whole resource is dropped even if lines
    // follow it.
    if (lines.empty() || lines.front().empty()) {
        Log::Warning("localization resource has no header: no language, no text");
        return table;
    }

    const std::vector<std::string_view> header = Split(lines.front(), '|');
    for (std::size_t c = 1; c < header.size(); ++c) {
        const std::optional<ELang> lang = ParseLanguageCell(header[c]);
        if (!lang || *lang == ELang::None) {
            Log::Warning(Where(0) + "header cell " + std::to_string(c) + " \"" + CleanCell(header[c], 0) +
                         "\" is not a language, its column is read as None");
        }
        // An unreadable cell still takes a place, to keep columns aligned. With
        // "KEY|French|xx|English" the list is French, None, English, and English reads cell 3;
        // without the None it would read cell 2.
        table.availableLanguages.push_back(lang.value_or(ELang::None));
    }
    if (table.availableLanguages.empty()) Log::Warning(Where(0) + "header lists no language");
    const std::size_t languageCount = table.availableLanguages.size();

    std::unordered_map<std::string, std::size_t> firstLineOfKey;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            Log::Info(Where(i) + "empty line skipped");
            continue;
        }
        const std::vector<std::string_view> cells = Split(lines[i], '|');
        std::string key = CleanCell(cells[0], i);
        if (key.empty()) {
            Log::Warning(Where(i) + "no key, line skipped");
            continue;
        }
        if (auto [it, inserted] = firstLineOfKey.try_emplace(key, i); !inserted) {
            Log::Warning(Where(i) + "key " + key + " repeats line " + std::to_string(it->second + 1) +
                         ", the earlier texts are dropped");
            it->second = i;
        }
        LanguageTexts texts;
        const std::size_t textCells = cells.size() - 1;
        // A missing cell leaves its language out, so the lookup fails and the key is shown. An
        // empty cell is stored as an empty text and counts as found. If two columns name the same
        // language, the later one wins.
        for (std::size_t c = 1; c <= languageCount && c < cells.size(); ++c) {
            texts[table.availableLanguages[c - 1]] = CleanCell(cells[c], i);
        }
        if (textCells < languageCount) {
            Log::Warning(Where(i) + "key " + key + " has " + std::to_string(textCells) + " of " +
                         std::to_string(languageCount) + " texts");
        } else if (textCells > languageCount) {
            Log::Warning(Where(i) + "key " + key + ": " + std::to_string(textCells - languageCount) +
                         " extra cells ignored");
        }
        // Replaces the whole entry, so a repeated key with fewer cells does not keep the earlier
        // line's other texts. The key is moved away here, after its last use in a warning.
        table.dicoLanguages.insert_or_assign(std::move(key), std::move(texts));
    }
    return table;
}

}  // namespace echogrid
