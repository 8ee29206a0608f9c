#pragma once
// Texts added or corrected from the back office: cached in the user save, refreshed when
// the back office announces a newer version, then poured into Localization, where they
// override the local resource (the text stream of the content synchronisation).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/LocalizedTextData.h"

namespace echogrid {

class OnlineContentManager;
class UserSave;

using LocalizedTextList = std::vector<std::shared_ptr<LocalizedTextData>>;

class OnlineLocalizedTextsHandler {
public:
    static constexpr int32_t kVersionRequest = 0;
    static constexpr int32_t kListRequest = 1;

    // Null: the user save of the settings asset.
    explicit OnlineLocalizedTextsHandler(UserSave* save = nullptr) : save_(save) {}
    OnlineLocalizedTextsHandler(const OnlineLocalizedTextsHandler&) = delete;
    OnlineLocalizedTextsHandler& operator=(const OnlineLocalizedTextsHandler&) = delete;

    const LocalizedTextList& LocalizedTextsDatas() const { return *_localizedTextsDatas; }
    // The cached version (the user save's).
    int32_t VersionNb() const;
    int32_t NewVersionNb() const { return _newVersionNb; }

    void CheckLocalizedTextsVersion();
    void OnCheckLocalizedTextsVersionComplete(const nlohmann::json& node);
    void OnCheckLocalizedTextsVersionFailed(int32_t returnedCode);
    void GetOnlineLocalizedTexts();
    void OnGetOnlineLocalizedTextsComplete(const nlohmann::json& node);
    void OnGetOnlineLocalizedTextsFailed(int32_t returnedCode);

    // Same key: that entry takes the new texts; else appended.
    void AddLocalizedTextData(const std::shared_ptr<LocalizedTextData>& localizedTextData);
    std::shared_ptr<LocalizedTextData> GetLocalizedTextData(const std::string& textKey) const;
    // Every entry into Localization, then the stream reports completion.
    void LoadTextsToLocalizationClass();
    // Makes the given list the handler's; it must outlive the handler (the save's does).
    void LoadSavedLocalizedTexts(LocalizedTextList& localizedTextsDatas) { _localizedTextsDatas = &localizedTextsDatas; }

    void SetContentManager(OnlineContentManager* manager) { contentManager_ = manager; }

private:
    UserSave& Save() const;
    void RequestFailed(const char* logPrefix, int32_t returnedCode);
    void Request(int32_t type, void (OnlineLocalizedTextsHandler::*onComplete)(const nlohmann::json&),
                 void (OnlineLocalizedTextsHandler::*onFail)(int32_t));

    LocalizedTextList ownList_;
    LocalizedTextList* _localizedTextsDatas = &ownList_;
    int32_t _newVersionNb = -1;
    UserSave* save_ = nullptr;
    OnlineContentManager* contentManager_ = nullptr;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace echogrid
