#include "model/GridFormat.h"

#include <utf8proc.h>

#include <array>
#include <cstdint>

namespace echogrid {
namespace {

// Enough for any answer of a 15-wide grid without touching the heap.
constexpr utf8proc_ssize_t kStackCodepoints = 64;

// The loop variable must be unsigned: where plain char is signed, bytes from 0x80 up would be
// negative and pass as ASCII.
bool IsAscii(std::string_view text) {
    for (unsigned char c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

enum class Form {
    Composed,      // NFC
    NoDiacritics,  // NFC without nonspacing marks
    Grid,          // and upper case
    Answer,        // and typographic apostrophes, spaces and hyphens as their ASCII ones
};

// Apostrophes, spaces and hyphens a keyboard, a phone or a text editor may put in
// place of the ASCII ones; every one stands for one character, so lengths are kept.
utf8proc_int32_t PlainPunctuation(utf8proc_int32_t cp) {
    switch (cp) {
        case 0x2018:  // left single quotation mark
        case 0x2019:  // right single quotation mark, the typographic apostrophe
        case 0x02BC:  // modifier letter apostrophe
            return '\'';
        case 0x2010:  // hyphen
        case 0x2011:  // non-breaking hyphen
            return '-';
        default:
            // No-break, narrow, thin and every other space separator.
            return utf8proc_category(cp) == UTF8PROC_CATEGORY_ZS ? ' ' : cp;
    }
}

std::string Transform(std::string_view text, Form form) {
    const bool upperCase = form == Form::Grid || form == Form::Answer;
    if (IsAscii(text)) {
        std::string out(text);
        if (upperCase) {
            for (char& c : out) {
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            }
        }
        return out;
    }
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    const auto length = static_cast<utf8proc_ssize_t>(text.size());

    std::array<utf8proc_int32_t, kStackCodepoints> stack{};
    std::vector<utf8proc_int32_t> heap;
    utf8proc_int32_t* buffer = stack.data();
    utf8proc_ssize_t count = utf8proc_decompose(bytes, length, buffer, kStackCodepoints, UTF8PROC_DECOMPOSE);
    if (count < 0) return std::string(text);  // invalid UTF-8: see the header
    if (count > kStackCodepoints) {
        heap.resize(static_cast<std::size_t>(count));
        buffer = heap.data();
        count = utf8proc_decompose(bytes, length, buffer, count, UTF8PROC_DECOMPOSE);
        if (count < 0) return std::string(text);
    }

    // No capital in Unicode decomposes where its small letter did not, so upper-casing
    // the decomposed letters equals upper-casing after recomposition.
    utf8proc_ssize_t kept = 0;
    for (utf8proc_ssize_t i = 0; i < count; ++i) {
        utf8proc_int32_t cp = buffer[i];
        if (form != Form::Composed && utf8proc_category(cp) == UTF8PROC_CATEGORY_MN) continue;
        if (form == Form::Answer) cp = PlainPunctuation(cp);
        buffer[kept++] = upperCase ? utf8proc_toupper(cp) : cp;
    }
    utf8proc_ssize_t composed = utf8proc_normalize_utf32(buffer, kept, UTF8PROC_COMPOSE);
    if (composed < 0) return std::string(text);

    std::string out;
    out.reserve(static_cast<std::size_t>(composed) * 2);
    std::array<utf8proc_uint8_t, 4> encoded{};
    for (utf8proc_ssize_t i = 0; i < composed; ++i) {
        const utf8proc_ssize_t n = utf8proc_encode_char(buffer[i], encoded.data());
        out.append(reinterpret_cast<const char*>(encoded.data()), static_cast<std::size_t>(n));
    }
    return out;
}

// Bytes of the next character, or 0 when the bytes start no valid sequence.
std::size_t NextCharacter(std::string_view text, std::size_t pos) {
    utf8proc_int32_t cp = 0;
    // Error codes are negative and end up as 0. Callers loop while pos < text.size(), so at least
    // one byte remains here.
    const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()) + pos,
                                    static_cast<utf8proc_ssize_t>(text.size() - pos), &cp);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

}  // namespace

std::string ToComposedForm(std::string_view text) { return Transform(text, Form::Composed); }

std::string RemoveDiacritics(std::string_view text) { return Transform(text, Form::NoDiacritics); }

std::string ConvertWordToGridFormat(std::string_view text) { return Transform(text, Form::Grid); }

std::string ConvertWordToAnswerForm(std::string_view text) { return Transform(text, Form::Answer); }

bool IsValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t n = NextCharacter(text, pos);
        if (n == 0) return false;
        pos += n;
    }
    return true;
}

std::vector<std::string> SplitCharacters(std::string_view text) {
    std::vector<std::string> characters;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t n = NextCharacter(text, pos);
        // A bad byte is stepped over alone; a step of 0 would never end the loop.
        if (n == 0) n = 1;
        characters.emplace_back(text.substr(pos, n));
        pos += n;
    }
    return characters;
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) {
        const std::size_t n = NextCharacter(text, pos);
        pos += n == 0 ? 1 : n;
    }
    return count;
}

// Scans from the start, so the cost grows with the index. In "ŒUF" index 1 begins at byte 2 and
// gives "U", while index 3 runs off the end and gives "".
std::string CharacterAt(std::string_view text, std::ptrdiff_t index) {
    if (index < 0) return {};
    std::ptrdiff_t current = 0;
    for (std::size_t pos = 0; pos < text.size(); ++current) {
        std::size_t n = NextCharacter(text, pos);
        if (n == 0) n = 1;
        if (current == index) return std::string(text.substr(pos, n));
        pos += n;
    }
    return {};
}

}  // namespace echogrid
