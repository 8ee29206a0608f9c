/*
 * Turns a script and its form body into one JSON envelope. Handle parses the form, checks the
 * fields that the script needs, reads the store and wraps the result as success. The field helpers
 * report a malformed form by throwing BadForm, which Handle turns into a failure envelope, so the
 * script cases hold only the successful path. Grid documents come from the store as ready JSON and
 * are joined as text, while voice commands and localized texts are built as JSON values so that
 * their strings get escaped.
 */
#include "backoffice/Scripts.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "backoffice/Form.h"
#include "engine/Log.h"

namespace echogrid::backoffice {
namespace {

using nlohmann::ordered_json;

// A malformed form: the handler answers kCodeBadForm with the message.
struct BadForm {
    // Becomes the content of the failure envelope. The struct does not derive from std::exception,
    // so the two catch clauses in Handle never compete for it.
    std::string message;
};

// contentJson is inserted as it stands and must already be valid JSON. The wrapper adds 21
// characters, which the 24 reserved cover.
std::string SuccessEnvelope(std::string_view contentJson) {
    std::string body;
    body.reserve(contentJson.size() + 24);
    body += R"({"code":1,"content":)";
    body += contentJson;
    body += '}';
    return body;
}

// The success envelope of an array of ready JSON documents, built in one buffer:
// a download is tens of KB, so each copy of it counts.
std::string ArrayEnvelope(const std::vector<std::string>& items) {
    constexpr std::string_view head = R"({"code":1,"content":[)";
    // The 2 is for the closing "]}", and each item adds 1 for a comma, so the appends below never
    // outgrow the reserved buffer.
    size_t size = head.size() + 2;
    for (const auto& item : items) size += item.size() + 1;
    std::string out;
    out.reserve(size);
    out += head;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        out += items[i];
    }
    out += "]}";
    return out;
}

// The reference points into form, so it must not outlive it.
const std::string& Required(const Form& form, const char* field) {
    const auto found = form.find(field);
    if (found == form.end()) throw BadForm{std::string("missing field \"") + field + "\""};
    return found->second;
}

int32_t RequiredInt(const Form& form, const char* field) {
    const auto value = ParseInt32(Required(form, field));
    if (!value) throw BadForm{std::string("\"") + field + "\" must be a whole number"};
    return *value;
}

// "are_full_version" and "type" are both 0 or 1.
bool RequiredFlag(const Form& form, const char* field) {
    const std::string& text = Required(form, field);
    if (text != "0" && text != "1") throw BadForm{std::string("\"") + field + "\" must be 0 or 1"};
    return text == "1";
}

// A missing field gives nullopt, which the callers turn into "all grids"; a field that is present
// but empty or malformed throws instead of widening the request.
std::optional<std::vector<int32_t>> OptionalGridsId(const Form& form, size_t maxIds) {
    const auto found = form.find("grids_id");
    if (found == form.end()) return std::nullopt;
    std::string why;
    auto ids = ParseGridsId(found->second, maxIds, &why);
    if (!ids) throw BadForm{why};
    return ids;
}

std::string VersionObject(int32_t version) {
    ordered_json content;
    content["version_nb"] = version;
    return content.dump();
}

std::string VoiceCommandsArray(const std::vector<VoiceCommandRecord>& records) {
    ordered_json list = ordered_json::array();
    for (const auto& r : records) {
        // Each inner pair starts with a string, so the JSON library builds an object here, not an
        // array of arrays; ordered_json keeps the keys in this order.
        list.push_back({{"id", r.id},
                        {"command", r.command},
                        {"parameter", r.parameter},
                        {"fr_language", r.frLanguage},
                        {"en_language", r.enLanguage}});
    }
    return list.dump();
}

std::string LocalizedTextsArray(const std::vector<LocalizedTextRecord>& records) {
    ordered_json list = ordered_json::array();
    for (const auto& r : records) {
        list.push_back({{"text_key", r.textKey}, {"fr_language", r.frLanguage}, {"en_language", r.enLanguage}});
    }
    return list.dump();
}

// Only integers are inserted, so nothing needs escaping: ids 4 and 17 at versions 2 and 1 give
// [{"id":4,"version":2},{"id":17,"version":1}].
std::string GridVersionsArray(const std::vector<GridVersion>& versions) {
    std::string out = "[";
    for (size_t i = 0; i < versions.size(); ++i) {
        if (i) out += ',';
        out += R"({"id":)" + std::to_string(versions[i].id) + R"(,"version":)" + std::to_string(versions[i].version) + "}";
    }
    return out + "]";
}

}  // namespace

