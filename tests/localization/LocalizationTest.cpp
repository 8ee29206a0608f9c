/*
 * Exercises the static Localization class: how Init picks a language, how the choice is stored
 * under "Lang", and what a lookup returns when a text is missing. Tests arrange the preference and
 * device doubles first, then call Init or load text directly, and read the result back from the
 * class and the doubles. The tables are static and the fixture empties them only around a whole
 * test, so loops that call Init again must reset them themselves.
 */
#include <gtest/gtest.h>

#include "localization/Localization.h"
#include "tests/localization/LocalizationFixture.h"
#include "tests/support/LogCapture.h"

namespace echogrid {
namespace {

using engine::LogLevel;
using testing::LogCapture;

// Adds only its own suite name, which UseResourceFile puts into the name of the temporary file.
class LocalizationTest : public testing::LocalizationTestBase {};

TEST_F(LocalizationTest, FirstStartFollowsTheDeviceLanguageAndStoresIt) {
    struct Case {
        const char* locale;
        ELang expected;
        const char* stored;
    };
    // Only the language part counts, in either case and with either separator: "EN_gb" gives
    // English. It must be exactly "en", so "eng" falls back to French, as do German and an empty
    // locale.
    for (const Case& c : {Case{"en-US", ELang::English, "English"}, Case{"EN_gb", ELang::English, "English"},
                          Case{"fr-FR", ELang::French, "French"}, Case{"de-DE", ELang::French, "French"},
                          Case{"", ELang::French, "French"}, Case{"eng", ELang::French, "French"}}) {
        // Without the reset Init would do nothing after the first case, and without the deletion
        // the language stored by the previous case would win over the device.
        Localization::Reset();
        prefs.Delete("Lang");
        UseResourceFile(testing::kSmallResource);
        device.SetPreferredLocale(c.locale);
        Localization::Init();
        EXPECT_EQ(Localization::CurrentLanguage(), c.expected) << c.locale;
        EXPECT_EQ(prefs.Saved().at("Lang"), c.stored) << c.locale;
        EXPECT_TRUE(Localization::HasBeenInitialized());
    }
}

TEST_F(LocalizationTest, StoredLanguageWinsOverDeviceAndInitRunsOnce) {
    prefs.Set("Lang", "English");
    device.SetPreferredLocale("fr-FR");
    UseResourceFile(testing::kSmallResource);
    Localization::Init();
    EXPECT_EQ(Localization::CurrentLanguage(), ELang::English);
    EXPECT_EQ(Localization::GetText("HELLO"), "Hello");

    // Writes over the same file, as its name comes from the running test. Had the second Init read
    // it, the English "Hello" would be lost.
    UseResourceFile("Key|French\nHELLO|Salut\n");
    Localization::Init();
    EXPECT_EQ(Localization::GetText("HELLO"), "Hello");
}

TEST_F(LocalizationTest, UnusableStoredLanguageFallsBackToTheDevice) {
    // The stored value must be the exact member name: "english" has the wrong case, and "2" is the
    // code of English, not its name. The device then decides, and its choice replaces the bad
    // value.
    for (const char* stored : {"Klingon", "english", "2"}) {
        Localization::Reset();
        prefs.Set("Lang", stored);
        device.SetPreferredLocale("en-AU");
        UseResourceFile(testing::kSmallResource);
        LogCapture log;
        Localization::Init();
        EXPECT_EQ(Localization::CurrentLanguage(), ELang::English) << stored;
        EXPECT_EQ(prefs.Values().at("Lang"), "English");
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "is not usable")) << stored;
    }
}

// With no table no language is listed, so even the fallback is refused and the current language
// stays None. A lookup then returns an empty string, not the key.
TEST_F(LocalizationTest, MissingResourceLeavesNoLanguageAndSaysSo) {
    Localization::SetResourcePath("/nonexistent/localization.txt");
    LogCapture log;
    Localization::Init();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot read the text resource /nonexistent/localization.txt"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "French isn't registered as a valid language !"));
    EXPECT_EQ(Localization::CurrentLanguage(), ELang::None);
    EXPECT_EQ(Localization::GetText("HELLO"), "");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Current language hasn't been set !"));
}

