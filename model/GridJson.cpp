/*
 * Turns grid JSON into GridData and back. Text is parsed into a node, the node goes through
 * ReadGrid and ReadGridBody, and ReadWord handles each entry of the word list. Reading stops at
 * the first refusal, and its reason gains the word index and the grid id on the way up to
 * Reporting, which hands it to the caller. The readers are templates because nlohmann::json and
 * nlohmann::ordered_json are distinct types. The writers use the readers' keys, so a key changed
 * on one side must change on the other.
 */
#include "model/GridJson.h"

#include "model/GridFormat.h"
#include "model/JsonRead.h"

namespace echogrid {
namespace {

using namespace json_detail;

template <class Json>
std::optional<GridWordData> ReadWord(const Json& node, std::string& why) {
    if (!RequireObject(node, "a word", why)) return std::nullopt;
    const Json* word = Member(node, "word");
    if (word == nullptr) {
        why = "no \"word\" (the answer is required)";
        return std::nullopt;
    }
    int32_t id = 0, type = 0, gender = 0, number = 0, line = 0, column = 0, direction = 0;
    std::string text, definition;
    std::vector<std::string> homophones, additionalInfos;
    // The && chain stops at the first field that fails, so why describes that field and the later
    // ones are not read.
    const bool read = ReadInt32(node, "id", id, why) && ReadText(node, "word", text, why) &&
                      ReadText(node, "definition", definition, why) && ReadInt32(node, "type", type, why) &&
                      ReadInt32(node, "gender", gender, why) && ReadInt32(node, "number", number, why) &&
                      ReadInt32(node, "starting_line_index", line, why) &&
                      ReadInt32(node, "starting_column_index", column, why) &&
                      ReadInt32(node, "direction", direction, why) &&
                      ReadTextList(node, "homophones", homophones, why, true) &&
                      ReadTextList(node, "additional_infos", additionalInfos, why, true);
    if (!read) return std::nullopt;
    // Text edited on some systems comes decomposed (e + U+0301): kept composed, an answer
    // has one character per cell and is shown and spoken as any other text.
    text = ToComposedForm(text);
    definition = ToComposedForm(definition);
    for (std::string& homophone : homophones) homophone = ToComposedForm(homophone);
    for (std::string& info : additionalInfos) info = ToComposedForm(info);
    // The constructor derives the grid format from the text it receives, so the composition above
    // has to come first. The casts let any integer through: a direction of 7 is read here and
    // reported later by ValidateGrid.
    return GridWordData(id, std::move(text), std::move(definition), static_cast<E_WordType>(type),
                        static_cast<E_WordGender>(gender), static_cast<E_WordGrammaticalNumber>(number), line, column,
                        static_cast<E_WordDirection>(direction), std::move(homophones), std::move(additionalInfos));
}

template <class Json>
std::optional<GridData> ReadGridBody(const Json& node, std::string& why) {
    if (!RequireObject(node, "a grid", why)) return std::nullopt;
    GridData grid;
    const bool header = ReadInt32(node, "id", grid._id, why) && ReadInt32(node, "column_nb", grid._width, why) &&
                        ReadInt32(node, "line_nb", grid._height, why) &&
                        ReadInt32(node, "difficulty", grid._difficulty, why) &&
                        ReadInt32(node, "max_timer", grid._maxTimer, why) &&
                        ReadInt32(node, "max_revealed_words_nb", grid._maxRevealedWords, why) &&
                        ReadEnum(node, "language_type", grid._languageType, why) &&
                        ReadInt32(node, "version", grid._versionNb, why);
    if (!header) return std::nullopt;

    if (const Json* spots = Member(node, "black_spots")) {
        if (!spots->is_array()) {
            why = "\"black_spots\" must be an array, not " + std::string(spots->type_name());
            return std::nullopt;
        }
        grid._blackSpotsDatas.reserve(spots->size());
        for (const Json& spot : *spots) {
            // Each accepted spot is appended before the next is read, so the current size is the
            // 0-based index of this one: the third entry is "black spot 2".
            const std::string where = "black spot " + std::to_string(grid._blackSpotsDatas.size());
            GridCoordinates at;
            if (!RequireObject(spot, where, why) || !ReadInt32(spot, "x", at.x, why) || !ReadInt32(spot, "y", at.y, why)) {
                // RequireObject was given this name as its subject, so its reason may already
                // begin with it; testing for the prefix keeps the name from appearing twice.
                if (why.rfind(where, 0) != 0) why = where + ": " + why;
                return std::nullopt;
            }
            grid._blackSpotsDatas.push_back(at);
        }
    }

    if (const Json* words = Member(node, "words")) {
        if (!words->is_array()) {
            why = "\"words\" must be an array, not " + std::string(words->type_name());
            return std::nullopt;
        }
        grid._wordsDatas.reserve(words->size());
        for (const Json& wordNode : *words) {
            std::optional<GridWordData> word = ReadWord(wordNode, why);
            if (!word) {
                // With the prefix from ReadGrid, a fourth word lacking its answer in grid 12
                // gives: grid id 12: word 3: no "word" (the answer is required).
                why = "word " + std::to_string(grid._wordsDatas.size()) + ": " + why;
                return std::nullopt;
            }
            grid._wordsDatas.push_back(std::move(*word));
        }
    }
    return grid;
}

// Names the grid in the reason when its id could be read, for the catalogue's log.
template <class Json>
std::optional<GridData> ReadGrid(const Json& node, std::string& why) {
    std::optional<GridData> grid = ReadGridBody(node, why);
    if (!grid && node.is_object()) {
        // The refused grid is gone, so the id is read again from the node. A failure here goes to
        // a separate string, and the original reason survives without a prefix.
        int32_t id = 0;
        std::string ignored;
        if (Member(node, "id") != nullptr && ReadInt32(node, "id", id, ignored)) why = "grid id " + std::to_string(id) + ": " + why;
    }
    return grid;
}

// The caller gets the reason only when it asked for one.
template <class Result>
Result Reporting(Result result, const std::string& why, std::string* whyRefused) {
    // On success the caller's string keeps its old content, so the outcome must be read from the
    // returned optional.
    if (!result && whyRefused != nullptr) *whyRefused = why;
    return result;
}

}  // namespace

std::optional<GridWordData> GridWordData::CreateGridWordDataFromJSON(const nlohmann::json& jsonNode,
                                                                     std::string* whyRefused) {
    std::string why;
    // Reporting takes why by reference and so sees it after ReadWord has filled it, whatever order
    // the arguments are evaluated in. By value, it could be copied while still empty.
    return Reporting(ReadWord(jsonNode, why), why, whyRefused);
}

std::optional<GridWordData> GridWordData::CreateGridWordDataFromJSON(const nlohmann::ordered_json& jsonNode,
                                                                     std::string* whyRefused) {
    std::string why;
    return Reporting(ReadWord(jsonNode, why), why, whyRefused);
}

std::optional<GridData> GridData::CreateGridDataFromJSON(const nlohmann::json& jsonNode, std::string* whyRefused) {
    std::string why;
    return Reporting(ReadGrid(jsonNode, why), why, whyRefused);
}

std::optional<GridData> GridData::CreateGridDataFromJSON(const nlohmann::ordered_json& jsonNode,
                                                         std::string* whyRefused) {
    std::string why;
    return Reporting(ReadGrid(jsonNode, why), why, whyRefused);
}

std::optional<GridData> ReadGridFromText(std::string_view text, std::string* whyRefused) {
    nlohmann::json node;
    try {
        // Malformed input makes parse throw, empty text included. The catch turns that into a
        // refusal beginning with "not JSON", unlike the reasons for a well-formed document that is
        // no grid.
        node = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& error) {  // parse errors and number overflow
        if (whyRefused != nullptr) *whyRefused = std::string("not JSON: ") + error.what();
        return std::nullopt;
    }
    return GridData::CreateGridDataFromJSON(node, whyRefused);
}

// The play state and the upper-case form are not written: on reading, the constructor sets the
// first to NotFound and derives the second from the word.
nlohmann::ordered_json WriteGridWordJSON(const GridWordData& word) {
    nlohmann::ordered_json node;
    node["id"] = word._id;
    node["word"] = word._word;
    node["definition"] = word._definition;
    node["type"] = ToInt(word._type);
    node["gender"] = ToInt(word._gender);
    node["number"] = ToInt(word._grammaticalNumber);
    node["starting_line_index"] = word._startingCoordinates.x;
    node["starting_column_index"] = word._startingCoordinates.y;
    node["direction"] = ToInt(word._direction);
    node["homophones"] = word._homophones;
    node["additional_infos"] = word._additionalInfos;
    return node;
}

nlohmann::ordered_json WriteGridJSON(const GridData& grid) {
    // ordered_json keeps insertion order, so the order of these assignments is the order of the
    // output. _localId is neither written here nor filled by ReadGridBody.
    nlohmann::ordered_json node;
    node["id"] = grid._id;
    node["column_nb"] = grid._width;
    node["line_nb"] = grid._height;
    node["difficulty"] = grid._difficulty;
    node["max_timer"] = grid._maxTimer;
    node["max_revealed_words_nb"] = grid._maxRevealedWords;
    node["language_type"] = ToInt(grid._languageType);
    node["version"] = grid._versionNb;
    // Starting from array() makes a grid without black squares write [], where a
    // default-constructed node would be null.
    nlohmann::ordered_json spots = nlohmann::ordered_json::array();
    for (const GridCoordinates& spot : grid._blackSpotsDatas) spots.push_back({{"x", spot.x}, {"y", spot.y}});
    node["black_spots"] = std::move(spots);
    nlohmann::ordered_json words = nlohmann::ordered_json::array();
    for (const GridWordData& word : grid._wordsDatas) words.push_back(WriteGridWordJSON(word));
    node["words"] = std::move(words);
    return node;
}

}  // namespace echogrid
