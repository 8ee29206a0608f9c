#pragma once
// What the advertising component asks of the screens. The screens own the views and
// the screen manager; these ports draw and restart. Every port is optional: a missing
// one is not called.
#include <string>

namespace echogrid {

// The screen manager, for the two things an interstitial changes.
class IPubScreenManager {
public:
    virtual ~IPubScreenManager() = default;
    // An interstitial was just launched: the main menu skips its spoken introduction once.
    virtual void SetInPub() = 0;
    // The player closed the interstitial: the current menu of the current layout starts again.
    virtual void StartCurrentMenu() = 0;
};

// One view of the native ad; its touch area belongs to the ad.
class INativeAdView {
public:
    virtual ~INativeAdView() = default;
    // The touch area takes the view's displayed rectangle.
    virtual void FitTouchArea() = 0;
};

// The icon: the whole picture, centred. `imagePath` is a PNG under the content folder
// or a drawn shape name ("star", "circle" ...).
class INativeAdPicture : public INativeAdView {
public:
    virtual void ShowPicture(const std::string& imagePath) = 0;
};

// The headline or the call to action.
class INativeAdText : public INativeAdView {
public:
    virtual void ShowText(const std::string& text) = 0;
};

}  // namespace echogrid
