/*
 * Feeds literal resource text to ParseLocalizationTable and checks both the returned table and
 * what was logged. The table maps key to language to text, and lists one language entry for each
 * text column of the header. A LogCapture is created before the parse so that its messages can be
 * matched. Malformed rows are expected to cost a log line, not the rest of the table.
 */
#include <gtest/gtest.h>

#include <string>

#include "localization/LocalizationTable.h"
#include "tests/support/LogCapture.h"

namespace echogrid {
namespace {

using engine::LogLevel;
using testing::LogCapture;

// The two markers keep three outcomes apart: key absent, key present without a text in that
// language, and a text that is present but empty, returned as "".
std::string TextOf(const LocalizationTable& table, const std::string& key, ELang lang) {
    auto entry = table.dicoLanguages.find(key);
    if (entry == table.dicoLanguages.end()) return "<no key>";
    auto text = entry->second.find(lang);
    return text == entry->second.end() ? "<no text>" : text->second;
}

TEST(LocalizationTable, HeaderNamesLanguagesByNameOrCodeAndMarksOthersNone) {
    LogCapture log;
    const auto table = ParseLocalizationTable("Key|English|1|Klingon|french|7\nK|en|fr|x|y|z\n");
    // An unrecognised header cell keeps its place as None, so later columns still line up with the
    // cells of a row. "1" counts as French by code, while lower-case "french" is not recognised,
    // so its cell "y" does not overwrite "fr".
    EXPECT_EQ(table.availableLanguages,
              (std::vector<ELang>{ELang::English, ELang::French, ELang::None, ELang::None, ELang::None}));
    EXPECT_EQ(TextOf(table, "K", ELang::English), "en");
    EXPECT_EQ(TextOf(table, "K", ELang::French), "fr");
    EXPECT_EQ(log.Count(LogLevel::Warning, "is not a language"), 3);
}

TEST(LocalizationTable, CrlfRaggedRowsAndEmptyLinesAreReadAndLogged) {
    LogCapture log;
    const std::string text =
        "Key|French|English\r\n"
        "BOTH|Oui|Yes\r\n"
        "\r\n"
        "ONLY_FR|Seul\r\n"
        "BARE\r\n"
        "EXTRA|Un|One|surplus|more\r\n"
        "|orphan|text\r\n"
        "EMPTY_EN|Vide|\r\n";
    const auto table = ParseLocalizationTable(text);
    EXPECT_EQ(TextOf(table, "BOTH", ELang::French), "Oui");
    EXPECT_EQ(TextOf(table, "BOTH", ELang::English), "Yes");
    EXPECT_EQ(TextOf(table, "ONLY_FR", ELang::French), "Seul");
    EXPECT_EQ(TextOf(table, "ONLY_FR", ELang::English), "<no text>");
    EXPECT_EQ(TextOf(table, "BARE", ELang::French), "<no text>");
    EXPECT_EQ(TextOf(table, "EXTRA", ELang::English), "One");
    // A trailing separator gives an empty text, whereas ONLY_FR above has no second cell and so no
    // English entry.
    EXPECT_EQ(TextOf(table, "EMPTY_EN", ELang::English), "");
    EXPECT_EQ(table.dicoLanguages.count(""), 0u);
    // BOTH, ONLY_FR, BARE, EXTRA and EMPTY_EN. BARE counts although it has no texts; the row
    // without a key is dropped.
    EXPECT_EQ(table.dicoLanguages.size(), 5u);

    // Line numbers start at 1 with the header and include empty lines, so the blank one is 3 and
    // ONLY_FR is 4.
    EXPECT_TRUE(log.Contains(LogLevel::Info, "line 3: empty line skipped"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "line 4: key ONLY_FR has 1 of 2 texts"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "line 5: key BARE has 0 of 2 texts"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "line 6: key EXTRA: 2 extra cells ignored"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "line 7: no key"));
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find('\r'), std::string::npos) << line.text;
}

// The later row replaces the earlier one whole: "one" is gone instead of surviving beside "deux".
TEST(LocalizationTable, LaterLineWithSameKeyReplacesEveryText) {
    LogCapture log;
    const auto table = ParseLocalizationTable("Key|French|English\nK|un|one\nK|deux\n");
    EXPECT_EQ(TextOf(table, "K", ELang::French), "deux");
    EXPECT_EQ(TextOf(table, "K", ELang::English), "<no text>");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "key K repeats line 2"));
}

TEST(LocalizationTable, InvalidUtf8IsReplacedNotKept) {
    LogCapture log;
    const auto table = ParseLocalizationTable(std::string("Key|French\nK|caf\xC3\xA9 \xFF\xC3|x\n"));
    // C3 A9 is a valid two-byte character and stays. FF never occurs in UTF-8, and the last C3
    // lacks its second byte, so each becomes EF BF BD, the replacement character. The separator
    // after that C3 is not swallowed.
    EXPECT_EQ(TextOf(table, "K", ELang::French), "caf\xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "invalid UTF-8"));
}

// None of these inputs names a language column. In the last one a key may be stored, but its "a"
// belongs to no language, so the key has no texts.
TEST(LocalizationTable, EmptyOrHeaderOnlyResourceGivesEmptyTables) {
    for (const char* text : {"", "\n\n", "Key", "Key\nK|a\n"}) {
        LogCapture log;
        const auto table = ParseLocalizationTable(text);
        EXPECT_TRUE(table.availableLanguages.empty()) << text;
        EXPECT_GT(log.Count(LogLevel::Warning), 0) << text;
        for (const auto& [key, texts] : table.dicoLanguages) EXPECT_TRUE(texts.empty()) << key;
    }
}

}  // namespace
}  // namespace echogrid
