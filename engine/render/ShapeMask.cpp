/*
 * Turns a shape style into a coverage mask and cuts finished masks into pieces that are cheaper to
 * draw. RasterizeShape measures the signed distance to the shape's edge at each pixel centre and
 * converts it to a byte. SplitMask looks only at those bytes, so it works the same for every shape
 * kind. Nothing is kept between calls.
 */
#include "engine/render/ShapeMask.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace echogrid::engine::render {
namespace {

struct P {
    float x, y;
};

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

float SegmentDistance(P p, P a, P b) {
    const float vx = b.x - a.x, vy = b.y - a.y;
    const float wx = p.x - a.x, wy = p.y - a.y;
    const float len2 = vx * vx + vy * vy;
    // The nearest point is held between the two ends; a segment of zero length uses t = 0, which
    // gives the distance to a and avoids dividing by zero.
    const float t = len2 > 0 ? std::clamp((wx * vx + wy * vy) / len2, 0.0f, 1.0f) : 0.0f;
    return Length(wx - t * vx, wy - t * vy);
}

float RoundedBox(P p, float w, float h, float r) {
    // A radius beyond half the shorter side is cut down to it, which rounds that side completely.
    r = std::clamp(r, 0.0f, std::min(w, h) * 0.5f);
    const float qx = std::abs(p.x - w * 0.5f) - w * 0.5f + r;
    const float qy = std::abs(p.y - h * 0.5f) - h * 0.5f + r;
    // The first term counts outside the corner-inset box, the second inside it. For a 100 × 40 box
    // with r = 10, the centre gives qx = -40 and qy = -10, so 0 - 10 - 10 = -20: the nearest edge
    // is 20 pixels away.
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Takes the nearest edge for the size of the distance and an even-odd crossing count for its sign.
// Starting j at the last vertex closes the outline.
template <std::size_t N>
float Polygon(P p, const std::array<P, N>& v) {
    float d = 1e30f;
    bool inside = false;
    for (std::size_t i = 0, j = N - 1; i < N; j = i++) {
        d = std::min(d, SegmentDistance(p, v[j], v[i]));
        // The first test is true only when the edge's ends lie on different sides of p.y, so the
        // division never sees a horizontal edge, and a vertex level with p is not counted twice.
        if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside ? -d : d;
}

// Signed distance in pixels from the shape's edge, negative inside.
float Distance(const ShapeStyle& s, P p, float w, float h, const std::array<P, 10>& star) {
    // Half the line width, because segment distances are measured from the middle of the stroke.
    const float stroke = std::max(1.0f, s.thickness) * 0.5f;
    switch (s.kind) {
        case ShapeKind::Rect: return RoundedBox(p, w, h, 0.0f);
        case ShapeKind::RoundedRect: return RoundedBox(p, w, h, s.radius);
        case ShapeKind::RoundedOutline: {
            const float d = RoundedBox(p, w, h, s.radius);
            // Keeps the band between the edge and one thickness inside it. With thickness 3, d =
            // -1 gives max(-1, -2) = -1, on the line, while d = -5 gives max(-5, 2) = 2, in the
            // hole.
            return std::max(d, -(d + std::max(1.0f, s.thickness)));
        }
        case ShapeKind::Circle: return Length(p.x - w * 0.5f, p.y - h * 0.5f) - std::min(w, h) * 0.5f;
        case ShapeKind::Star: return Polygon(p, star);
        case ShapeKind::Check: {
            const P a{0.18f * w, 0.55f * h}, b{0.42f * w, 0.78f * h}, c{0.84f * w, 0.26f * h};
            return std::min(SegmentDistance(p, a, b), SegmentDistance(p, b, c)) - stroke;
        }
        case ShapeKind::Cross: {
            const float m = 0.2f;
            const P a{m * w, m * h}, b{(1 - m) * w, (1 - m) * h}, c{(1 - m) * w, m * h}, d{m * w, (1 - m) * h};
            return std::min(SegmentDistance(p, a, b), SegmentDistance(p, c, d)) - stroke;
        }
        case ShapeKind::Underline: {
            const float t = std::max(1.0f, s.thickness);
            return std::max(h - t - p.y, p.y - h);  // a bar along the bottom edge
        }
    }
    // A kind not handled above counts as one pixel outside everywhere, which yields an empty mask.
    return 1.0f;
}

}  // namespace

std::vector<uint8_t> RasterizeShape(const ShapeStyle& style, int32_t width, int32_t height) {
    // Negative sizes become 0 and return an empty mask.
    width = std::max(0, width);
    height = std::max(0, height);
    std::vector<uint8_t> mask(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    std::array<P, 10> star{};
    const float outer = std::min(w, h) * 0.5f, inner = outer * 0.45f;
    for (std::size_t i = 0; i < star.size(); ++i) {
        // Starts at the top, since y grows downwards, and steps 36 degrees, alternating outer tips
        // and inner corners.
        const float angle = -std::numbers::pi_v<float> / 2 + static_cast<float>(i) * std::numbers::pi_v<float> / 5;
        const float r = i % 2 == 0 ? outer : inner;
        // The lowest tips reach only about 0.81 of the outer radius below the centre, so the small
        // downward shift still fits the box.
        star[i] = {w * 0.5f + r * std::cos(angle), h * 0.5f + r * std::sin(angle) + outer * 0.05f};
    }
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const float d = Distance(style, {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}, w, h, star);
            // A ramp one pixel wide across the edge: d = 0 gives 0.5 and is stored as 128, d at or
            // below -0.5 gives 255, and d at or above 0.5 gives 0.
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                static_cast<uint8_t>(std::lround(coverage * 255.0f));
        }
    }
    return mask;
}

}  // namespace echogrid::engine::render

