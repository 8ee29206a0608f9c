#pragma once
// A picture filling its box: a PNG sprite by name, or a shape drawn by the renderer
// when there is no sprite (or it cannot be loaded), tinted by the colour.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

namespace echogrid::engine::ui {

enum class ShapeKind : int32_t {
    Rect = 0,
    RoundedRect = 1,
    RoundedOutline = 2,  // the border of a rounded box
    Circle = 3,
    Star = 4,
    Check = 5,
    Cross = 6,
    Underline = 7,
};

// "rect", "rounded", "rounded_outline", "circle", "star", "check", "cross", "underline".
std::optional<ShapeKind> ShapeKindFromName(std::string_view name);
const char* ToString(ShapeKind kind);

class Image : public Graphic {
public:
    Image() = default;
    explicit Image(Color c) { SetColor(c); }
    Image(ShapeKind shape, Color c) : shape_(shape) { SetColor(c); }

    const std::string& sprite() const { return sprite_; }
    // A sprite name under the content folder ("sprites/cell" or "sprites/cell.png");
    // a shape name from ShapeKindFromName selects that shape instead.
    void SetSprite(std::string name);
    ShapeKind shape() const { return shape_; }
    void SetShape(ShapeKind kind);
    // Corner radius and stroke width in canvas units (rounded shapes, strokes, underline).
    float cornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(float radius);
    float thickness() const { return thickness_; }
    void SetThickness(float value);
    // Keep the sprite's aspect ratio inside the box.
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool value);

private:
    std::string sprite_;
    ShapeKind shape_ = ShapeKind::Rect;
    float cornerRadius_ = 12.0f;
    float thickness_ = 6.0f;
    bool preserveAspect_ = false;
};

}  // namespace echogrid::engine::ui
