/*
 * Starts three content streams and a separate connection check, then waits for the streams in any
 * order: each sets its flag, and the setter that finds all three true opens the first screen.
 * SetServices must come before LoadGridsVoiceCommandsAndTexts, which hooks this object into the
 * services, loads the cached content and then asks for newer versions. Failures arrive in
 * OnLoadingFailed, which informs but sets no flag. The connection check only feeds
 * ActiveServerConnection and holds up no stream.
 */
#include "online/OnlineContentManager.h"

#include <string>

#include "engine/Log.h"
#include "localization/Localization.h"
#include "online/GridsCatalogHandler.h"
#include "platform/Services.h"
#include "save/Tweakables.h"

namespace echogrid {

using engine::Log;

OnlineContentManager::OnlineContentManager(UserSave* save) : save_(save) {}

OnlineContentManager::~OnlineContentManager() {
    // The streams outlive us in tests and at shutdown: they must not call back.
    if (services_.gridsCatalog != nullptr && GridsCatalogHandler::Instance() == services_.gridsCatalog)
        services_.gridsCatalog->SetContentManager(nullptr);
    // Unlike the catalogue, which is reached only while it is the registered instance, these two
    // are used directly and must still exist here.
    if (services_.localizedTexts != nullptr) services_.localizedTexts->SetContentManager(nullptr);
    if (services_.voiceCommands != nullptr) services_.voiceCommands->SetLoadingReceiver({});
}

UserSave& OnlineContentManager::Save() const { return save_ != nullptr ? *save_ : Tweakables::Instance().save; }

bool OnlineContentManager::LocalGridsStored() const { return !Save().gridsRawDatas.empty(); }
bool OnlineContentManager::LocalVoiceCommandsStored() const { return !Save().voiceCommandDatas.empty(); }
bool OnlineContentManager::LocalTextsStored() const { return !Save().localizedTextsDatas.empty(); }

void OnlineContentManager::SetGridsLoadingComplete(bool value) {
    _gridsLoadingComplete = value;
    CheckLoadingProgress();
}

void OnlineContentManager::SetVoiceCommandsLoadingComplete(bool value) {
    _voiceCommandsLoadingComplete = value;
    CheckLoadingProgress();
}

void OnlineContentManager::SetLocalizedTextsLoadingComplete(bool value) {
    _localizedTextsLoadingComplete = value;
    CheckLoadingProgress();
}

void OnlineContentManager::LoadGridsVoiceCommandsAndTexts(VoiceCommandList& voiceCommandDatas,
                                                          LocalizedTextList& localizedTextsDatas) {
    // Reset before any stream starts, because one can complete inside the calls below: with no
    // back-office client, the grid stream completes at once from its cache. A later reset would
    // lose that.
    _gridsLoadingComplete = false;
    _voiceCommandsLoadingComplete = false;
    _localizedTextsLoadingComplete = false;
    _loadingComplete = false;

    CheckServerConnection();

    if (GridsCatalogHandler* catalog = services_.gridsCatalog) {
        catalog->SetContentManager(this);
        // The catalogue must be filled before the check; against an empty one each listed grid
        // would count as missing and be downloaded again.
        catalog->LoadCatalog();
        catalog->CheckGridsVersions();
    } else {
        Log::Error("OnlineContentManager: no grid catalogue; the grids will never be loaded");
    }

    if (VoiceCommandsHandler* voice = services_.voiceCommands) {
        // The callbacks hold this weak token beside the raw pointer. Once this object is destroyed
        // the token expires, and a late answer is dropped.
        std::weak_ptr<char> alive = alive_;
        voice->SetSource(&voiceCommandsSource_);
        voice->SetLoadingReceiver({[this, alive] {
                                       if (!alive.expired()) SetVoiceCommandsLoadingComplete(true);
                                   },
                                   [this, alive](int32_t code) {
                                       if (!alive.expired()) OnLoadingFailed(code);
                                   }});
        voice->LoadSavedVoiceCommands(voiceCommandDatas);
        voice->CheckVoiceCommandsVersion();
    } else {
        Log::Error("OnlineContentManager: no voice command handler; the voice commands will never be loaded");
    }

    if (OnlineLocalizedTextsHandler* texts = services_.localizedTexts) {
        texts->SetContentManager(this);
        texts->LoadSavedLocalizedTexts(localizedTextsDatas);
        texts->CheckLocalizedTextsVersion();
    } else {
        Log::Error("OnlineContentManager: no online texts handler; the texts will never be loaded");
    }
}

// Without a device the network counts as not reachable. That case ends the check with no retry;
// retries come only through OnCheckServerConnectionFailed.
void OnlineContentManager::CheckServerConnection() {
    const platform::IDevice* device = platform::Services::Current().device;
    const platform::NetworkReachability reachability =
        device != nullptr ? device->Reachability() : platform::NetworkReachability::NotReachable;
    Log::Info(std::string("°°°°°°°°°°°°°°° CheckServerConnection, internetReachability: ") +
              platform::ToString(reachability));
    if (reachability == platform::NetworkReachability::NotReachable) {
        _activeServerConnection = false;
        Log::Info("CheckServerConnection -> Check internet connection!");
        return;
    }
    Log::Info("Active network detected, check connection to server");
    DatabaseHandler* database = DatabaseHandler::Instance();
    if (database == nullptr) {
        Log::Error("OnlineContentManager: no back-office client to check the connection");
        OnCheckServerConnectionFailed(DatabaseHandler::kTransportFailure);
        return;
    }
    std::weak_ptr<char> alive = alive_;
    database->Run(database->CheckServerConnectionCR(
        [this, alive](const nlohmann::json& node) {
            if (!alive.expired()) OnCheckServerConnectionComplete(node);
        },
        [this, alive](int32_t code) {
            if (!alive.expired()) OnCheckServerConnectionFailed(code);
        }));
}

void OnlineContentManager::OnCheckServerConnectionComplete(const nlohmann::json& node) {
    // For a node that is not an object, end() stands for "no code", and a missing or non-integer
    // code becomes kUnreadableAnswer. A code other than kSuccess marks the connection inactive but
    // starts no retry.
    const auto code = node.is_object() ? node.find("code") : node.end();
    const int32_t returnedCode =
        code != node.end() && code->is_number_integer() ? code->get<int32_t>() : DatabaseHandler::kUnreadableAnswer;
    Log::Info("OnCheckServerConnectionComplete, returnedCode: " + std::to_string(returnedCode));
    _activeServerConnection = returnedCode == DatabaseHandler::kSuccess;
}

void OnlineContentManager::OnCheckServerConnectionFailed(int32_t returnedCode) {
    Log::Warning(">> OnCheckServerConnectionFailed: " + std::to_string(returnedCode));
    _activeServerConnection = false;
    // Counted before the retry: without a client CheckServerConnection comes straight back here,
    // and only this count ends the recursion. With a limit of 2, failures 1 and 2 retry and
    // failure 3 stops.
    ++_checkServerConnectionRetryNb;
    if (_checkServerConnectionRetryNb <= kMaxConnectionRetries) CheckServerConnection();
}

void OnlineContentManager::CheckLoadingProgress() {
    if (!_gridsLoadingComplete || !_voiceCommandsLoadingComplete || !_localizedTextsLoadingComplete) return;
    // Keeps a flag that is set again later from calling ChangeMode a second time. Without a screen
    // manager the loading still counts as complete.
    if (_loadingComplete) return;
    if (services_.screens != nullptr) services_.screens->ChangeMode();
    _loadingComplete = true;
}

void OnlineContentManager::OnLoadingFailed(int32_t returnedCode) {
    // Codes other than a transport failure open no popup, and are logged here only when a cache is
    // empty.
    if (returnedCode != DatabaseHandler::kTransportFailure) {
        if (!LocalGridsStored() || !LocalVoiceCommandsStored() || !LocalTextsStored())
            Log::Error("Online content refused by the back office (code " + std::to_string(returnedCode) +
                       ") while a cache is empty: loading cannot complete");
        return;
    }
    // All three caches count, whichever stream failed: with grids and voice commands cached but no
    // texts, a failed grid request still asks for a first connection.
    if (LocalGridsStored() && LocalVoiceCommandsStored() && LocalTextsStored()) return;
    if (services_.screens == nullptr) {
        Log::Error("OnlineContentManager: a first connection is needed, and no screen can say so");
        return;
    }
    // Several streams can fail for the same cause; while one popup is up, the others add none.
    if (services_.screens->IsMessagePopupDisplayed()) return;
    services_.screens->OpenMessagePopup(Localization::GetText(kNeedFirstConnectionKey));
}

void OnlineContentManager::VoiceCommandsSource::RequestVoiceCommands(
    int32_t type, std::function<void(const nlohmann::json& root)> onComplete, std::function<void(int32_t code)> onFail) {
    DatabaseHandler* database = DatabaseHandler::Instance();
    if (database == nullptr) {
        Log::Error("OnlineContentManager: no back-office client to ask for the voice commands");
        // The failure is reported at once, before this returns. The test is needed because calling
        // an empty std::function throws.
        if (onFail) onFail(DatabaseHandler::kTransportFailure);
        return;
    }
    database->Run(database->GetVoiceCommands(type, std::move(onComplete), std::move(onFail)));
}

}  // namespace echogrid
