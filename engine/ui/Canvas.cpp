/*
 * Fits canvas boxes to one shared screen size, lays out their trees and lists them in drawing
 * order. A change of scale settings or screen size goes through Apply, which derives the scale
 * factor and the size in canvas units, writes them to the canvas and its RectTransform, and then
 * marks the UI changed and raises sizeChanged where needed. The coordinate conversions read those
 * stored results, so they are meaningful only after Apply has run.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiChanges.h"

namespace echogrid::engine::ui {
namespace {
Vector2 screenSize{1080, 1920};

// An inactive or dying object ends the walk for its whole subtree. Grids run before the descent
// into the children, scroll views after it.
void LayoutTree(RectTransform& box) {
    SceneObject& object = box.sceneObject();
    if (!object.activeInHierarchy() || object.isDestroying()) return;
    for (GridLayoutGroup* grid : object.GetComponents<GridLayoutGroup>()) grid->RebuildImmediate();
    for (RectTransform* child : box.Children()) LayoutTree(*child);
    // Content first, so the scroll view sees the laid-out content size.
    for (ScrollView* scroll : object.GetComponents<ScrollView>())
        if (scroll->isActiveAndEnabled()) scroll->UpdateLayout();
}
}  // namespace

void Canvas::SetScaleMode(ScaleMode mode) {
    scaleMode_ = mode;
    Apply(true);
}
void Canvas::SetReferenceResolution(Vector2 resolution) {
    reference_ = resolution;
    Apply(true);
}
void Canvas::SetMatchWidthOrHeight(float match) {
    match_ = std::clamp(match, 0.0f, 1.0f);
    Apply(true);
}
void Canvas::SetSortingOrder(int32_t order) {
    sortingOrder_ = order;
    // The order does not affect geometry, so a redraw mark is enough and Apply is not needed.
    UiChanges::Mark();
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

void Canvas::Awake() {
    // Apply skips the box when there is none, so it must exist first.
    if (rectTransform() == nullptr) sceneObject().AddComponent<RectTransform>();
    Apply(false);
}
void Canvas::OnEnable() {
    Apply(true);
    // Apply marks only when size or factor changed; a canvas that reappears unchanged needs a
    // redraw too.
    UiChanges::Mark();
}
void Canvas::OnDisable() { UiChanges::Mark(); }

void Canvas::Apply(bool notify) {
    float factor = 1.0f;
    if (scaleMode_ == ScaleMode::ScaleWithScreenSize && reference_.x > 0 && reference_.y > 0 && screenSize.x > 0 &&
        screenSize.y > 0) {
        // Mixing logarithms lets opposite ratios cancel: a 2160 × 960 screen against 1080 × 1920
        // gives 1 and -1, so a match of 0.5 yields factor 1, where averaging 2 and 0.5 would yield
        // 1.25.
        const float logWidth = std::log2(screenSize.x / reference_.x);
        const float logHeight = std::log2(screenSize.y / reference_.y);
        factor = std::exp2(logWidth + (logHeight - logWidth) * match_);
    }
    const Vector2 newSize{screenSize.x / factor, screenSize.y / factor};
    // Compared before the fields are overwritten. Doubling both screen sides can double the factor
    // and leave the size alone: that needs a redraw but raises no sizeChanged.
    const bool changed = !(newSize == size_) || factor != scaleFactor_;
    const bool sizeDiffers = !(newSize == size_);
    scaleFactor_ = factor;
    size_ = newSize;
    if (RectTransform* box = rectTransform()) {
        box->SetAnchors({0, 0}, {0, 0});
        box->SetPivot({0, 0});
        box->SetAnchoredPosition({0, 0});
        box->SetLocalScale({1, 1});
        box->SetSizeDelta(size_);
    }
    if (changed) UiChanges::Mark();
    const bool wasApplied = applied_;
    applied_ = true;
    // The first Apply is never announced. The event comes last, so handlers see the new size and
    // factor.
    if (notify && wasApplied && sizeDiffers) sizeChanged(size_.x, size_.y);
}

Vector2 Canvas::ScreenToCanvas(Vector2 pixel) const {
    // With factor 2 and height 960, pixel (100, 200) becomes (50, 860).
    return {pixel.x / scaleFactor_, size_.y - pixel.y / scaleFactor_};
}

Rect Canvas::CanvasToScreen(const Rect& r) const {
    // The rectangle's top edge, yMax, becomes the pixel y, as y is flipped.
    return {r.x * scaleFactor_, (size_.y - r.yMax()) * scaleFactor_, r.width * scaleFactor_, r.height * scaleFactor_};
}

void Canvas::UpdateLayout() {
    if (RectTransform* box = rectTransform()) LayoutTree(*box);
}

void Canvas::SetScreenSize(int32_t width, int32_t height) {
    // At least one pixel per side keeps the logarithms in Apply finite.
    const Vector2 wanted{static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height))};
    if (wanted == screenSize) return;
    screenSize = wanted;
    UiChanges::Mark();
    for (Canvas* canvas : SceneObject::FindObjectsOfType<Canvas>(true)) canvas->Apply(true);
}

Vector2 Canvas::ScreenSize() { return screenSize; }

std::vector<Canvas*> Canvas::AllInDrawOrder() {
    std::vector<Canvas*> all;
    for (Canvas* c : SceneObject::FindObjectsOfType<Canvas>(false))
        if (c->isActiveAndEnabled() && !c->sceneObject().isDestroying()) all.push_back(c);
    // Stable, so canvases of equal order keep the sequence in which they were found.
    std::stable_sort(all.begin(), all.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder_ < b->sortingOrder_; });
    return all;
}

void InputReceiver::OnEnable() { UiChanges::Mark(); }
void InputReceiver::OnDisable() { UiChanges::Mark(); }

void RectMask::OnEnable() { UiChanges::Mark(); }
void RectMask::OnDisable() { UiChanges::Mark(); }

}  // namespace echogrid::engine::ui
