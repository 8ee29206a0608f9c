#pragma once
// Something drawn in a box: a colour, and whether it catches pointer events.
#include "engine/Component.h"
#include "engine/ui/Geometry.h"

namespace echogrid::engine::ui {

class RectTransform;

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void SetColor(Color c);
    // Hit by the pointer (even when fully transparent: an overlay can swallow input).
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value);
    RectTransform* rectTransform() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Color color_ = Color::White();
    bool raycastTarget_ = true;
};

}  // namespace echogrid::engine::ui
