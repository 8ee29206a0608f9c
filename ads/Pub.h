#pragma once
// The advertising panel of one layout: a full-screen interstitial shown when the player
// leaves a grid by touch, and a native ad (icon, headline, call to action) laid out in
// the layout's ad area once it has arrived. Every layout carries one; they share the
// installed advertising service, so each one acts only on the ads it asked for.
#include <optional>
#include <string>

#include "ads/AdViews.h"
#include "engine/Event.h"
#include "platform/Ads.h"
#include "voice/Listener.h"

namespace echogrid {

class Pub : public Listener {
public:
    // Scene wiring.
    engine::SceneObject* pub = nullptr;            // the ad area, shown or hidden whole
    engine::SceneObject* adNativePanel = nullptr;  // hidden until a native ad is laid out
    INativeAdPicture* adIcon = nullptr;
    INativeAdText* adHeadline = nullptr;
    INativeAdText* adCallToAction = nullptr;
    IPubScreenManager* screenManager = nullptr;

    // This component created the interstitial of the service (and has not destroyed it).
    bool interstitial = false;
    // The last native ad received.
    std::optional<platform::NativeAdContent> adNative;
    // A native ad arrived and waits for the next frame's layout.
    bool nativeLoaded = false;
    // Advertising unit identifiers, from the settings at start.
    std::string idVideo;
    std::string idNative;

    void RequestVideoAd();
    void RequestNativeAd();
    // Shows the interstitial when it has loaded; otherwise nothing.
    void ShowVideo();
    void Active();
    void Deactive();
    void ResizeBoxCollider();
    void DestroyVideoAd();

    // The interstitial this component showed is still on screen.
    bool IsShowingVideo() const { return showingVideo_; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void HandleOnAdClosed(platform::AdKind kind);
    void HandleOnUnifiedNativeAdLoaded(platform::AdKind kind);
    void HandleOnAdFailed(platform::AdKind kind, const std::string& reason);
    platform::IAds* Service();
    void Subscribe();
    void Unsubscribe();

    platform::IAds* ads_ = nullptr;
    engine::SubscriptionToken loadedToken_ = engine::kNoSubscription;
    engine::SubscriptionToken failedToken_ = engine::kNoSubscription;
    engine::SubscriptionToken closedToken_ = engine::kNoSubscription;
    bool nativeRequested_ = false;
    bool showingVideo_ = false;
};

}  // namespace echogrid
