/*
 * Builds a layout's ad strip and lets the ad code fill it through small view components. BuildPub
 * creates the boxes first, attaches an AdPictureView or AdTextView to the object that holds each
 * image or label, then hands those views to a Pub on the layout root. Content arrives through
 * ShowPicture and ShowText. FitTouchArea sizes the text's touch area from the current text and
 * font, so it has to run again after either changes.
 */
#include "ui/screens/ScreenAdsAdapters.h"

#include <algorithm>

#include "ads/Pub.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/UIHandler.h"

namespace echogrid::screens {

using engine::ui::Image;
using engine::ui::Label;

namespace {

// Clear colour keeps the area invisible over the content. Unlike the panel behind it, its raycast
// target is not switched off here.
Image* TouchArea(SceneObject* view) {
    Image* area = MakeImage(view, "TouchArea", Stretch(), "rect", Color::Clear());
    return area;
}

}  // namespace

// Compares whole path parts, so "a/../b" is refused while "a..b/c.png" passes. Both slash kinds
// separate parts, and a colon anywhere is refused, which covers drive prefixes. An empty path is
// refused too.
bool InsideContentFolder(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\' || path.find(':') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = path.find_first_of("/\\", start);
        const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

void AdPictureView::ShowPicture(const std::string& imagePath) {
    if (image == nullptr) return;
    if (!InsideContentFolder(imagePath)) {
        engine::Log::Warning("Ad picture \"" + imagePath + "\" is not inside the content folder; not shown");
        // Hiding the image keeps the previous picture from standing in for the refused one.
        image->SetEnabled(false);
        return;
    }
    image->SetPreserveAspect(true);
    image->SetSprite(imagePath);
    image->SetEnabled(true);
}

void AdPictureView::FitTouchArea() {
    // The picture is fitted inside its box: the box is what shows.
    if (touchArea) PlaceBox(BoxOf(&touchArea->sceneObject()), Stretch());
}

void AdTextView::ShowText(const std::string& text) {
    if (label == nullptr) return;
    label->SetText(text);
    // The font is checked with each new text, so a font setting changed since the last one is
    // picked up here.
    ApplyCurrentFont(label);
}

void AdTextView::FitTouchArea() {
    if (label == nullptr || touchArea == nullptr) return;
    const engine::ui::RectTransform* box = label->rectTransform();
    if (box == nullptr) return;
    // The laid-out text is cut to the label's box, so overflowing text does not widen the touch
    // area. Anchors count from the bottom, hence the 1 minus the from-top fraction. With fractions
    // 0 and 0.5, a 300 x 50 text gets an area on the left edge, from 25 below to 25 above the
    // middle.
    const Vector2 room = box->size();
    const engine::ui::TextBlock block = label->Layout();
    const Vector2 size{std::min(block.width, room.x), std::min(block.height(), room.y)};
    const Vector2 anchor{engine::ui::AlignX(label->alignment()), 1.0f - engine::ui::AlignYFromTop(label->alignment())};
    PlaceBox(BoxOf(&touchArea->sceneObject()), Fixed(anchor, size));
}

Pub* BuildPub(SceneObject* layoutRoot, SceneObject* area, bool portrait) {
    if (layoutRoot == nullptr || area == nullptr) return nullptr;
    // A strip at the bottom, clear of the speak button in the bottom right corner.
    const float height = portrait ? 150.0f : 130.0f;
    // In portrait these margins put the strip's edges 30 and 150 above the parent's bottom; the
    // negative top margin reaches upward from the bottom anchor.
    SceneObject* adArea = MakeBox(area, "AdArea", Place{{0, 0}, {1, 0}, 40, portrait ? 30.0f : 20.0f, 290, -height});
    // Under the menu's own buttons should a small screen make them meet.
    if (auto* box = BoxOf(adArea)) box->SetAsFirstSibling();

    Image* panel = MakeImage(adArea, "AdNativePanel", Stretch(), "rounded", Color{0.12f, 0.12f, 0.12f, 1});
    panel->SetRaycastTarget(false);
    const float side = height - 20;

    Image* icon = MakeImage(&panel->sceneObject(), "AdIcon", Fixed({0, 0.5f}, {side, side}, {10, 0}), "rect");
    auto* picture = icon->sceneObject().AddComponent<AdPictureView>();
    picture->image = icon;
    picture->touchArea = TouchArea(&icon->sceneObject());

    // The side margins clear the neighbours. In portrait the icon spans 10 to 140 and the headline
    // starts at 160; on the right the action background ends 260 from the edge and the headline
    // stops at 280.
    Label* headlineLabel = MakeLabel(&panel->sceneObject(), "AdHeadline", Place{{0, 0}, {1, 1}, side + 30, 10, 280, 10},
                                     "", 44);
    headlineLabel->SetAlignment(engine::ui::Alignment::MiddleLeft);
    auto* headline = headlineLabel->sceneObject().AddComponent<AdTextView>();
    headline->label = headlineLabel;
    headline->touchArea = TouchArea(&headlineLabel->sceneObject());

    Image* actionBack = MakeImage(&panel->sceneObject(), "AdCallToActionBackground",
                                  Fixed({1, 0.5f}, {250, height - 30}, {-10, 0}), "rounded", Color{1, 0.84f, 0, 1});
    actionBack->SetRaycastTarget(false);
    Label* actionLabel = MakeLabel(&actionBack->sceneObject(), "AdCallToAction", Stretch(8), "", 44);
    actionLabel->SetBold(true);
    actionLabel->SetColor(Color::Black());
    auto* action = actionLabel->sceneObject().AddComponent<AdTextView>();
    action->label = actionLabel;
    action->touchArea = TouchArea(&actionLabel->sceneObject());

    auto* pub = layoutRoot->AddComponent<Pub>();
    pub->pub = adArea;
    pub->adNativePanel = &panel->sceneObject();
    pub->adIcon = picture;
    pub->adHeadline = headline;
    pub->adCallToAction = action;
    // The search starts at the parent, so a UIHandler on layoutRoot itself is not considered.
    if (SceneObject* parent = layoutRoot->parent()) pub->screenManager = parent->GetComponentInParent<UIHandler>();
    return pub;
}

}  // namespace echogrid::screens
