/*
 * Draws rectangles, shape masks, sprites and text through one SDL_Renderer, which targets a window
 * or a memory surface. BeginFrame advances the frame counter and only notes the clear colour; the
 * first drawing call performs the clear, or FillRect drops it when it covers the whole target.
 * Shapes, text and fill tiles become textures stored under keys that include their colour, while
 * Tint applies the opacity of shapes and text at copy time. EndFrame presents, then trims those
 * caches by the frame each entry was last used. Textures belong to the current SDL_Renderer and
 * are released before it is destroyed.
 */
#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/Log.h"
#include "engine/render/ShapeMask.h"

namespace echogrid::engine::render {
namespace {

// Scale tweens make a new size every frame: the caches keep what was drawn last.
constexpr std::size_t kMaxTextTextures = 4096;
constexpr std::size_t kMaxShapeTextures = 1024;
constexpr std::size_t kMaxOpenFonts = 64;
// SDL's software fill streams past the cache at a few hundred ns a row, whatever its
// width; a copy from an opaque tile of the colour writes the same pixels in a fraction of
// that. Wide rows cost as much either way: the tiles stay small (1 MiB at most each).
constexpr std::size_t kMaxFillTiles = 16;
constexpr int kLargestFillTile = 512;

// NaN and infinities give 0, since lround has no usable result for them; finite values are clamped
// first, so 0.5 becomes 128 and 1.7 becomes 255.
Uint8 Byte(float v) { return std::isfinite(v) ? static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)) : 0; }

SDL_FRect ToSdl(const PixelRect& r) { return {r.x, r.y, r.width, r.height}; }

bool StartTtf() {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Log::Error(std::string("Text drawing unavailable: ") + TTF_GetError());
        return false;
    }
    IMG_Init(IMG_INIT_PNG);
    return true;
}

std::string FontKey(const std::string& path, int size) { return path + '#' + std::to_string(size); }

// Packs the colour as 0xRRGGBB and leaves alpha out: 1, 0.5, 0 gives 0xFF8000. Colours that round
// to the same bytes share a cache entry.
uint32_t Rgb(Color c) { return (uint32_t{Byte(c.r)} << 16) | (uint32_t{Byte(c.g)} << 8) | Byte(c.b); }

// A whole-pixel rectangle SDL takes as it is (no rounding to guess); the size is in range.
bool WholePixels(const PixelRect& r, int limit, SDL_Rect& out) {
    const auto whole = [](float v, float lo, float hi) { return v >= lo && v <= hi && v == std::floor(v); };
    // Up to 2^24 a float holds each integer exactly, so the casts below lose nothing.
    constexpr float kFar = 1 << 24;
    if (!whole(r.x, -kFar, kFar) || !whole(r.y, -kFar, kFar) || !whole(r.width, 1, static_cast<float>(limit)) ||
        !whole(r.height, 1, static_cast<float>(limit)))
        return false;
    out = {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width), static_cast<int>(r.height)};
    return true;
}

bool IsSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// On a Linux desktop with no GPU device node, Mesa can only rasterise on the CPU. Phones
// and other systems have their GPU elsewhere.
bool HasGpuDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code error;
    for (const char* path : {"/dev/dri", "/dev/nvidiactl"})
        if (std::filesystem::exists(path, error)) return true;
    return false;
#else
    return true;
#endif
}

// The rasteriser behind a GL renderer, from the context it made current; "" if not GL.
std::string GlRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).rfind("opengl", 0) != 0) return "";
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    // Looked up at run time, so the program need not link a GL library for this one query.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

// Searches for substrings because Mesa adds details to the name, such as the vector width after
// llvmpipe. An empty name, which is what a renderer other than GL yields, matches nothing.
bool IsSoftwareRasteriser(const std::string& glRenderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (glRenderer.find(name) != std::string::npos) return true;
    return false;
}

