/*
 * Checks how grids are read from JSON and written back. Text goes through the reader to a grid
 * that is compared with the fixture, or to an empty optional with a reason in the caller's string.
 * Reading also normalises: homophones become grid letters and decomposed texts become composed,
 * which the validator then accepts. The writer is held to an exact key order, and its output must
 * read back as an equal grid, both directly and through text.
 */
#include <gtest/gtest.h>

#include "model/GridJson.h"
#include "model/GridValidator.h"
#include "tests/model/GridFixtures.h"

namespace echogrid {
namespace {

TEST(GridJson, ReadsEveryField) {
    std::string why;
    const std::optional<GridData> grid = ReadGridFromText(testing::kSmallGridJson, &why);
    ASSERT_TRUE(grid) << why;
    EXPECT_EQ(*grid, testing::MakeSmallGrid());
    EXPECT_EQ(grid->_wordsDatas[0].Homophones(), (std::vector<std::string>{"ETAIS"}));
    EXPECT_EQ(grid->_wordsDatas[1]._definition, "clue 2");
    // The local id is not among the keys the writer puts out, and a grid read from text has it at
    // 0.
    EXPECT_EQ(grid->_localId, 0);
}

TEST(GridJson, AbsentKeysReadAsZeroOrEmpty) {
    // The homophone list mixes in two odd elements: "noël", which equals the word itself once
    // converted and is still kept, and the number 42, which is taken as the text "42". The word's
    // own text is stricter: a number there is refused.
    const auto grid = ReadGridFromText(R"({"words": [{"word": "Noël", "homophones": ["été", "noël", 42]}]})");
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->_id, 0);
    EXPECT_EQ(grid->_versionNb, 0);
    EXPECT_EQ(grid->_languageType, ELang::None);
    EXPECT_TRUE(grid->_blackSpotsDatas.empty());
    ASSERT_EQ(grid->_wordsDatas.size(), 1u);
    const GridWordData& word = grid->_wordsDatas[0];
    EXPECT_EQ(word.UpperCaseWord(), "NOEL");
    EXPECT_EQ(word.Homophones(), (std::vector<std::string>{"ETE", "NOEL", "42"}));
    EXPECT_TRUE(word.AdditionalInfos().empty());
    EXPECT_EQ(word._definition, "");
    EXPECT_EQ(word._direction, E_WordDirection::Vertical);  // absent reads 0
    EXPECT_EQ(word._startingCoordinates, (GridCoordinates{0, 0}));

