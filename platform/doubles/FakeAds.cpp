/*
 * Plays out an ad's life as flags that calls move step by step. A load records the unit id and
 * marks itself pending; Poll settles it and raises adLoaded or adFailed, after which showing can
 * succeed. An interstitial is used up by one show, while native content can be shown again until
 * the next load clears it.
 */
#include "platform/doubles/FakeAds.h"

namespace echogrid::testing {

using platform::AdKind;

void FakeAds::LoadInterstitial(const std::string& unitId) {
    interstitialLoads_.push_back(unitId);
    interstitialLoaded_ = false;
    interstitialPending_ = true;
}

bool FakeAds::ShowInterstitial() {
    // A refusal leaves the flags alone, so an ad loaded while another is on screen is still there
    // after CloseInterstitial.
    if (!interstitialLoaded_ || interstitialShowing_) return false;
    interstitialLoaded_ = false;
    interstitialShowing_ = true;
    ++interstitialShows_;
    return true;
}

void FakeAds::DestroyInterstitial() {
    interstitialLoaded_ = false;
    interstitialPending_ = false;
    interstitialShowing_ = false;
}

void FakeAds::LoadNative(const std::string& unitId) {
    nativeLoads_.push_back(unitId);
    nativeContent_.reset();
    nativePending_ = true;
}

bool FakeAds::ShowNative() {
    if (!nativeContent_) return false;
    ++nativeShows_;
    return true;
}

void FakeAds::Poll() {
    if (interstitialPending_) {
        // Cleared before the event, so a load started by a handler stays pending for the next
        // Poll.
        interstitialPending_ = false;
        interstitialLoaded_ = interstitialFills_;
        if (interstitialFills_) {
            adLoaded.Invoke(AdKind::Interstitial);
        } else {
            adFailed.Invoke(AdKind::Interstitial, "no fill");
        }
    }
    if (nativePending_) {
        nativePending_ = false;
        if (nativeFills_) {
            nativeContent_ = nativeToServe_;
            adLoaded.Invoke(AdKind::Native);
        } else {
            adFailed.Invoke(AdKind::Native, "no fill");
        }
    }
}

void FakeAds::SetFill(AdKind kind, bool fills) {
    if (kind == AdKind::Interstitial) {
        interstitialFills_ = fills;
    } else {
        nativeFills_ = fills;
    }
}

bool FakeAds::CloseInterstitial() {
    if (!interstitialShowing_) return false;
    interstitialShowing_ = false;
    adClosed.Invoke(AdKind::Interstitial);
    return true;
}

}  // namespace echogrid::testing
