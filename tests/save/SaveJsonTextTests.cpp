/*
 * Checks that the direct JSON writer gives the same text, byte for byte, as building a nlohmann
 * tree and dumping it. Written runs a record through WriteSaveJSON, Reference runs the same record
 * through ToSaveJSON, and the tests compare the two strings. The last test compares
 * UserSave::Serialize with a tree whose top level is spelled out by hand, so key order and enum
 * numbers are pinned there too.
 */
#include "save/SaveJsonText.h"

#include <gtest/gtest.h>

#include "model/SavedJson.h"
#include "save/UserSave.h"

namespace echogrid {
namespace {

// The reference: the records' own JSON trees, dumped compactly.
template <class T>
std::string Reference(const T& record) {
    // An indent of -1 gives one compact line, false leaves non-ASCII text as UTF-8, and replace
    // puts U+FFFD where bytes are not valid UTF-8 instead of throwing.
    return ToSaveJSON(record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <class T>
std::string Written(const T& record) {
    std::string text;
    SaveJsonText out(text);
    WriteSaveJSON(out, record);
    return text;
}

TEST(SaveJsonText, TextsAreEscapedAsNlohmannDoes) {
    const std::string texts[] = {
        "",
        "plain",
        "quote \" backslash \\ slash /",
        std::string("controls \b\f\n\r\t \x01\x1f \x7f end") + std::string(1, '\0'),
        "accents \xc3\xa9\xc3\xa0 euro \xe2\x82\xac emoji \xf0\x9f\x98\x80",
        "lone lead \xc3",
        "overlong \xc0\xaf",
        "surrogate \xed\xa0\x80",
        "past U+10FFFF \xf4\x90\x80\x80",
        "cut four \xf0\x9f\x98",
        "stray continuation \x80\xbf ok",
    };
    for (const auto& text : texts) {
        // Each text is tried alone, before an "x" and after a "y", so a cut UTF-8 sequence meets
        // both the end of the string and an ordinary character that must survive.
        LocalizedTextData record(text, text + "x", "y" + text);
        EXPECT_EQ(Written(record), Reference(record)) << text;
    }
}

TEST(SaveJsonText, EveryRecordMatchesItsJsonTree) {
    GridWordData word(-7, "\xc3\xa9t\xc3\xa9", "Saison \"chaude\"", E_WordType::Noun, E_WordGender::Male,
                      E_WordGrammaticalNumber::Plural, 2, 3, E_WordDirection::Vertical, {"\xc3\xa9t\xc3\xa9s", "x"},
                      {"info"});
    GridData grid;
    // The two Int32 limits test the number writing at its extremes; the minimum has no positive
    // counterpart in 32 bits.
    grid._id = std::numeric_limits<int32_t>::min();
    grid._width = grid._height = 9;
    grid._maxTimer = std::numeric_limits<int32_t>::max();
    grid._languageType = ELang::English;
    grid._wordsDatas = {word, GridWordData{}};
    grid._blackSpotsDatas = {{0, 8}, {-1, 4}};
    GridSavedData saved = grid.CreateEmptySave();
    saved._state = E_GridSavedState::None;
    VoiceCommandData command(E_VoiceCommand::Game_SelectLine, E_VoiceCommandType::AcceptedParameters, {"ligne", ""},
                             {}, 12);

    EXPECT_EQ(Written(word), Reference(word));
    EXPECT_EQ(Written(GridWordData{}), Reference(GridWordData{}));
    EXPECT_EQ(Written(grid), Reference(grid));
    EXPECT_EQ(Written(GridData{}), Reference(GridData{}));
    EXPECT_EQ(Written(saved), Reference(saved));
    EXPECT_EQ(Written(command), Reference(command));
}

TEST(SaveJsonText, WholeRecordMatchesItsJsonTree) {
    UserSave save;
    save.saveFilename = "UserSave.dat";
    save.version = "1.2.0";
    save.currentFont = EFont::None;
    save.gamesSavedDatas.push_back(std::make_shared<GridSavedData>());
    save.gridsRawDatas.push_back(std::make_shared<GridData>());
    save.voiceCommandDatas.push_back(std::make_shared<VoiceCommandData>());
    save.localizedTextsDatas.push_back(std::make_shared<LocalizedTextData>("K", "fr", "en"));

    // An ordered tree keeps keys as inserted, so these lines must follow the order in which
    // Serialize writes them. Enums stand as numbers: 3 for ESpeechMode::None, 0 for Sans, -1 for
    // EFont::None.
    nlohmann::ordered_json tree;
    tree["loadMode"] = 2;
    tree["saveMode"] = 2;
    tree["saveFilename"] = "UserSave.dat";
    tree["version"] = "1.2.0";
    tree["firstTime"] = true;
    tree["navigationMode"] = 3;
    tree["voiceMode"] = 3;
    tree["graphMode"] = 0;
    tree["dyslexia"] = false;
    tree["orientation"] = 2;
    tree["currentFont"] = -1;
    tree["muteMusic"] = false;
    tree["muteSound"] = false;
    tree["gamesSavedDatas"] = {ToSaveJSON(*save.gamesSavedDatas[0])};
    tree["gridsRawDatas"] = {ToSaveJSON(*save.gridsRawDatas[0])};
    tree["voiceCommandDatas"] = {ToSaveJSON(*save.voiceCommandDatas[0])};
    tree["voiceCommandsVersionNb"] = 0;
    tree["localizedTextsDatas"] = {ToSaveJSON(*save.localizedTextsDatas[0])};
    tree["localizedTextsVersionNb"] = 0;
    EXPECT_EQ(save.Serialize(), tree.dump());
}

}  // namespace
}  // namespace echogrid
