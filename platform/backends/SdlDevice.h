#pragma once
// The device on a desktop through SDL: the window's size in pixels, the display's DPI,
// SDL's platform name and preferred locales, a reachability check on the network
// interfaces, the browser through SDL_OpenURL. The orientation is the window's aspect;
// setting the other one swaps the window's width and height.
//
// Reachability is a local check, not a probe: ViaLocalArea when some interface other
// than loopback is up and has an address, NotReachable otherwise. Servers that cannot
// be reached behind a working interface show up as failed requests instead.
#include <string>

#include "platform/Device.h"

struct SDL_Window;

namespace echogrid::platform {

class SdlDevice : public IDevice {
public:
    // window may be null (no display): sizes are then those of the first display, or 0.
    SdlDevice(SDL_Window* window, std::string applicationVersion);

    int32_t ScreenWidth() const override;
    int32_t ScreenHeight() const override;
    float ScreenDpi() const override;
    ScreenOrientation Orientation() const override;
    void SetOrientation(ScreenOrientation orientation) override;
    PlatformKind Platform() const override;
    std::string PlatformName() const override;
    std::string PreferredLocale() const override;
    NetworkReachability Reachability() const override;
    std::string ApplicationVersion() const override { return version_; }
    // Only http and https addresses are handed to the browser.
    bool OpenUrl(const std::string& url) override;
    void Quit() override { quit_ = true; }
    bool QuitRequested() const override { return quit_; }

    // The front end reports the window's new size; screenResized is raised when it differs.
    void OnWindowResized(int32_t width, int32_t height);

private:
    void Size(int32_t& width, int32_t& height) const;

    SDL_Window* window_;
    std::string version_;
    int32_t lastWidth_ = 0;
    int32_t lastHeight_ = 0;
    bool quit_ = false;
};

// "fr-FR" from SDL's language "fr" and country "FR"; "fr" without a country.
std::string FormatLocale(const char* language, const char* country);
PlatformKind PlatformFromName(const std::string& sdlPlatform);

}  // namespace echogrid::platform
