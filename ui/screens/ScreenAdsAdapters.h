#pragma once
// The advertising panel of a layout: the native ad's views over an Image and two Labels,
// each with a clear touch area that belongs to the ad, and the Pub component wired to
// the screen manager.
#include <string>

#include "ads/AdViews.h"
#include "engine/Component.h"

namespace echogrid::engine {
class SceneObject;
}
namespace echogrid::engine::ui {
class Image;
class Label;
}  // namespace echogrid::engine::ui

namespace echogrid {
class Pub;
}

namespace echogrid::screens {

// A picture name from outside data (ad service, content files) that stays inside the
// content folder: relative, no "..", no drive.
bool InsideContentFolder(const std::string& path);

// The icon: the whole picture, aspect kept, centred in the image's box.
class AdPictureView : public engine::Component, public INativeAdPicture {
public:
    engine::ui::Image* image = nullptr;
    engine::ui::Image* touchArea = nullptr;

    void ShowPicture(const std::string& imagePath) override;
    void FitTouchArea() override;
};

// The headline or the call to action.
class AdTextView : public engine::Component, public INativeAdText {
public:
    engine::ui::Label* label = nullptr;
    engine::ui::Image* touchArea = nullptr;

    void ShowText(const std::string& text) override;
    // The touch area covers the text as laid out, not the whole box.
    void FitTouchArea() override;
};

// Builds the ad area "AdArea" (with "AdNativePanel", "AdIcon", "AdHeadline",
// "AdCallToAction") as the first child of `area`, and a Pub on `layoutRoot` showing it.
// The screen manager is the UIHandler above `layoutRoot`, when there is one. Call before
// the tree is awoken.
Pub* BuildPub(engine::SceneObject* layoutRoot, engine::SceneObject* area, bool portrait);

}  // namespace echogrid::screens
