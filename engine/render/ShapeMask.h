#pragma once
// Coverage masks (0..255 per pixel, anti-aliased edges) of the shapes the renderer
// draws, rasterised once per size and kept as textures.
#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace echogrid::engine::render {

// width × height bytes, row by row from the top.
std::vector<uint8_t> RasterizeShape(const ShapeStyle& style, int32_t width, int32_t height);

}  // namespace echogrid::engine::render

namespace echogrid::engine::render {

// A part of a mask's texture drawn on its own: opaque parts hold only full coverage, so
// they can be copied without blending, which gives the same pixels far faster.
struct MaskPiece {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool opaque = false;
};

// The mask cut around its largest uniform rectangle through the centre: a fully covered
// core becomes an opaque piece, an empty one (an outline's hole) is left out, and the
// border is cut into blended pieces. Empty when the cut would not pay for its extra copies.
std::vector<MaskPiece> SplitMask(const std::vector<uint8_t>& mask, int32_t width, int32_t height);

}  // namespace echogrid::engine::render
