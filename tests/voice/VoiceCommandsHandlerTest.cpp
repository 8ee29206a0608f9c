/*
 * Checks how the voice command catalogue is read, searched and kept up to date. JSON text becomes
 * records, the handler works on the list held by the user save, and a spoken phrase is matched
 * against the phrasings of one language, with the last word as a number for commands that take
 * one. The sync tests follow the update: a version request, then a download if the number differs,
 * then a merge into the saved list. A fake source holds each request until the test answers it, so
 * the state between steps can be looked at.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "save/UserSave.h"
#include "tests/voice/VoiceTestFixture.h"
#include "voice/VoiceCommandsHandler.h"

namespace echogrid {
namespace {

using engine::LogLevel;
using Strings = std::vector<std::string>;
using json = nlohmann::json;

// Overlaps on purpose: "retour" is in the first two records, and "ligne deux" is both a
// plain phrasing and a line command with its number.
constexpr const char* kCatalogue = R"([
 {"id": 1, "command": 0, "parameter": 0, "fr_language": "retour|Écran Précédent", "en_language": "back|go back"},
 {"id": 2, "command": 1, "parameter": 0, "fr_language": "commande retour|retour", "en_language": "command back"},
 {"id": 3, "command": 75, "parameter": 1, "fr_language": "ligne|la ligne", "en_language": "line|row"},
 {"id": 4, "command": 76, "parameter": 1, "fr_language": "colonne", "en_language": "column"},
 {"id": 5, "command": 70, "parameter": 0, "fr_language": "mot suivant|ligne deux", "en_language": "next word"}
])";

// Each test gets a fresh save filled from kCatalogue and a handler working on that same list, so
// changes made through the handler can be read back from save.
class VoiceCommandsHandlerTest : public testing::VoiceTest {
protected:
    VoiceCommandsHandlerTest() {
        save.voiceCommandDatas = VoiceCommandsHandler::ReadVoiceCommandsFromText(kCatalogue);
        handler.LoadSavedVoiceCommands(save.voiceCommandDatas);
    }

    UserSave save;
    // Declared after save because it is built with its address.
    VoiceCommandsHandler handler{&save};
};

TEST_F(VoiceCommandsHandlerTest, Matching) {
    using C = E_VoiceCommand;
    struct Case {
        const char* said;
        ELang lang;
        C expected;
    };
    // A phrase is cut at its last blank for commands with a parameter: "la ligne 3" becomes "la
    // ligne" and "3". That is why a trailing blank spoils "ligne douze " yet lets "ligne " match.
    // The parameter itself is not checked at this stage.
    const Case cases[] = {
        {"retour", ELang::French, C::Back},  // first record of two that list it
        {"RETOUR", ELang::French, C::Back},
        {"écran précédent", ELang::French, C::Back},
        {"ÉCRAN PRÉCÉDENT", ELang::French, C::Back},
        {"ecran precedent", ELang::French, C::None},  // accents are not removed
        {" retour", ELang::French, C::None},
        {"retour ", ELang::French, C::None},
        {"retour.", ELang::French, C::None},
        {"retour au", ELang::French, C::None},  // no partial match
        {"commande retour", ELang::French, C::Command_Back},
        {"back", ELang::French, C::None},  // only the list of the language is read
        {"Go Back", ELang::English, C::Back},
        {"retour", ELang::English, C::None},
        {"ligne douze", ELang::French, C::Game_SelectLine},
        {"la ligne 3", ELang::French, C::Game_SelectLine},
        {"ligne deux", ELang::French, C::Game_SelectLine},  // parameter commands first
        {"mot suivant", ELang::French, C::Game_NextWord},
        {"ligne", ELang::French, C::None},  // a parameter command needs its parameter
        {"ligne douze ", ELang::French, C::None},  // empty last word: "ligne douze" is tested
        {"ligne  douze", ELang::French, C::None},  // "ligne " is tested
        {"ligne ", ELang::French, C::Game_SelectLine},  // with an empty parameter
        {"row 5", ELang::English, C::Game_SelectLine},
        {"Column Twelve", ELang::English, C::Game_SelectColumn},
        {"colonne 3", ELang::English, C::None},
        {"", ELang::French, C::None},
        {"\xFF\xFE ligne", ELang::French, C::None},
    };
    for (const Case& c : cases) {
        const auto found = handler.FindCommandDataFromVoiceInput(c.said, c.lang);
        // No record found is shown as C::None, so hits and misses can share one table.
        EXPECT_EQ(found ? found->_command : C::None, c.expected) << '"' << c.said << '"';
    }
}

TEST_F(VoiceCommandsHandlerTest, LanguageNoneIsTheCurrentLanguage) {
    // The fixture starts in French, so leaving out the language reads the French phrasings.
    EXPECT_EQ(handler.FindCommandDataFromVoiceInput("mot suivant")->_command, E_VoiceCommand::Game_NextWord);
    EXPECT_EQ(handler.FindCommandDataFromVoiceInput("next word"), nullptr);
    EXPECT_TRUE(handler.TestVoiceInput("retour", E_VoiceCommand::Back));

    // The language is looked up at each call: the same handler answers differently after the
    // switch, without being loaded again.
    Localization::SetCurrentLanguage(ELang::English);
    EXPECT_EQ(handler.FindCommandDataFromVoiceInput("next word")->_command, E_VoiceCommand::Game_NextWord);
    EXPECT_EQ(handler.FindCommandDataFromVoiceInput("mot suivant"), nullptr);
    EXPECT_FALSE(handler.TestVoiceInput("retour", E_VoiceCommand::Back));
    EXPECT_TRUE(handler.TestVoiceInput("go back", E_VoiceCommand::Back, ELang::None));
}

TEST_F(VoiceCommandsHandlerTest, TestVoiceInputUsesTheFirstRecordOfTheCommand) {
    // True here although a search for "retour" gives Back: this call looks at the record of the
    // named command alone, so an earlier record with the same phrasing doesn't hide it.
    EXPECT_TRUE(handler.TestVoiceInput("retour", E_VoiceCommand::Command_Back, ELang::French));
    // Likewise, "ligne deux" is a plain phrasing of this record, and the line command that wins in
    // a search plays no part.
    EXPECT_TRUE(handler.TestVoiceInput("ligne deux", E_VoiceCommand::Game_NextWord, ELang::French));
    // The phrasing is right but the command takes a parameter, and a phrase without a blank has
    // none.
    EXPECT_FALSE(handler.TestVoiceInput("colonne", E_VoiceCommand::Game_SelectColumn, ELang::French));
    EXPECT_FALSE(handler.TestVoiceInput("indice", E_VoiceCommand::Game_Hint, ELang::French));  // unbound

    EXPECT_EQ(handler.GetVoiceCommand(E_VoiceCommand::Back)->_id, 1);
    EXPECT_EQ(handler.GetVoiceCommand(E_VoiceCommand::Game_Hint), nullptr);
    EXPECT_EQ(handler.GetVoiceCommandFromId(4)->_command, E_VoiceCommand::Game_SelectColumn);
    EXPECT_EQ(handler.GetVoiceCommandFromId(99), nullptr);
    const auto withParameters = handler.GetVoiceCommandDatasFromType(E_VoiceCommandType::AcceptedParameters);
    // Stops the test if fewer records came back, since both are indexed next. The order is that of
    // the catalogue.
    ASSERT_EQ(withParameters.size(), 2u);
    EXPECT_EQ(withParameters[0]->_id, 3);
    EXPECT_EQ(withParameters[1]->_id, 4);

    // Building a handler on a save does not load its list: without LoadSavedVoiceCommands it finds
    // nothing, although save holds five records.
    VoiceCommandsHandler empty{&save};
    EXPECT_EQ(empty.FindCommandDataFromVoiceInput("retour", ELang::French), nullptr);
    EXPECT_FALSE(empty.TestVoiceInput("retour", E_VoiceCommand::Back, ELang::French));
}

TEST_F(VoiceCommandsHandlerTest, TheParameterIsTheLastWordAsANumber) {
    struct Case {
        const char* said;
        ELang lang;
        int32_t expected;
    };
    // The phrase before the last word is not matched against the catalogue, but the number word
    // must be in the given language: "colonne twelve" fails in French because of "twelve". -1 also
    // covers a missing last word and a value beyond int32, such as 2147483648.
    const Case cases[] = {
        {"ligne douze", ELang::French, 12},
        {"Ligne DOUZE", ELang::French, 12},
        {"la ligne 3", ELang::French, 3},
        {"ligne 99", ELang::French, 99},  // beyond any grid: the screen refuses it
        {"ligne seize", ELang::French, -1},  // no number word past fifteen
        {"column twelve", ELang::English, 12},
        {"colonne twelve", ELang::French, -1},
        {"ligne douze ", ELang::French, -1},
        {"ligne", ELang::French, -1},
        {"row 2147483648", ELang::English, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(VoiceCommandsHandler::ParameterNumber(c.said, c.lang), c.expected) << c.said;
    EXPECT_EQ(VoiceCommandsHandler::ParameterNumber("ligne onze"), 11);  // current language
    // Reading the number leaves no matching line in the log; the search just below does, and its
    // line shows where the phrase was cut.
    EXPECT_FALSE(log.Contains(LogLevel::Info, "TestVoiceInput"));
    handler.FindCommandDataFromVoiceInput("ligne douze", ELang::French);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "TestVoiceInput, command: ligne, parameter: douze"));
}

TEST_F(VoiceCommandsHandlerTest, ReadingRecordsNeverFailsOnOddValues) {
    const auto records = VoiceCommandsHandler::ReadVoiceCommandsFromText(R"([
      {"id": "7", "command": "73", "parameter": "1", "fr_language": "indice|un indice", "en_language": "hint"},
      {"id": 8.5, "command": "abc", "parameter": [1], "fr_language": 5},
      "not a record", 12, null,
      {"id": 99999999999, "command": 999, "parameter": -1, "fr_language": "a| b|", "en_language": ""},
      {}
    ])");
    // Of the seven entries, the string, the number and the null are skipped with a warning each.
    // The empty object is kept and takes default values.
    ASSERT_EQ(records.size(), 4u);
    // Numbers written as strings are read as numbers, so "7", "73" and "1" work like 7, 73 and 1.
    EXPECT_EQ(records[0]->_id, 7);
    EXPECT_EQ(records[0]->_command, E_VoiceCommand::Game_Hint);
    EXPECT_EQ(records[0]->_type, E_VoiceCommandType::AcceptedParameters);
    EXPECT_EQ(records[0]->_homophonesFR, (Strings{"indice", "un indice"}));
    // A fraction, a word or an array in place of a whole number is read as 0. For the command and
    // the type, 0 is a real value: Back and NoParameters.
    EXPECT_EQ(records[1]->_id, 0);
    EXPECT_EQ(records[1]->_command, E_VoiceCommand::Back);
    EXPECT_EQ(records[1]->_type, E_VoiceCommandType::NoParameters);
    // A phrasing field that is missing or not a string counts as empty text, and splitting that
    // gives one empty phrasing, not an empty list.
    EXPECT_EQ(records[1]->_homophonesFR, Strings{""});
    EXPECT_EQ(records[1]->_homophonesEN, Strings{""});
    // 99999999999 doesn't fit the id's type, so it becomes 0 instead of a truncated number.
    EXPECT_EQ(records[2]->_id, 0);
    EXPECT_EQ(static_cast<int32_t>(records[2]->_command), 999);  // kept, never handled
    EXPECT_EQ(records[2]->_type, E_VoiceCommandType::None);
    // Splitting at the bars trims nothing and keeps empty pieces: "a| b|" has three, the last one
    // after the final bar.
    EXPECT_EQ(records[2]->_homophonesFR, (Strings{"a", " b", ""}));
    EXPECT_EQ(log.Count(LogLevel::Warning, "is not an object"), 3);

    // A record of neither type is never found, whatever its phrasings.
    handler.AddOnlineVoiceCommandData(records[2]);
    EXPECT_EQ(handler.FindCommandDataFromVoiceInput("a", ELang::French), nullptr);

    for (const char* bad : {"", "{", "[1,", "{\"content\": 3}", "\"text\"", "{\"id\": 1}"}) {
        // Cleared for each input, so the count below belongs to that input alone.
        log.Clear();
        EXPECT_TRUE(VoiceCommandsHandler::ReadVoiceCommandsFromText(bad).empty()) << bad;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << bad;
    }
    // A list may also come wrapped in an object under "content". It must be an array there, which
    // is why {"content": 3} is refused above.
    EXPECT_EQ(VoiceCommandsHandler::ReadVoiceCommandsFromText(R"({"code": 1, "content": [{"id": 3}]})").size(), 1u);
}

TEST_F(VoiceCommandsHandlerTest, ARecordWithAKnownIdIsUpdatedInPlace) {
    // Shares id 2 with the stored "commande retour" record but has another command and other
    // phrasings.
    auto update = std::make_shared<VoiceCommandData>(E_VoiceCommand::Game_Hint, E_VoiceCommandType::NoParameters,
                                                     Strings{"indice"}, Strings{"hint"}, 2);
    handler.AddOnlineVoiceCommandData(update);
    handler.AddOnlineVoiceCommandData(std::make_shared<VoiceCommandData>(
        E_VoiceCommand::Game_Training, E_VoiceCommandType::NoParameters, Strings{"entraînement"}, Strings{}, 40));
    // Five records and two additions make six: id 2 was overwritten at its place, index 1, and id
    // 40, unknown until now, went to the end.
    ASSERT_EQ(save.voiceCommandDatas.size(), 6u);  // the save's own list
    EXPECT_EQ(save.voiceCommandDatas[1]->_id, 2);
    EXPECT_EQ(save.voiceCommandDatas[1]->_command, E_VoiceCommand::Game_Hint);
    EXPECT_EQ(save.voiceCommandDatas[1]->_homophonesFR, Strings{"indice"});
    EXPECT_EQ(save.voiceCommandDatas[5]->_id, 40);
    // The update replaces the phrasings instead of adding to them, so the old one is no longer
    // found.
    EXPECT_EQ(handler.FindCommandDataFromVoiceInput("commande retour", ELang::French), nullptr);
    EXPECT_EQ(handler.FindCommandDataFromVoiceInput("Entraînement", ELang::French)->_id, 40);
}

// The back office as the catalogue sees it: requests wait until the test answers them.
class FakeSource : public IVoiceCommandsSource {
public:
    // One question from the handler with both ways of answering it. Type 0 asks for the version
    // number and type 1 for the records.
    struct Request {
        int32_t type;
        std::function<void(const json&)> complete;
        std::function<void(int32_t)> fail;
    };
    void RequestVoiceCommands(int32_t type, std::function<void(const json&)> onComplete,
                              std::function<void(int32_t)> onFail) override {
        // Nothing is answered here. The callbacks are kept so that a test can choose the moment
        // and the outcome, or check that no further request was made.
        requests.push_back({type, std::move(onComplete), std::move(onFail)});
    }
    std::vector<Request> requests;
};

class VoiceCommandsSyncTest : public VoiceCommandsHandlerTest {
protected:
    VoiceCommandsSyncTest() {
        // The save gets a file name, so a test can look up whether anything was written to its
        // path, and version 3, against which the answers are compared.
        save.saveFilename = "UserSave.dat";
        save.voiceCommandsVersionNb = 3;
        handler.SetSource(&source);
        handler.SetLoadingReceiver({[this] { ++completed; }, [this](int32_t code) { failures.push_back(code); }});
    }
    // Wraps content the way the back office answers, with the payload beside a code.
    static json Envelope(json content) { return {{"code", 1}, {"content", std::move(content)}}; }

    FakeSource source;
    int completed = 0;
    std::vector<int32_t> failures;
};

TEST_F(VoiceCommandsSyncTest, TheSameVersionDownloadsNothing) {
    handler.CheckVoiceCommandsVersion();
    ASSERT_EQ(source.requests.size(), 1u);
    EXPECT_EQ(source.requests[0].type, 0);
    // The number arrives as the string "3" and must still equal the stored 3, or the catalogue
    // would be downloaded for nothing.
    source.requests[0].complete(Envelope({{"version_nb", "3"}}));
    EXPECT_EQ(source.requests.size(), 1u);
    // With nothing to fetch, loading is complete straight after the first answer, and the save
    // file is left alone.
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(platform.files.WriteCount(save.Path()), 0u);
}

TEST_F(VoiceCommandsSyncTest, ANewerVersionIsDownloadedMergedAndSaved) {
    handler.CheckVoiceCommandsVersion();
    source.requests[0].complete(Envelope({{"version_nb", 4}}));
    ASSERT_EQ(source.requests.size(), 2u);
    EXPECT_EQ(source.requests[1].type, 1);
    // The new number is held apart from the stored one until the records have arrived; completion
    // isn't reported yet either.
    EXPECT_EQ(handler.NewVersionNb(), 4);
    EXPECT_EQ(completed, 0);

    source.requests[1].complete(Envelope(json::parse(R"([
        {"id": 5, "command": 70, "parameter": 0, "fr_language": "suivant", "en_language": "next"},
        {"id": 9, "command": 73, "parameter": 0, "fr_language": "indice", "en_language": "hint"}])")));
    EXPECT_TRUE(log.Contains(LogLevel::Info, ">> OnGetOnlineVoiceCommandsComplete"));
    // Id 5 is already stored and is updated at index 4; id 9 is new and becomes the sixth record.
    ASSERT_EQ(save.voiceCommandDatas.size(), 6u);
    EXPECT_EQ(save.voiceCommandDatas[4]->_homophonesFR, Strings{"suivant"});
    EXPECT_EQ(save.voiceCommandDatas[5]->_id, 9);
    // The version moves up after the merge and is written out together with the records, so the
    // next check compares against 4.
    EXPECT_EQ(save.voiceCommandsVersionNb, 4);
    EXPECT_EQ(handler.VersionNb(), 4);
    const auto file = platform.files.FileContents(save.Path());
    ASSERT_TRUE(file.has_value());
    EXPECT_NE(file->find("\"voiceCommandsVersionNb\":4"), std::string::npos);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(failures.empty());
}

TEST_F(VoiceCommandsSyncTest, Failures) {
    struct Case {
        const char* what;
        std::function<void(FakeSource&)> act;  // answers what the handler asked
        bool storedList;
        const char* logLine;
        int32_t code;
    };
    // Builds an answer in two steps: version 8 differs from the stored 3 and so triggers the
    // download, then the given function answers that second request. at(1) throws if the download
    // was never asked for, instead of reading past the end.
    const auto versionThen = [](std::function<void(FakeSource::Request&)> second) {
        return [second](FakeSource& s) {
            s.requests[0].complete(Envelope({{"version_nb", 8}}));
            second(s.requests.at(1));
        };
    };
    // A failure reported by the source keeps its own code, such as -1 or 2. An answer that arrives
    // but can't be used, such as version "4.5" or content that isn't an array, is reported as 0.
    const Case cases[] = {
        {"version check fails", [](FakeSource& s) { s.requests[0].fail(-1); }, true,
         ">> OnCheckVoiceCommandsVersionFailed: -1", -1},
        {"version check fails, nothing stored", [](FakeSource& s) { s.requests[0].fail(2); }, false,
         ">> OnCheckVoiceCommandsVersionFailed: 2", 2},
        {"unreadable version", [](FakeSource& s) { s.requests[0].complete(Envelope({{"version_nb", "4.5"}})); }, true,
         ">> OnCheckVoiceCommandsVersionFailed: 0", 0},
        {"no content", [](FakeSource& s) { s.requests[0].complete(json::array()); }, false,
         ">> OnCheckVoiceCommandsVersionFailed: 0", 0},
        {"download fails", versionThen([](FakeSource::Request& r) { r.fail(-1); }), true,
         ">> OnGetOnlineVoiceCommandsFailed: -1", -1},
        {"content not an array", versionThen([](FakeSource::Request& r) { r.complete(Envelope({{"id", 1}})); }), false,
         ">> OnGetOnlineVoiceCommandsFailed: 0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One handler and one source serve all the cases, so the log, the requests and the
        // counters are reset before each.
        log.Clear();
        source.requests.clear();
        failures.clear();
        completed = 0;
        // Assigning to the save's member keeps the same list object, so the handler sees the new
        // content without being loaded again.
        save.voiceCommandDatas = c.storedList ? VoiceCommandsHandler::ReadVoiceCommandsFromText(kCatalogue)
                                              : VoiceCommandList{};
        const size_t before = save.voiceCommandDatas.size();
        handler.CheckVoiceCommandsVersion();
        c.act(source);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.logLine));
        EXPECT_EQ(failures, std::vector<int32_t>{c.code});
        // The failure is reported either way, but loading counts as complete just when stored
        // commands exist to carry on with.
        EXPECT_EQ(completed, c.storedList ? 1 : 0);
        EXPECT_EQ(save.voiceCommandsVersionNb, 3);  // the next launch tries again
        // Neither a failed check nor a failed download may add or remove a stored record.
        EXPECT_EQ(save.voiceCommandDatas.size(), before);
    }
}

TEST(VoiceCommandsContent, TheBundledCatalogueReadsAndMatches) {
    std::ifstream file(std::string(ECHOGRID_SOURCE_DIR) + "/content/voice_commands.json", std::ios::binary);
    if (!file) GTEST_SKIP() << "content/voice_commands.json not there yet";
    std::stringstream text;
    text << file.rdbuf();
    testing::LogCapture log;
    VoiceCommandList records = VoiceCommandsHandler::ReadVoiceCommandsFromText(text.str());
    // Any skipped or unreadable entry in the bundled file would have logged a warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    UserSave save;
    VoiceCommandsHandler handler{&save};
    handler.LoadSavedVoiceCommands(records);

    // Every command a screen handles is bound to something in both languages.
    for (const auto& [command, name] : EnumInfo<E_VoiceCommand>::entries) {
        // None stands for the absence of a command, so no record is expected for it.
        if (command == E_VoiceCommand::None) continue;
        const auto data = handler.GetVoiceCommand(command);
        // Stops the test when a command is unbound, because data is dereferenced on the next
        // lines.
        ASSERT_NE(data, nullptr) << name;
        // Both conditions are needed: a missing text gives a list with one empty phrasing, which
        // empty() alone would let through.
        EXPECT_FALSE(data->_homophonesFR.empty() || data->_homophonesFR[0].empty()) << name;
        EXPECT_FALSE(data->_homophonesEN.empty() || data->_homophonesEN[0].empty()) << name;
    }
    struct Case {
        const char* said;
        ELang lang;
        E_VoiceCommand expected;
        int32_t number;
    };
    // A number of -1 marks a command without a parameter, for which the number check below is
    // skipped. "taille neuf" and "size nine" must lead to the same command and the same 9.
    const Case cases[] = {
        {"ligne douze", ELang::French, E_VoiceCommand::Game_SelectLine, 12},
        {"colonne 3", ELang::French, E_VoiceCommand::Game_SelectColumn, 3},
        {"line three", ELang::English, E_VoiceCommand::Game_SelectLine, 3},
        {"column twelve", ELang::English, E_VoiceCommand::Game_SelectColumn, 12},
        {"taille neuf", ELang::French, E_VoiceCommand::Taille, 9},
        {"size nine", ELang::English, E_VoiceCommand::Taille, 9},
        {"next word", ELang::English, E_VoiceCommand::Game_NextWord, -1},
        {"mot suivant", ELang::French, E_VoiceCommand::Game_NextWord, -1},
        {"reveal word", ELang::English, E_VoiceCommand::Game_RevealWord, -1},
    };
    for (const Case& c : cases) {
        const auto found = handler.FindCommandDataFromVoiceInput(c.said, c.lang);
        // Also stops the test, as found is read just after.
        ASSERT_NE(found, nullptr) << c.said;
        EXPECT_EQ(found->_command, c.expected) << c.said;
        if (c.number >= 0) {
            EXPECT_EQ(VoiceCommandsHandler::ParameterNumber(c.said, c.lang), c.number) << c.said;
        }
    }
}

}  // namespace
}  // namespace echogrid
