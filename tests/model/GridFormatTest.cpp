/*
 * Checks the text conversions that turn words into grid letters: the cell form, the answer form
 * that also levels typographic apostrophes, spaces and hyphens, the composed form, and the
 * splitting into characters. Accents come in both as single code points and as a letter plus a
 * combining mark, and both spellings must end in the same text. The two upper-casing conversions
 * are run again on their own output, which must not change. Invalid UTF-8 and very long inputs
 * have tests of their own.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/GridFormat.h"

namespace echogrid {
namespace {

// Both fields are C strings, so a text with an embedded NUL cannot go in such a table.
struct FormatCase {
    const char* input;
    const char* expected;
};

TEST(GridFormat, ConvertsToGridFormat) {
    const FormatCase cases[] = {
        {"été", "ETE"},
        {"garçon", "GARCON"},
        {"l'œuf", "L'ŒUF"},                      // ligatures stay, upper-cased
        {"Æsir", "ÆSIR"},
        {"Noël", "NOEL"},
        {"MiXeD cAsE", "MIXED CASE"},
        {"pomme de terre", "POMME DE TERRE"},    // spaces stay
        {"arc-en-ciel", "ARC-EN-CIEL"},
        {"", ""},
        {"e\xCC\x81te\xCC\x81", "ETE"},          // already decomposed
        {"\xCC\x81", ""},                        // lone combining mark
        {"\xCC\x81\xCC\xA7x", "X"},              // marks before any letter
        {"straße", "STRAẞE"},                    // the library's capital sharp s
        {"Ångström", "ANGSTROM"},
        {"ÉLÉPHANTS", "ELEPHANTS"},
    };
    for (const FormatCase& c : cases) {
        // The output must be a fixed point: "garçon" gives "GARCON", and converting "GARCON" gives
        // it back, so text that is already converted can go through again.
        const std::string once = ConvertWordToGridFormat(c.input);
        EXPECT_EQ(once, c.expected) << "input: " << c.input;
        EXPECT_EQ(ConvertWordToGridFormat(once), once) << "not stable: " << c.input;
    }
}

TEST(GridFormat, AnswerFormTakesOtherApostrophesSpacesAndHyphensAsPlainOnes) {
    const FormatCase cases[] = {
        {"aujourd\u2019hui", "AUJOURD'HUI"},
        {"c\u2018est", "C'EST"},
        {"l\u02BC\u0153uf", "L'\u0152UF"},
        {"pomme\u00A0de\u202Fterre", "POMME DE TERRE"},
        {"a\u2009b\u3000c\u2001d", "A B C D"},  // U+2001 decomposes to U+2003, a space too
        {"arc\u2010en\u2011ciel", "ARC-EN-CIEL"},
        {"a\u2013b", "A\u2013B"},                // a dash is not a hyphen
        {"e\u0301te\u0301", "ETE"},
    };
    for (const FormatCase& c : cases) {
        const std::string answer = ConvertWordToAnswerForm(c.input);
        EXPECT_EQ(answer, c.expected) << "input: " << c.input;
        EXPECT_EQ(ConvertWordToAnswerForm(answer), answer) << "not stable: " << c.input;
        // Levelling swaps characters one for one, so both forms line up position by position.
        // "aujourd’hui" has 11 characters either way, although its apostrophe shrinks from three
        // bytes to one.
        EXPECT_EQ(CharacterCount(answer), CharacterCount(ConvertWordToGridFormat(c.input))) << c.input;
    }
    // The cells keep the character the grid was written with.
    EXPECT_EQ(ConvertWordToGridFormat("aujourd\u2019hui"), "AUJOURD\u2019HUI");
}

TEST(GridFormat, ComposedFormRecomposesAndKeepsCaseMarksAndSpaces) {
    // In the double-mark case U+0323 has the lower combining class, so it moves before U+0302; a
    // then composes to U+1EA1 and finally to U+1EAD. The no-break space stays because it has only
    // a compatibility mapping, which canonical composition ignores.
    const FormatCase cases[] = {
        {"anime\u0301", "anim\u00E9"},
        {"E\u0301te\u0301", "\u00C9t\u00E9"},
        {"garc\u0327on", "gar\u00E7on"},
        {"a\u0302\u0323", "\u1EAD"},  // marks put in canonical order first
        {"q\u0301", "q\u0301"},       // no composed letter: the mark stays
        {"\u0301", "\u0301"},
        {"l\u2019\u0153uf\u00A0!", "l\u2019\u0153uf\u00A0!"},
        {"", ""},
    };
    for (const FormatCase& c : cases) EXPECT_EQ(ToComposedForm(c.input), c.expected) << "input: " << c.input;
}

TEST(GridFormat, RemoveDiacriticsKeepsCase) {
    EXPECT_EQ(RemoveDiacritics("Été à Noël"), "Ete a Noel");
    EXPECT_EQ(RemoveDiacritics("l'œuf"), "l'œuf");
}

TEST(GridFormat, InvalidUtf8ComesBackUnchangedAndMatchesNoValidAnswer) {
    // The last entry needs its explicit length of 4: built from the pointer alone it would stop at
    // the NUL and be the valid text "ab".
    const std::string invalid[] = {
        "\xC3",                // truncated sequence
        "caf\xC3",             // truncated at the end
        "\xFF\xFE",            // bytes that start nothing
        "\xC0\xAF",            // overlong slash
        "\xED\xA0\x80",        // encoded surrogate
        std::string("ab\0\xFF", 4),
    };
    for (const std::string& text : invalid) {
        const std::string result = ConvertWordToGridFormat(text);
        EXPECT_EQ(result, text);
        EXPECT_EQ(ConvertWordToAnswerForm(text), text);
        EXPECT_EQ(ToComposedForm(text), text);
        EXPECT_FALSE(IsValidUtf8(result));
        // Bad bytes are kept, not dropped, so the result stays invalid and cannot equal the
        // conversion of a valid word.
        EXPECT_NE(result, ConvertWordToGridFormat("CAFÉ"));
    }
}

TEST(GridFormat, LongTextsUseTheHeap) {
    // The same 10000 letters take 20000 bytes composed and 30000 decomposed, and both must shrink
    // to 10000.
    std::string composed, decomposed;
    for (int i = 0; i < 10000; ++i) {
        composed += "é";
        decomposed += "e\xCC\x81";
    }
    const std::string expected(10000, 'E');
    EXPECT_EQ(ConvertWordToGridFormat(composed), expected);
    EXPECT_EQ(ConvertWordToGridFormat(decomposed), expected);
    EXPECT_EQ(ConvertWordToGridFormat(std::string(10000, 'z')), std::string(10000, 'Z'));
}

TEST(GridFormat, CharactersAreCodePointsAndBadBytesCountAsOne) {
    EXPECT_EQ(CharacterCount("L'ŒUF"), 5u);
    EXPECT_EQ(SplitCharacters("ÉTÉ"), (std::vector<std::string>{"É", "T", "É"}));
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xFF escape.
    EXPECT_EQ(SplitCharacters("a\xFF" "b"), (std::vector<std::string>{"a", "\xFF", "b"}));
    EXPECT_EQ(CharacterAt("ŒUF", 0), "Œ");
    EXPECT_EQ(CharacterAt("ŒUF", 2), "F");
    // An index equal to the character count, or a negative one, gives an empty text.
    EXPECT_EQ(CharacterAt("ŒUF", 3), "");
    EXPECT_EQ(CharacterAt("ŒUF", -1), "");
    EXPECT_TRUE(IsValidUtf8("ŒUF"));
    EXPECT_TRUE(IsValidUtf8(""));
}

}  // namespace
}  // namespace echogrid
