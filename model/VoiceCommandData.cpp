/*
 * Builds voice command bindings from two JSON sources and matches utterances against them.
 * Back-office records go through BackOfficeInt and SplitOnBars, which replace odd input with 0 or
 * an empty text, while the save form goes through FromSaveJSON, which refuses it with a reason.
 * Phrasings are stored in the case they arrive in; TestVoiceInput lowers both sides with
 * LowerCaseUtf8 at the moment of comparison.
 */
#include "model/VoiceCommandData.h"

#include <charconv>
#include <limits>

#include <utf8proc.h>

#include "engine/Log.h"
#include "model/JsonRead.h"

namespace echogrid {

namespace {

// Back-office integers come as numbers or as strings; anything but a plain whole
// number reads as 0.
int32_t BackOfficeInt(const nlohmann::json& node, const char* key) {
    if (!node.is_object()) return 0;
    auto it = node.find(key);
    if (it == node.end()) return 0;
    if (it->is_number_integer()) {
        const auto value = it->get<int64_t>();
        // Tested as unsigned, because a value beyond the int64_t range wraps when converted:
        // 18446744073709551615 becomes -1, which would pass the range test that follows.
        if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return 0;
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return 0;
        return static_cast<int32_t>(value);
    }
    // Fractions, booleans and null end here, and so does 3.0, which the parser holds as a
    // floating-point number.
    if (!it->is_string()) return 0;
    const auto& text = it->get_ref<const std::string&>();
    int32_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars accepts a leading minus but no plus, so the plus is skipped by hand: "+7"
    // reads as 7.
    if (first != last && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    // The whole text must be consumed: "12a" stops before the end and reads as 0, as do an empty
    // text, a lone "+", a leading space and a number beyond 32 bits.
    if (ec != std::errc() || end != last || first == last) return 0;
    return value;
}

// The result holds at least one part: a missing or non-string member gives a single empty string.
// Parts are neither trimmed nor dropped, so "a||b" gives "a", "" and "b".
std::vector<std::string> SplitOnBars(const nlohmann::json& node, const char* key) {
    std::string text;
    if (node.is_object()) {
        auto it = node.find(key);
        if (it != node.end() && it->is_string()) text = it->get<std::string>();
    }
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t bar = text.find('|', start);
        if (bar == std::string::npos) {
            // After a final bar, start equals the size of the text; substr allows that and yields
            // an empty last part.
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
}


}  // namespace

VoiceCommandData::VoiceCommandData(E_VoiceCommand command, E_VoiceCommandType type,
                                   std::vector<std::string> homophonesFR, std::vector<std::string> homophonesEN,
                                   int32_t id)
    : _id(id), _command(command), _type(type), _homophonesFR(std::move(homophonesFR)),
      _homophonesEN(std::move(homophonesEN)) {}

std::string LowerCaseUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        utf8proc_int32_t cp = 0;
        auto used = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos),
                                     static_cast<utf8proc_ssize_t>(text.size() - pos), &cp);
        // Moving on by one byte also guarantees that the loop ends on malformed input.
        if (used <= 0) {  // not UTF-8: keep the byte as it is
            out.push_back(text[pos++]);
            continue;
        }
        utf8proc_uint8_t buffer[4];
        // One code point maps to one code point and nothing is normalized, so an accented letter
        // stored as a single code point does not match the same letter written with a combining
        // accent. Four bytes are enough for any encoded code point.
        auto written = utf8proc_encode_char(utf8proc_tolower(cp), buffer);
        out.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(written));
        pos += static_cast<size_t>(used);
    }
    return out;
}

bool VoiceCommandData::TestVoiceInput(std::string_view voiceInput, ELang language) const {
    const std::string lowered = LowerCaseUtf8(voiceInput);
    std::string phrase = lowered;
    if (_type == E_VoiceCommandType::AcceptedParameters) {
        const size_t lastSpace = lowered.rfind(' ');
        if (lastSpace == std::string::npos) return false;
        phrase = lowered.substr(0, lastSpace);
        engine::Log::Info("TestVoiceInput, command: " + phrase + ", parameter: " + lowered.substr(lastSpace + 1));
    }
    const auto& phrasings = language == ELang::English ? _homophonesEN : _homophonesFR;
    for (const auto& phrasing : phrasings) {
        if (LowerCaseUtf8(phrasing) == phrase) return true;
    }
    return false;
}

// The id is the merge key and is never changed here. A mismatch is silent, so the caller has to
// pair the records itself.
void VoiceCommandData::UpdateFromVoiceCommandData(const VoiceCommandData& another) {
    if (another._id != _id) return;
    _command = another._command;
    _type = another._type;
    _homophonesFR = another._homophonesFR;
    _homophonesEN = another._homophonesEN;
}

std::shared_ptr<VoiceCommandData> VoiceCommandData::CreateVoiceCommandDataFromJSON(const nlohmann::json& node) {
    // A missing or unreadable "command" or "parameter" becomes 0, which is Back and NoParameters
    // rather than None.
    return std::make_shared<VoiceCommandData>(static_cast<E_VoiceCommand>(BackOfficeInt(node, "command")),
                                              static_cast<E_VoiceCommandType>(BackOfficeInt(node, "parameter")),
                                              SplitOnBars(node, "fr_language"), SplitOnBars(node, "en_language"),
                                              BackOfficeInt(node, "id"));
}

nlohmann::ordered_json ToSaveJSON(const VoiceCommandData& data) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["_id"] = data._id;
    j["_command"] = ToInt(data._command);
    j["_type"] = ToInt(data._type);
    j["_homophonesFR"] = data._homophonesFR;
    j["_homophonesEN"] = data._homophonesEN;
    return j;
}

bool FromSaveJSON(const nlohmann::ordered_json& node, VoiceCommandData& into, std::string* whyRefused) {
    using namespace json_detail;
    std::string why;
    // Stricter than the back-office path: an "_id" given as the text "7" is refused here, while
    // BackOfficeInt would read it as 7.
    const bool ok = RequireObject(node, "a voice command", why) && ReadInt32(node, "_id", into._id, why) &&
                    ReadEnum(node, "_command", into._command, why) && ReadEnum(node, "_type", into._type, why) &&
                    ReadTextList(node, "_homophonesFR", into._homophonesFR, why, false) &&
                    ReadTextList(node, "_homophonesEN", into._homophonesEN, why, false);
    if (!ok && whyRefused) *whyRefused = why;
    return ok;
}

}  // namespace echogrid
