#pragma once
// Draws every active canvas, by sorting order, through an IRenderer: images as sprites
// or shapes, labels as laid-out text, with the opacity of their canvas groups and the
// clip of their masks. It draws only when the UI changed since its last frame.
#include <cstdint>

#include "engine/render/Renderer.h"

namespace echogrid::engine::ui {
class Canvas;
}

namespace echogrid::engine::render {

class SceneDrawer {
public:
    explicit SceneDrawer(IRenderer& renderer, Color clear = Color::Black()) : renderer_(renderer), clear_(clear) {}

    bool NeedsRedraw() const;
    // Forces the next DrawIfChanged to draw (the window was exposed, the target recreated).
    void Invalidate() { invalid_ = true; }
    // Lays out and draws every canvas now.
    void Draw();
    // Draws when something changed; returns whether it drew.
    bool DrawIfChanged();
    int64_t framesDrawn() const { return framesDrawn_; }
    void SetClearColor(Color clear) { clear_ = clear; invalid_ = true; }

private:
    void DrawCanvas(ui::Canvas& canvas);

    IRenderer& renderer_;
    Color clear_;
    uint64_t drawnVersion_ = 0;
    bool invalid_ = true;
    int64_t framesDrawn_ = 0;
};

}  // namespace echogrid::engine::render
