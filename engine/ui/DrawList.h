#pragma once
// What a canvas draws, in drawing order (parents before children, siblings in order):
// each enabled graphic of an active object with its box in canvas units, its opacity
// from the canvas groups above it and the clip of the masks above it. The renderer
// draws this list front to back; the event system hits it back to front.
#include <vector>

#include "engine/ui/Geometry.h"

namespace echogrid::engine::ui {

class Canvas;
class Graphic;

struct DrawItem {
    const Graphic* graphic = nullptr;
    Rect rect;           // canvas units
    Vector2 scale{1, 1}; // canvas units per local unit (for font sizes, radii)
    float alpha = 1.0f;  // of the groups above, the graphic's own colour not included
    bool clipped = false;
    Rect clip;           // canvas units, when clipped
    bool blocksRaycasts = true;
};

std::vector<DrawItem> CollectDrawList(const Canvas& canvas);

}  // namespace echogrid::engine::ui
