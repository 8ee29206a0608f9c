/*
 * Renders off screen with the SDL renderer, saves the frames as PNG files and checks their pixels.
 * One scene is compared with a stored reference picture under small tolerances, and a changed
 * scene must fail the same measure. Other tests probe single pixels, count cached textures and
 * warnings, feed in bad values, or draw the same random shapes by two paths that must agree
 * exactly; the last one resolves font files. Where a scene has text, the renderer is handed to the
 * UI as its text measure before the scene is built.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/render/SceneDrawer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace echogrid::testing {
namespace {

using namespace engine;
using ui::Color;

// Points into the source tree, so updating the reference changes the file kept beside the tests.
const std::string kReference = std::string(ECHOGRID_SOURCE_DIR) + "/tests/engine/render/reference/scene.png";

// If a picture fails to load or the sizes differ, sameSize stays false and both differences stay
// 0, which looks like a perfect match. Check sameSize first.
struct Comparison {
    bool sameSize = false;
    double meanDifference = 0;  // per channel, 0..255
    double differingShare = 0;  // pixels with a channel off by more than 32
};

// Converts to one known layout of four bytes a pixel, whatever the PNG holds, so callers can
// compare bytes or read a pixel as 32 bits. The caller frees the surface; null means that loading
// or converting failed.
SDL_Surface* LoadArgb(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return argb;
}

// Sums the differences over all four channels, alpha included, but counts a pixel as differing by
// its worst channel. One pixel off by 40 in one channel adds 40 to the total and 1 to the count;
// one off by 32 in every channel adds 128 and is not counted.
Comparison Compare(const std::string& a, const std::string& b) {
    Comparison c;
    SDL_Surface* x = LoadArgb(a);
    SDL_Surface* y = LoadArgb(b);
    if (x != nullptr && y != nullptr && x->w == y->w && x->h == y->h) {
        c.sameSize = true;
        long long total = 0, differing = 0;
        for (int row = 0; row < x->h; ++row) {
            // Rows are stepped by pitch, in bytes, because SDL may pad them beyond width * 4.
            const auto* p = reinterpret_cast<const uint8_t*>(x->pixels) + row * x->pitch;
            const auto* q = reinterpret_cast<const uint8_t*>(y->pixels) + row * y->pitch;
            for (int i = 0; i < x->w; ++i) {
                int worst = 0;
                for (int ch = 0; ch < 4; ++ch) {
                    const int d = std::abs(p[i * 4 + ch] - q[i * 4 + ch]);
                    total += d;
                    worst = std::max(worst, d);
                }
                if (worst > 32) ++differing;
            }
        }
        const double pixels = static_cast<double>(x->w) * x->h;
        c.meanDifference = static_cast<double>(total) / (pixels * 4);
        c.differingShare = static_cast<double>(differing) / pixels;
    }
    // Freed outside the block above, since one picture may have loaded when the other did not.
    if (x != nullptr) SDL_FreeSurface(x);
    if (y != nullptr) SDL_FreeSurface(y);
    return c;
}

class SoftwareRenderTest : public EngineTest {
protected:
    // Places a box by its lower-left corner, in the parent's units, with y upwards.
    ui::RectTransform* Box(const char* name, ui::Rect r, SceneObject* parent) {
        auto* rt = SceneObject::Create(name, parent)->AddComponent<ui::RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition({r.x, r.y});
        rt->SetSizeDelta({r.width, r.height});
        return rt;
    }
    ui::Image* Shape(const char* name, ui::Rect r, ui::ShapeKind kind, Color color, SceneObject* parent) {
        return Box(name, r, parent)->sceneObject().AddComponent<ui::Image>(kind, color);
    }
    ui::Label* Text(const char* name, ui::Rect r, std::string text, float size, Color color, SceneObject* parent) {
        auto* label = Box(name, r, parent)->sceneObject().AddComponent<ui::Label>(std::move(text));
        label->SetFontSize(size);
        label->SetColor(color);
        return label;
    }

    // A 360 × 640 screen with a reference of 720 × 1280: a title, a 5 × 5 grid of letters,
    // every shape, the dyslexia font, a faded panel and a wrapped text.
    void BuildScene() {
        ui::Canvas::SetScreenSize(360, 640);
        SceneObject* root = SceneObject::Create("Canvas");
        root->AddComponent<ui::Canvas>(ui::Vector2{720, 1280});
        Shape("background", {0, 0, 720, 1280}, ui::ShapeKind::Rect, Color::FromHex(0x1E2A3A), root);
        Text("title", {0, 1140, 720, 100}, "Echo<b>Grid</b> test", 64, Color::White(), root);

        auto* grid = Box("grid", {60, 460, 600, 600}, root);
        auto* layout = grid->sceneObject().AddComponent<ui::GridLayoutGroup>();
        // Five columns of 112 with four gaps of 10 make 600, exactly the grid's width; the same
        // holds for its five rows.
        layout->SetConstraint(ui::GridLayoutGroup::Constraint::FixedColumnCount);
        layout->SetConstraintCount(5);
        layout->SetCellSize({112, 112});
        layout->SetSpacing({10, 10});
        // Read five at a time, row by row; '#' marks a black cell, which gets no letter.
        const char* letters = "CROSSA#E#OWORDS#R#N#DYING";
        for (int i = 0; i < 25; ++i) {
            // The rectangle is left empty because the layout group gives the cell its place and
            // size.
            auto* cell = Box("cell", {}, &grid->sceneObject());
            const bool black = letters[i] == '#';
            // Cells 10 to 14 are the third row, WORDS.
            const bool selected = i >= 10 && i < 15;
            auto* body = cell->sceneObject().AddComponent<ui::Image>(
                ui::ShapeKind::RoundedRect, black ? Color::FromHex(0x101010) : selected ? Color::FromHex(0xFFD54F) : Color::White());
            body->SetCornerRadius(16);
            if (black) continue;
            auto* letter = Text("letter", {0, 0, 112, 112}, std::string(1, letters[i]), 72, Color::FromHex(0x1E2A3A),
                                &cell->sceneObject());
            letter->rectTransform()->Stretch();
        }

        const ui::ShapeKind kinds[] = {ui::ShapeKind::Circle, ui::ShapeKind::Star, ui::ShapeKind::Check,
                                       ui::ShapeKind::Cross, ui::ShapeKind::RoundedOutline, ui::ShapeKind::Underline};
        const uint32_t colours[] = {0x4FC3F7, 0xFFD54F, 0x81C784, 0xE57373, 0xFFFFFF, 0xFFFFFF};
        for (int i = 0; i < 6; ++i) {
            // Each shape is 90 wide and starts 110 after the one before, so the sixth ends at 590
            // + 90 = 680, inside the 720 wide canvas.
            auto* image = Shape("shape", {40.0f + i * 110.0f, 300, 90, 90}, kinds[i], Color::FromHex(colours[i]), root);
            image->SetThickness(12);
            image->SetCornerRadius(20);
        }
        Text("dyslexic", {0, 200, 720, 80}, "OpenDyslexic: ligne trois", 44, Color::White(), root)->SetFont("OpenDyslexic");

        auto* faded = Box("faded", {40, 20, 640, 160}, root);
        faded->sceneObject().AddComponent<ui::CanvasGroup>()->SetAlpha(0.5f);
        faded->sceneObject().AddComponent<ui::Image>(ui::ShapeKind::RoundedRect, Color::FromHex(0x4FC3F7));
        auto* wrapped = Text("wrapped", {20, 0, 600, 160},
                             "A faded panel whose text wraps onto a second line, with <b>bold words</b> inside.", 36,
                             Color::White(), &faded->sceneObject());
        wrapped->SetAlignment(ui::Alignment::MiddleLeft);
    }
};

TEST_F(SoftwareRenderTest, SceneMatchesTheReferencePicture) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto renderer = render::SdlRenderer::CreateOffscreen(360, 640);
    ASSERT_NE(renderer, nullptr);
    // Comes before the scene is built, so that text is measured by the same renderer that draws
    // it.
    ui::SetTextMetrics(renderer.get());
    BuildScene();
    render::SceneDrawer drawer(*renderer, Color::Black());
    drawer.Draw();
    const std::string shot = (std::filesystem::temp_directory_path() / "echogrid_render_scene.png").string();
    ASSERT_TRUE(renderer->SavePng(shot));

    // With this variable set, the new picture replaces the reference and the test reports a skip,
    // so an updating run does not count as a passed comparison.
    if (std::getenv("ECHOGRID_UPDATE_REFERENCE") != nullptr) {
        std::filesystem::copy_file(shot, kReference, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "reference written to " << kReference;
    }
    const Comparison c = Compare(shot, kReference);
    ui::SetTextMetrics(nullptr);
    // Must be fatal: with a missing reference both differences are 0 and would pass the limits
    // below.
    ASSERT_TRUE(c.sameSize) << "reference missing or of another size: " << kReference;
    EXPECT_LT(c.meanDifference, 1.0) << shot;
    // Of 360 * 640 = 230400 pixels, fewer than 1152 may differ.
    EXPECT_LT(c.differingShare, 0.005) << shot;
}

// Guards the comparison itself: if its limit were too loose to notice a title 140 units lower, the
// reference test would prove little.
TEST_F(SoftwareRenderTest, ADifferentSceneDoesNotMatch) {
    auto renderer = render::SdlRenderer::CreateOffscreen(360, 640);
    ASSERT_NE(renderer, nullptr);
    ui::SetTextMetrics(renderer.get());
    BuildScene();
    // The title moved: the comparison must see it.
    SceneObject::Find("title")->GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, 1000});
    // The clear colour can stay at its default, as the background shape covers the whole target.
    render::SceneDrawer drawer(*renderer);
    drawer.Draw();
    const std::string shot = (std::filesystem::temp_directory_path() / "echogrid_render_changed.png").string();
    ASSERT_TRUE(renderer->SavePng(shot));
    // The renderer dies with this test, so the UI must not keep its pointer.
    ui::SetTextMetrics(nullptr);
    const Comparison c = Compare(shot, kReference);
    ASSERT_TRUE(c.sameSize);
    EXPECT_GT(c.differingShare, 0.005);
}

TEST_F(SoftwareRenderTest, TextTexturesAreMadeOnceAndMissingSpritesFallBack) {
    auto renderer = render::SdlRenderer::CreateOffscreen(360, 640);
    ASSERT_NE(renderer, nullptr);
    ui::SetTextMetrics(renderer.get());
    BuildScene();
    SceneObject::Find("background")->GetComponent<ui::Image>()->SetSprite("no/such/sprite");
    render::SceneDrawer drawer(*renderer);
    drawer.Draw();
    // Taken after a full draw, when the scene's textures exist; moving the title by 40 units must
    // not need a new one.
    const std::size_t cached = renderer->cachedTextures();
    SceneObject::Find("title")->GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, 1100});
    drawer.Draw();
    EXPECT_EQ(renderer->cachedTextures(), cached);  // moved, not re-rendered
    // Two draws but one warning: a sprite that failed is not reported again each frame.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Sprite 'no/such/sprite' not loaded"), 1);
    ui::SetTextMetrics(nullptr);
}

// Reads one pixel of a PNG as 0xRRGGBB.
uint32_t PixelAt(const std::string& path, int x, int y) {
    SDL_Surface* s = LoadArgb(path);
    // Real results are masked to 24 bits, so this value cannot equal a colour and a failed load
    // fails the check.
    if (s == nullptr) return 0xDEADBEEF;
    // The pitch counts bytes, so the row is found through a byte pointer before x steps in whole
    // pixels. Rows run from the top.
    const uint32_t argb = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
    SDL_FreeSurface(s);
    return argb & 0xFFFFFFu;
}

TEST_F(SoftwareRenderTest, SpritesLoadFromTheirFolderAndAreTinted) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "echogrid_sprites";
    std::filesystem::create_directories(folder);
    // A white sprite lets the tint come through unchanged: white times green is pure green.
    SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(white, nullptr);
    SDL_FillRect(white, nullptr, 0xFFFFFFFFu);
    ASSERT_EQ(IMG_SavePNG(white, (folder / "dot.png").c_str()), 0);
    SDL_FreeSurface(white);

    auto renderer = render::SdlRenderer::CreateOffscreen(100, 100);
    ASSERT_NE(renderer, nullptr);
    // Sprite names are looked up in this folder without their extension, so "dot" finds dot.png.
    renderer->SetSpriteFolder(folder.string());
    ui::Canvas::SetScreenSize(100, 100);
    SceneObject* root = SceneObject::Create("Canvas");
    root->AddComponent<ui::Canvas>();
    // The box covers the left half of the target, so x 25 and x 75 sit in the middle of the
    // covered and the bare half.
    auto* image = Box("sprite", {0, 0, 50, 100}, root)->sceneObject().AddComponent<ui::Image>();
    image->SetSprite("dot");
    image->SetColor(Color::FromHex(0x00FF00));
    render::SceneDrawer drawer(*renderer, Color::Black());
    drawer.Draw();
    const std::string shot = (folder / "shot.png").string();
    ASSERT_TRUE(renderer->SavePng(shot));
    EXPECT_EQ(PixelAt(shot, 25, 50), 0x00FF00u);  // the white sprite, stretched and tinted green
    EXPECT_EQ(PixelAt(shot, 75, 50), 0x000000u);  // outside it, the clear colour
    // A fallback shape could give the same green, so the log must show that the sprite really
    // loaded.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Sprite"), 0);
}

// The look of the result is not checked: the values only have to pass through layout, text and
// drawing and let the frame finish and save.
TEST_F(SoftwareRenderTest, BadValuesDrawWithoutHarm) {
    auto renderer = render::SdlRenderer::CreateOffscreen(200, 200);
    ASSERT_NE(renderer, nullptr);
    ui::SetTextMetrics(renderer.get());
    ui::Canvas::SetScreenSize(200, 200);
    SceneObject* root = SceneObject::Create("Canvas");
    root->AddComponent<ui::Canvas>();
    // Far larger than the 200 x 200 target: at one pixel per unit, a mask of the full size would
    // hold 900 million pixels.
    Shape("huge", {-10000, -10000, 30000, 30000}, ui::ShapeKind::Star, Color::White(), root);
    Shape("nan", {0, 0, 50, 50}, ui::ShapeKind::Circle, Color{NAN, 0.5f, INFINITY, NAN}, root);
    Shape("empty", {10, 10, 0, 0}, ui::ShapeKind::RoundedRect, Color::White(), root);
    // The bytes are not valid UTF-8, and the bold tag is never closed.
    Text("invalid", {0, 0, 200, 100}, "\xC3\x28 \xFF\xFE <b>unclosed", 20, Color::White(), root);
    Text("long", {0, 100, 200, 100}, std::string(100000, 'W'), 20, Color::White(), root);
    Text("zero", {0, 0, 200, 100}, "size zero", 0, Color::White(), root);
    render::SceneDrawer drawer(*renderer);
    drawer.Draw();
    EXPECT_EQ(drawer.framesDrawn(), 1);
    EXPECT_TRUE(renderer->SavePng((std::filesystem::temp_directory_path() / "echogrid_render_bad.png").string()));
    ui::SetTextMetrics(nullptr);
}

// Shapes of every kind, size and opacity over each other (anti-aliased edges leave
// translucent alpha under later opaque parts), fills whole and fractional, inside and
// across a clip and the target's edges, frames begun by a fill of the whole target:
// drawn with the shortcuts and by SDL alone. One picture a frame.
std::vector<std::string> DrawMixedFrames(bool shortcuts, std::size_t& textures) {
    // The fixed seed gives both runs the same sequence of numbers. Every random call has to happen
    // in both modes and in the same order, or the two runs would draw different shapes and could
    // no longer be compared.
    auto renderer = render::SdlRenderer::CreateOffscreen(640, 480);
    // An empty list tells the caller that rendering or saving failed.
    if (renderer == nullptr) return {};
    renderer->SetSoftwareShortcuts(shortcuts);
    std::mt19937 random(7);
    // Gives whole numbers, so edges fall on pixel borders unless a fraction is added later.
    const auto between = [&](int lo, int hi) { return static_cast<float>(std::uniform_int_distribution<int>(lo, hi)(random)); };
    std::vector<std::string> shots;
    for (int frame = 0; frame < 3; ++frame) {  // later frames draw from warm caches
        renderer->BeginFrame(Color::FromHex(0x202830));
        // An opaque fill of the whole target hides the clear; a faded one or a clip does not.
        if (frame == 1) renderer->FillRect({-10, -10, 700, 500}, Color::FromHex(0x336699));
        if (frame == 2) renderer->FillRect({0, 0, 640, 480}, Color::FromHex(0x336699).WithAlpha(0.5f));
        for (int i = 0; i < 160; ++i) {
            // Cycles through the values 0 to 7, so the enum needs eight kinds numbered without
            // gaps.
            const auto kind = static_cast<ui::ShapeKind>(i % 8);
            // Values in braces are evaluated left to right, which keeps the order of the random
            // calls fixed. A box may start 80 px before the target's edge or run past the far one,
            // up to x 600 + 260 = 860.
            const render::PixelRect box{between(-80, 600), between(-80, 440), between(1, 260), between(1, 200)};
            Color color = Color::FromHex(random() & 0xFFFFFF);
            if (i % 5 == 0) color.a = 0.5f;
            // A clip is set at i = 0, 37, 74, 111 and 148 and lifted 20 steps later, so 20 draws
            // are clipped and the next 17 are not. The last clip lasts until the loop ends.
            if (i % 37 == 0) {
                const render::PixelRect clip{between(0, 300), between(0, 200), between(50, 400), between(50, 300)};
                renderer->SetClip(&clip);
            } else if (i % 37 == 20) {
                renderer->SetClip(nullptr);
            }
            if (i % 11 == 0) {
                // Shifted by half a pixel and a quarter wider, so the fill's left and right edges
                // fall between pixels.
                renderer->FillRect({box.x + 0.5f, box.y, box.width + 0.25f, box.height}, color);
            } else {
                renderer->DrawShape(box, {kind, between(0, 60), between(1, 20)}, color);
            }
        }
        // The clip set at i = 148 is still on here and must not reach into the next frame.
        renderer->SetClip(nullptr);
        renderer->EndFrame();
        shots.push_back((std::filesystem::temp_directory_path() /
                         ("echogrid_render_mixed_" + std::to_string(frame) + (shortcuts ? "_fast" : "_plain") + ".png"))
                            .string());
        if (!renderer->SavePng(shots.back())) return {};
    }
    textures = renderer->cachedTextures();
    return shots;
}

TEST_F(SoftwareRenderTest, SoftwareShortcutsDrawTheSamePixelsAsSdlAlone) {
    std::size_t fastTextures = 0, plainTextures = 0;
    const std::vector<std::string> fast = DrawMixedFrames(true, fastTextures);
    const std::vector<std::string> plain = DrawMixedFrames(false, plainTextures);
    ASSERT_EQ(fast.size(), 3u);
    ASSERT_EQ(plain.size(), 3u);
    // With equal counts the fast run might have gone the plain way, and equal pixels would then
    // prove nothing.
    EXPECT_GT(fastTextures, plainTextures);  // fill tiles: the shortcuts were taken
    for (std::size_t frame = 0; frame < fast.size(); ++frame) {
        SDL_Surface* a = LoadArgb(fast[frame]);
        SDL_Surface* b = LoadArgb(plain[frame]);
        ASSERT_TRUE(a != nullptr && b != nullptr && a->w == b->w && a->h == b->h);
        long differing = 0, translucent = 0;
        for (int y = 0; y < a->h; ++y) {
            const auto* p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(a->pixels) + y * a->pitch);
            const auto* q = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(b->pixels) + y * b->pitch);
            for (int x = 0; x < a->w; ++x) {
                // Compares all 32 bits at once and allows no tolerance, unlike the comparison with
                // the reference picture.
                differing += p[x] != q[x] ? 1 : 0;
                translucent += (q[x] >> 24) != 0xFF ? 1 : 0;
            }
        }
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
        EXPECT_EQ(differing, 0) << "frame " << frame;
        EXPECT_GT(translucent, 0) << "frame " << frame;  // blended edges drawn over: alpha is compared too
    }
}

TEST(FontLibraryTest, SettingsPathFirstThenPackagesThenFallback) {
    render::FontLibrary fonts;
    const std::string roboto = fonts.Resolve("Roboto", false);
    // Fatal, because the checks below compare with this path.
    ASSERT_FALSE(roboto.empty()) << "no font at all on this machine";
    fonts.SetPath("Roboto", false, "/no/such/font.ttf");  // a missing setting is skipped
    EXPECT_EQ(fonts.Resolve("Roboto", false), roboto);
    EXPECT_EQ(fonts.Resolve("NoSuchFamily", false), roboto);  // unknown families draw in Roboto
    // Borrows Roboto's file, which is known to exist, because a path to a missing file would be
    // skipped.
    fonts.SetPath("Custom", true, roboto);
    EXPECT_EQ(fonts.Resolve("Custom", true), roboto);
    // This family must come from a file of its own, not from the Roboto fallback.
    EXPECT_NE(fonts.Resolve("OpenDyslexic", false).find("OpenDyslexic"), std::string::npos);
}

}  // namespace
}  // namespace echogrid::testing
