#pragma once
// A desktop window for the UI: SDL events become pointer events (mouse and touch),
// the back key (Escape, Android back) and canvas sizes; the scene is drawn only when
// the UI changed or the window needs it. A front end's frame:
//
//   window.PumpEvents();         // input, resize, quit
//   runtime.Tick(dt);
//   window.DrawIfNeeded();       // nothing to do while the UI is idle
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/render/SceneDrawer.h"
#include "engine/render/SdlRenderer.h"

struct SDL_Window;

namespace echogrid::engine::render {

class SdlWindow {
public:
    // Null (logged) when no window can be opened. The renderer follows ECHOGRID_RENDERER
    // unless the caller chooses.
    static std::unique_ptr<SdlWindow> Open(const std::string& title, int32_t width, int32_t height,
                                           WindowRenderer choice = WindowRendererFromEnvironment());
    ~SdlWindow();

    SDL_Window* window() const { return window_; }
    SdlRenderer& renderer() { return *renderer_; }
    SceneDrawer& drawer() { return *drawer_; }

    // Handles every pending event; false once the window was asked to close.
    bool PumpEvents();
    bool DrawIfNeeded();
    bool closeRequested() const { return closeRequested_; }

    // Drawing size in pixels, after a resize; raised on the main thread.
    Event<int32_t, int32_t> resized;
    // Keys other than the back key (SDL key codes), for typed input.
    Event<int32_t> keyDown;

private:
    SdlWindow() = default;
    void UpdateSize();

    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SceneDrawer> drawer_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    float pointerScaleX_ = 1.0f;
    float pointerScaleY_ = 1.0f;
    bool closeRequested_ = false;
};

}  // namespace echogrid::engine::render
