#include "app/AdsBackend.h"

#include "ads/AdsSettings.h"
#include "engine/Log.h"
#include "platform/Services.h"
#include "platform/backends/HouseAds.h"
#include "platform/backends/NoFillAds.h"
#include "save/SettingsAssets.h"
#include "ui/screens/ScreenAdsAdapters.h"

namespace echogrid {

std::unique_ptr<platform::IAds> MakeAdsBackend(const std::string& choice, platform::IFileSystem& files) {
    const AdsSettings settings = AdsSettings::Load();
    const std::string& name = choice.empty() ? settings.backend : choice;
    if (name == AdsSettings::kHouseAdsBackend) {
        std::string list = settings.houseAdsFile;
        // The settings file names a file to read: it stays inside the content folder.
        if (!screens::InsideContentFolder(list)) {
            engine::Log::Warning("Ads: house-ads list \"" + list + "\" is not inside the content folder; " +
                                 AdsSettings().houseAdsFile + " read instead");
            list = AdsSettings().houseAdsFile;
        }
        auto house = std::make_unique<platform::HouseAds>(files, SettingsAssets::ContentFolder() + "/" + list);
        // Not pinned to the starting language: the interstitial stayed in it after the
        // player switched in the options.
        engine::Log::Info("Ads: house ads from " + list);
        return house;
    }
    if (name != AdsSettings::kNoFillBackend)
        engine::Log::Warning("Ads: unknown backend \"" + name + "\"; no ads are served");
    return std::make_unique<platform::NoFillAds>();
}

void InstallAds(platform::IAds* ads) {
    // Works on a copy of the current set so the other services are kept. Panels compare the
    // installed pointer with the one they subscribed to, so those bound to a previous service stop
    // making requests after this.
    platform::ServiceSet set = platform::Services::Current();
    set.ads = ads;
    platform::Services::Install(set);
}

}  // namespace echogrid