    // An empty object is a readable grid equal to a default one; judging whether it can be played
    // is left to the validator.
    const auto bare = ReadGridFromText("{}");
    ASSERT_TRUE(bare);
    EXPECT_EQ(*bare, GridData());
}

TEST(GridJson, RefusesBadInputWithAReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The numbers sit at the edges of the range: 2147483648 is one more than a signed 32-bit
    // integer holds, 4294967296 would wrap to 0, and 18446744073709551615 would turn into -1 if it
    // were cast to a signed type before the check. Where the grid has an id, as with 8, the reason
    // names it, and faults inside a list name the element by its zero-based index.
    const Case cases[] = {
        {"", "not JSON"},
        {"{\"id\": 1,", "not JSON"},
        {"[1, 2]", "a grid must be a JSON object, not array"},
        {R"({"column_nb": "5"})", "\"column_nb\" must be an integer, not string"},
        {R"({"line_nb": 5.5})", "\"line_nb\" must be an integer, not number"},
        {R"({"id": 4294967296})", "\"id\" is 4294967296, outside the 32-bit range"},
        {R"({"id": -3000000000})", "outside the 32-bit range"},
        {R"({"max_timer": 18446744073709551615})", "outside the 32-bit range"},
        {R"({"version": true})", "must be an integer, not boolean"},
        {R"({"id": 8, "words": {}})", "grid id 8: \"words\" must be an array, not object"},
        {R"({"words": [{"id": 3}]})", "word 0: no \"word\""},
        {R"({"words": [{"word": "a"}, {"word": null}]})", "word 1: no \"word\""},
        {R"({"words": [{"word": 5}]})", "word 0: \"word\" must be a text, not number"},
        {R"({"words": ["été"]})", "word 0: a word must be a JSON object, not string"},
        {R"({"words": [{"word": "a", "homophones": "b"}]})", "\"homophones\" must be an array, not string"},
        {R"({"words": [{"word": "a", "additional_infos": [[]]}]})", "\"additional_infos\" element 0 must be a text"},
        {R"({"words": [{"word": "a", "direction": 2147483648}]})", "word 0: \"direction\" is 2147483648"},
        {R"({"black_spots": [1]})", "black spot 0 must be a JSON object, not number"},
        {R"({"black_spots": [{"x": 0}, {"x": 1, "y": "2"}]})", "black spot 1: \"y\" must be an integer"},
        {R"({"black_spots": {"x": 0}})", "\"black_spots\" must be an array, not object"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(ReadGridFromText(c.text, &why)) << c.text;
        // Only a part of the reason is searched for, since the reader may put the grid or word it
        // concerns in front.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.text << " gave: " << why;
    }
}

TEST(GridJson, SurvivesHostileText) {
    const std::string hostile[] = {
        std::string(100000, '['),                     // deep nesting
        "{\"words\": [" + std::string(5000, '{'),     // unbalanced objects
        "{\"id\": 1e999}",                            // number overflow
        "\xFF\xFE{}",                                  // not UTF-8
        "{\"words\": [{\"word\": \"\\ud800\"}]}",     // lone surrogate escape
    };
    for (const std::string& text : hostile) {
        std::string why;
        EXPECT_FALSE(ReadGridFromText(text, &why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(GridJson, DecomposedTextsAreReadComposedAndTheGridIsValid) {
    // The small grid with the texts of its first word decomposed, as some editors write them.
    std::string text = testing::kSmallGridJson;
    // Replaces the first match only. The assertion needs a function returning void and leaves just
    // the lambda, so a fixture text that has changed is reported and the test carries on.
    const auto replace = [&text](const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace(R"("word": "été", "definition": "clue 1")",
            R"("word": "e\u0301te\u0301", "definition": "saison d'e\u0301te\u0301",)"
            R"( "additional_infos": ["fe\u0301minin", "E\u0301te\u0301"])");
    replace(R"(["étais"])", R"(["e\u0301tais"])");

    std::vector<std::string> problems;
    // Success here depends on composing before validation: the validator refuses an answer whose
    // character count differs from its grid form, and a decomposed "été" would have 5 characters
    // against 3 for "ETE".
    const std::optional<GridData> grid = ReadValidGrid(nlohmann::json::parse(text), problems);
    ASSERT_TRUE(grid) << JoinProblems(problems);
    const GridWordData& word = grid->_wordsDatas[0];
    EXPECT_EQ(word._word, "\u00E9t\u00E9");
    EXPECT_EQ(word.UpperCaseWord(), "ETE");
    EXPECT_EQ(word._definition, "saison d'\u00E9t\u00E9");
    EXPECT_EQ(word.AdditionalInfos(), (std::vector<std::string>{"f\u00E9minin", "\u00C9t\u00E9"}));
    EXPECT_EQ(word.Homophones(), (std::vector<std::string>{"ETAIS"}));
}

TEST(GridJson, WriterUsesTheFormatKeysInOrderAndReadsBack) {
    const GridData grid = testing::MakeSmallGrid();
    // The ordered JSON type keeps keys as they were inserted; the default type sorts them by name,
    // and the order checks below would fail.
    const nlohmann::ordered_json written = WriteGridJSON(grid);
    std::vector<std::string> keys;
    for (const auto& item : written.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "column_nb", "line_nb", "difficulty", "max_timer",
                                              "max_revealed_words_nb", "language_type", "version", "black_spots",
                                              "words"}));
    // Comparing the dumped text pins key order, number types and the homophone, which is written
    // in its converted form "ETAIS" rather than as "étais".
    EXPECT_EQ(written["words"][0].dump(),
              R"({"id":1,"word":"été","definition":"clue 1","type":1,"gender":2,"number":10,)"
              R"("starting_line_index":0,"starting_column_index":0,"direction":1,"homophones":["ETAIS"],)"
              R"("additional_infos":[]})");
    EXPECT_EQ(written["black_spots"][0].dump(), R"({"x":0,"y":3})");

    std::string why;
    const auto back = GridData::CreateGridDataFromJSON(written, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, grid);
    // The second trip goes through text as well, so escaping and number formatting are covered
    // along with the object itself.
    const auto viaText = ReadGridFromText(written.dump());
    ASSERT_TRUE(viaText);
    EXPECT_EQ(*viaText, grid);
}

TEST(GridJson, WordReaderStandsAlone) {
    const auto node = nlohmann::json::parse(R"({"id": 4, "word": "Œuf", "direction": 1, "starting_line_index": 2})");
    const auto word = GridWordData::CreateGridWordDataFromJSON(node);
    ASSERT_TRUE(word);
    EXPECT_EQ(word->_id, 4);
    EXPECT_EQ(word->UpperCaseWord(), "ŒUF");
    EXPECT_EQ(word->_startingCoordinates, (GridCoordinates{2, 0}));
    std::string why;
    EXPECT_FALSE(GridWordData::CreateGridWordDataFromJSON(nlohmann::json::parse("{}"), &why));
    EXPECT_NE(why.find("no \"word\""), std::string::npos);
}

}  // namespace
}  // namespace echogrid
