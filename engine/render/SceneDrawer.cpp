/*
 * Turns canvases into renderer calls. Draw lays out every canvas first, records the UI version it
 * is about to show, then walks each canvas's draw list between BeginFrame and EndFrame, mapping
 * canvas units to whole pixels. DrawIfChanged compares that recorded version with the current one,
 * and looks at the invalid flag, so an unchanged UI costs no frame.
 */
#include "engine/render/SceneDrawer.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiChanges.h"

namespace echogrid::engine::render {
namespace {

// Rounds both edges and takes the size as their difference: x 10.4 with width 20.4 gives 10 and
// 31, so 21 wide, and a neighbour starting at 30.8 begins at 31 as well.
PixelRect ToPixels(const ui::Canvas& canvas, const ui::Rect& r) {
    const ui::Rect s = canvas.CanvasToScreen(r);
    // Whole-pixel edges keep neighbouring cells from overlapping or leaving seams.
    const float x0 = std::round(s.x), y0 = std::round(s.y);
    return {x0, y0, std::round(s.x + s.width) - x0, std::round(s.y + s.height) - y0};
}

void DrawLabel(IRenderer& renderer, const ui::Label& label, const PixelRect& box, float pixelsPerUnit, Color color) {
    const std::vector<ui::TextRun> runs = label.Runs();
    if (runs.empty() || label.fontSize() <= 0) return;
    FontRequest font{label.font(), label.fontSize() * pixelsPerUnit, label.bold()};
    const ui::TextBlock block = ui::LayoutText(runs, font, box.width, label.wrap(), renderer);
    const ui::Alignment a = label.alignment();
    float y = box.y + (box.height - block.height()) * ui::AlignYFromTop(a);
    for (const ui::TextLine& line : block.lines) {
        const float x = box.x + (box.width - line.width) * ui::AlignX(a);
        for (const ui::LinePiece& piece : line.pieces) {
            FontRequest pieceFont = font;
            pieceFont.bold = piece.bold;
            renderer.DrawText(piece.text, pieceFont, std::round(x + piece.x), std::round(y), color);
        }
        y += block.lineHeight;
    }
}

}  // namespace

bool SceneDrawer::NeedsRedraw() const { return invalid_ || drawnVersion_ != ui::UiChanges::Version(); }

bool SceneDrawer::DrawIfChanged() {
    if (!NeedsRedraw()) return false;
    Draw();
    return true;
}

void SceneDrawer::Draw() {
    const std::vector<ui::Canvas*> canvases = ui::Canvas::AllInDrawOrder();
    for (ui::Canvas* canvas : canvases) canvas->UpdateLayout();
    // Layout may have moved things: what is drawn now is this version.
    drawnVersion_ = ui::UiChanges::Version();
    invalid_ = false;
    renderer_.BeginFrame(clear_);
    for (ui::Canvas* canvas : canvases) DrawCanvas(*canvas);
    renderer_.SetClip(nullptr);
    renderer_.EndFrame();
    ++framesDrawn_;
}

void SceneDrawer::DrawCanvas(ui::Canvas& canvas) {
    bool clipping = false;
    for (const ui::DrawItem& item : ui::CollectDrawList(canvas)) {
        Color color = item.graphic->color();
        color.a *= item.alpha;
        // Skipped before the clip is touched, so the clipping flag still matches what the renderer
        // was last told.
        if (color.a <= 0.0f) continue;
        if (item.clipped) {
            const PixelRect clip = ToPixels(canvas, item.clip);
            renderer_.SetClip(&clip);
            clipping = true;
        } else if (clipping) {
            renderer_.SetClip(nullptr);
            clipping = false;
        }
        const PixelRect box = ToPixels(canvas, item.rect);
        const float unit = canvas.scaleFactor() * item.scale.y;
        if (const auto* image = dynamic_cast<const ui::Image*>(item.graphic)) {
            // A sprite that cannot be drawn falls through to the shape, so the image still shows
            // as a plain form.
            if (!image->sprite().empty() && renderer_.DrawSprite(image->sprite(), box, color, image->preserveAspect()))
                continue;
            renderer_.DrawShape(box, {image->shape(), image->cornerRadius() * unit, image->thickness() * unit}, color);
        } else if (const auto* label = dynamic_cast<const ui::Label*>(item.graphic)) {
            DrawLabel(renderer_, *label, box, unit, color);
        }
    }
    if (clipping) renderer_.SetClip(nullptr);
}

}  // namespace echogrid::engine::render
