/*
 * Writes save records as compact JSON straight into a string, without building a JSON tree first.
 * Each WriteSaveJSON overload emits its braces and quoted keys through Raw and its values through
 * Int, String, Strings or List, calling the overloads of nested types along the way. String does
 * the escaping and checks the UTF-8, and falls back to nlohmann for a text that isn't valid. Keys
 * and commas are written by hand, so a slip there yields text that the loader can't parse.
 */
#include "save/SaveJsonText.h"

#include <charconv>

#include <nlohmann/json.hpp>

namespace echogrid {

namespace {

// Bytes that a JSON string may hold as they are: printable ASCII but quote and backslash.
constexpr bool Plain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

// Length of the valid UTF-8 sequence at `p` (strict: no overlongs, surrogates or
// code points past U+10FFFF), or 0.
size_t Utf8Sequence(const unsigned char* p, const unsigned char* end) {
    // The first byte decides the length, and the bytes after it are then checked: C3 A9 gives 2. A
    // stray continuation byte, C0, C1 and anything from F5 up match no case and give 0.
    const unsigned char c = p[0];
    // The bound is tested before the byte is read, so a sequence cut off by the end of the text
    // gives 0.
    auto cont = [&](size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return p + i < end && p[i] >= lo && p[i] <= hi;
    };
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    // After E0 a second byte below A0 would encode a code point under U+0800, which has a shorter
    // form.
    if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
    // ED A0 80 would be U+D800, the first surrogate, so the second byte stops at 9F.
    if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    // After F0 a second byte below 90 would encode a code point under U+10000, which fits in three
    // bytes.
    if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    // F4 8F BF BF is U+10FFFF, the last code point, so the second byte stops at 8F.
    if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

}  // namespace

void SaveJsonText::Int(int32_t value) {
    // The longest value, -2147483648, takes 11 characters, so to_chars always has room and its
    // error code needs no check.
    char digits[12];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out_.append(digits, result.ptr);
}

// Copies runs of plain bytes in one go and stops only at a byte that needs an escape or a UTF-8
// check. An empty text gives just the two quotes.
void SaveJsonText::String(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    // Remembers where this string begins, before its opening quote, so that the fallback can
    // remove all that was written for it.
    const size_t mark = out_.size();
    out_.push_back('"');
    while (p < end) {
        const auto* run = p;
        while (p < end && Plain(*p)) ++p;
        out_.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
        if (p == end) break;
        const unsigned char c = *p;
        if (c >= 0x80) {
            const size_t length = Utf8Sequence(p, end);
            if (length == 0) {
                // Invalid UTF-8: let nlohmann's own replacement rules write the whole text.
                out_.resize(mark);
                // dump writes its own quotes, which is why the opening one was cut off too. -1
                // keeps it on one line, false leaves non-ASCII characters unescaped, and replace
                // puts U+FFFD where bytes are invalid instead of throwing.
                out_.append(nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
                return;
            }
            out_.append(reinterpret_cast<const char*>(p), length);
            p += length;
            continue;
        }
        switch (c) {
            case '"': out_.append("\\\""); break;
            case '\\': out_.append("\\\\"); break;
            case '\b': out_.append("\\b"); break;
            case '\f': out_.append("\\f"); break;
            case '\n': out_.append("\\n"); break;
            case '\r': out_.append("\\r"); break;
            case '\t': out_.append("\\t"); break;
            default: {
                static constexpr char hex[] = "0123456789abcdef";
                const char escape[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
                out_.append(escape, sizeof escape);
            }
        }
        // Steps over the one escaped byte; multi-byte sequences have already advanced p and gone
        // on with the loop.
        ++p;
    }
    out_.push_back('"');
}

void SaveJsonText::Strings(const std::vector<std::string>& texts) {
    List(texts, [&](const std::string& text) { String(text); });
}

// The first key follows the brace and every later one brings its own comma, as in {"x":3,"y":5}. A
// field added to any of these overloads must keep that pattern.
void WriteSaveJSON(SaveJsonText& out, const GridCoordinates& coordinates) {
    out.Raw("{\"x\":");
    out.Int(coordinates.x);
    out.Raw(",\"y\":");
    out.Int(coordinates.y);
    out.Raw("}");
}

// Enums go out as numbers through ToInt, so giving an enumerator another value would change what
// existing saves mean. The coordinates become a nested object by way of their own overload.
void WriteSaveJSON(SaveJsonText& out, const GridWordData& word) {
    out.Raw("{\"_id\":");
    out.Int(word._id);
    out.Raw(",\"_word\":");
    out.String(word._word);
    out.Raw(",\"_upperCaseWord\":");
    out.String(word._upperCaseWord);
    out.Raw(",\"_definition\":");
    out.String(word._definition);
    out.Raw(",\"_type\":");
    out.Int(ToInt(word._type));
    out.Raw(",\"_gender\":");
    out.Int(ToInt(word._gender));
    out.Raw(",\"_grammaticalNumber\":");
    out.Int(ToInt(word._grammaticalNumber));
    out.Raw(",\"_startingCoordinates\":");
    WriteSaveJSON(out, word._startingCoordinates);
    out.Raw(",\"_direction\":");
    out.Int(ToInt(word._direction));
    out.Raw(",\"_homophones\":");
    out.Strings(word._homophones);
    out.Raw(",\"_additionalInfos\":");
    out.Strings(word._additionalInfos);
    out.Raw("}");
}

// Holds the full words and black spots, each list element written by the overload for its type, so
// a change to the word format shows up inside every saved grid.
void WriteSaveJSON(SaveJsonText& out, const GridData& grid) {
    out.Raw("{\"_id\":");
    out.Int(grid._id);
    out.Raw(",\"_width\":");
    out.Int(grid._width);
    out.Raw(",\"_height\":");
    out.Int(grid._height);
    out.Raw(",\"_difficulty\":");
    out.Int(grid._difficulty);
    out.Raw(",\"_maxTimer\":");
    out.Int(grid._maxTimer);
    out.Raw(",\"_maxRevealedWords\":");
    out.Int(grid._maxRevealedWords);
    out.Raw(",\"_wordsDatas\":");
    out.List(grid._wordsDatas, [&](const GridWordData& word) { WriteSaveJSON(out, word); });
    out.Raw(",\"_blackSpotsDatas\":");
    out.List(grid._blackSpotsDatas, [&](const GridCoordinates& spot) { WriteSaveJSON(out, spot); });
    out.Raw(",\"_localId\":");
    out.Int(grid._localId);
    out.Raw(",\"_languageType\":");
    out.Int(ToInt(grid._languageType));
    out.Raw(",\"_versionNb\":");
    out.Int(grid._versionNb);
    out.Raw("}");
}

void WriteSaveJSON(SaveJsonText& out, const GridCellSavedData& cell) {
    out.Raw("{\"_coordX\":");
    out.Int(cell._coordX);
    out.Raw(",\"_coordY\":");
    out.Int(cell._coordY);
    out.Raw(",\"_state\":");
    out.Int(ToInt(cell._state));
    out.Raw("}");
}

// Refers to its word by id alone; the word's text isn't repeated here.
void WriteSaveJSON(SaveJsonText& out, const GridWordSavedData& word) {
    out.Raw("{\"_wordId\":");
    out.Int(word._wordId);
    out.Raw(",\"_state\":");
    out.Int(ToInt(word._state));
    out.Raw("}");
}

// The player's progress names the grid by _gridId and carries the cell and word states as lists of
// small objects, without the grid's own contents.
void WriteSaveJSON(SaveJsonText& out, const GridSavedData& saved) {
    out.Raw("{\"_gridId\":");
    out.Int(saved._gridId);
    out.Raw(",\"_state\":");
    out.Int(ToInt(saved._state));
    out.Raw(",\"_cellsSavedData\":");
    out.List(saved._cellsSavedData, [&](const GridCellSavedData& cell) { WriteSaveJSON(out, cell); });
    out.Raw(",\"_wordsSavedData\":");
    out.List(saved._wordsSavedData, [&](const GridWordSavedData& word) { WriteSaveJSON(out, word); });
    out.Raw(",\"_elapsedTime\":");
    out.Int(saved._elapsedTime);
    out.Raw(",\"_revealedWordsNb\":");
    out.Int(saved._revealedWordsNb);
    out.Raw(",\"_bestScore\":");
    out.Int(saved._bestScore);
    out.Raw("}");
}

// The two homophone lists stay separate arrays under their own keys, and their strings are escaped
// one by one through Strings.
void WriteSaveJSON(SaveJsonText& out, const VoiceCommandData& command) {
    out.Raw("{\"_id\":");
    out.Int(command._id);
    out.Raw(",\"_command\":");
    out.Int(ToInt(command._command));
    out.Raw(",\"_type\":");
    out.Int(ToInt(command._type));
    out.Raw(",\"_homophonesFR\":");
    out.Strings(command._homophonesFR);
    out.Raw(",\"_homophonesEN\":");
    out.Strings(command._homophonesEN);
    out.Raw("}");
}

// All three values go through String, the key included, so quotes or line breaks in a text can't
// break the JSON.
void WriteSaveJSON(SaveJsonText& out, const LocalizedTextData& text) {
    out.Raw("{\"_textKey\":");
    out.String(text._textKey);
    out.Raw(",\"_frText\":");
    out.String(text._frText);
    out.Raw(",\"_enText\":");
    out.String(text._enText);
    out.Raw("}");
}

}  // namespace echogrid
