/*
 * Opens an SDL window, ties a renderer and a scene drawer to it, and feeds its input to the UI.
 * PumpEvents drains the SDL queue and returns false once a close was asked for; DrawIfNeeded draws
 * only when something changed. UpdateSize keeps the pixel size and the pointer scales current, so
 * that mouse and touch positions reach the event system in the same output pixels the canvases are
 * drawn in.
 */
#include "engine/render/SdlWindow.h"

#include <SDL.h>

#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextLayout.h"

namespace echogrid::engine::render {

std::unique_ptr<SdlWindow> SdlWindow::Open(const std::string& title, int32_t width, int32_t height,
                                           WindowRenderer choice) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("No video: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (w->window_ == nullptr) {
        Log::Error(std::string("No window: ") + SDL_GetError());
        return nullptr;
    }
    w->renderer_ = SdlRenderer::CreateForWindow(w->window_, choice);
    if (!w->renderer_) return nullptr;
    w->drawer_ = std::make_unique<SceneDrawer>(*w->renderer_);
    // From here on text is measured by the renderer that draws it. UpdateSize comes after the
    // drawer is made, since it invalidates it.
    ui::SetTextMetrics(w->renderer_.get());
    w->UpdateSize();
    return w;
}

// Undoes Open in reverse: the text metrics stop pointing at the renderer, the drawer goes before
// the renderer it refers to, and the renderer before the window it draws into. When Open failed
// before there was a renderer, the metrics were not set and are left alone.
SdlWindow::~SdlWindow() {
    if (renderer_) ui::SetTextMetrics(nullptr);
    drawer_.reset();
    renderer_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

void SdlWindow::UpdateSize() {
    int w = 0, h = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(SDL_GetRenderer(window_), &w, &h);
    SDL_GetWindowSize(window_, &ww, &wh);
    // On high-density displays the output has more pixels than the window has units: 1600 pixels
    // over 800 units gives 2, so a mouse at 100 is at 200 in pixels. A window of size 0 gets 1,
    // which avoids dividing by zero.
    pointerScaleX_ = ww > 0 ? static_cast<float>(w) / static_cast<float>(ww) : 1.0f;
    pointerScaleY_ = wh > 0 ? static_cast<float>(h) / static_cast<float>(wh) : 1.0f;
    // Comes before the early return, because an exposed window needs drawing again even at the
    // same size.
    drawer_->Invalidate();
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    // The canvases learn the size first, so handlers of resized already see it.
    ui::Canvas::SetScreenSize(w, h);
    resized(w, h);
}

bool SdlWindow::PumpEvents() {
    ui::EventSystem* events = ui::EventSystem::Current();
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT: closeRequested_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED)
                    UpdateSize();
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat != 0) break;
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                    ui::Input::NotifyBackKey();
                } else {
                    keyDown(static_cast<int32_t>(e.key.keysym.sym));
                }
                break;
            case SDL_MOUSEMOTION:
                // Touches also arrive as mouse events; the finger events carry them.
                if (events != nullptr && e.motion.which != SDL_TOUCH_MOUSEID)
                    events->PointerMove(ui::PointerKind::Mouse, 0,
                                        {static_cast<float>(e.motion.x) * pointerScaleX_, static_cast<float>(e.motion.y) * pointerScaleY_});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (events == nullptr || e.button.which == SDL_TOUCH_MOUSEID) break;
                const ui::PointerButton button = e.button.button == SDL_BUTTON_RIGHT    ? ui::PointerButton::Right
                                                 : e.button.button == SDL_BUTTON_MIDDLE ? ui::PointerButton::Middle
                                                                                        : ui::PointerButton::Left;
                const ui::Vector2 p{static_cast<float>(e.button.x) * pointerScaleX_, static_cast<float>(e.button.y) * pointerScaleY_};
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    events->PointerDown(ui::PointerKind::Mouse, 0, p, button);
                } else {
                    events->PointerUp(ui::PointerKind::Mouse, 0, p, button);
                }
                break;
            }
            case SDL_MOUSEWHEEL:
                if (events != nullptr && e.wheel.which != SDL_TOUCH_MOUSEID)
                    events->Scroll(ui::Input::mousePosition(), {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                if (events == nullptr) break;
                // SDL gives finger positions as fractions of the window: 0.25 at a width of 800
                // pixels is 200.
                const ui::Vector2 p{e.tfinger.x * static_cast<float>(width_), e.tfinger.y * static_cast<float>(height_)};
                const auto id = static_cast<int64_t>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN) events->PointerDown(ui::PointerKind::Touch, id, p);
                else if (e.type == SDL_FINGERUP) events->PointerUp(ui::PointerKind::Touch, id, p);
                else events->PointerMove(ui::PointerKind::Touch, id, p);
                break;
            }
            default: break;
        }
    }
    // Runs after the queue is empty, on each call, even when no event came in.
    if (events != nullptr) events->Refresh();
    return !closeRequested_;
}

bool SdlWindow::DrawIfNeeded() { return drawer_->DrawIfChanged(); }

}  // namespace echogrid::engine::render
