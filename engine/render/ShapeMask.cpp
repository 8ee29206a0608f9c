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
    const float t = len2 > 0 ? std::clamp((wx * vx + wy * vy) / len2, 0.0f, 1.0f) : 0.0f;
    return Length(wx - t * vx, wy - t * vy);
}

float RoundedBox(P p, float w, float h, float r) {
    r = std::clamp(r, 0.0f, std::min(w, h) * 0.5f);
    const float qx = std::abs(p.x - w * 0.5f) - w * 0.5f + r;
    const float qy = std::abs(p.y - h * 0.5f) - h * 0.5f + r;
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

template <std::size_t N>
float Polygon(P p, const std::array<P, N>& v) {
    float d = 1e30f;
    bool inside = false;
    for (std::size_t i = 0, j = N - 1; i < N; j = i++) {
        d = std::min(d, SegmentDistance(p, v[j], v[i]));
        if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside ? -d : d;
}

// Signed distance in pixels from the shape's edge, negative inside.
float Distance(const ShapeStyle& s, P p, float w, float h, const std::array<P, 10>& star) {
    const float stroke = std::max(1.0f, s.thickness) * 0.5f;
    switch (s.kind) {
        case ShapeKind::Rect: return RoundedBox(p, w, h, 0.0f);
        case ShapeKind::RoundedRect: return RoundedBox(p, w, h, s.radius);
        case ShapeKind::RoundedOutline: {
            const float d = RoundedBox(p, w, h, s.radius);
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
    return 1.0f;
}

}  // namespace

std::vector<uint8_t> RasterizeShape(const ShapeStyle& style, int32_t width, int32_t height) {
    width = std::max(0, width);
    height = std::max(0, height);
    std::vector<uint8_t> mask(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    std::array<P, 10> star{};
    const float outer = std::min(w, h) * 0.5f, inner = outer * 0.45f;
    for (std::size_t i = 0; i < star.size(); ++i) {
        const float angle = -std::numbers::pi_v<float> / 2 + static_cast<float>(i) * std::numbers::pi_v<float> / 5;
        const float r = i % 2 == 0 ? outer : inner;
        star[i] = {w * 0.5f + r * std::cos(angle), h * 0.5f + r * std::sin(angle) + outer * 0.05f};
    }
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const float d = Distance(style, {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}, w, h, star);
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                static_cast<uint8_t>(std::lround(coverage * 255.0f));
        }
    }
    return mask;
}

}  // namespace echogrid::engine::render
