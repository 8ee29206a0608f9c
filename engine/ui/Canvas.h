#pragma once
// The root of a drawn UI tree. Its box covers the screen in canvas units: with
// ScaleWithScreenSize, a reference resolution is matched by width, height or a mix of
// the two (0 = width, 1 = height, in between on a logarithmic scale), so a layout made
// for 1080 × 1920 fits any screen. sizeChanged is raised when its size in canvas units
// changes (a rotation, a window resize).
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ui/Geometry.h"

namespace echogrid::engine::ui {

class RectTransform;

class Canvas : public Component {
public:
    enum class ScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

    Canvas() = default;
    explicit Canvas(Vector2 referenceResolution, float matchWidthOrHeight = 0.5f)
        : scaleMode_(ScaleMode::ScaleWithScreenSize), reference_(referenceResolution), match_(matchWidthOrHeight) {}

    ScaleMode scaleMode() const { return scaleMode_; }
    void SetScaleMode(ScaleMode mode);
    Vector2 referenceResolution() const { return reference_; }
    void SetReferenceResolution(Vector2 resolution);
    float matchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match);
    int32_t sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int32_t order);

    // Pixels per canvas unit.
    float scaleFactor() const { return scaleFactor_; }
    // Size in canvas units.
    Vector2 size() const { return size_; }
    RectTransform* rectTransform() const;

    // Screen pixels (y downwards, origin top-left) to canvas units (y upwards) and back.
    Vector2 ScreenToCanvas(Vector2 pixel) const;
    Rect CanvasToScreen(const Rect& r) const;

    // Grid layouts and scroll views of the tree, parents first.
    void UpdateLayout();

    // Width and height of the screen in pixels, for every canvas (and those made later).
    static void SetScreenSize(int32_t width, int32_t height);
    static Vector2 ScreenSize();
    // Active, enabled canvases by sorting order, then creation order.
    static std::vector<Canvas*> AllInDrawOrder();

    Event<float, float> sizeChanged;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply(bool notify);

    ScaleMode scaleMode_ = ScaleMode::ConstantPixelSize;
    Vector2 reference_{1080, 1920};
    float match_ = 0.5f;
    int32_t sortingOrder_ = 0;
    float scaleFactor_ = 1.0f;
    Vector2 size_{0, 0};
    bool applied_ = false;
};

// Put on a canvas's object: that canvas receives pointer input while it is enabled
// (the screens switch it off to block touches). Switching it marks the UI changed.
class InputReceiver : public Component {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Clips what its object and descendants draw (and where they can be hit) to its box.
class RectMask : public Component {
protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace echogrid::engine::ui
