/*
 * Holds the player's state in memory, merges new grids and progress into it, and converts it to
 * and from the save file's JSON. Adding looks an entry up by id first and updates the one found,
 * so pointers to it held elsewhere see the new data. Loading reads into a staged copy and moves
 * the fields over only after all of them were accepted. OnAfterLoad then settles version and font
 * before handing control to the next scene.
 */
#include "save/UserSave.h"

#include "engine/Log.h"
#include "model/JsonRead.h"
#include "model/SavedJson.h"
#include "platform/Services.h"
#include "save/SaveJsonText.h"

namespace echogrid {

namespace {

// When Member finds nothing, the read counts as a success and `out` keeps its value; only a value
// of the wrong type fails. ReadList follows the same rule.
bool ReadBool(const nlohmann::ordered_json& in, const char* key, bool& out, std::string& why) {
    const auto* value = json_detail::Member(in, key);
    if (!value) return true;
    if (!value->is_boolean()) {
        why = json_detail::Quoted(key) + " must be true or false, not " + value->type_name();
        return false;
    }
    out = value->get<bool>();
    return true;
}

// Items are gathered in a local list and moved to `out` at the end, so a bad item at index 2
// leaves `out` as it was, without items 0 and 1. The reason names the key and the index.
template <class T>
bool ReadList(const nlohmann::ordered_json& in, const char* key, std::vector<std::shared_ptr<T>>& out,
              std::string& why) {
    const auto* list = json_detail::Member(in, key);
    if (!list) return true;
    if (!list->is_array()) {
        why = json_detail::Quoted(key) + " must be an array, not " + list->type_name();
        return false;
    }
    const auto* it = list;
    std::vector<std::shared_ptr<T>> items;
    items.reserve(it->size());
    for (size_t i = 0; i < it->size(); ++i) {
        auto item = std::make_shared<T>();
        std::string itemWhy;
        if (!FromSaveJSON((*it)[i], *item, &itemWhy)) {
            why = json_detail::Quoted(key) + "[" + std::to_string(i) + "]: " + itemWhy;
            return false;
        }
        items.push_back(std::move(item));
    }
    out = std::move(items);
    return true;
}

// The member pointer picks which id is compared, so grids and progress share one search. Empty
// slots are skipped, and of entries with the same id the first wins.
template <class T>
std::shared_ptr<T> FirstWith(const std::vector<std::shared_ptr<T>>& items, int32_t T::*field, int32_t value) {
    for (const auto& item : items) {
        if (item && (*item).*field == value) return item;
    }
    return nullptr;
}

}  // namespace

// Version "0" and font None are the marks OnAfterLoad looks for: if loading leaves them in place,
// it treats the run as the first and picks RobotoRegular.
void UserSave::ResetStateBeforeLoadingSave() {
    firstTime = true;
    version.assign(1, '0');  // not = "0": GCC 12 warns falsely (-Wrestrict) on that form
    navigationMode = ESpeechMode::None;
    voiceMode = ESpeechMode::None;
    currentFont = EFont::None;
    muteMusic = false;
    muteSound = false;
    gamesSavedDatas.clear();
    gridsRawDatas.clear();
    voiceCommandsVersionNb = -1;
    voiceCommandDatas.clear();
    localizedTextsVersionNb = -1;
    localizedTextsDatas.clear();
}

void UserSave::OnAfterLoad() {
    SOSave::OnAfterLoad();
    engine::Log::Info("User save loading done ! navigationMode: " + ToString(navigationMode) +
                      ", voiceMode: " + ToString(voiceMode));
    auto* device = platform::Services::Current().device;
    // Without a device the version stays as loaded, and the font default and the scene change
    // still follow.
    if (!device) {
        engine::Log::Error("User save: no device installed, the application version is unknown");
    } else if (version == "0") {
        // "0" has to be tested before the comparison below, since it would normally differ from
        // the application's version too and be logged as an update.
        firstTime = true;
        version = device->ApplicationVersion();
        engine::Log::Info("first time");
    } else if (version != device->ApplicationVersion()) {
        version = device->ApplicationVersion();
        engine::Log::Info("maj");
    }
    if (currentFont == EFont::None) currentFont = EFont::RobotoRegular;
    // Comes last, so that the scene it opens finds the version and font settled.
    if (loadNextScene) loadNextScene();
    else engine::Log::Warning("User save loaded but no next scene is set");
}

void UserSave::AddGridData(const std::shared_ptr<GridData>& newGridData, bool mustSave) {
    if (!newGridData) return;
    if (auto cached = GetGridData(newGridData->_id)) {
        // A caller may pass the very object that is cached; updating it from itself is skipped.
        if (cached != newGridData) cached->UpdateFromAnotherGridData(*newGridData, false);
    } else {
        // The pointer is shared, not cloned, so later changes the caller makes to the grid are
        // part of the save.
        gridsRawDatas.push_back(newGridData);
    }
    if (mustSave) Save();
}

std::shared_ptr<GridData> UserSave::GetGridData(int32_t gridId) const {
    return FirstWith(gridsRawDatas, &GridData::_id, gridId);
}

void UserSave::AddGridSavedData(const std::shared_ptr<GridSavedData>& savedData) {
    if (savedData) {
        if (auto present = GetGridSavedData(savedData->_gridId)) {
            if (present != savedData) present->FillFromSavedData(*savedData);
        } else {
            gamesSavedDatas.push_back(savedData);
        }
    }
    // Reached for a null argument too, which then just writes the current state.
    Save();
}

std::shared_ptr<GridSavedData> UserSave::GetGridSavedData(int32_t gridId) const {
    return FirstWith(gamesSavedDatas, &GridSavedData::_gridId, gridId);
}

void UserSave::SaveVoiceCommandsUpdate(int32_t newVersionNb) {
    // Only the number changes here. The list must already hold the matching commands, because Save
    // writes the two together.
    voiceCommandsVersionNb = newVersionNb;
    Save();
}

void UserSave::SaveLocalizedTextsUpdate(int32_t newVersionNb) {
    localizedTextsVersionNb = newVersionNb;
    Save();
}

// Each key brings its own leading comma, so the base fields have to be written first. A new stored
// field needs a line here, in ReadOwnFields and in TakeStoredFields; left out of the last, it
// would be read and then dropped.
void UserSave::WriteStoredFields(SaveJsonText& out) const {
    SOSave::WriteStoredFields(out);
    out.Raw(",\"version\":");
    out.String(version);
    out.Raw(",\"firstTime\":");
    out.Bool(firstTime);
    out.Raw(",\"navigationMode\":");
    // Enums are stored as numbers, so renumbering one changes what existing save files mean.
    out.Int(ToInt(navigationMode));
    out.Raw(",\"voiceMode\":");
    out.Int(ToInt(voiceMode));
    out.Raw(",\"graphMode\":");
    out.Int(ToInt(graphMode));
    out.Raw(",\"dyslexia\":");
    out.Bool(dyslexia);
    out.Raw(",\"orientation\":");
    out.Int(ToInt(orientation));
    out.Raw(",\"currentFont\":");
    out.Int(ToInt(currentFont));
    out.Raw(",\"muteMusic\":");
    out.Bool(muteMusic);
    out.Raw(",\"muteSound\":");
    out.Bool(muteSound);
    out.Raw(",\"gamesSavedDatas\":");
    WriteSaveJSON(out, gamesSavedDatas);
    out.Raw(",\"gridsRawDatas\":");
    WriteSaveJSON(out, gridsRawDatas);
    out.Raw(",\"voiceCommandDatas\":");
    WriteSaveJSON(out, voiceCommandDatas);
    out.Raw(",\"voiceCommandsVersionNb\":");
    out.Int(voiceCommandsVersionNb);
    out.Raw(",\"localizedTextsDatas\":");
    WriteSaveJSON(out, localizedTextsDatas);
    out.Raw(",\"localizedTextsVersionNb\":");
    out.Int(localizedTextsVersionNb);
}

bool UserSave::ReadStoredFields(const nlohmann::ordered_json& in, std::string* error) {
    // Read into a copy and take it only when every field is sound.
    UserSave staged(*this);
    // The copy shares its records with this save, but ReadList builds new records instead of
    // altering shared ones, so a failure leaves the live ones untouched. Keys absent from the
    // input keep their present values.
    if (!staged.ReadBaseFields(in, error) || !staged.ReadOwnFields(in, error)) return false;
    TakeStoredFields(std::move(staged));
    return true;
}

// Writes straight into this object, hence the call on a staged copy. The && chain stops at the
// first bad field, so `why` describes that one, and fields before it have already been changed.
bool UserSave::ReadOwnFields(const nlohmann::ordered_json& in, std::string* error) {
    using namespace json_detail;
    std::string why;
    const bool ok =
        ReadText(in, "version", version, why) && ReadBool(in, "firstTime", firstTime, why) &&
        ReadEnum(in, "navigationMode", navigationMode, why) && ReadEnum(in, "voiceMode", voiceMode, why) &&
        ReadEnum(in, "graphMode", graphMode, why) && ReadBool(in, "dyslexia", dyslexia, why) &&
        ReadEnum(in, "orientation", orientation, why) && ReadEnum(in, "currentFont", currentFont, why) &&
        ReadBool(in, "muteMusic", muteMusic, why) && ReadBool(in, "muteSound", muteSound, why) &&
        ReadList(in, "gamesSavedDatas", gamesSavedDatas, why) && ReadList(in, "gridsRawDatas", gridsRawDatas, why) &&
        ReadList(in, "voiceCommandDatas", voiceCommandDatas, why) &&
        ReadInt32(in, "voiceCommandsVersionNb", voiceCommandsVersionNb, why) &&
        ReadList(in, "localizedTextsDatas", localizedTextsDatas, why) &&
        ReadInt32(in, "localizedTextsVersionNb", localizedTextsVersionNb, why);
    if (!ok && error) *error = why;
    return ok;
}

// loadNextScene is not a stored field and stays as set. The vectors are assigned into, so
// references to them remain good, but record pointers taken before a list was read lead to records
// the save no longer holds.
void UserSave::TakeStoredFields(UserSave&& staged) {
    loadMode = staged.loadMode;
    saveMode = staged.saveMode;
    saveFilename = std::move(staged.saveFilename);
    version = std::move(staged.version);
    firstTime = staged.firstTime;
    navigationMode = staged.navigationMode;
    voiceMode = staged.voiceMode;
    graphMode = staged.graphMode;
    dyslexia = staged.dyslexia;
    orientation = staged.orientation;
    currentFont = staged.currentFont;
    muteMusic = staged.muteMusic;
    muteSound = staged.muteSound;
    gamesSavedDatas = std::move(staged.gamesSavedDatas);
    gridsRawDatas = std::move(staged.gridsRawDatas);
    voiceCommandDatas = std::move(staged.voiceCommandDatas);
    voiceCommandsVersionNb = staged.voiceCommandsVersionNb;
    localizedTextsDatas = std::move(staged.localizedTextsDatas);
    localizedTextsVersionNb = staged.localizedTextsVersionNb;
}

}  // namespace echogrid
