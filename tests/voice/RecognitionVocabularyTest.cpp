/*
 * Checks the list of phrases given to the speech recogniser, built from the command catalogue and
 * a request that names the language, the commands, an answer, homophones and whether numbers are
 * wanted. Small expected lists are put together by the two helpers and compared in full, so order
 * and duplicates count. The last test goes the whole way round with the bundled catalogue: each
 * phrase built is fed to the command handler, which must find a command for it.
 */
#include "voice/RecognitionVocabulary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "save/UserSave.h"
#include "tests/voice/VoiceTestFixture.h"
#include "voice/VoiceCommandsHandler.h"

namespace echogrid {
namespace {

using Strings = std::vector<std::string>;

// "retour" is in two records; a blank phrasing, a record of an unknown type and a
// command nobody asks for must bring nothing.
constexpr const char* kCatalogue = R"([
 {"id": 1, "command": 1, "parameter": 0, "fr_language": "commande retour|Écran Précédent| |retour", "en_language": "Command back"},
 {"id": 2, "command": 75, "parameter": 1, "fr_language": "ligne|aller à la ligne", "en_language": "row"},
 {"id": 3, "command": 1, "parameter": 0, "fr_language": "retour", "en_language": "back to menu"},
 {"id": 4, "command": 1, "parameter": 7, "fr_language": "jamais", "en_language": "never"},
 {"id": 5, "command": 70, "parameter": 0, "fr_language": "mot suivant", "en_language": "next word"}
])";

// Position n holds the word for n + 1; Numbered relies on this to pair each word with its digits.
const Strings kFrenchNumbers = {"un",   "deux", "trois", "quatre", "cinq",   "six",      "sept",  "huit",
                                "neuf", "dix",  "onze",  "douze",  "treize", "quatorze", "quinze"};
const Strings kEnglishNumbers = {"one", "two",    "three",  "four",     "five",     "six",     "seven", "eight",
                                 "nine", "ten",   "eleven", "twelve",   "thirteen", "fourteen", "fifteen"};

// Gives the word form and then the digit form of each number: "ligne un", "ligne 1", "ligne deux",
// "ligne 2" and so on, so fifteen words make thirty phrases.
Strings Numbered(const std::string& phrasing, const Strings& words) {
    Strings phrases;
    for (std::size_t n = 0; n < words.size(); ++n) {
        phrases.push_back(phrasing + " " + words[n]);
        phrases.push_back(phrasing + " " + std::to_string(n + 1));
    }
    return phrases;
}

