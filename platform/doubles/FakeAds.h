#pragma once
// Ads double: loads resolve at the next Poll, filled or not as scripted; a shown
// interstitial stays on screen until the test closes it.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/Ads.h"

namespace echogrid::testing {

class FakeAds : public platform::IAds {
public:
    void Initialize() override { ++initializeCount_; }
    void LoadInterstitial(const std::string& unitId) override;
    bool IsInterstitialLoaded() const override { return interstitialLoaded_; }
    bool ShowInterstitial() override;
    void DestroyInterstitial() override;
    void LoadNative(const std::string& unitId) override;
    bool IsNativeLoaded() const override { return nativeContent_.has_value(); }
    std::optional<platform::NativeAdContent> NativeContent() const override { return nativeContent_; }
    bool ShowNative() override;
    void Poll() override;

    // Whether later loads of that kind fill (default: yes).
    void SetFill(platform::AdKind kind, bool fills);
    void SetNativeAd(platform::NativeAdContent content) { nativeToServe_ = std::move(content); }
    // The player closes the interstitial on screen: raises adClosed. False when none is shown.
    bool CloseInterstitial();

    bool IsInterstitialShowing() const { return interstitialShowing_; }
    std::size_t InitializeCount() const { return initializeCount_; }
    const std::vector<std::string>& InterstitialLoads() const { return interstitialLoads_; }
    const std::vector<std::string>& NativeLoads() const { return nativeLoads_; }
    std::size_t InterstitialShowCount() const { return interstitialShows_; }
    std::size_t NativeShowCount() const { return nativeShows_; }

private:
    bool interstitialFills_ = true;
    bool nativeFills_ = true;
    bool interstitialPending_ = false;
    bool nativePending_ = false;
    bool interstitialLoaded_ = false;
    bool interstitialShowing_ = false;
    std::optional<platform::NativeAdContent> nativeContent_;
    platform::NativeAdContent nativeToServe_{"House ad", "Play a grid a day", "content/ads/house.png", "Play"};
    std::vector<std::string> interstitialLoads_;
    std::vector<std::string> nativeLoads_;
    std::size_t initializeCount_ = 0;
    std::size_t interstitialShows_ = 0;
    std::size_t nativeShows_ = 0;
};

}  // namespace echogrid::testing
