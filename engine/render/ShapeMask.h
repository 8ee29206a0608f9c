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
