#pragma once
// Advertising settings: the unit identifiers and which backend serves them. Read from
// the settings asset "ads/AdsSettings" (content/ads/AdsSettings.json).
#include <string>

namespace echogrid {

struct AdsSettings {
    static constexpr const char* kAssetName = "ads/AdsSettings";
    static constexpr const char* kAssetType = "AdsSettings";
    static constexpr const char* kNoFillBackend = "NoFill";
    static constexpr const char* kHouseAdsBackend = "HouseAds";

    std::string idVideo;
    std::string idNative;
    std::string backend = kNoFillBackend;
    // Under the content folder.
    std::string houseAdsFile = "ads/house_ads.json";

    // A missing or bad asset is logged and gives the defaults above; a bad field is
    // logged and keeps its default.
    static AdsSettings Load();
};

}  // namespace echogrid
