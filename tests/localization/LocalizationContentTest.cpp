// The bundled resource must give every key the code uses a real text in both
// languages, with the same placeholders in each.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "localization/Localization.h"
#include "localization/TextKeys.h"
#include "tests/localization/LocalizationFixture.h"
#include "tests/support/LogCapture.h"

namespace echogrid {
namespace {

using engine::LogLevel;
namespace keys = text_keys;

// "[word_type]" and "{0}" style slots; the custom tags are not placeholders.
std::multiset<std::string> Placeholders(const std::string& text) {
    // Matches lower-case letters and underscores in square brackets, or digits in braces. "[LB]"
    // and "[/b]" fail on the capitals and the slash, but "[b]" fits the pattern and has to be
    // dropped in the loop.
    static const std::regex pattern(R"(\[[a-z_]+\]|\{[0-9]+\})");
    // A multiset ignores order but counts repeats: "{1} {0} {0}" equals "{0} {1} {0}" but not "{0}
    // {1}". A translation may thus reorder its slots, but not lose or double one.
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
        if (it->str() != "[b]") found.insert(it->str());
    }
    return found;
}

class LocalizationContentTest : public testing::LocalizationTestBase {
protected:
    // The path has to be set before Init, which reads the file. The capture lives only for this
    // function, so its total is copied to a member, and it counts whatever Init logs at these two
    // levels, not just parser messages.
    void SetUp() override {
        Localization::SetResourcePath(std::string(ECHOGRID_SOURCE_DIR) + "/content/localization.txt");
        testing::LogCapture parseLog;
        Localization::Init();
        parseWarnings = parseLog.Count(LogLevel::Warning) + parseLog.Count(LogLevel::Error);
    }
    int parseWarnings = 0;
};

TEST_F(LocalizationContentTest, ResourceIsCleanAndListsBothLanguages) {
    EXPECT_EQ(parseWarnings, 0);
    const auto& languages = Localization::AvailableLanguages();
    EXPECT_NE(std::find(languages.begin(), languages.end(), ELang::French), languages.end());
    EXPECT_NE(std::find(languages.begin(), languages.end(), ELang::English), languages.end());
}

TEST_F(LocalizationContentTest, EveryKeyHasTextsWithMatchingPlaceholders) {
    for (const std::string& key : keys::AllKeys()) {
        // ASSERT ends the test at the first key lacking a text, since comparing further would say
        // little. The EXPECT checks below carry on, so one run reports every mismatch. The lookups
        // name a language, which returns the text with its custom tags unconverted.
        ASSERT_TRUE(Localization::HasText(key, ELang::French)) << key;
        ASSERT_TRUE(Localization::HasText(key, ELang::English)) << key;
        const std::string fr = Localization::GetText(key, ELang::French);
        const std::string en = Localization::GetText(key, ELang::English);
        EXPECT_FALSE(fr.empty()) << key;
        EXPECT_FALSE(en.empty()) << key;
        EXPECT_EQ(Placeholders(fr), Placeholders(en)) << key << "\n  fr: " << fr << "\n  en: " << en;
    }
}

// Ties each text to the exact slots listed for its key. Only French is looked up, because the
// previous test already requires English to carry the same slots. A new or renamed slot needs its
// entry here changed too.
TEST_F(LocalizationContentTest, TextsCarryThePlaceholdersTheirCallersFill) {
    const std::map<std::string_view, std::multiset<std::string>> expected{
        {keys::VOC_HINT, {"[character_pos]"}},
        {keys::VOC_CHARACTER_AT_POS, {"[character_pos]", "[character]"}},
        {keys::VOC_WORD_DESCRIPTION_1, {"[word_type]", "[characters_nb]"}},
        {keys::VOC_WORD_DESCRIPTION_2, {"[word_additional_infos]"}},
        {keys::VOC_WORD_DESCRIPTION_3, {"[word_definition]"}},
        {keys::VOC_CHOICE_TITLE, {"[size]"}},
        {keys::VOC_CHOICE, {"[nombre]"}},
        {keys::VOC_CHOICE2, {"[grid_nb]"}},
        {keys::VOC_ENTERING_SCORE_POPUP_2, {"{0}", "{1}", "{2}", "{3}"}},
        {keys::VOC_ENTERING_RESUME_GAME_1, {"{0}", "{1}"}},
        {keys::VOC_ENTERING_RESUME_GAME_2, {"{0}", "{1}"}},
        {keys::VOC_ENTERING_RESUME_GAME_3, {"{0}", "{1}"}},
        {keys::VOC_ENTERING_RESUME_GAME_4, {"{0}"}},
        {keys::RESUME_GAME_WORDS, {"{0}", "{1}"}},
        {keys::RESUME_GAME_TIME, {"{0}"}},
        {keys::RESUME_GAME_REVEALED_WORDS, {"{0}", "{1}"}},
        {keys::RESUME_GAME_TITLE, {"{0}", "{1}", "{2}", "{3}"}},
        {keys::SCORE_POPUP_WORDS, {"{0}"}},
        {keys::SCORE_POPUP_TIME, {"{0}"}},
        {keys::SCORE_POPUP_REVEALED_WORDS, {"{0}"}},
    };
    for (const auto& [key, slots] : expected) {
        EXPECT_EQ(Placeholders(Localization::GetText(key, ELang::French)), slots) << key;
    }
    const std::string desc3 = keys::GameGridCommandsDescKey(3);
    EXPECT_EQ(Placeholders(Localization::GetText(desc3, ELang::French)),
              (std::multiset<std::string>{"[line_nb]", "[column_nb]"}));
    // Numbering starts at 1 and includes the upper bound. Description 3 was checked just above as
    // the one with slots; a slot in another description would stay unfilled in the shown text or
    // speech, so those must have none.
    for (int n = 1; n <= keys::kGameGridCommandsDescCount; ++n) {
        if (n == 3) continue;
        EXPECT_TRUE(Placeholders(Localization::GetText(keys::GameGridCommandsDescKey(n), ELang::French)).empty())
            << n;
    }
}

TEST_F(LocalizationContentTest, GridAnnouncementLeavesRoomForTheNumber) {
    // The grid number is appended without a separator.
    for (ELang lang : {ELang::French, ELang::English}) {
        const std::string text = Localization::GetText(keys::VOC_GRID, lang);
        // Has to stop the test here, because back() on an empty string is undefined.
        ASSERT_FALSE(text.empty());
        // With a text such as "Grid " and number 3 the result reads "Grid 3"; without the trailing
        // space it would be "Grid3".
        EXPECT_EQ(text.back(), ' ') << ToString(lang);
    }
}

}  // namespace
}  // namespace echogrid