SDL_Renderer* CreateSoftwareWindowRenderer(SDL_Window* window) {
    // Else SDL shows the window's surface through a GL texture, loading GL all the same.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Picked by index, because a driver index makes SDL_CreateRenderer ignore the render driver
    // hint. The result is null when this SDL has no software driver or when creation fails.
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string_view(info.name) == "software")
            return SDL_CreateRenderer(window, i, SDL_RENDERER_SOFTWARE);
    }
    return nullptr;
}

// Settles Auto in two steps: before creating anything, by looking for a GPU device, and
// afterwards, by asking the GL renderer for its name. Explicit choices skip both checks, but
// Software still falls back to SDL's pick if its renderer cannot be made.
SDL_Renderer* CreateWindowRenderer(SDL_Window* window, WindowRenderer choice) {
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    // A set driver hint becomes Accelerated here, which means that SDL's pick is kept without
    // inspection, not that hardware is demanded: the creation flags below are 0.
    if (choice == WindowRenderer::Auto && driver != nullptr && *driver != '\0') choice = WindowRenderer::Accelerated;
    if (choice == WindowRenderer::Auto && !HasGpuDevice()) {
        Log::Info("No GPU device: the window is drawn by SDL's software renderer");
        choice = WindowRenderer::Software;
    }
    if (choice == WindowRenderer::Software) {
        if (SDL_Renderer* software = CreateSoftwareWindowRenderer(window)) return software;
        Log::Warning(std::string("No software renderer for the window: ") + SDL_GetError());
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr || choice != WindowRenderer::Auto) return renderer;
    const std::string gl = GlRendererName(renderer);
    if (!IsSoftwareRasteriser(gl)) return renderer;
    // A window holds one SDL renderer at a time, so this one has to go before the software one can
    // be made.
    SDL_DestroyRenderer(renderer);
    Log::Info("The GL renderer is " + gl + ", a software rasteriser: the window is drawn by SDL's software renderer");
    if (SDL_Renderer* software = CreateSoftwareWindowRenderer(window)) return software;
    return SDL_CreateRenderer(window, -1, 0);
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(int32_t width, int32_t height) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->ttfStarted_ = StartTtf();
    if (!r->ResizeOffscreen(width, height)) return nullptr;
    return r;
}

