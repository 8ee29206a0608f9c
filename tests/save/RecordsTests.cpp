// The voice command and localized text records: back-office reading, matching, updates.
#include <gtest/gtest.h>

#include "model/LocalizedTextData.h"
#include "model/VoiceCommandData.h"
#include "tests/support/LogCapture.h"

namespace echogrid {
namespace {

using nlohmann::json;

TEST(VoiceCommandData, BackOfficeIntegersReadFromNumbersOrTextElseZero) {
    // Text counts only if all of it is an integer with an optional sign, so "12a", " 4" and "7.5"
    // give 0. A fractional number, another JSON type or a value too large for 32 bits gives 0 as
    // well.
    const std::pair<json, int32_t> cases[] = {
        {75, 75},        {"75", 75},   {"-1", -1},  {"+3", 3},         {"7.5", 0},         {7.5, 0},
        {"12a", 0},      {"", 0},      {" 4", 0},   {true, 0},         {nullptr, 0},       {json::array(), 0},
        {4294967296LL, 0}, {"99999999999", 0},
    };
    for (const auto& [value, expected] : cases) {
        // The same value feeds both fields, which shows that id and command follow one reading
        // rule.
        auto record = VoiceCommandData::CreateVoiceCommandDataFromJSON({{"id", value}, {"command", value}});
        EXPECT_EQ(record->_id, expected) << value.dump();
        EXPECT_EQ(static_cast<int32_t>(record->_command), expected) << value.dump();
    }
    auto absent = VoiceCommandData::CreateVoiceCommandDataFromJSON(json::object());
    EXPECT_EQ(absent->_id, 0);
    EXPECT_EQ(absent->_type, E_VoiceCommandType::NoParameters);
    // An array in place of an object is accepted and gives the default values.
    EXPECT_EQ(VoiceCommandData::CreateVoiceCommandDataFromJSON(json::array())->_id, 0);
}

TEST(VoiceCommandData, PhrasingsSplitOnEveryBarWithoutTrimming) {
    using List = std::vector<std::string>;
    // Each bar ends a piece, so the three bars in "a||b|" give four pieces, two of them empty. A
    // value that is not text counts as an empty phrase.
    const std::pair<json, List> cases[] = {
        {"ligne|la ligne", {"ligne", "la ligne"}},
        {"a | b", {"a ", " b"}},
        {"a||b|", {"a", "", "b", ""}},
        {"", {""}},
        {5, {""}},
    };
    for (const auto& [value, expected] : cases) {
        auto record = VoiceCommandData::CreateVoiceCommandDataFromJSON(
            {{"id", 1}, {"command", 75}, {"parameter", "1"}, {"fr_language", value}, {"en_language", "line"}});
        EXPECT_EQ(record->_homophonesFR, expected) << value.dump();
        EXPECT_EQ(record->_homophonesEN, List{"line"});
        // The parameter field arrives as the text "1" and still selects the type.
        EXPECT_EQ(record->_type, E_VoiceCommandType::AcceptedParameters);
    }
    // A missing language leaves one empty phrasing, not an empty list.
    EXPECT_EQ(VoiceCommandData::CreateVoiceCommandDataFromJSON({{"id", 1}})->_homophonesEN, List{""});
}

TEST(VoiceCommandData, TestVoiceInput) {
    // This command takes a parameter: the input is cut at its last space, and the part before it
    // has to equal a phrasing. "LA LIGNE trois" gives "LA LIGNE", which matches "La Ligne" because
    // case is ignored.
    const VoiceCommandData line(E_VoiceCommand::Game_SelectLine, E_VoiceCommandType::AcceptedParameters,
                                {"ligne", "La Ligne"}, {"line"}, 1);
    // This one takes no parameter, so the whole input is compared, and an extra space at either
    // end prevents a match.
    const VoiceCommandData next(E_VoiceCommand::Game_NextWord, E_VoiceCommandType::NoParameters,
                                {"mot suivant", "\xc3\x89t\xc3\xa9"}, {"next word"}, 2);
    struct Case {
        const VoiceCommandData* command;
        const char* input;
        ELang language;
        bool expected;
    };
    const Case cases[] = {
        {&line, "ligne 3", ELang::French, true},
        {&line, "LA LIGNE trois", ELang::French, true},
        {&line, "ligne", ELang::French, false},        // a parameter command needs its parameter
        {&line, "ligne 3 ", ELang::French, false},     // empty last word: "ligne 3" is tested
        {&line, "ligne  3", ELang::French, false},     // "ligne " does not equal "ligne"
        {&line, "line 3", ELang::French, false},
        {&line, "line 3", ELang::English, true},
        {&line, "ligne 3", ELang::English, false},     // English reads only English phrasings
        {&next, "Mot Suivant", ELang::French, true},
        {&next, "mot suivant ", ELang::French, false},
        {&next, " mot suivant", ELang::French, false},
        {&next, "mot", ELang::French, false},
        {&next, "\xc3\xa9t\xc3\xa9", ELang::French, true},  // lower case beyond ASCII
        {&next, "next word", ELang::English, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.command->TestVoiceInput(c.input, c.language), c.expected)
            << "\"" << c.input << "\" in " << ToString(c.language);

    // Opened after the loop, so the message can only come from the call below. It also shows the
    // cut at the last space: "la ligne" and "12".
    testing::LogCapture logs;
    line.TestVoiceInput("la ligne 12", ELang::French);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Info, "TestVoiceInput, command: la ligne, parameter: 12"));
}

TEST(VoiceCommandData, UpdateOnlyFromTheSameId) {
    VoiceCommandData record(E_VoiceCommand::Back, E_VoiceCommandType::NoParameters, {"retour"}, {"back"}, 4);
    const VoiceCommandData other(E_VoiceCommand::Option, E_VoiceCommandType::AcceptedParameters, {"x"}, {"y"}, 5);
    // The ids differ, 5 against 4, so the record must stay as it was.
    record.UpdateFromVoiceCommandData(other);
    EXPECT_EQ(record._command, E_VoiceCommand::Back);
    const VoiceCommandData same(E_VoiceCommand::Command_Back, E_VoiceCommandType::AcceptedParameters, {"r"}, {"b"}, 4);
    // With equal ids the command, the type and the phrasings are all taken over.
    record.UpdateFromVoiceCommandData(same);
    EXPECT_EQ(record._command, E_VoiceCommand::Command_Back);
    EXPECT_EQ(record._type, E_VoiceCommandType::AcceptedParameters);
    EXPECT_EQ(record._homophonesFR, std::vector<std::string>{"r"});
    EXPECT_EQ(record.Id(), 4);
}

TEST(LocalizedTextData, BackOfficeTextsAndUpdates) {
    // A number in a text field is turned into text, so 12 reads as "12", unlike a command's
    // phrasings, where a number gives an empty phrase. A null key reads as empty.
    auto text = LocalizedTextData::CreateLocalizedTextDataFromJSON(
        {{"text_key", "VOC_A"}, {"fr_language", "Bonjour"}, {"en_language", 12}});
    EXPECT_EQ(text->TextKey(), "VOC_A");
    EXPECT_EQ(text->FrText(), "Bonjour");
    EXPECT_EQ(text->EnText(), "12");
    EXPECT_EQ(LocalizedTextData::CreateLocalizedTextDataFromJSON({{"text_key", nullptr}})->TextKey(), "");

    // The text key plays the part of the id here: an update under another key changes nothing, and
    // the one under VOC_A replaces both languages.
    text->UpdateFromVoiceCommandData(LocalizedTextData("VOC_B", "x", "y"));
    EXPECT_EQ(text->FrText(), "Bonjour");
    text->UpdateFromVoiceCommandData(LocalizedTextData("VOC_A", "Salut", "Hi"));
    EXPECT_EQ(text->FrText(), "Salut");
    EXPECT_EQ(text->EnText(), "Hi");
}

}  // namespace
}  // namespace echogrid
