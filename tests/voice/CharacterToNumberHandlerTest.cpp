/*
 * Checks the conversion between spoken numbers and integers in both directions, with the language
 * chosen per call. One path takes a word or digits and gives an integer, or -1 for input it can't
 * read. The other takes a number and gives a word, and for French it spells large numbers out in
 * full. The functions are called on the class itself, so the tests share no object; the table test
 * calls Init before it reads the table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "tests/support/LogCapture.h"
#include "voice/CharacterToNumberHandler.h"

namespace echogrid {
namespace {

using engine::LogLevel;
using Handler = CharacterToNumberHandler;

TEST(CharacterToNumberHandler, EveryWordOfTheTableInItsLanguage) {
    const char* fr[] = {"un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit",
                        "neuf", "dix", "onze", "douze", "treize", "quatorze", "quinze"};
    const char* en[] = {"one", "two", "three", "four", "five", "six", "seven", "eight",
                        "nine", "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen"};
    // Index i holds the word for i + 1, so i = 11 pairs "douze" and "twelve" with 12. With
    // ELang::None the words of both languages are accepted; "six" is in both lists with the same
    // value, so the order of lookup can't change the result.
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(Handler::ConvertCharacterToNumber(fr[i], ELang::French), i + 1) << fr[i];
        EXPECT_EQ(Handler::ConvertCharacterToNumber(en[i], ELang::English), i + 1) << en[i];
        EXPECT_EQ(Handler::ConvertCharacterToNumber(fr[i], ELang::None), i + 1) << fr[i];
        EXPECT_EQ(Handler::ConvertCharacterToNumber(en[i], ELang::None), i + 1) << en[i];
    }
}

TEST(CharacterToNumberHandler, Conversions) {
    struct Case {
        const char* said;
        ELang lang;
        int32_t expected;
    };
    // Digits may have blanks around them but a word may not: " \t42\r\n" gives 42 while "douze "
    // gives -1. A value must fit int32, so 2147483647 is read and 2147483648 is refused rather
    // than wrapped. Malformed UTF-8 gives -1 too.
    const Case cases[] = {
        {"12", ELang::English, 12},
        {"douze", ELang::French, 12},
        {"DOUZE", ELang::French, 12},
        {"Twelve", ELang::English, 12},
        {"douze", ELang::English, -1},
        {"twelve", ELang::French, -1},
        {"six", ELang::English, 6},
        {"0", ELang::French, 0},
        {"-3", ELang::French, -3},
        {"+7", ELang::None, 7},
        {" \t42\r\n", ELang::None, 42},
        {"2147483647", ELang::None, 2147483647},
        {"-2147483648", ELang::None, INT32_MIN},
        {"2147483648", ELang::None, -1},
        {"99999999999999999999999", ELang::None, -1},
        {"seize", ELang::French, -1},
        {"sixteen", ELang::English, -1},
        {"", ELang::French, -1},
        {"-", ELang::French, -1},
        {"1 2", ELang::French, -1},
        {"12a", ELang::French, -1},
        {"douze ", ELang::French, -1},
        {"douzes", ELang::French, -1},
        {"\xFF\xFE", ELang::None, -1},
        {"\xC3", ELang::None, -1},
    };
    for (const Case& c : cases) {
        // The quotes make blanks visible in the failure message, as in "douze ".
        EXPECT_EQ(Handler::ConvertCharacterToNumber(c.said, c.lang), c.expected) << '"' << c.said << '"';
    }
}

TEST(CharacterToNumberHandler, LogsWhatItConverts) {
    testing::LogCapture log;
    Handler::ConvertCharacterToNumber("trois", ELang::French);
    EXPECT_TRUE(log.Contains(LogLevel::Info, ">>>>> ConvertCharacterToNumber, charactersStr: trois"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "returning -> 3"));
}

TEST(CharacterToNumberHandler, TableEntriesAndHomophoneTests) {
    Handler::Init();
    const auto& table = Handler::HomophonesAndNbs();
    // An assertion that stops the test, because table[11] below would read past the end of a
    // shorter table.
    ASSERT_EQ(table.size(), 15u);
    EXPECT_EQ(table[11].MatchingNb(), 12);
    EXPECT_EQ(table[11].HomophonesFR(), std::vector<std::string>{"douze"});
    EXPECT_EQ(table[11].HomophonesEN(), std::vector<std::string>{"twelve"});

    // Case folding covers accented letters, so "ÉTE" matches "Éte", but accents count, so "ete"
    // does not.
    const Handler::StringsAndInt accented({"Éte"}, {"Quite"}, 4);
    EXPECT_EQ(accented.TestHomophone("ÉTE", ELang::French), 4);
    EXPECT_EQ(accented.TestHomophone("ete", ELang::French), -1);
    EXPECT_EQ(accented.TestHomophone("quite", ELang::None), 4);
    EXPECT_EQ(accented.TestHomophone("quite", ELang::French), -1);
}

TEST(CharacterToNumberHandler, NumberToWord) {
    EXPECT_EQ(Handler::ConvertNumberToWord(7, ELang::French), "sept");
    EXPECT_EQ(Handler::ConvertNumberToWord(7, ELang::English), "seven");
    EXPECT_EQ(Handler::ConvertNumberToWord(7, ELang::None), "seven");
    // Past fifteen the table has no word: English falls back to digits, while French goes on to
    // the full spelling, whose trailing blank shows in "seize ".
    EXPECT_EQ(Handler::ConvertNumberToWord(16, ELang::English), "16");
    EXPECT_EQ(Handler::ConvertNumberToWord(-4, ELang::English), "-4");
    EXPECT_EQ(Handler::ConvertNumberToWord(16, ELang::French), "seize ");
    EXPECT_EQ(Handler::ConvertNumberToWord(0, ELang::French), "zero");
}

TEST(CharacterToNumberHandler, FrenchWordsInFull) {
    struct Case {
        double number;
        const char* words;
    };
    // The fraction is cut off, so 15.7 gives "quinze ". Groups of three digits are spelled in turn
    // and empty ones are left out: 1000000001 is "un milliard", no millions, no thousands, then
    // "un". "cents" takes its s when nothing follows, as 200 and 201 show.
    const Case cases[] = {
        {0, "zero"},
        {0.9, "zero"},
        {21, "vingt un "},
        {71, "soixante onze "},
        {77, "soixante dix-sept "},
        {80, "quatre-vingt "},
        {91, "quatre-vingt onze "},
        {100, "cent "},
        {200, "deux cents "},
        {201, "deux cent un "},
        {1000, "un mille "},
        {2000000, "deux millions "},
        {1000000001, "un milliard un "},
        {999999999, "neuf cent quatre-vingt dix-neuf millions neuf cent quatre-vingt dix-neuf mille "
                    "neuf cent quatre-vingt dix-neuf "},
        {2147483647, "deux milliards cent quarante sept millions quatre cent quatre-vingt trois mille "
                     "six cent quarante sept "},
        {15.7, "quinze "},
        {-3, "moins trois "},
    };
    for (const Case& c : cases) EXPECT_EQ(Handler::convertFRNumberToWord(c.number), c.words) << c.number;
}

TEST(CharacterToNumberHandler, FrenchWordsRefuseWhatTheyCannotSay) {
    testing::LogCapture log;
    EXPECT_EQ(Handler::convertFRNumberToWord(1e12), "1000000000000");
    EXPECT_EQ(Handler::convertFRNumberToWord(std::nan("")), "");
    EXPECT_EQ(Handler::convertFRNumberToWord(-INFINITY), "");
    // One warning per refusal: 1e12 is too large to spell and comes back as digits, while NaN and
    // infinity come back empty.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

}  // namespace
}  // namespace echogrid
