#pragma once
// Advertising backend for EchoGrid's own messages, read from a house-ads list under the
// content folder (see HouseAdsFile.h). Loads resolve at the next Poll, one ad after the
// other of each kind. The interstitial is a full-screen canvas above the screens, closed
// by its button, the back key, or by itself after the ad's seconds. A missing or bad
// list is logged once and serves no fill.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/Ads.h"
#include "platform/Files.h"
#include "platform/backends/HouseAdsFile.h"

namespace echogrid::engine {
class SceneObject;
}

namespace echogrid::platform {

class HouseAds : public IAds {
public:
    static constexpr int32_t kSortingOrder = 1000;

    // `path` is read through `files` at the first Initialize or load.
    HouseAds(IFileSystem& files, std::string path);
    ~HouseAds() override;
    HouseAds(const HouseAds&) = delete;
    HouseAds& operator=(const HouseAds&) = delete;

    // "fr" or "en". Unset, the language follows the preferences key "Lang", then the
    // device locale, then French.
    void SetLanguage(std::string language) { language_ = std::move(language); }
    std::string Language() const;

    void Initialize() override;
    void LoadInterstitial(const std::string& unitId) override;
    bool IsInterstitialLoaded() const override { return loadedInterstitial_.has_value(); }
    bool ShowInterstitial() override;
    void DestroyInterstitial() override;
    void LoadNative(const std::string& unitId) override;
    bool IsNativeLoaded() const override { return nativeContent_.has_value(); }
    std::optional<NativeAdContent> NativeContent() const override { return nativeContent_; }
    bool ShowNative() override;
    void Poll() override;

    // The interstitial screen on display, or null.
    engine::SceneObject* InterstitialScreen() const;
    // Closes the interstitial on display (as its button does): raises adClosed.
    bool CloseInterstitial();
    std::size_t NativeImpressions() const { return nativeImpressions_; }

private:
    const HouseAdsList& List();
    void Resolve(AdKind kind);

    IFileSystem& files_;
    std::string path_;
    std::string language_;
    std::optional<HouseAdsList> list_;
    bool interstitialPending_ = false;
    bool nativePending_ = false;
    std::size_t nextInterstitial_ = 0;
    std::size_t nextNative_ = 0;
    std::optional<HouseAd> loadedInterstitial_;
    std::optional<NativeAdContent> nativeContent_;
    std::size_t nativeImpressions_ = 0;
    struct Screen;
    std::unique_ptr<Screen> screen_;
    // The screen's close button may outlive this backend.
    std::shared_ptr<HouseAds*> self_;
};

}  // namespace echogrid::platform
