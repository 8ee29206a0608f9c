#pragma once
// The one persisted record of the player's state, reached as Tweakables::Instance().save.
// Other layers read and write the fields directly, then call Save().
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/Enums.h"
#include "model/GridData.h"
#include "model/GridSavedData.h"
#include "model/LocalizedTextData.h"
#include "model/VoiceCommandData.h"
#include "save/SOSave.h"

namespace echogrid {

class UserSave : public SOSave {
public:
    UserSave() = default;

    // Stored fields, in this order (the order of the keys in the file).
    std::string version = "0";
    bool firstTime = true;
    ESpeechMode navigationMode = ESpeechMode::None;
    ESpeechMode voiceMode = ESpeechMode::None;
    ESpeechMode graphMode = ESpeechMode::Sans;
    bool dyslexia = false;
    EOrientation orientation = EOrientation::None;
    EFont currentFont = EFont::RobotoRegular;
    bool muteMusic = false;
    bool muteSound = false;
    std::vector<std::shared_ptr<GridSavedData>> gamesSavedDatas;
    std::vector<std::shared_ptr<GridData>> gridsRawDatas;
    // Handed by reference to the voice command and online text handlers, which add
    // to them in place; loading replaces their contents, never the vector objects.
    std::vector<std::shared_ptr<VoiceCommandData>> voiceCommandDatas;
    int32_t voiceCommandsVersionNb = 0;
    std::vector<std::shared_ptr<LocalizedTextData>> localizedTextsDatas;
    int32_t localizedTextsVersionNb = 0;

    // Called by OnAfterLoad to open the main scene; set by the start scene.
    std::function<void()> loadNextScene;

    // Pre-load state: first run, version "0", modes None, font None, sound on, lists
    // empty, both version numbers -1. graphMode, dyslexia and orientation untouched.
    void ResetStateBeforeLoadingSave();

    void OnInitialize() override {}
    // Logs the modes, marks a first run (version "0") or takes the application's
    // version, defaults the font, then calls loadNextScene. Does not save.
    void OnAfterLoad() override;

    // Same id cached: updated in place (id kept, words cloned); else appended as is.
    void AddGridData(const std::shared_ptr<GridData>& newGridData, bool mustSave);
    std::shared_ptr<GridData> GetGridData(int32_t gridId) const;
    // Same grid id present: that entry takes the progress; else appended. Always saves.
    void AddGridSavedData(const std::shared_ptr<GridSavedData>& savedData);
    std::shared_ptr<GridSavedData> GetGridSavedData(int32_t gridId) const;
    void SaveVoiceCommandsUpdate(int32_t newVersionNb);
    void SaveLocalizedTextsUpdate(int32_t newVersionNb);

protected:
    void WriteStoredFields(SaveJsonText& out) const override;
    bool ReadStoredFields(const nlohmann::ordered_json& in, std::string* error) override;
    std::unique_ptr<SOSave> CreateFresh() const override { return std::make_unique<UserSave>(); }

private:
    bool ReadOwnFields(const nlohmann::ordered_json& in, std::string* error);
    void TakeStoredFields(UserSave&& staged);
};

}  // namespace echogrid