std::string_view ScriptFileName(Script script) {
    switch (script) {
        case Script::CheckConnection: return "check_connection.php";
        case Script::GetOwnedGrids: return "get_owned_grids.php";
        case Script::GetCompleteGrids: return "get_complete_grids.php";
        case Script::GetLocalizedVoiceCommands: return "get_localized_voice_commands.php";
        case Script::GetLocalizedTexts: return "get_localized_texts.php";
    }
    // Reached only for a value outside the enum.
    return {};
}

std::optional<Script> ScriptFromFileName(std::string_view fileName) {
    for (Script script : kAllScripts) {
        if (ScriptFileName(script) == fileName) return script;
    }
    return std::nullopt;
}

std::string FailureEnvelope(int32_t code, std::string_view message) {
    ordered_json envelope;
    envelope["code"] = code;
    envelope["content"] = message;
    // Invalid UTF-8 in the message is replaced instead of making dump() throw; Handle calls this
    // inside its catch clauses, where a second exception would escape.
    return envelope.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

std::string ScriptHandler::Handle(Script script, std::string_view formBody) const {
    try {
        std::string why;
        // The body is parsed for every script, so even CheckConnection answers kCodeBadForm on a
        // bad percent escape.
        const auto form = ParseForm(formBody, &why);
        if (!form) throw BadForm{why};
        switch (script) {
            case Script::CheckConnection:
                return SuccessEnvelope(R"("connected")");
            case Script::GetOwnedGrids: {
                RequiredInt(*form, "player_id");  // every player owns every published grid
                const bool full = RequiredFlag(*form, "are_full_version");
                const auto ids = OptionalGridsId(*form, maxGridIds_);
                // The pointer refers into ids, which stays alive until the store call has
                // returned; null asks for every grid.
                const auto* filter = ids ? &*ids : nullptr;
                return full ? ArrayEnvelope(store_.GridDocuments(filter))
                            : SuccessEnvelope(GridVersionsArray(store_.GridVersions(filter)));
            }
            case Script::GetCompleteGrids: {
                RequiredFlag(*form, "are_full_version");  // complete grids either way
                const auto ids = OptionalGridsId(*form, maxGridIds_);
                return ArrayEnvelope(store_.GridDocuments(ids ? &*ids : nullptr));
            }
            case Script::GetLocalizedVoiceCommands:
                return SuccessEnvelope(RequiredFlag(*form, "type")
                                           ? VoiceCommandsArray(store_.VoiceCommands())
                                           : VersionObject(store_.ListVersion(ContentList::VoiceCommands)));
            case Script::GetLocalizedTexts:
                return SuccessEnvelope(RequiredFlag(*form, "type")
                                           ? LocalizedTextsArray(store_.LocalizedTexts())
                                           : VersionObject(store_.ListVersion(ContentList::LocalizedTexts)));
        }
        return FailureEnvelope(kCodeBadForm, "unknown script");
    } catch (const BadForm& bad) {
        return FailureEnvelope(kCodeBadForm, bad.message);
    } catch (const std::exception& e) {
        // This also catches the exception dump() throws when a stored record holds invalid UTF-8.
        // The detail goes to the log, and the player gets a fixed text.
        engine::Log::Error(std::string(ScriptFileName(script)) + ": store failure: " + e.what());
        return FailureEnvelope(kCodeServerError, "the back office cannot read its content now");
    }
}

}  // namespace echogrid::backoffice
