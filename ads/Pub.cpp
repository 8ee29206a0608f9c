/*
 * Takes one panel's ads from request to display. Start subscribes before it requests, so the
 * answers reach the handlers. A native ad is stored by its handler and laid out by the next
 * Update, while an interstitial waits for ShowVideo, and its closing restarts the menu and
 * requests another. Panels share the service, so nativeRequested_, interstitial and showingVideo_
 * decide which events this one acts on. OnDestroy destroys the interstitial before unsubscribing,
 * because Unsubscribe clears the service pointer that both need.
 */
#include "ads/Pub.h"

#include "ads/AdsSettings.h"
#include "engine/Log.h"
#include "platform/Services.h"

namespace echogrid {

using platform::AdKind;

void Pub::Awake() {
    if (adNativePanel) adNativePanel->SetActive(false);
}

void Pub::Start() {
    const AdsSettings settings = AdsSettings::Load();
    idVideo = settings.idVideo;
    idNative = settings.idNative;
    ads_ = platform::Services::Current().ads;
    if (!ads_) {
        engine::Log::Warning(name() + ": no advertising service installed; no ads");
        return;
    }
    Subscribe();
    // Not awaited: a service that fails to start simply fills nothing.
    ads_->Initialize();
    RequestVideoAd();
    RequestNativeAd();
}

platform::IAds* Pub::Service() {
    // The service this component subscribed to, while it is still the installed one.
    if (ads_ && ads_ == platform::Services::Current().ads) return ads_;
    return nullptr;
}

void Pub::Subscribe() {
    // The callbacks capture this, so the tokens must be removed before the component goes away;
    // OnDestroy does it through Unsubscribe.
    loadedToken_ = ads_->adLoaded.Add([this](AdKind kind) { HandleOnUnifiedNativeAdLoaded(kind); });
    failedToken_ = ads_->adFailed.Add([this](AdKind kind, const std::string& reason) { HandleOnAdFailed(kind, reason); });
    closedToken_ = ads_->adClosed.Add([this](AdKind kind) { HandleOnAdClosed(kind); });
}

void Pub::Unsubscribe() {
    // When another service has been installed since, Service() gives null and the old pointer is
    // dropped without being dereferenced.
    if (platform::IAds* ads = Service()) {
        ads->adLoaded.Remove(loadedToken_);
        ads->adFailed.Remove(failedToken_);
        ads->adClosed.Remove(closedToken_);
    }
    ads_ = nullptr;
    loadedToken_ = failedToken_ = closedToken_ = engine::kNoSubscription;
}

void Pub::RequestVideoAd() {
    platform::IAds* ads = Service();
    if (!ads) return;
    // Set before the load call, since HandleOnAdFailed ignores interstitial failures while this is
    // false.
    interstitial = true;
    ads->LoadInterstitial(idVideo);
}

void Pub::RequestNativeAd() {
    platform::IAds* ads = Service();
    if (!ads) return;
    nativeRequested_ = true;
    ads->LoadNative(idNative);
}

void Pub::ShowVideo() {
    platform::IAds* ads = Service();
    if (!ads || !ads->IsInterstitialLoaded()) return;
    if (!ads->ShowInterstitial()) return;
    showingVideo_ = true;
    if (screenManager) screenManager->SetInPub();
}

void Pub::HandleOnAdClosed(AdKind kind) {
    // A close event for another panel's interstitial stops here, because only the panel that
    // showed one has showingVideo_ set.
    if (kind != AdKind::Interstitial || !showingVideo_) return;
    showingVideo_ = false;
    if (screenManager) screenManager->StartCurrentMenu();
    RequestVideoAd();
}

void Pub::HandleOnUnifiedNativeAdLoaded(AdKind kind) {
    if (kind != AdKind::Native || !nativeRequested_) return;
    // One request accepts one answer: a second announcement is ignored until RequestNativeAd runs
    // again, even if this one turns out to have no content.
    nativeRequested_ = false;
    platform::IAds* ads = Service();
    auto content = ads ? ads->NativeContent() : std::nullopt;
    if (!content) {
        engine::Log::Warning(name() + ": native ad announced without content; ignored");
        return;
    }
    adNative = std::move(content);
    nativeLoaded = true;
}

void Pub::HandleOnAdFailed(AdKind kind, const std::string& reason) {
    if (kind == AdKind::Native) {
        if (!nativeRequested_) return;
        nativeRequested_ = false;
    } else if (!interstitial) {
        return;
    }
    engine::Log::Info(name() + ": " + platform::ToString(kind) + " ad not loaded: " + reason);
}

void Pub::Update() {
    if (!nativeLoaded) return;
    // Cleared first, so each received ad is laid out once and later frames return at the top.
    nativeLoaded = false;
    if (!adNative) return;
    if (adIcon) adIcon->ShowPicture(adNative->imagePath);
    if (adHeadline) adHeadline->ShowText(adNative->title);
    if (adCallToAction) adCallToAction->ShowText(adNative->callToAction);
    if (adNativePanel) adNativePanel->SetActive(true);
    // Comes after the texts, the picture and the panel are shown, because the touch areas copy the
    // rectangles as displayed.
    ResizeBoxCollider();
    if (platform::IAds* ads = Service()) ads->ShowNative();
}

void Pub::Active() {
    if (pub) pub->SetActive(true);
}

void Pub::Deactive() {
    if (pub) pub->SetActive(false);
}

void Pub::ResizeBoxCollider() {
    // The casts give the braced list a single element type, as the icon and the texts have
    // different pointer types.
    for (INativeAdView* view : {static_cast<INativeAdView*>(adIcon), static_cast<INativeAdView*>(adHeadline),
                                static_cast<INativeAdView*>(adCallToAction)})
        if (view) view->FitTouchArea();
}

void Pub::DestroyVideoAd() {
    if (!interstitial) return;
    interstitial = false;
    showingVideo_ = false;
    if (platform::IAds* ads = Service()) ads->DestroyInterstitial();
}

void Pub::OnDestroy() {
    DestroyVideoAd();
    Unsubscribe();
}

}  // namespace echogrid
