/*
 * Writes grid and progress records as ordered JSON objects and reads them back field by field.
 * Writers nest: a grid or progress record passes its lists to ListToJSON, which calls the
 * ToSaveJSON overload of the element type, and key order in the output is the order of the
 * assignments. Readers chain their checks with &&, so the first refusal skips the remaining fields
 * and leaves its reason in a local string. Enclosing readers prefix that reason with their own
 * key, and Done hands it to the caller. A key renamed on one side must be renamed on the other, or
 * the reader silently treats it as absent.
 */
#include "model/SavedJson.h"

#include "model/GridFormat.h"
#include "model/JsonRead.h"

namespace echogrid {
namespace {

using nlohmann::ordered_json;
using namespace json_detail;

template <class Record>
ordered_json ListToJSON(const std::vector<Record>& records) {
    // Starting from an explicit array makes an empty list come out as [] and not null.
    // ReadRecordList takes null as absent and would keep the target's old elements.
    ordered_json list = ordered_json::array();
    for (const Record& record : records) list.push_back(ToSaveJSON(record));
    return list;
}

// A list is replaced only once every element has been read.
template <class Record>
bool ReadRecordList(const ordered_json& object, const char* key, std::vector<Record>& out, std::string& why) {
    const ordered_json* value = Member(object, key);
    // Absent or null counts as success and leaves the list as it was; only [] empties it.
    if (value == nullptr) return true;
    if (!value->is_array()) {
        why = Quoted(key) + " must be an array, not " + std::string(value->type_name());
        return false;
    }
    std::vector<Record> records;
    records.reserve(value->size());
    for (const ordered_json& element : *value) {
        // A fresh record per element, so a field missing from one element gets its default and not
        // the previous element's value.
        Record record;
        if (!FromSaveJSON(element, record, &why)) {
            // One record is pushed per element read, so the size is the index of the failing one.
            // Reasons nest: a bad x in the third word of a grid gives "_wordsDatas" element 2:
            // "_startingCoordinates": "x" must be an integer, not string.
            why = Quoted(key) + " element " + std::to_string(records.size()) + ": " + why;
            return false;
        }
        records.push_back(std::move(record));
    }
    out = std::move(records);
    return true;
}

// Reads straight into the target, unlike ReadRecordList: if x is read and y refused, the new x
// stays.
template <class Record>
bool ReadRecord(const ordered_json& object, const char* key, Record& out, std::string& why) {
    const ordered_json* value = Member(object, key);
    if (value == nullptr) return true;
    if (FromSaveJSON(*value, out, &why)) return true;
    why = Quoted(key) + ": " + why;
    return false;
}

// The caller's string is written only on failure, so after a success it still holds whatever it
// held before. A null pointer means the caller does not want the reason.
bool Done(bool ok, const std::string& why, std::string* whyRefused) {
    if (!ok && whyRefused != nullptr) *whyRefused = why;
    return ok;
}

}  // namespace

ordered_json ToSaveJSON(const GridCoordinates& coordinates) {
    ordered_json node;
    node["x"] = coordinates.x;
    node["y"] = coordinates.y;
    return node;
}

// Enumerations are written through ToInt because ReadEnum accepts only integers; a name would be
// refused.
ordered_json ToSaveJSON(const GridWordData& word) {
    ordered_json node;
    node["_id"] = word._id;
    node["_word"] = word._word;
    node["_upperCaseWord"] = word._upperCaseWord;
    node["_definition"] = word._definition;
    node["_type"] = ToInt(word._type);
    node["_gender"] = ToInt(word._gender);
    node["_grammaticalNumber"] = ToInt(word._grammaticalNumber);
    node["_startingCoordinates"] = ToSaveJSON(word._startingCoordinates);
    node["_direction"] = ToInt(word._direction);
    node["_homophones"] = word._homophones;
    node["_additionalInfos"] = word._additionalInfos;
    return node;
}

ordered_json ToSaveJSON(const GridData& grid) {
    ordered_json node;
    node["_id"] = grid._id;
    node["_width"] = grid._width;
    node["_height"] = grid._height;
    node["_difficulty"] = grid._difficulty;
    node["_maxTimer"] = grid._maxTimer;
    node["_maxRevealedWords"] = grid._maxRevealedWords;
    node["_wordsDatas"] = ListToJSON(grid._wordsDatas);
    node["_blackSpotsDatas"] = ListToJSON(grid._blackSpotsDatas);
    node["_localId"] = grid._localId;
    node["_languageType"] = ToInt(grid._languageType);
    node["_versionNb"] = grid._versionNb;
    return node;
}

// The position is two flat keys here, not a nested coordinate pair.
ordered_json ToSaveJSON(const GridCellSavedData& cell) {
    ordered_json node;
    node["_coordX"] = cell._coordX;
    node["_coordY"] = cell._coordY;
    node["_state"] = ToInt(cell._state);
    return node;
}

ordered_json ToSaveJSON(const GridWordSavedData& word) {
    ordered_json node;
    node["_wordId"] = word._wordId;
    node["_state"] = ToInt(word._state);
    return node;
}

ordered_json ToSaveJSON(const GridSavedData& saved) {
    ordered_json node;
    node["_gridId"] = saved._gridId;
    node["_state"] = ToInt(saved._state);
    node["_cellsSavedData"] = ListToJSON(saved._cellsSavedData);
    node["_wordsSavedData"] = ListToJSON(saved._wordsSavedData);
    node["_elapsedTime"] = saved._elapsedTime;
    node["_revealedWordsNb"] = saved._revealedWordsNb;
    node["_bestScore"] = saved._bestScore;
    return node;
}

bool FromSaveJSON(const ordered_json& node, GridCoordinates& into, std::string* whyRefused) {
    std::string why;
    // The object test must come first: a lookup by key in an array or a number finds nothing, so
    // such a node would otherwise pass as a record with both members absent.
    const bool ok = RequireObject(node, "a coordinate pair", why) && ReadInt32(node, "x", into.x, why) &&
                    ReadInt32(node, "y", into.y, why);
    return Done(ok, why, whyRefused);
}

bool FromSaveJSON(const ordered_json& node, GridWordData& into, std::string* whyRefused) {
    std::string why;
    const bool ok = RequireObject(node, "a word", why) && ReadInt32(node, "_id", into._id, why) &&
                    ReadText(node, "_word", into._word, why) &&
                    ReadText(node, "_upperCaseWord", into._upperCaseWord, why) &&
                    ReadText(node, "_definition", into._definition, why) && ReadEnum(node, "_type", into._type, why) &&
                    ReadEnum(node, "_gender", into._gender, why) &&
                    ReadEnum(node, "_grammaticalNumber", into._grammaticalNumber, why) &&
                    ReadRecord(node, "_startingCoordinates", into._startingCoordinates, why) &&
                    ReadEnum(node, "_direction", into._direction, why) &&
                    ReadTextList(node, "_homophones", into._homophones, why, false) &&
                    ReadTextList(node, "_additionalInfos", into._additionalInfos, why, false);
    // Done only once the whole word has been read; a refused word may keep uncomposed text. It
    // covers fields the node did not hold as well.
    if (ok) {
        // Composed, as when the grid was first read.
        for (std::string* text : {&into._word, &into._upperCaseWord, &into._definition}) *text = ToComposedForm(*text);
        for (std::vector<std::string>* texts : {&into._homophones, &into._additionalInfos}) {
            for (std::string& text : *texts) text = ToComposedForm(text);
        }
    }
    // A hand-edited save may lack the derived form; rebuild it rather than play an empty word.
    if (ok && Member(node, "_upperCaseWord") == nullptr && Member(node, "_word") != nullptr) {
        // Runs after the composing step, so the conversion starts from the composed word. The
        // condition looks at the node and not at the field, since the target may still hold the
        // upper-case form of an earlier word.
        into._upperCaseWord = ConvertWordToGridFormat(into._word);
    }
    return Done(ok, why, whyRefused);
}

bool FromSaveJSON(const ordered_json& node, GridData& into, std::string* whyRefused) {
    std::string why;
    // Checks types and 32-bit ranges only; whether sizes are sensible and words fit the grid is
    // not tested here. A refusal at the last key, "_versionNb", comes after both lists have been
    // replaced.
    const bool ok = RequireObject(node, "a grid", why) && ReadInt32(node, "_id", into._id, why) &&
                    ReadInt32(node, "_width", into._width, why) && ReadInt32(node, "_height", into._height, why) &&
                    ReadInt32(node, "_difficulty", into._difficulty, why) &&
                    ReadInt32(node, "_maxTimer", into._maxTimer, why) &&
                    ReadInt32(node, "_maxRevealedWords", into._maxRevealedWords, why) &&
                    ReadRecordList(node, "_wordsDatas", into._wordsDatas, why) &&
                    ReadRecordList(node, "_blackSpotsDatas", into._blackSpotsDatas, why) &&
                    ReadInt32(node, "_localId", into._localId, why) &&
                    ReadEnum(node, "_languageType", into._languageType, why) &&
                    ReadInt32(node, "_versionNb", into._versionNb, why);
    return Done(ok, why, whyRefused);
}

bool FromSaveJSON(const ordered_json& node, GridCellSavedData& into, std::string* whyRefused) {
    std::string why;
    // The state can be a code the enumeration does not name, since ReadEnum only requires a 32-bit
    // integer.
    const bool ok = RequireObject(node, "a cell record", why) && ReadInt32(node, "_coordX", into._coordX, why) &&
                    ReadInt32(node, "_coordY", into._coordY, why) && ReadEnum(node, "_state", into._state, why);
    return Done(ok, why, whyRefused);
}

bool FromSaveJSON(const ordered_json& node, GridWordSavedData& into, std::string* whyRefused) {
    std::string why;
    const bool ok = RequireObject(node, "a word record", why) && ReadInt32(node, "_wordId", into._wordId, why) &&
                    ReadEnum(node, "_state", into._state, why);
    return Done(ok, why, whyRefused);
}

// Partial reads show here: if the third entry of "_wordsSavedData" is refused, that list keeps its
// old content, but the id, state and cells read before it are already replaced and the three
// counters after it are untouched.
bool FromSaveJSON(const ordered_json& node, GridSavedData& into, std::string* whyRefused) {
    std::string why;
    const bool ok = RequireObject(node, "a grid record", why) && ReadInt32(node, "_gridId", into._gridId, why) &&
                    ReadEnum(node, "_state", into._state, why) &&
                    ReadRecordList(node, "_cellsSavedData", into._cellsSavedData, why) &&
                    ReadRecordList(node, "_wordsSavedData", into._wordsSavedData, why) &&
                    ReadInt32(node, "_elapsedTime", into._elapsedTime, why) &&
                    ReadInt32(node, "_revealedWordsNb", into._revealedWordsNb, why) &&
                    ReadInt32(node, "_bestScore", into._bestScore, why);
    return Done(ok, why, whyRefused);
}

}  // namespace echogrid
