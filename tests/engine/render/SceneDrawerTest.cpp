/*
 * Tests how a scene of UI objects becomes renderer calls, and how a shape becomes a coverage mask.
 * The drawing tests build a small canvas, let a scene drawer walk it and look at the calls that a
 * fake renderer has written down as text, or ask only whether a frame was drawn, so no window or
 * picture is needed. The mask tests call the rasterizer directly, then check that cutting its
 * result into pieces loses and repeats no visible pixel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/render/SceneDrawer.h"
#include "engine/render/ShapeMask.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace echogrid::testing {
namespace {

using namespace engine;
using render::PixelRect;

// Records the calls as text; sprites named "missing" fail to load.
class RecordingRenderer : public render::IRenderer {
public:
    int32_t width() const override { return 200; }
    int32_t height() const override { return 100; }
    void BeginFrame(render::Color) override { calls.push_back("begin"); }
    void FillRect(const PixelRect& r, render::Color) override { calls.push_back("rect " + Box(r)); }
    void DrawShape(const PixelRect& r, const render::ShapeStyle& s, render::Color c) override {
        // std::to_string gives six decimals, so four characters keep two of them: 1.000000 becomes
        // "1.00".
        calls.push_back(std::string("shape ") + ui::ToString(s.kind) + " " + Box(r) + " a=" + std::to_string(c.a).substr(0, 4));
    }
    bool DrawSprite(const std::string& name, const PixelRect& r, render::Color, bool) override {
        // Returns before recording, so a failed sprite leaves no entry and only the fallback shape
        // that follows shows in the calls.
        if (name == "missing") return false;
        calls.push_back("sprite " + name + " " + Box(r));
        return true;
    }
    void DrawText(std::string_view s, const render::FontRequest& f, float x, float y, render::Color) override {
        calls.push_back("text " + std::string(s) + (f.bold ? " bold" : "") + " @" + std::to_string(static_cast<int>(x)) + "," +
                        std::to_string(static_cast<int>(y)) + " size " + std::to_string(static_cast<int>(f.size)));
    }
    void SetClip(const PixelRect*) override {}
    void EndFrame() override { calls.push_back("end"); }
    float TextWidth(std::string_view s, const render::FontRequest& f) override {
        // Half the font size per byte keeps text positions predictable without a font: "A" at size
        // 10 is 5 wide, so the run after it starts at x 5.
        return static_cast<float>(s.size()) * f.size * 0.5f;
    }
    float LineHeight(const render::FontRequest& f) override { return f.size; }

    static std::string Box(const PixelRect& r) {
        // The casts drop fractions, so a box that is off by less than a pixel can still compare
        // equal.
        return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
               std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height));
    }
    std::vector<std::string> calls;
};

class SceneDrawerTest : public EngineTest {
protected:
    SceneDrawerTest() {
        ui::Canvas::SetScreenSize(200, 100);
        // Reference 400 × 200: half a pixel per canvas unit.
        root = SceneObject::Create("Canvas");
        root->AddComponent<ui::Canvas>(ui::Vector2{400, 200});
    }
    ui::RectTransform* Box(const char* name, ui::Rect r, SceneObject* parent = nullptr) {
        auto* rt = SceneObject::Create(name, parent != nullptr ? parent : root)->AddComponent<ui::RectTransform>();
        // With anchors and pivot at the lower-left corner, r is plain position and size in canvas
        // units, with y counted upwards from the parent's bottom edge. A null parent means the
        // canvas root.
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition({r.x, r.y});
        rt->SetSizeDelta({r.width, r.height});
        return rt;
    }
    SceneObject* root = nullptr;
    RecordingRenderer renderer;
};

using Calls = std::vector<std::string>;

// Canvas units are halved and y is flipped to count from the top. The star spans 100 to 180 units
// upwards, so its top is at 100 - 180 / 2 = 10 px and it is 40 px high. Its sprite cannot load, so
// its shape is drawn instead.
TEST_F(SceneDrawerTest, DrawsInTreeOrderInPixelsWithFadesAndSpriteFallback) {
    auto* panel = Box("panel", {0, 0, 400, 200});
    panel->sceneObject().AddComponent<ui::Image>(ui::ShapeKind::RoundedRect, ui::Color::White());
    auto* star = Box("star", {20, 100, 80, 80}, &panel->sceneObject());
    star->sceneObject().AddComponent<ui::Image>()->SetSprite("missing");
    star->sceneObject().GetComponent<ui::Image>()->SetShape(ui::ShapeKind::Star);
    auto* faded = Box("faded", {200, 0, 100, 100}, &panel->sceneObject());
    faded->sceneObject().AddComponent<ui::CanvasGroup>()->SetAlpha(0.5f);
    faded->sceneObject().AddComponent<ui::Image>()->SetSprite("sprites/cell");
    // An inactive object must leave no call at all.
    auto* hidden = Box("hidden", {0, 0, 10, 10}, &panel->sceneObject());
    hidden->sceneObject().AddComponent<ui::Image>();
    hidden->sceneObject().SetActive(false);
    auto* text = Box("text", {0, 0, 200, 40}, &panel->sceneObject());
    // The markup splits the label into two runs of different weight, each with a DrawText call of
    // its own.
    auto* label = text->sceneObject().AddComponent<ui::Label>("<b>A</b>B");
    label->SetFontSize(20);
    label->SetAlignment(ui::Alignment::UpperLeft);

    render::SceneDrawer drawer(renderer);
    drawer.Draw();
    EXPECT_EQ(renderer.calls, (Calls{"begin", "shape rounded 0,0 200x100 a=1.00", "shape star 10,10 40x40 a=1.00",
                                     "sprite sprites/cell 100,50 50x50", "text A bold @0,80 size 10",
                                     "text B @5,80 size 10", "end"}));
}

TEST_F(SceneDrawerTest, DrawsOnlyAfterAChange) {
    auto* box = Box("box", {0, 0, 100, 100});
    auto* label = box->sceneObject().AddComponent<ui::Label>("idle");
    render::SceneDrawer drawer(renderer);
    // A new drawer has drawn nothing yet, so its first call draws.
    EXPECT_TRUE(drawer.DrawIfChanged());
    RunFrames(5);
    EXPECT_FALSE(drawer.DrawIfChanged());  // nothing changed: no frame
    label->SetText("idle");                 // the same text is no change
    EXPECT_FALSE(drawer.DrawIfChanged());
    label->SetText("busy");
    EXPECT_TRUE(drawer.DrawIfChanged());
    box->sceneObject().SetActive(false);
    EXPECT_TRUE(drawer.DrawIfChanged());
    drawer.Invalidate();  // the window was exposed
    EXPECT_TRUE(drawer.DrawIfChanged());
    // The four are the first draw, the new text, the deactivation and the invalidation.
    EXPECT_EQ(drawer.framesDrawn(), 4);
}

TEST(ShapeMaskTest, CoverageInsideOutsideAndOnTheEdge) {
    const auto circle = render::RasterizeShape({ui::ShapeKind::Circle, 0, 0}, 20, 20);
    // Masks are stored row by row, one byte a pixel, so a pixel's index is y * width + x.
    EXPECT_EQ(circle[10 * 20 + 10], 255);  // centre
    EXPECT_EQ(circle[0], 0);               // corner
    const uint8_t edge = circle[10 * 20 + 0];  // the leftmost pixel straddles the edge
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);

    const auto rounded = render::RasterizeShape({ui::ShapeKind::RoundedRect, 8, 0}, 20, 20);
    EXPECT_EQ(rounded[0], 0);               // the corner is cut
    EXPECT_EQ(rounded[10 * 20 + 0], 255);   // the middle of an edge is full
    const auto outline = render::RasterizeShape({ui::ShapeKind::RoundedOutline, 4, 3}, 20, 20);
    EXPECT_EQ(outline[10 * 20 + 10], 0);    // hollow
    // The border is 3 wide, so column 1 lies within it at mid-height, where the rounded corners do
    // not reach.
    EXPECT_EQ(outline[10 * 20 + 1], 255);   // on the border
    // A zero width yields an empty mask.
    EXPECT_TRUE(render::RasterizeShape({ui::ShapeKind::Cross, 0, 4}, 0, 5).empty());
}

// The cut that lets the software path copy without blending: its pieces cover the mask
// once each, an opaque piece holds only full coverage, and what is left out is empty.
TEST(ShapeMaskTest, SplitPiecesTileTheMaskAndOnlyOpaquePartsAreCopied) {
    // The style's two numbers are corner radius and thickness. "core" expects an opaque piece and
    // no pixel left out, "hole" expects only blended pieces and some pixels left out, and "none"
    // expects no pieces at all.
    struct Case {
        render::ShapeStyle style;
        int32_t width, height;
        const char* expect;  // "core", "hole" or "none"
    };
    const Case cases[] = {
        {{ui::ShapeKind::RoundedRect, 30, 0}, 1060, 400, "core"},
        {{ui::ShapeKind::RoundedRect, 12, 0}, 61, 47, "core"},
        {{ui::ShapeKind::Circle, 0, 0}, 150, 150, "core"},
        {{ui::ShapeKind::RoundedOutline, 20, 6}, 300, 160, "hole"},
        {{ui::ShapeKind::RoundedRect, 4, 0}, 29, 29, "none"},    // too small to pay
        {{ui::ShapeKind::Star, 0, 0}, 200, 200, "core"},
        {{ui::ShapeKind::Check, 0, 12}, 200, 200, "hole"},       // empty around its centre
        {{ui::ShapeKind::Underline, 0, 8}, 400, 40, "hole"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.style.kind)) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        const auto mask = render::RasterizeShape(c.style, c.width, c.height);
        const auto pieces = render::SplitMask(mask, c.width, c.height);
        std::vector<int> covered(mask.size(), 0);
        bool opaque = false;
        for (const render::MaskPiece& p : pieces) {
            // Checked first because the loops below index covered and mask with these bounds.
            ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.width > 0 && p.height > 0 && p.x + p.width <= c.width &&
                        p.y + p.height <= c.height);
            opaque = opaque || p.opaque;
            for (int y = p.y; y < p.y + p.height; ++y)
                for (int x = p.x; x < p.x + p.width; ++x) {
                    ++covered[static_cast<std::size_t>(y) * c.width + x];
                    if (p.opaque) {
                        ASSERT_EQ(mask[static_cast<std::size_t>(y) * c.width + x], 255) << x << "," << y;
                    }
                }
        }
        const std::string expect = c.expect;
        EXPECT_EQ(pieces.empty(), expect == "none");
        EXPECT_EQ(opaque, expect == "core");
        // Without pieces every pixel would count as left out, so the tiling checks apply only to a
        // mask that was cut.
        if (pieces.empty()) continue;
        long left = 0;
        for (std::size_t i = 0; i < mask.size(); ++i) {
            // A translucent pixel covered by two pieces would be blended twice and come out too
            // strong.
            ASSERT_LE(covered[i], 1) << "pixel " << i << " drawn twice";
            if (covered[i] == 0) {
                ASSERT_EQ(mask[i], 0) << "pixel " << i << " left out but not empty";
                ++left;
            }
        }
        EXPECT_EQ(left > 0, expect == "hole");
    }
}

}  // namespace
}  // namespace echogrid::testing
