/*
 * Answers questions about the window, display, locale and network by asking SDL or the system
 * afresh on each call. Width, height and orientation all come from Size, so they agree on what is
 * measured. The last reported size is remembered, and both SetOrientation and the front end report
 * through OnWindowResized, which raises screenResized only when the size differs from it.
 */
#include "platform/backends/SdlDevice.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "engine/Log.h"

namespace echogrid::platform {

SdlDevice::SdlDevice(SDL_Window* window, std::string applicationVersion)
    : window_(window), version_(std::move(applicationVersion)) {
    // Records the starting size, so a first report of that same size raises no event.
    Size(lastWidth_, lastHeight_);
}

void SdlDevice::Size(int32_t& width, int32_t& height) const {
    int w = 0, h = 0;
    if (window_ != nullptr) {
        SDL_GetWindowSizeInPixels(window_, &w, &h);
    } else {
        // Without a window the first display stands in; if its mode cannot be read, both sizes
        // stay 0.
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(0, &mode) == 0) {
            w = mode.w;
            h = mode.h;
        }
    }
    width = w;
    height = h;
}

int32_t SdlDevice::ScreenWidth() const {
    int32_t w = 0, h = 0;
    Size(w, h);
    return w;
}

int32_t SdlDevice::ScreenHeight() const {
    int32_t w = 0, h = 0;
    Size(w, h);
    return h;
}

float SdlDevice::ScreenDpi() const {
    const int display = window_ != nullptr ? SDL_GetWindowDisplayIndex(window_) : 0;
    float diagonal = 0.0f;
    // 0 means the DPI is unknown: SDL gives a negative index when it cannot tell the window's
    // display.
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return 0.0f;
    return diagonal;
}

ScreenOrientation SdlDevice::Orientation() const {
    int32_t w = 0, h = 0;
    Size(w, h);
    // A square window counts as portrait: at 800x800 the test 800 > 800 fails.
    return w > h ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void SdlDevice::SetOrientation(ScreenOrientation orientation) {
    if (window_ == nullptr || orientation == Orientation()) return;
    // SDL_SetWindowSize takes window units, not pixels, so the swap works on SDL_GetWindowSize and
    // the pixels are read again afterwards. At a 2x scale a 400x800 window becomes 800x400 and is
    // reported as 1600x800.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_SetWindowSize(window_, h, w);
    int32_t pw = 0, ph = 0;
    Size(pw, ph);
    OnWindowResized(pw, ph);
}

void SdlDevice::OnWindowResized(int32_t width, int32_t height) {
    if (width == lastWidth_ && height == lastHeight_) return;
    // Stored before the event, so a handler that reports the same size again returns at the check
    // above.
    lastWidth_ = width;
    lastHeight_ = height;
    screenResized(width, height);
}

PlatformKind PlatformFromName(const std::string& name) {
    if (name == "Linux") return PlatformKind::Linux;
    if (name == "Windows") return PlatformKind::Windows;
    if (name == "Mac OS X") return PlatformKind::MacOS;
    if (name == "Android") return PlatformKind::Android;
    if (name == "iOS") return PlatformKind::IOS;
    return PlatformKind::Other;
}

PlatformKind SdlDevice::Platform() const { return PlatformFromName(SDL_GetPlatform()); }
std::string SdlDevice::PlatformName() const { return SDL_GetPlatform(); }

std::string FormatLocale(const char* language, const char* country) {
    if (language == nullptr || *language == '\0') return {};
    std::string out = language;
    if (country != nullptr && *country != '\0') out += std::string("-") + country;
    return out;
}

std::string SdlDevice::PreferredLocale() const {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales == nullptr) return {};
    // Locales come in order of preference. The strings belong to SDL's list, so they are copied
    // into out before SDL_free.
    std::string out = FormatLocale(locales[0].language, locales[0].country);
    SDL_free(locales);
    return out;
}

NetworkReachability SdlDevice::Reachability() const {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    for (const ifaddrs* i = list; i != nullptr && !up; i = i->ifa_next) {
        // An interface can be listed without an address, and reading its family would then
        // dereference null.
        if (i->ifa_addr == nullptr) continue;
        const int family = i->ifa_addr->sa_family;
        const unsigned flags = i->ifa_flags;
        up = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
             !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up ? NetworkReachability::ViaLocalArea : NetworkReachability::NotReachable;
}

bool SdlDevice::OpenUrl(const std::string& url) {
    // rfind from position 0 can match only at the start, so this is a prefix test.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        engine::Log::Warning("Not opened, not a web address: " + url);
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine::Log::Warning("Could not open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace echogrid::platform
