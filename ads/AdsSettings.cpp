/*
 * Fills an AdsSettings from the settings asset, field by field, over the defaults its constructor
 * gives. Load stops at an unreadable asset and returns those defaults, so callers get usable
 * settings in either case.
 */
#include "ads/AdsSettings.h"

#include "engine/Log.h"
#include "save/SettingsAssets.h"

namespace echogrid {

namespace {

// An absent key leaves the field alone without a log line, so a partial asset is normal. A present
// value of another type, such as a number, is logged along with the value kept.
void TakeString(const nlohmann::ordered_json& asset, const char* key, std::string& field) {
    auto it = asset.find(key);
    if (it == asset.end()) return;
    if (it->is_string()) {
        field = it->get<std::string>();
    } else {
        engine::Log::Warning(std::string("AdsSettings: \"") + key + "\" is not a text; kept \"" + field + "\"");
    }
}

}  // namespace

AdsSettings AdsSettings::Load() {
    AdsSettings settings;
    std::string error;
    auto asset = SettingsAssets::Read(kAssetName, kAssetType, &error);
    if (!asset) {
        engine::Log::Error("AdsSettings: " + error + "; no advertising unit identifiers");
        return settings;
    }
    TakeString(*asset, "idVideo", settings.idVideo);
    TakeString(*asset, "idNative", settings.idNative);
    TakeString(*asset, "backend", settings.backend);
    TakeString(*asset, "houseAdsFile", settings.houseAdsFile);
    return settings;
}

}  // namespace echogrid
