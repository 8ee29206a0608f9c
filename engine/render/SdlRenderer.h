#pragma once
// The IRenderer on SDL2 and SDL2_ttf: into a window's renderer, or on SDL's software
// path into a memory surface (no display needed) that can be written as PNG. Text lines,
// shape masks and sprites become textures once and are reused while they are drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeMask.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
typedef struct _TTF_Font TTF_Font;

namespace echogrid::engine::render {

// Which SDL renderer draws a window. Auto takes SDL's pick unless that can only be a
// software rasteriser (no GPU device, or a GL renderer that is Mesa's llvmpipe or
// softpipe): SDL's own software renderer then draws the same frames in a third of the
// memory. SDL_RENDER_DRIVER, when set, is SDL's pick and is followed.
enum class WindowRenderer : int32_t { Auto = 0, Accelerated = 1, Software = 2 };

// From ECHOGRID_RENDERER: "auto", "accelerated" or "software"; Auto when unset, and when
// unknown (logged).
WindowRenderer WindowRendererFromEnvironment();

class SdlRenderer final : public IRenderer {
public:
    // Software rendering into a width × height surface; null (logged) on failure.
    static std::unique_ptr<SdlRenderer> CreateOffscreen(int32_t width, int32_t height);
    // Draws into the window (hardware when available, software otherwise).
    static std::unique_ptr<SdlRenderer> CreateForWindow(SDL_Window* window,
                                                        WindowRenderer choice = WindowRenderer::Auto);
    ~SdlRenderer() override;

    FontLibrary& fonts() { return fonts_; }
    // Sprite names are looked up under this folder, ".png" added when missing.
    void SetSpriteFolder(std::string folder) { spriteFolder_ = std::move(folder); }
    // Writes the last drawn frame; false (logged) on failure.
    bool SavePng(const std::string& path);
    // The offscreen surface gets the new size (window renderers follow their window).
    bool ResizeOffscreen(int32_t width, int32_t height);

    int32_t width() const override;
    int32_t height() const override;
    void BeginFrame(Color clear) override;
    void FillRect(const PixelRect& rect, Color color) override;
    void DrawShape(const PixelRect& rect, const ShapeStyle& style, Color color) override;
    bool DrawSprite(const std::string& name, const PixelRect& rect, Color tint, bool preserveAspect) override;
    void DrawText(std::string_view utf8, const FontRequest& font, float x, float y, Color color) override;
    void SetClip(const PixelRect* clip) override;
    void EndFrame() override;
    float TextWidth(std::string_view utf8, const FontRequest& font) override;
    float LineHeight(const FontRequest& font) override;

    std::size_t cachedTextures() const { return texts_.size() + shapes_.size() + sprites_.size() + fills_.size(); }
    // SDL's software renderer draws (offscreen, or a window without acceleration).
    bool software() const { return software_; }
    // On software renderers (by default) opaque rectangles are copied from tiles and the
    // opaque core of a shape is copied without blending: SDL's pixels, drawn faster. Off,
    // every fill and shape goes through SDL's fill and blended copy.
    void SetSoftwareShortcuts(bool on) { shortcuts_ = on; }

private:
    SdlRenderer() = default;
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        int32_t width = 0;
        int32_t height = 0;
        int64_t lastUsed = 0;
        std::vector<MaskPiece> pieces;  // software path: drawn in parts
    };
    // The open font for the request, and a key naming it (path, size, weight).
    TTF_Font* Font(const FontRequest& request, std::string& key);
    void Tint(SDL_Texture* texture, Color color);
    template <class Key>
    void Evict(std::unordered_map<Key, CachedTexture>& cache, std::size_t limit);
    bool FillFromTile(const PixelRect& rect, Color color);
    void ReleaseTextures();
    // The clear of BeginFrame, if nothing drew over it yet.
    void Clear();

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen only
    SDL_Window* window_ = nullptr;
    FontLibrary fonts_;
    std::string spriteFolder_;
    std::unordered_map<std::string, TTF_Font*> openFonts_;
    std::unordered_map<std::string, CachedTexture> texts_;
    std::unordered_map<std::string, CachedTexture> shapes_;
    std::unordered_map<std::string, CachedTexture> sprites_;  // null texture: failed, logged once
    std::unordered_map<uint32_t, CachedTexture> fills_;        // opaque tiles by RGB
    std::unordered_map<std::string, int32_t> widths_;
    int64_t frame_ = 0;
    bool ttfStarted_ = false;
    bool software_ = false;
    bool shortcuts_ = true;
    bool clipped_ = false;
    bool clearPending_ = false;
    Color clear_;
};

}  // namespace echogrid::engine::render
