#pragma once
// The drawing interface the scene drawer talks to. Coordinates are pixels of the
// target, origin at the top-left, y downwards. It also measures text (in pixels), so
// labels and the drawer lay text out with the fonts that draw it.
#include <string>
#include <string_view>

#include "engine/ui/Geometry.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLayout.h"

namespace echogrid::engine::render {

using ui::Color;
using ui::FontRequest;
using ui::ShapeKind;

struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
};

struct ShapeStyle {
    ShapeKind kind = ShapeKind::Rect;
    float radius = 0.0f;     // pixels
    float thickness = 0.0f;  // pixels
};

class IRenderer : public ui::ITextMetrics {
public:
    virtual int32_t width() const = 0;
    virtual int32_t height() const = 0;
    virtual void BeginFrame(Color clear) = 0;
    virtual void FillRect(const PixelRect& rect, Color color) = 0;
    virtual void DrawShape(const PixelRect& rect, const ShapeStyle& style, Color color) = 0;
    // False when the sprite cannot be loaded (the caller draws something else).
    virtual bool DrawSprite(const std::string& name, const PixelRect& rect, Color tint, bool preserveAspect) = 0;
    // One line of text; (x, y) is the top-left of its line box.
    virtual void DrawText(std::string_view utf8, const FontRequest& font, float x, float y, Color color) = 0;
    // Later drawing is limited to the rectangle; null removes the limit.
    virtual void SetClip(const PixelRect* clip) = 0;
    virtual void EndFrame() = 0;
};

}  // namespace echogrid::engine::render
