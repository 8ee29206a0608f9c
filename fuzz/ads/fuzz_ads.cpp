// Bytes as the house-ads list: the reader and the backend that serves it. Whatever is
// kept must be servable (a title, a picture name inside the content folder, seconds in
// range); nothing may crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backends/HouseAds.h"
#include "platform/doubles/MemoryFileSystem.h"

using echogrid::platform::HouseAd;

namespace {

void Check(const std::vector<HouseAd>& ads, bool native) {
    for (const HouseAd& ad : ads) {
        if (ad.title.In("fr").empty() || ad.title.In("en").empty()) std::abort();
        if (native && ad.callToAction.In("en").empty()) std::abort();
        if (!ad.image.empty() && !echogrid::platform::IsSafeContentName(ad.image)) std::abort();
        if (!(ad.seconds >= 1.0 && ad.seconds <= HouseAd::kMaxSeconds)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    std::string error;
    std::vector<std::string> warnings;
    auto list = echogrid::platform::ParseHouseAds(bytes, &error, &warnings);
    if (list) {
        Check(list->interstitials, false);
        Check(list->natives, true);
    } else if (error.empty()) {
        std::abort();
    }

    echogrid::testing::MemoryFileSystem files;
    files.SetFile("/content/ads/house_ads.json", bytes);
    echogrid::platform::HouseAds ads(files, "/content/ads/house_ads.json");
    ads.SetLanguage("en");
    ads.Initialize();
    for (int i = 0; i < 3; ++i) {
        ads.LoadInterstitial("unit-video");
        ads.LoadNative("unit-native");
        ads.Poll();
        if (ads.IsNativeLoaded() != (list && !list->natives.empty())) std::abort();
        ads.ShowNative();
        ads.ShowInterstitial();  // no runtime: refused, never drawn
    }
    return 0;
}