Strings Concat(std::initializer_list<Strings> parts) {
    Strings all;
    for (const Strings& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class RecognitionVocabularyTest : public testing::VoiceTest {
protected:
    VoiceCommandList catalogue = VoiceCommandsHandler::ReadVoiceCommandsFromText(kCatalogue);
};

TEST_F(RecognitionVocabularyTest, PlainAndNumberedCommandsInBothLanguagesAsTheCatalogueWritesThem) {
    // Line selection is asked for first, yet the expected lists begin with the back command: the
    // catalogue's order decides, not the request's.
    const E_VoiceCommand commands[] = {E_VoiceCommand::Game_SelectLine, E_VoiceCommand::Command_Back};
    struct Case {
        ELang language;
        Strings expected;
    };
    // In French, record 1 gives three phrases, record 2 gives 2 x 30 numbered ones, and record 3
    // adds nothing because "retour" is already there. In English, record 3 has a new phrase, which
    // therefore comes after the numbered ones.
    const Case cases[] = {
        {ELang::French, Concat({{"commande retour", "Écran Précédent", "retour"}, Numbered("ligne", kFrenchNumbers),
                                Numbered("aller à la ligne", kFrenchNumbers)})},
        {ELang::English, Concat({{"Command back"}, Numbered("row", kEnglishNumbers), {"back to menu"}})},
    };
    for (const Case& c : cases) {
        VocabularyRequest request;
        request.language = c.language;
        request.commands = commands;
        request.numbers = true;
        EXPECT_EQ(BuildRecognitionVocabulary(catalogue, request), c.expected) << static_cast<int>(c.language);
    }
}

TEST_F(RecognitionVocabularyTest, TheAnswerAndHomophonesComeLastOnceAndNumbersOnlyWhenTaken) {
    const E_VoiceCommand commands[] = {E_VoiceCommand::Game_NextWord, E_VoiceCommand::Game_SelectLine};
    // "mot suivant" is dropped because the catalogue already gave it, and the second "té" because
    // of the first. "THÉ" stays beside the answer "thé": duplicates are compared exactly, with
    // case.
    const Strings homophones = {"THÉ", "mot suivant", "té", "té"};
    VocabularyRequest request;  // the current language: French
    request.commands = commands;
    request.answer = "thé";
    request.homophones = homophones;
    // Game_SelectLine is requested but leaves no trace, since a command that takes a number is of
    // no use to the list while numbers is false.
    EXPECT_EQ(BuildRecognitionVocabulary(catalogue, request), (Strings{"mot suivant", "thé", "THÉ", "té"}));

    request.answer = "";
    request.homophones = {};
    request.numbers = true;
    const Strings withNumbers = BuildRecognitionVocabulary(catalogue, request);
    EXPECT_EQ(withNumbers.front(), "ligne un");
    EXPECT_EQ(withNumbers.back(), "mot suivant");
    // One plain phrase plus two phrasings, each in two forms for fifteen numbers: 1 + 60 = 61.
    EXPECT_EQ(withNumbers.size(), 1u + 2 * 2 * 15);
}

// Gives an empty string when the file can't be opened; the reader then returns an empty list, and
// the caller's assertion on it stops the test.
std::string BundledCatalogue() {
    std::ifstream in(std::string(ECHOGRID_SOURCE_DIR) + "/content/voice_commands.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whatever the recogniser returns from the vocabulary, the catalogue's exact matching
// finds a command, and a numbered one reads back its number.
TEST_F(RecognitionVocabularyTest, EveryPhraseOfTheBundledCatalogueMatchesBackWithItsNumber) {
    VoiceCommandList bundled = VoiceCommandsHandler::ReadVoiceCommandsFromText(BundledCatalogue());
    ASSERT_FALSE(bundled.empty());
    UserSave save;
    VoiceCommandsHandler handler{&save};
    handler.LoadSavedVoiceCommands(bundled);
    std::vector<E_VoiceCommand> all;
    // Takes the command of each record, so the request covers the whole catalogue; a command bound
    // by several records is simply listed several times.
    for (const auto& record : bundled) all.push_back(record->Command());
    for (const ELang language : {ELang::French, ELang::English}) {
        VocabularyRequest request;
        request.language = language;
        request.commands = all;
        request.numbers = true;
        const Strings phrases = BuildRecognitionVocabulary(bundled, request);
        // Keeps the loop below from passing on a list that came out nearly empty.
        ASSERT_GT(phrases.size(), 200u);
        for (const std::string& phrase : phrases) {
            // Lower case stands in for what the recogniser hands back, so the match must not
            // depend on the catalogue's capitals.
            const std::string heard = LowerCaseUtf8(phrase);
            const auto found = handler.FindCommandDataFromVoiceInput(heard, language);
            ASSERT_NE(found, nullptr) << phrase;
            if (found->Type() == E_VoiceCommandType::AcceptedParameters) {
                const int32_t number = VoiceCommandsHandler::ParameterNumber(heard, language);
                // The vocabulary numbers its phrases from 1 to 15, so anything outside that range,
                // including the -1 of a failed reading, means the phrase did not survive the round
                // trip.
                EXPECT_GE(number, 1) << phrase;
                EXPECT_LE(number, 15) << phrase;
            }
        }
    }
}

}  // namespace
}  // namespace echogrid