TEST_F(LocalizationTest, SetCurrentLanguagePersistsAndRefusesUnlistedLanguages) {
    Localization::LoadLocalizationText("Key|French|English\nHELLO|Bonjour|Hello\n");
    Localization::SetCurrentLanguage(ELang::French);
    EXPECT_EQ(prefs.Saved().at("Lang"), "French");
    Localization::SetCurrentLanguage(ELang::English);
    EXPECT_EQ(prefs.Saved().at("Lang"), "English");
    EXPECT_EQ(Localization::GetText("HELLO"), "Hello");

    // Setting the current language again must not write the preferences a second time.
    const std::size_t saves = prefs.SaveCount();
    Localization::SetCurrentLanguage(ELang::English);
    EXPECT_EQ(prefs.SaveCount(), saves);

    // Loading replaces the list of languages but leaves the current one alone. Three kinds of
    // refusal follow: the None member, a code with no member, which is logged as its number, and a
    // real language that the newly loaded table lacks. None of them may touch the current or the
    // saved language.
    Localization::LoadLocalizationText("Key|French\nHELLO|Bonjour\n");
    LogCapture log;
    Localization::SetCurrentLanguage(ELang::None);
    Localization::SetCurrentLanguage(static_cast<ELang>(9));
    Localization::LoadLocalizationText("Key|English\n");
    Localization::SetCurrentLanguage(ELang::French);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "None isn't registered as a valid language !"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "9 isn't registered as a valid language !"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "French isn't registered as a valid language !"));
    EXPECT_EQ(Localization::CurrentLanguage(), ELang::English);
    EXPECT_EQ(prefs.Saved().at("Lang"), "English");
}

TEST_F(LocalizationTest, GetTextFallbacks) {
    Localization::LoadLocalizationText(testing::kSmallResource);
    Localization::SetCurrentLanguage(ELang::English);
    // Created after the load, because the short FR_ONLY row logs a warning of its own that would
    // upset the zero counts below.
    LogCapture log;

    EXPECT_EQ(Localization::GetText("HELLO"), "Hello");
    EXPECT_EQ(Localization::GetText("HELLO", ELang::French), "Bonjour");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);

    // An empty key is a quiet case: it gives an empty text and no warning in both forms of the
    // call.
    EXPECT_EQ(Localization::GetText(""), "");
    EXPECT_EQ(Localization::GetText("", ELang::French), "");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);

    // Without a language argument a failed lookup returns the key itself. With one, as in the last
    // lookup of this test, it returns an empty string, so callers of the two forms must test for
    // failure differently.
    EXPECT_EQ(Localization::GetText("FR_ONLY"), "FR_ONLY");
    // The second line of the message gives the cause, telling a key that lacks this language from
    // a key that is not in the table.
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "key FR_ONLY NOT FOUND for language: English \nthe key has no text in this language"));
    EXPECT_EQ(Localization::GetText("MISSING"), "MISSING");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "key MISSING NOT FOUND for language: English \nthe key is not in"));
    EXPECT_EQ(Localization::GetText("MISSING", ELang::French), "");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "key MISSING NOT FOUND for language: French"));
}

TEST_F(LocalizationTest, CustomTagsOnlyThroughCurrentLanguageLookup) {
    Localization::LoadLocalizationText(testing::kSmallResource);
    Localization::SetCurrentLanguage(ELang::French);
    EXPECT_EQ(Localization::GetText("TAGS"), "A\nB <b>C</b>");
    // Naming a language, even the current one, returns the raw text; a caller who needs the tags
    // converted has to use ParseCustomTags.
    EXPECT_EQ(Localization::GetText("TAGS", ELang::French), "A[LB]B [b]C[/b]");
    // Each tag is replaced on its own, with no check for pairs, so the unclosed "[b]" at the end
    // is converted too. Tags must match exactly, including case and the closing bracket.
    EXPECT_EQ(Localization::ParseCustomTags("[b][LB][/b][LB][b]"), "<b>\n</b>\n<b>");
    EXPECT_EQ(Localization::ParseCustomTags("[lb] [B] [LB"), "[lb] [B] [LB");
}

TEST_F(LocalizationTest, AddLocalizationKeyCreatesOrReplacesBothTexts) {
    Localization::LoadLocalizationText(testing::kSmallResource);
    Localization::SetCurrentLanguage(ELang::French);
    // The French text comes before the English one. HELLO exists and has both texts replaced;
    // ONLINE is new and becomes available to both forms of lookup.
    Localization::AddLocalizationKey("HELLO", "Salut", "Hi");
    Localization::AddLocalizationKey("ONLINE", "En ligne", "Online");
    EXPECT_EQ(Localization::GetText("HELLO"), "Salut");
    EXPECT_EQ(Localization::GetText("HELLO", ELang::English), "Hi");
    EXPECT_EQ(Localization::GetText("ONLINE", ELang::English), "Online");
    EXPECT_EQ(Localization::GetText("ONLINE"), "En ligne");
}

}  // namespace
}  // namespace echogrid