WindowRenderer WindowRendererFromEnvironment() {
    const char* value = std::getenv("ECHOGRID_RENDERER");
    const std::string_view name = value != nullptr ? value : "";
    if (name.empty() || name == "auto") return WindowRenderer::Auto;
    if (name == "accelerated") return WindowRenderer::Accelerated;
    if (name == "software") return WindowRenderer::Software;
    Log::Warning("ECHOGRID_RENDERER '" + std::string(name) + "' is not auto, accelerated or software: auto");
    return WindowRenderer::Auto;
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateForWindow(SDL_Window* window, WindowRenderer choice) {
    if (window == nullptr) return nullptr;
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->ttfStarted_ = StartTtf();
    // Marks the renderer as a window's: EndFrame presents and ResizeOffscreen refuses. The window
    // is not owned, and the destructor leaves it open.
    r->window_ = window;
    r->renderer_ = CreateWindowRenderer(window, choice);
    if (r->renderer_ == nullptr) {
        Log::Error(std::string("No renderer for the window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
    r->software_ = IsSoftware(r->renderer_);
    return r;
}

// Builds the new surface and renderer completely before releasing the old pair, so a failure
// leaves the previous target usable. Sizes below 1 become 1. Fonts and measured widths survive, as
// they do not depend on the renderer; textures are rebuilt on their next use.
bool SdlRenderer::ResizeOffscreen(int32_t width, int32_t height) {
    if (window_ != nullptr) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer == nullptr) {
        Log::Error(std::string("No software renderer: ") + SDL_GetError());
        if (surface != nullptr) SDL_FreeSurface(surface);
        return false;
    }
    // Textures belong to the renderer they were made with.
    ReleaseTextures();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
    surface_ = surface;
    renderer_ = renderer;
    software_ = true;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

// Must run while the renderer that made the textures still exists. Sprites lose their remembered
// failures as well, so a missing file is tried and logged once more after a resize.
void SdlRenderer::ReleaseTextures() {
    for (auto* cache : {&texts_, &shapes_, &sprites_}) {
        for (auto& [key, entry] : *cache)
            if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
        cache->clear();
    }
    for (auto& [key, entry] : fills_) SDL_DestroyTexture(entry.texture);
    fills_.clear();
}

SdlRenderer::~SdlRenderer() {
    ReleaseTextures();
    for (auto& [key, font] : openFonts_) TTF_CloseFont(font);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

int32_t SdlRenderer::width() const {
    int w = 0, h = 0;
    if (renderer_ != nullptr) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int32_t SdlRenderer::height() const {
    int w = 0, h = 0;
    if (renderer_ != nullptr) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void SdlRenderer::BeginFrame(Color clear) {
    ++frame_;
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipped_ = false;
    // Cleared by the first drawing, unless that is an opaque fill of the whole target.
    clear_ = clear;
    clearPending_ = true;
}

// Drawing calls go through here before they touch the target, except a FillRect that replaces the
// clear. EndFrame and SavePng call it too, so a frame with nothing drawn still gets its colour.
// Further calls in the same frame do nothing.
void SdlRenderer::Clear() {
    if (!clearPending_) return;
    clearPending_ = false;
    SDL_SetRenderDrawColor(renderer_, Byte(clear_.r), Byte(clear_.g), Byte(clear_.b), Byte(clear_.a));
    SDL_RenderClear(renderer_);  // the whole target, whatever the clip
}

void SdlRenderer::EndFrame() {
    Clear();
    if (window_ != nullptr) SDL_RenderPresent(renderer_);
    // Trimmed only once the frame is finished, so no texture is destroyed while the frame that
    // uses it is being drawn. Sprites are not trimmed.
    Evict(texts_, kMaxTextTextures);
    Evict(shapes_, kMaxShapeTextures);
    Evict(fills_, kMaxFillTiles);
    if (openFonts_.size() > kMaxOpenFonts) {
        // Text textures are keyed by name, not by font, so closing every font is safe.
        for (auto& [key, font] : openFonts_)
            if (font != nullptr) TTF_CloseFont(font);
        openFonts_.clear();
    }
}

template <class Key>
void SdlRenderer::Evict(std::unordered_map<Key, CachedTexture>& cache, std::size_t limit) {
    if (cache.size() <= limit) return;
    // Drop the older half of what was not drawn in this frame; a grid's letters stay.
    std::vector<int64_t> ages;
    for (const auto& [key, e] : cache) ages.push_back(e.lastUsed);
    // nth_element puts the median in the middle without a full sort. With ages 1, 2, 3, 9, 9 in
    // frame 9 the cut is 3 and three entries go; with 1, 9, 9 the cut is 9, yet the two just drawn
    // stay. The cache may therefore remain above its limit while a single frame needs more than
    // that.
    std::nth_element(ages.begin(), ages.begin() + static_cast<std::ptrdiff_t>(ages.size() / 2), ages.end());
    const int64_t cut = ages[ages.size() / 2];
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->second.lastUsed <= cut && it->second.lastUsed < frame_) {
            if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::SetClip(const PixelRect* clip) {
    // Remembered for FillRect: under a clip, even a fill of the whole target can leave pixels
    // untouched, so the pending clear must not be dropped.
    clipped_ = clip != nullptr;
    if (clip == nullptr) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const SDL_Rect r{static_cast<int>(std::lround(clip->x)), static_cast<int>(std::lround(clip->y)),
                     std::max(0, static_cast<int>(std::lround(clip->width))),
                     std::max(0, static_cast<int>(std::lround(clip->height)))};
    SDL_RenderSetClipRect(renderer_, &r);
}

// SDL keeps these settings on the texture, and cached textures are shared between calls, so they
// are set again before a copy; DrawShape may change the blend mode afterwards for its pieces.
void SdlRenderer::Tint(SDL_Texture* texture, Color color) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, Byte(color.r), Byte(color.g), Byte(color.b));
    SDL_SetTextureAlphaMod(texture, Byte(color.a));
}

namespace {
// Colour baked into the texture: the software blitter's fast path has no modulation.
std::string ColourKey(Color c) { return std::to_string(Rgb(c)); }
}  // namespace

// Copies the rectangle from a cached opaque tile of its colour. Returns false, having drawn
// nothing, for fractional or oversized rectangles or when no texture can be made; FillRect then
// fills the ordinary way.
bool SdlRenderer::FillFromTile(const PixelRect& rect, Color color) {
    SDL_Rect dst;
    if (!WholePixels(rect, kLargestFillTile, dst)) return false;
    CachedTexture& tile = fills_[Rgb(color)];
    if (tile.width < dst.w || tile.height < dst.h) {
        // Grows to cover both the old tile and the request: a tile of 100 by 20 asked for 40 by 50
        // becomes 100 by 50, so alternating sizes soon stop recreating it.
        const int w = std::max(tile.width, dst.w), h = std::max(tile.height, dst.h);
        SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (texture == nullptr) {
            if (tile.texture == nullptr) fills_.erase(Rgb(color));
            return false;
        }
        const std::vector<uint32_t> pixels(static_cast<std::size_t>(w) * h, 0xFF000000u | Rgb(color));
        SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        if (tile.texture != nullptr) SDL_DestroyTexture(tile.texture);
        tile.texture = texture;
        tile.width = w;
        tile.height = h;
    }
    tile.lastUsed = frame_;
    const SDL_Rect src{0, 0, dst.w, dst.h};
    SDL_RenderCopy(renderer_, tile.texture, &src, &dst);
    return true;
}

void SdlRenderer::FillRect(const PixelRect& rect, Color color) {
    if (clearPending_) {
        SDL_Rect r;
        constexpr int kAnySize = 1 << 24;
        // Every pixel is overwritten anyway: clearing first would write the target twice.
        if (shortcuts_ && !clipped_ && Byte(color.a) == 255 && WholePixels(rect, kAnySize, r) && r.x <= 0 && r.y <= 0 &&
            r.x + r.w >= width() && r.y + r.h >= height()) {
            clearPending_ = false;
        } else {
            Clear();
        }
    }
    if (software_ && shortcuts_ && Byte(color.a) == 255 && FillFromTile(rect, color)) return;
    // Opaque fills skip blending: on the software path that is a plain fill.
    SDL_SetRenderDrawBlendMode(renderer_, Byte(color.a) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
    const SDL_FRect r = ToSdl(rect);
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlRenderer::DrawShape(const PixelRect& rect, const ShapeStyle& style, Color color) {
    if (!(rect.width >= 1 && rect.height >= 1)) return;  // NaN too
    // A mask bigger than any screen (a runaway layout) would be gigabytes: fill instead.
    constexpr float kLargestMask = 8192;
    if (style.kind == ShapeKind::Rect || rect.width > kLargestMask || rect.height > kLargestMask) {
        FillRect(rect, color);
        return;
    }
    Clear();
    const int w = static_cast<int>(std::lround(rect.width));
    const int h = static_cast<int>(std::lround(rect.height));
    // Holds what the pixels depend on, but not opacity. Radius and thickness count in quarter
    // pixels: 6.0 and 6.1 both give 24 and share a texture, which keeps tiny changes from filling
    // the cache.
    const std::string key = std::to_string(static_cast<int>(style.kind)) + ':' + std::to_string(w) + 'x' +
                            std::to_string(h) + ':' + std::to_string(std::lround(style.radius * 4)) + ':' +
                            std::to_string(std::lround(style.thickness * 4)) + ':' + ColourKey(color);
    CachedTexture& entry = shapes_[key];
    if (entry.texture == nullptr) {
        const std::vector<uint8_t> mask = RasterizeShape(style, w, h);
        const uint32_t rgb = Rgb(color);
        std::vector<uint32_t> pixels(mask.size());
        // Coverage becomes alpha over a constant colour: 128 on pure red gives 0x80FF0000.
        for (std::size_t i = 0; i < mask.size(); ++i) pixels[i] = (uint32_t{mask[i]} << 24) | rgb;
        entry.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (entry.texture == nullptr) {
            shapes_.erase(key);
            return;
        }
        SDL_UpdateTexture(entry.texture, nullptr, pixels.data(), w * 4);
        entry.width = w;
        entry.height = h;
        if (software_) entry.pieces = SplitMask(mask, w, h);
    }
    entry.lastUsed = frame_;
    // The colour is already in the pixels; modulating by it again would darken them, so only alpha
    // is passed.
    Tint(entry.texture, Color::White().WithAlpha(color.a));
    SDL_Rect at;
    // Only unmodulated: a faded shape blends its opaque part too.
    if (shortcuts_ && !entry.pieces.empty() && Byte(color.a) == 255 && WholePixels(rect, std::max(w, h), at) && at.w == w &&
        at.h == h) {
        // The pieces are copied one to one, which is why the destination has to be whole pixels of
        // exactly the mask's size. Opaque pieces overwrite, the others blend.
        for (const MaskPiece& piece : entry.pieces) {
            SDL_SetTextureBlendMode(entry.texture, piece.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            const SDL_Rect src{piece.x, piece.y, piece.width, piece.height};
            const SDL_Rect dst{at.x + piece.x, at.y + piece.y, piece.width, piece.height};
            SDL_RenderCopy(renderer_, entry.texture, &src, &dst);
        }
        return;
    }
    const SDL_FRect r = ToSdl(rect);
    SDL_RenderCopyF(renderer_, entry.texture, nullptr, &r);
}

// Returns false when the image cannot be had, so that the caller can draw something else. A name
// is loaded once until the textures are released; a failure is stored as a null texture, and later
// calls return without going to disk.
bool SdlRenderer::DrawSprite(const std::string& name, const PixelRect& rect, Color tint, bool preserveAspect) {
    Clear();
    auto found = sprites_.find(name);
    if (found == sprites_.end()) {
        std::string path = name;
        if (path.size() < 4 || path.compare(path.size() - 4, 4, ".png") != 0) path += ".png";
        if (!spriteFolder_.empty() && path.front() != '/') path = spriteFolder_ + "/" + path;
        CachedTexture entry;
        if (SDL_Surface* image = IMG_Load(path.c_str())) {
            entry.texture = SDL_CreateTextureFromSurface(renderer_, image);
            entry.width = image->w;
            entry.height = image->h;
            SDL_FreeSurface(image);
        }
        if (entry.texture == nullptr) Log::Warning("Sprite '" + name + "' not loaded from " + path + ": " + IMG_GetError());
        found = sprites_.emplace(name, entry).first;
    }
    CachedTexture& entry = found->second;
    if (entry.texture == nullptr) return false;
    SDL_FRect r = ToSdl(rect);
    if (preserveAspect && entry.width > 0 && entry.height > 0) {
        // The smaller ratio fits the whole image into the box, centred: 200 by 100 in a box of 100
        // by 100 scales by 0.5 to 100 by 50, starting 25 below the top.
        const float scale = std::min(rect.width / static_cast<float>(entry.width), rect.height / static_cast<float>(entry.height));
        const float w = static_cast<float>(entry.width) * scale, h = static_cast<float>(entry.height) * scale;
        r = {rect.x + (rect.width - w) / 2, rect.y + (rect.height - h) / 2, w, h};
    }
    Tint(entry.texture, tint);
    SDL_RenderCopyF(renderer_, entry.texture, nullptr, &r);
    return true;
}

// Sizes round to whole pixels, at least 1, so 15.6 and 16.2 share one font. The pointer is only
// good until EndFrame, which may close the fonts. When no font file is found, null comes back and
// key is left as it was.
TTF_Font* SdlRenderer::Font(const FontRequest& request, std::string& key) {
    if (!ttfStarted_) return nullptr;
    const int size = std::max(1, static_cast<int>(std::lround(request.size)));
    const std::string path = fonts_.Resolve(request.family, request.bold);
    // No bold file: SDL_ttf emboldens the regular one.
    const bool synthesiseBold = request.bold && path == fonts_.Resolve(request.family, false);
    if (path.empty()) return nullptr;
    // The suffix keeps the emboldened font apart from the regular one opened from the same file.
    key = FontKey(path, size) + (synthesiseBold ? "b" : "");
    auto found = openFonts_.find(key);
    if (found != openFonts_.end()) return found->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (font == nullptr) {
        Log::Error("Font " + path + " not opened: " + TTF_GetError());
    } else if (synthesiseBold) {
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    openFonts_[key] = font;  // a failure is remembered too: logged once
    return font;
}

float SdlRenderer::TextWidth(std::string_view utf8, const FontRequest& font) {
    if (utf8.empty()) return 0.0f;
    std::string key;
    TTF_Font* f = Font(font, key);
    if (f == nullptr) return 0.0f;
    key += '|';
    key.append(utf8);
    auto found = widths_.find(key);
    if (found != widths_.end()) return static_cast<float>(found->second);
    int w = 0, h = 0;
    // The text is read back from the key because a string_view need not end in a null character,
    // which SDL_ttf requires.
    TTF_SizeUTF8(f, key.c_str() + key.find('|') + 1, &w, &h);
    if (widths_.size() > 16384) widths_.clear();
    widths_[key] = w;
    return static_cast<float>(w);
}

float SdlRenderer::LineHeight(const FontRequest& font) {
    std::string key;
    TTF_Font* f = Font(font, key);
    return f != nullptr ? static_cast<float>(TTF_FontLineSkip(f)) : font.size * 1.2f;
}

// Each combination of font, colour and text is rendered to a texture once and then reused while it
// stays cached. Opacity is kept out of the key, so a fading label reuses one texture instead of
// adding one per step.
void SdlRenderer::DrawText(std::string_view utf8, const FontRequest& font, float x, float y, Color color) {
    if (utf8.empty()) return;
    Clear();
    std::string key;
    TTF_Font* f = Font(font, key);
    if (f == nullptr) return;
    key += ':' + ColourKey(color) + '|';
    key.append(utf8);
    auto found = texts_.find(key);
    if (found == texts_.end()) {
        CachedTexture entry;
        const SDL_Color ink{Byte(color.r), Byte(color.g), Byte(color.b), 255};
        if (SDL_Surface* surface = TTF_RenderUTF8_Blended(f, key.c_str() + key.find('|') + 1, ink)) {
            entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            entry.width = surface->w;
            entry.height = surface->h;
            SDL_FreeSurface(surface);
        }
        // A failed rendering is stored too, without a texture, so it is not repeated each frame;
        // Evict can drop it later.
        found = texts_.emplace(std::move(key), entry).first;
    }
    CachedTexture& entry = found->second;
    entry.lastUsed = frame_;
    if (entry.texture == nullptr) return;
    Tint(entry.texture, Color::White().WithAlpha(color.a));
    const SDL_FRect r{x, y, static_cast<float>(entry.width), static_cast<float>(entry.height)};
    SDL_RenderCopyF(renderer_, entry.texture, nullptr, &r);
}

bool SdlRenderer::SavePng(const std::string& path) {
    Clear();
    // Offscreen, the surface already holds the frame and is written directly; a window's pixels
    // are first read into a temporary surface, which is freed on each path out.
    SDL_Surface* shot = surface_;
    SDL_Surface* read = nullptr;
    if (shot == nullptr) {
        const int w = width(), h = height();
        read = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (read == nullptr || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, read->pixels, read->pitch) != 0) {
            Log::Error(std::string("Frame not read back: ") + SDL_GetError());
            if (read != nullptr) SDL_FreeSurface(read);
            return false;
        }
        shot = read;
    }
    const bool ok = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) Log::Error("PNG not written to " + path + ": " + IMG_GetError());
    if (read != nullptr) SDL_FreeSurface(read);
    return ok;
}

}  // namespace echogrid::engine::render
