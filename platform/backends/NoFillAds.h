#pragma once
// The default advertising backend: no network, so every load fails with "no fill" at
// the next Poll and nothing is ever shown.
#include <vector>

#include "platform/Ads.h"

namespace echogrid::platform {

class NoFillAds : public IAds {
public:
    static constexpr const char* kNoFill = "no fill";

    void Initialize() override {}
    void LoadInterstitial(const std::string& unitId) override;
    bool IsInterstitialLoaded() const override { return false; }
    bool ShowInterstitial() override { return false; }
    void DestroyInterstitial() override {}
    void LoadNative(const std::string& unitId) override;
    bool IsNativeLoaded() const override { return false; }
    std::optional<NativeAdContent> NativeContent() const override { return std::nullopt; }
    bool ShowNative() override { return false; }
    void Poll() override;

private:
    std::vector<AdKind> pending_;
};

}  // namespace echogrid::platform
