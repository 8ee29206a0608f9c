/*
 * Refreshes the texts in two chained requests: the first asks for the announced version and, when
 * it is newer than the saved one, the second asks for the list. Received texts are merged into the
 * list behind _localizedTextsDatas, the version is stored in the user save, and the whole list is
 * then handed to Localization. When the saved version is recent enough, the list is handed over as
 * it stands. Both failure paths meet in RequestFailed, which falls back on saved texts.
 * _newVersionNb carries the version from the first answer to the second, so the list should be
 * requested through the version check.
 */
#include "online/OnlineLocalizedTextsHandler.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "localization/Localization.h"
#include "online/DatabaseHandler.h"
#include "online/OnlineContentManager.h"
#include "online/OnlineContentReaders.h"
#include "save/Tweakables.h"

namespace echogrid {

using engine::Log;

UserSave& OnlineLocalizedTextsHandler::Save() const { return save_ != nullptr ? *save_ : Tweakables::Instance().save; }

int32_t OnlineLocalizedTextsHandler::VersionNb() const { return Save().localizedTextsVersionNb; }

void OnlineLocalizedTextsHandler::Request(int32_t type,
                                          void (OnlineLocalizedTextsHandler::*onComplete)(const nlohmann::json&),
                                          void (OnlineLocalizedTextsHandler::*onFail)(int32_t)) {
    DatabaseHandler* database = DatabaseHandler::Instance();
    if (database == nullptr) {
        Log::Error("OnlineLocalizedTextsHandler: no back-office client to ask for the texts");
        (this->*onFail)(DatabaseHandler::kTransportFailure);
        return;
    }
    // The callbacks capture a bare this, and an answer can arrive after the handler is gone. The
    // weak copy expires with alive_, so such an answer is dropped. It does not prolong the
    // handler's life, so the handler must be destroyed on the thread that runs the callbacks.
    std::weak_ptr<char> alive = alive_;
    database->Run(database->GetLocalizedTexts(
        type,
        [this, alive, onComplete](const nlohmann::json& node) {
            if (!alive.expired()) (this->*onComplete)(node);
        },
        [this, alive, onFail](int32_t code) {
            if (!alive.expired()) (this->*onFail)(code);
        }));
}

void OnlineLocalizedTextsHandler::CheckLocalizedTextsVersion() {
    Request(kVersionRequest, &OnlineLocalizedTextsHandler::OnCheckLocalizedTextsVersionComplete,
            &OnlineLocalizedTextsHandler::OnCheckLocalizedTextsVersionFailed);
}

void OnlineLocalizedTextsHandler::OnCheckLocalizedTextsVersionComplete(const nlohmann::json& node) {
    const auto version = ReadContentVersionNb(node);
    if (!version) {
        Log::Warning("Localized texts version answer has no integer \"version_nb\" in \"content\"");
        OnCheckLocalizedTextsVersionFailed(DatabaseHandler::kUnreadableAnswer);
        return;
    }
    // With 5 saved, an answer of 5 or 4 uses the present texts without a second request; 6 sets
    // _newVersionNb to 6 and fetches the list.
    if (VersionNb() >= *version) {
        LoadTextsToLocalizationClass();
        return;
    }
    _newVersionNb = *version;
    GetOnlineLocalizedTexts();
}

void OnlineLocalizedTextsHandler::OnCheckLocalizedTextsVersionFailed(int32_t returnedCode) {
    RequestFailed(">> OnCheckLocalizedTextsVersionFailed: ", returnedCode);
}

void OnlineLocalizedTextsHandler::GetOnlineLocalizedTexts() {
    Request(kListRequest, &OnlineLocalizedTextsHandler::OnGetOnlineLocalizedTextsComplete,
            &OnlineLocalizedTextsHandler::OnGetOnlineLocalizedTextsFailed);
}

void OnlineLocalizedTextsHandler::OnGetOnlineLocalizedTextsComplete(const nlohmann::json& node) {
    const nlohmann::json* content = AnswerContent(node);
    // Missing content and content of the wrong shape both end as nullopt. An empty list is not a
    // failure: nothing is merged, yet the version is still recorded.
    const auto texts = content != nullptr ? ReadLocalizedTexts(*content) : std::nullopt;
    if (!texts) {
        // The cached version stays, so the next launch asks again.
        Log::Warning("Localized texts answer: \"content\" is not an array; nothing merged");
        OnGetOnlineLocalizedTextsFailed(DatabaseHandler::kUnreadableAnswer);
        return;
    }
    for (const auto& text : *texts) AddLocalizedTextData(text);
    // Recorded only after the merge: a version saved without its texts would make the next check
    // skip the download.
    Save().SaveLocalizedTextsUpdate(_newVersionNb);
    LoadTextsToLocalizationClass();
}

void OnlineLocalizedTextsHandler::OnGetOnlineLocalizedTextsFailed(int32_t returnedCode) {
    RequestFailed(">> OnGetOnlineLocalizedTextsFailed: ", returnedCode);
}

void OnlineLocalizedTextsHandler::RequestFailed(const char* logPrefix, int32_t returnedCode) {
    Log::Warning(logPrefix + std::to_string(returnedCode));
    if (contentManager_ != nullptr) contentManager_->OnLoadingFailed(returnedCode);
    // Without saved texts the manager hears only the failure, never completion.
    if (Save().localizedTextsDatas.empty()) return;
    if (contentManager_ != nullptr) contentManager_->SetLocalizedTextsLoadingComplete(true);
    LoadTextsToLocalizationClass();
}

void OnlineLocalizedTextsHandler::AddLocalizedTextData(const std::shared_ptr<LocalizedTextData>& localizedTextData) {
    if (!localizedTextData) return;
    if (auto present = GetLocalizedTextData(localizedTextData->_textKey)) {
        // An entry handed back to the list it came from needs no update. When one answer repeats a
        // key, the first is appended and the later one updates it.
        if (present != localizedTextData) present->UpdateFromVoiceCommandData(*localizedTextData);
        return;
    }
    _localizedTextsDatas->push_back(localizedTextData);
}

std::shared_ptr<LocalizedTextData> OnlineLocalizedTextsHandler::GetLocalizedTextData(const std::string& textKey) const {
    const auto found = std::find_if(_localizedTextsDatas->begin(), _localizedTextsDatas->end(),
                                    [&textKey](const auto& text) { return text && text->_textKey == textKey; });
    return found == _localizedTextsDatas->end() ? nullptr : *found;
}

void OnlineLocalizedTextsHandler::LoadTextsToLocalizationClass() {
    for (const auto& text : *_localizedTextsDatas) {
        if (text) Localization::AddLocalizationKey(text->_textKey, text->_frText, text->_enText);
    }
    if (contentManager_ != nullptr) contentManager_->SetLocalizedTextsLoadingComplete(true);
}

}  // namespace echogrid
