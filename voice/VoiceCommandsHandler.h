#pragma once
// The voice command catalogue: which command an utterance says, whether it says a given
// command, and keeping the list current from the back office. Once the content manager
// hands it the user save's list, that very list is the catalogue: every merge lands in
// the save.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/Enums.h"
#include "model/VoiceCommandData.h"

namespace echogrid {

class UserSave;

using VoiceCommandList = std::vector<std::shared_ptr<VoiceCommandData>>;

// The back-office client as the catalogue uses it: the voice-command script with the
// form field "type" (0: the version, 1: the full list). Exactly one of the receivers
// is called, with the reply's JSON root or the failure code.
class IVoiceCommandsSource {
public:
    virtual ~IVoiceCommandsSource() = default;
    virtual void RequestVoiceCommands(int32_t type, std::function<void(const nlohmann::json& root)> onComplete,
                                      std::function<void(int32_t code)> onFail) = 0;
};

// What the content manager is told about the voice-command stream.
struct VoiceCommandsLoadingReceiver {
    std::function<void()> loadingComplete;          // the catalogue is usable
    std::function<void(int32_t code)> loadingFailed;  // a request failed with this code
};

class VoiceCommandsHandler {
public:
    static constexpr int32_t kVersionRequest = 0;
    static constexpr int32_t kListRequest = 1;

    // Null: the user save of the settings asset, looked up when first needed.
    explicit VoiceCommandsHandler(UserSave* save = nullptr);
    VoiceCommandsHandler(const VoiceCommandsHandler&) = delete;
    VoiceCommandsHandler& operator=(const VoiceCommandsHandler&) = delete;

    // Parameter commands first, then plain ones, each in list order; null when none
    // matches. ELang::None means the current language.
    std::shared_ptr<VoiceCommandData> FindCommandDataFromVoiceInput(std::string_view voiceInput,
                                                                    ELang language = ELang::None) const;
    // The first record bound to `command` tests the utterance; false when none is bound.
    bool TestVoiceInput(std::string_view voiceInput, E_VoiceCommand command, ELang language = ELang::None) const;

    std::shared_ptr<VoiceCommandData> GetVoiceCommand(E_VoiceCommand commandType) const;
    std::shared_ptr<VoiceCommandData> GetVoiceCommandFromId(int32_t commandId) const;
    VoiceCommandList GetVoiceCommandDatasFromType(E_VoiceCommandType commandType) const;

    // Same id: updated in place (keeps its position); else appended.
    void AddOnlineVoiceCommandData(const std::shared_ptr<VoiceCommandData>& voiceCommandData);
    // Makes `voiceCommandsDatas` the catalogue; it must outlive this handler (the save does).
    void LoadSavedVoiceCommands(VoiceCommandList& voiceCommandsDatas);

    // Asks for the version; downloads the list when it is newer than the stored one.
    void CheckVoiceCommandsVersion();
    void GetOnlineVoiceCommands();

    const VoiceCommandList& VoiceCommandsDatas() const { return *_voiceCommandsDatas; }
    // The version of the stored list (the user save's).
    int32_t VersionNb() const;
    int32_t NewVersionNb() const { return _newVersionNb; }

    void SetSource(IVoiceCommandsSource* source) { source_ = source; }
    void SetLoadingReceiver(VoiceCommandsLoadingReceiver receiver) { loading_ = std::move(receiver); }

    // Lower-cased utterance split on single spaces: the last word (a command's parameter).
    static std::string LastWord(std::string_view voiceInput);
    // The last word as a number (digits or a number word of the language); -1 when it is none.
    static int32_t ParameterNumber(std::string_view voiceInput, ELang language = ELang::None);
    // Records of a JSON array of back-office records, in order. Never throws; an element
    // that is not an object is skipped with a warning.
    static VoiceCommandList ReadVoiceCommandsFromJSON(const nlohmann::json& records);
    // Same from text (the bundled catalogue); empty with a warning when it is not a JSON
    // array or an envelope whose "content" is one.
    static VoiceCommandList ReadVoiceCommandsFromText(std::string_view text);

private:
    UserSave& Save() const;
    void Request(int32_t type, void (VoiceCommandsHandler::*onComplete)(const nlohmann::json&), const char* failureLog);
    void OnCheckVoiceCommandsVersionComplete(const nlohmann::json& root);
    void OnGetOnlineVoiceCommandsComplete(const nlohmann::json& root);
    void OnRequestFailed(const char* logPrefix, int32_t code);
    void LoadingComplete();

    VoiceCommandList ownList_;  // the catalogue until the save's list is handed over
    VoiceCommandList* _voiceCommandsDatas = &ownList_;
    int32_t _newVersionNb = -1;
    UserSave* save_ = nullptr;
    IVoiceCommandsSource* source_ = nullptr;
    VoiceCommandsLoadingReceiver loading_;
    // Replies may come after this handler is gone.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace echogrid
