#include "voice/VoiceCommandsHandler.h"

#include <charconv>
#include <limits>

#include "engine/Log.h"
#include "localization/Localization.h"
#include "save/Tweakables.h"
#include "save/UserSave.h"
#include "voice/CharacterToNumberHandler.h"

namespace echogrid {

namespace {

// None stands for the current language, read at each call, so a language change takes effect at
// the next lookup.
ELang Resolve(ELang language) { return language == ELang::None ? Localization::CurrentLanguage() : language; }

// A JSON whole number, or a string holding only one; nothing else.
bool ReadWholeNumber(const nlohmann::json& value, int32_t& out) {
    if (value.is_number_integer()) {
        // Unsigned values are compared as unsigned first: read as int64_t, a huge one could turn
        // negative and slip past the upper bound. 3000000000 is refused here instead of wrapping.
        if (value.is_number_unsigned()) {
            const auto u = value.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
            out = static_cast<int32_t>(u);
            return true;
        }
        const auto s = value.get<int64_t>();
        if (s < std::numeric_limits<int32_t>::min() || s > std::numeric_limits<int32_t>::max()) return false;
        out = static_cast<int32_t>(s);
        return true;
    }
    if (!value.is_string()) return false;
    const auto& text = value.get_ref<const std::string&>();
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars accepts no leading space or plus sign. "12" passes, "12a" stops before the end
    // and is refused, and too many digits give an error code. For "12a", out has already been set
    // to 12, so callers rely on the return value alone.
    auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last && first != last;
}

// The result points into root and is valid only while root lives.
const nlohmann::json* Content(const nlohmann::json& root) {
    if (!root.is_object()) return nullptr;
    const auto it = root.find("content");
    return it == root.end() ? nullptr : &*it;
}

}  // namespace

VoiceCommandsHandler::VoiceCommandsHandler(UserSave* save) : save_(save) {}

UserSave& VoiceCommandsHandler::Save() const { return save_ ? *save_ : Tweakables::Instance().save; }

int32_t VoiceCommandsHandler::VersionNb() const { return Save().voiceCommandsVersionNb; }

std::shared_ptr<VoiceCommandData> VoiceCommandsHandler::FindCommandDataFromVoiceInput(std::string_view voiceInput,
                                                                                      ELang language) const {
    const ELang lang = Resolve(language);
    // Parameter commands first: "ligne douze" is the line command even if a plain
    // command lists the whole utterance.
    for (E_VoiceCommandType type : {E_VoiceCommandType::AcceptedParameters, E_VoiceCommandType::NoParameters}) {
        for (const auto& data : *_voiceCommandsDatas) {
            if (data && data->_type == type && data->TestVoiceInput(voiceInput, lang)) return data;
        }
    }
    return nullptr;
}

// Only the first record carrying this command is tested; an unknown command gives false.
bool VoiceCommandsHandler::TestVoiceInput(std::string_view voiceInput, E_VoiceCommand command, ELang language) const {
    const auto data = GetVoiceCommand(command);
    return data && data->TestVoiceInput(voiceInput, Resolve(language));
}

std::shared_ptr<VoiceCommandData> VoiceCommandsHandler::GetVoiceCommand(E_VoiceCommand commandType) const {
    for (const auto& data : *_voiceCommandsDatas) {
        if (data && data->_command == commandType) return data;
    }
    return nullptr;
}

std::shared_ptr<VoiceCommandData> VoiceCommandsHandler::GetVoiceCommandFromId(int32_t commandId) const {
    for (const auto& data : *_voiceCommandsDatas) {
        if (data && data->_id == commandId) return data;
    }
    return nullptr;
}

// The list is new but its records are shared with the catalogue, so a change to one is seen in
// both.
VoiceCommandList VoiceCommandsHandler::GetVoiceCommandDatasFromType(E_VoiceCommandType commandType) const {
    VoiceCommandList found;
    for (const auto& data : *_voiceCommandsDatas) {
        if (data && data->_type == commandType) found.push_back(data);
    }
    return found;
}

void VoiceCommandsHandler::AddOnlineVoiceCommandData(const std::shared_ptr<VoiceCommandData>& voiceCommandData) {
    if (!voiceCommandData) return;
    // The id is the merge key. A known record is updated in place, so it keeps its position and
    // whoever holds its pointer sees the new content; an unknown one goes to the end. An id
    // repeated within one reply updates the record its first occurrence added.
    if (const auto existing = GetVoiceCommandFromId(voiceCommandData->_id)) {
        existing->UpdateFromVoiceCommandData(*voiceCommandData);
    } else {
        _voiceCommandsDatas->push_back(voiceCommandData);
    }
}

// Keeps the address, not a copy: the caller's list must outlive its use here, and merged records
// are written straight into it.
void VoiceCommandsHandler::LoadSavedVoiceCommands(VoiceCommandList& voiceCommandsDatas) {
    _voiceCommandsDatas = &voiceCommandsDatas;
}

void VoiceCommandsHandler::CheckVoiceCommandsVersion() {
    Request(kVersionRequest, &VoiceCommandsHandler::OnCheckVoiceCommandsVersionComplete,
            ">> OnCheckVoiceCommandsVersionFailed: ");
}

void VoiceCommandsHandler::Request(int32_t type, void (VoiceCommandsHandler::*onComplete)(const nlohmann::json&),
                                   const char* failureLog) {
    // A missing client is handled as a failed request with code -1, so the loading callbacks still
    // run as for any other failure.
    if (!source_) {
        engine::Log::Error("VoiceCommandsHandler: no back-office client to ask for the voice commands");
        OnRequestFailed(failureLog, -1);
        return;
    }
    // A reply may arrive after this handler is destroyed, so both callbacks check the token before
    // touching this. The log prefix is captured as a bare pointer and has to outlive the request,
    // which the string literals passed by the callers do.
    std::weak_ptr<char> alive = alive_;
    source_->RequestVoiceCommands(
        type,
        [this, alive, onComplete](const nlohmann::json& root) {
            if (!alive.expired()) (this->*onComplete)(root);
        },
        [this, alive, failureLog](int32_t code) {
            if (!alive.expired()) OnRequestFailed(failureLog, code);
        });
}

void VoiceCommandsHandler::OnCheckVoiceCommandsVersionComplete(const nlohmann::json& root) {
    const nlohmann::json* content = Content(root);
    int32_t version = 0;
    // The default iterator is a mere placeholder: the test below stops at the content checks
    // before comparing it.
    const auto versionNode = content && content->is_object() ? content->find("version_nb") : nlohmann::json::const_iterator();
    if (!content || !content->is_object() || versionNode == content->end() || !ReadWholeNumber(*versionNode, version)) {
        // An answer without a readable version is no answer: nothing is downloaded.
        engine::Log::Warning("Voice commands version reply has no whole \"version_nb\" in \"content\"");
        OnRequestFailed(">> OnCheckVoiceCommandsVersionFailed: ", 0);
        return;
    }
    // With version 7 stored, a reply of 6 or 7 ends the loading here, and 8 starts the download.
    if (version <= VersionNb()) {
        LoadingComplete();
        return;
    }
    // Set before the list is requested, because the completion handler saves this number once the
    // records are merged.
    _newVersionNb = version;
    GetOnlineVoiceCommands();
}

void VoiceCommandsHandler::GetOnlineVoiceCommands() {
    Request(kListRequest, &VoiceCommandsHandler::OnGetOnlineVoiceCommandsComplete,
            ">> OnGetOnlineVoiceCommandsFailed: ");
}

void VoiceCommandsHandler::OnGetOnlineVoiceCommandsComplete(const nlohmann::json& root) {
    engine::Log::Info(">> OnGetOnlineVoiceCommandsComplete");
    const nlohmann::json* content = Content(root);
    if (!content || !content->is_array()) {
        // Keeping the stored version makes the next launch try again.
        engine::Log::Warning("Voice commands reply: \"content\" is not an array; nothing merged");
        OnRequestFailed(">> OnGetOnlineVoiceCommandsFailed: ", 0);
        return;
    }
    // Records that the reply doesn't mention stay in the catalogue; the merge only updates and
    // adds.
    for (const auto& record : ReadVoiceCommandsFromJSON(*content)) AddOnlineVoiceCommandData(record);
    // Saved after the merge, so the stored version never runs ahead of the records in the
    // catalogue.
    Save().SaveVoiceCommandsUpdate(_newVersionNb);
    LoadingComplete();
}

// With saved commands, both callbacks run, failure first and then completion, and the application
// goes on with what it has. Without them only the failure is reported. Code 0 is used for a reply
// that arrived but could not be read.
void VoiceCommandsHandler::OnRequestFailed(const char* logPrefix, int32_t code) {
    engine::Log::Warning(logPrefix + std::to_string(code));
    if (loading_.loadingFailed) loading_.loadingFailed(code);
    if (!Save().voiceCommandDatas.empty()) LoadingComplete();
}

void VoiceCommandsHandler::LoadingComplete() {
    if (loading_.loadingComplete) loading_.loadingComplete();
}

// "Ligne Douze" gives "douze", and an input without a space is returned whole in lower case. An
// input ending in a space gives an empty string.
std::string VoiceCommandsHandler::LastWord(std::string_view voiceInput) {
    const std::string lowered = LowerCaseUtf8(voiceInput);
    const size_t lastSpace = lowered.rfind(' ');
    return lastSpace == std::string::npos ? lowered : lowered.substr(lastSpace + 1);
}

// For "ligne douze" in French the last word "douze" is converted to 12. A last word that is no
// number gives -1.
int32_t VoiceCommandsHandler::ParameterNumber(std::string_view voiceInput, ELang language) {
    return CharacterToNumberHandler::ConvertCharacterToNumber(LastWord(voiceInput), Resolve(language));
}

VoiceCommandList VoiceCommandsHandler::ReadVoiceCommandsFromJSON(const nlohmann::json& records) {
    VoiceCommandList list;
    if (!records.is_array()) {
        engine::Log::Warning(std::string("Voice commands: expected an array of records, not ") + records.type_name());
        return list;
    }
    size_t index = 0;
    for (const auto& record : records) {
        if (record.is_object()) {
            list.push_back(VoiceCommandData::CreateVoiceCommandDataFromJSON(record));
        } else {
            engine::Log::Warning("Voice commands: record " + std::to_string(index) + " is not an object (" +
                                 record.type_name() + "); skipped");
        }
        // Skipped records count too, so the warning gives the position in the received array.
        ++index;
    }
    return list;
}

VoiceCommandList VoiceCommandsHandler::ReadVoiceCommandsFromText(std::string_view text) {
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // The parser's text says where (line, column), so a bad file can be mended.
        engine::Log::Warning(std::string("Voice commands: not JSON text: ") + e.what());
        return {};
    }
    if (const nlohmann::json* content = Content(parsed)) return ReadVoiceCommandsFromJSON(*content);
    return ReadVoiceCommandsFromJSON(parsed);
}

}  // namespace echogrid
