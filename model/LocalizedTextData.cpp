/*
 * Reads and writes a text in two languages under one key, in two JSON formats with different
 * member names. The content format is read leniently and turns unusable values into empty texts,
 * while the save format refuses a wrong type with a reason.
 */
#include "model/LocalizedTextData.h"

#include "model/JsonRead.h"

namespace echogrid {

namespace {

// Numbers and booleans become their JSON text, so 42 gives "42"; null, arrays and objects give an
// empty text.
std::string TextValue(const nlohmann::json& node, const char* key) {
    if (!node.is_object()) return {};
    auto it = node.find(key);
    if (it == node.end() || it->is_null() || it->is_structured()) return {};
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

}  // namespace

LocalizedTextData::LocalizedTextData(std::string pTextKey, std::string pFrLanguage, std::string pEnLanguage)
    : _textKey(std::move(pTextKey)), _frText(std::move(pFrLanguage)), _enText(std::move(pEnLanguage)) {}

void LocalizedTextData::UpdateFromVoiceCommandData(const LocalizedTextData& anotherData) {
    // A different key leaves both texts as they were.
    if (anotherData._textKey != _textKey) return;
    _frText = anotherData._frText;
    _enText = anotherData._enText;
}

std::shared_ptr<LocalizedTextData> LocalizedTextData::CreateLocalizedTextDataFromJSON(const nlohmann::json& node) {
    return std::make_shared<LocalizedTextData>(TextValue(node, "text_key"), TextValue(node, "fr_language"),
                                               TextValue(node, "en_language"));
}

nlohmann::ordered_json ToSaveJSON(const LocalizedTextData& data) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["_textKey"] = data._textKey;
    j["_frText"] = data._frText;
    j["_enText"] = data._enText;
    return j;
}

// Members are read straight into the target: absent ones keep their value, and a failure on
// _frText comes after _textKey was already replaced.
bool FromSaveJSON(const nlohmann::ordered_json& node, LocalizedTextData& into, std::string* whyRefused) {
    using namespace json_detail;
    std::string why;
    const bool ok = RequireObject(node, "a localized text", why) && ReadText(node, "_textKey", into._textKey, why) &&
                    ReadText(node, "_frText", into._frText, why) && ReadText(node, "_enText", into._enText, why);
    if (!ok && whyRefused) *whyRefused = why;
    return ok;
}

}  // namespace echogrid