namespace echogrid::engine::render {

std::vector<MaskPiece> SplitMask(const std::vector<uint8_t>& mask, int32_t width, int32_t height) {
    // Each copy costs about as much as blending a few hundred pixels.
    constexpr int64_t kMinCore = 1024;
    if (width < 8 || height < 8 || mask.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return {};
    const int32_t cx = width / 2, cy = height / 2;
    const uint8_t v = mask[static_cast<std::size_t>(cy) * width + cx];
    // A partly covered centre can be neither copied nor left out, so there is no core to cut.
    if (v != 0 && v != 255) return {};
    const auto at = [&](int32_t x, int32_t y) { return mask[static_cast<std::size_t>(y) * width + x]; };
    // The run of v through the centre column on every row of the centre column's run.
    int32_t top = cy, bottom = cy + 1;
    while (top > 0 && at(cx, top - 1) == v) --top;
    while (bottom < height && at(cx, bottom) == v) ++bottom;
    // Filled only for rows top to bottom - 1, the only ones read later. Each of those spans
    // contains cx, so their intersections are never empty.
    std::vector<int32_t> left(height), right(height);
    for (int32_t y = top; y < bottom; ++y) {
        int32_t l = cx, r = cx + 1;
        while (l > 0 && at(l - 1, y) == v) --l;
        while (r < width && at(r, y) == v) ++r;
        left[y] = l;
        right[y] = r;
    }
    // The widest-area band of rows around the centre row.
    int64_t bestArea = 0;
    int32_t bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;
    int32_t upLeft = left[cy], upRight = right[cy];
    // Tries each band containing row cy: y0 climbs while y1 descends, and each added row can only
    // narrow the shared span.
    for (int32_t y0 = cy; y0 >= top; --y0) {
        upLeft = std::max(upLeft, left[y0]);
        upRight = std::min(upRight, right[y0]);
        int32_t l = upLeft, r = upRight;
        for (int32_t y1 = cy + 1; y1 <= bottom; ++y1) {
            if (y1 > cy + 1) {
                l = std::max(l, left[y1 - 1]);
                r = std::min(r, right[y1 - 1]);
            }
            const int64_t area = int64_t{r - l} * (y1 - y0);
            if (area > bestArea) {
                bestArea = area;
                bx0 = l, bx1 = r, by0 = y0, by1 = y1;
            }
        }
    }
    // A 40 × 20 core (800 pixels) is not worth cutting; a 64 × 16 one (1024) is.
    if (bestArea < kMinCore) return {};
    std::vector<MaskPiece> pieces;
    const auto add = [&](int32_t x, int32_t y, int32_t w, int32_t h, bool opaque) {
        if (w > 0 && h > 0) pieces.push_back({x, y, w, h, opaque});
    };
    // Strips above and below take the full width, those at the sides only the core's rows, so no
    // pixel is drawn twice. A fully covered 100 × 60 mask leaves all four empty and yields one
    // opaque piece.
    add(0, 0, width, by0, false);
    add(0, by0, bx0, by1 - by0, false);
    add(bx1, by0, width - bx1, by1 - by0, false);
    add(0, by1, width, height - by1, false);
    // Last: a change of blend mode makes SDL choose its blitter again.
    if (v == 255) add(bx0, by0, bx1 - bx0, by1 - by0, true);
    return pieces;
}

}  // namespace echogrid::engine::render
