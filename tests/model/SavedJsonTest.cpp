/*
 * Checks the JSON text that saved grids and game saves are written to and read from. ToSaveJSON
 * output is compared with exact key lists and strings, so a renamed, reordered or missing key
 * fails here. FromSaveJSON fills an object the caller already owns and returns false with a reason
 * when a value has the wrong type. The round trips pass through dump and parse, so they cover the
 * text and not only the node tree.
 */
#include <gtest/gtest.h>

#include "model/GridFormat.h"
#include "model/SavedJson.h"
#include "tests/model/GridFixtures.h"

namespace echogrid {
namespace {

using nlohmann::ordered_json;

// Relies on ordered_json iterating in insertion order; plain nlohmann::json sorts its keys, which
// would hide the order the records were written in.
std::vector<std::string> Keys(const ordered_json& node) {
    std::vector<std::string> keys;
    for (const auto& item : node.items()) keys.push_back(item.key());
    return keys;
}

TEST(SavedJson, RecordsKeepTheirFieldOrder) {
    const GridData grid = testing::MakeSmallGrid();
    const ordered_json gridNode = ToSaveJSON(grid);
    EXPECT_EQ(Keys(gridNode), (std::vector<std::string>{"_id", "_width", "_height", "_difficulty", "_maxTimer",
                                                         "_maxRevealedWords", "_wordsDatas", "_blackSpotsDatas",
                                                         "_localId", "_languageType", "_versionNb"}));
    EXPECT_EQ(Keys(gridNode["_wordsDatas"][0]),
              (std::vector<std::string>{"_id", "_word", "_upperCaseWord", "_definition", "_type", "_gender",
                                        "_grammaticalNumber", "_startingCoordinates", "_direction", "_homophones",
                                        "_additionalInfos"}));
    EXPECT_EQ(gridNode["_blackSpotsDatas"][0].dump(), R"({"x":0,"y":3})");
    // Comparing the whole dump fixes key order, nesting and number form at once: enums are stored
    // as integers, accented letters stay as UTF-8, and empty lists are written as [] instead of
    // being dropped.
    EXPECT_EQ(gridNode["_wordsDatas"][2].dump(),
              R"({"_id":3,"_word":"élu","_upperCaseWord":"ELU","_definition":"clue 3","_type":1,"_gender":2,)"
              R"("_grammaticalNumber":10,"_startingCoordinates":{"x":0,"y":2},"_direction":0,"_homophones":[],)"
              R"("_additionalInfos":[]})");

    // All three enumerators used here are stored as 1, so renumbering one of them would change the
    // meaning of saves already on disk.
    const GridSavedData saved(7, E_GridSavedState::OnGoing, {GridCellSavedData(0, 1, E_CellState::Locked)},
                              {GridWordSavedData(3, E_WordState::Found)}, 12, 1, 2);
    EXPECT_EQ(ToSaveJSON(saved).dump(),
              R"({"_gridId":7,"_state":1,"_cellsSavedData":[{"_coordX":0,"_coordY":1,"_state":1}],)"
              R"("_wordsSavedData":[{"_wordId":3,"_state":1}],"_elapsedTime":12,"_revealedWordsNb":1,"_bestScore":2})");
}

TEST(SavedJson, RoundTripsThroughText) {
    GridData grid = testing::MakeSmallGrid();
    grid._localId = 5;
    GridData gridBack;
    std::string why;
    ASSERT_TRUE(FromSaveJSON(ordered_json::parse(ToSaveJSON(grid).dump()), gridBack, &why)) << why;
    EXPECT_EQ(gridBack, grid);

    GridSavedData saved = grid.CreateEmptySave();
    saved._state = E_GridSavedState::Finished;
    // Index 5 needs the empty save to hold at least six cells; changing one in the middle shows
    // that cell order survives as well.
    saved._cellsSavedData[5]._state = E_CellState::Locked;
    saved._bestScore = 3;
    GridSavedData savedBack;
    ASSERT_TRUE(FromSaveJSON(ordered_json::parse(ToSaveJSON(saved).dump()), savedBack, &why)) << why;
    EXPECT_EQ(savedBack, saved);
}

TEST(SavedJson, ReadingOverwritesOnlyThePresentKeys) {
    GridSavedData saved(7, E_GridSavedState::OnGoing, {GridCellSavedData(0, 1, E_CellState::Locked)},
                        {GridWordSavedData(3, E_WordState::Found)}, 12, 1, 2);
    // An empty list counts as present, so it clears the one word held before, while the grid id,
    // the cell and the elapsed time have no key here and keep their values.
    ASSERT_TRUE(FromSaveJSON(ordered_json::parse(R"({"_bestScore": 3, "_wordsSavedData": []})"), saved));
    EXPECT_EQ(saved._bestScore, 3);
    EXPECT_TRUE(saved._wordsSavedData.empty());
    EXPECT_EQ(saved._gridId, 7);
    EXPECT_EQ(saved._cellsSavedData.size(), 1u);
    EXPECT_EQ(saved._elapsedTime, 12);

    GridWordData word;
    ASSERT_TRUE(FromSaveJSON(ordered_json::parse(R"({"_word": "noël"})"), word));
    EXPECT_EQ(word.UpperCaseWord(), "NOEL");  // derived when the save lacks it
}

TEST(SavedJson, ACachedWordIsReadComposed) {
    GridWordData word;
    ASSERT_TRUE(FromSaveJSON(ordered_json::parse(R"({"_word": "anime\u0301", "_upperCaseWord": "ANIME",)"
                                                 R"( "_definition": "plein d'e\u0301nergie",)"
                                                 R"( "_additionalInfos": ["participe passe\u0301"]})"),
                             word));
    EXPECT_EQ(word._word, "anim\u00E9");
    EXPECT_EQ(word._definition, "plein d'\u00E9nergie");
    EXPECT_EQ(word.AdditionalInfos(), (std::vector<std::string>{"participe pass\u00E9"}));
    // The composed word has five characters, as ANIME has; left decomposed it would count six code
    // points and no longer match one cell per letter.
    EXPECT_EQ(CharacterCount(word._word), static_cast<std::size_t>(word.Length()));
}

TEST(SavedJson, RefusesWrongTypesWithAReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Each reason is only a part of the expected message. 99999999999 is past 2147483647, the
    // 32-bit maximum. In the element 1 case, counted from zero, the first cell is readable and the
    // second is not, so the failure comes after part of the list was read.
    const Case cases[] = {
        {R"([])", "a grid record must be a JSON object"},
        {R"({"_gridId": "7"})", "\"_gridId\" must be an integer, not string"},
        {R"({"_elapsedTime": 99999999999})", "outside the 32-bit range"},
        {R"({"_cellsSavedData": {}})", "\"_cellsSavedData\" must be an array"},
        {R"({"_cellsSavedData": [{"_coordX": 1}, {"_state": []}]})", "\"_cellsSavedData\" element 1: \"_state\""},
        {R"({"_wordsSavedData": [3]})", "a word record must be a JSON object"},
    };
    for (const Case& c : cases) {
        // Built afresh for every case, so one refused text cannot affect the next.
        GridSavedData saved(7, E_GridSavedState::OnGoing, {GridCellSavedData(0, 1, E_CellState::Locked)}, {}, 12, 1, 2);
        const GridSavedData before = saved;
        std::string why;
        EXPECT_FALSE(FromSaveJSON(ordered_json::parse(c.text), saved, &why)) << c.text;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.text << " gave: " << why;
        EXPECT_EQ(saved._cellsSavedData, before._cellsSavedData) << "a half-read list must not replace the old one";
    }

    GridData grid;
    std::string why;
    // The fault sits three levels down, and the message must still name the key that encloses "x",
    // or a reader could not find it in a large save.
    EXPECT_FALSE(FromSaveJSON(ordered_json::parse(R"({"_wordsDatas": [{"_startingCoordinates": {"x": "1"}}]})"),
                              grid, &why));
    EXPECT_NE(why.find("\"_startingCoordinates\": \"x\" must be an integer"), std::string::npos) << why;
}

}  // namespace
}  // namespace echogrid
