#pragma once
// Advertising: one full-screen interstitial and one native ad at a time. Notifications
// are raised on the main thread, from Poll().
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Event.h"

namespace echogrid::platform {

enum class AdKind : int32_t { Interstitial = 0, Native = 1 };

const char* ToString(AdKind kind);

// What a native ad shows: the game lays it out in its own views.
struct NativeAdContent {
    std::string title;
    std::string body;
    std::string imagePath;
    std::string callToAction;
    bool operator==(const NativeAdContent&) const = default;
};

class IAds {
public:
    virtual ~IAds() = default;

    // Starts the service; nothing waits for it.
    virtual void Initialize() = 0;

    // Loading again replaces the previous ad of that kind. Ends in adLoaded or adFailed.
    virtual void LoadInterstitial(const std::string& unitId) = 0;
    virtual bool IsInterstitialLoaded() const = 0;
    // False (and nothing shown) when no interstitial is loaded. Closing raises adClosed;
    // a shown interstitial is spent and must be loaded again.
    virtual bool ShowInterstitial() = 0;
    virtual void DestroyInterstitial() = 0;

    virtual void LoadNative(const std::string& unitId) = 0;
    virtual bool IsNativeLoaded() const = 0;
    virtual std::optional<NativeAdContent> NativeContent() const = 0;
    // Tells the service the native ad is on screen; false when none is loaded.
    virtual bool ShowNative() = 0;

    virtual void Poll() {}

    engine::Event<AdKind> adLoaded;
    engine::Event<AdKind, const std::string&> adFailed;
    engine::Event<AdKind> adClosed;
};

}  // namespace echogrid::platform
