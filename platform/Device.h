#pragma once
// The screen and the device the game runs on.
#include <cstdint>
#include <string>

#include "engine/Event.h"

namespace echogrid::platform {

enum class ScreenOrientation : int32_t { Portrait = 0, LandscapeLeft = 1 };

enum class PlatformKind : int32_t { Linux = 0, Windows = 1, MacOS = 2, Android = 3, IOS = 4, Other = 5 };

enum class NetworkReachability : int32_t { NotReachable = 0, ViaCarrierData = 1, ViaLocalArea = 2 };

const char* ToString(ScreenOrientation orientation);
const char* ToString(PlatformKind kind);
const char* ToString(NetworkReachability reachability);

class IDevice {
public:
    virtual ~IDevice() = default;

    // Pixels of the window (desktops) or the screen (phones), in the current orientation.
    virtual int32_t ScreenWidth() const = 0;
    virtual int32_t ScreenHeight() const = 0;
    // Pixels per inch; 0 when unknown.
    virtual float ScreenDpi() const = 0;

    // On a desktop the orientation is the window's aspect (portrait when taller than
    // wide); setting the other orientation swaps width and height and raises screenResized.
    virtual ScreenOrientation Orientation() const = 0;
    virtual void SetOrientation(ScreenOrientation orientation) = 0;

    virtual PlatformKind Platform() const = 0;
    virtual std::string PlatformName() const = 0;
    // The user's preferred locale, such as "fr-FR" or "en-US"; "" when unknown.
    virtual std::string PreferredLocale() const = 0;
    virtual NetworkReachability Reachability() const = 0;
    virtual std::string ApplicationVersion() const = 0;

    // Opens the address in the browser; false when nothing could open it.
    virtual bool OpenUrl(const std::string& url) = 0;
    // Asks the application to end after the current frame.
    virtual void Quit() = 0;
    virtual bool QuitRequested() const = 0;

    // New width and height, raised on the main thread.
    engine::Event<int32_t, int32_t> screenResized;
};

}  // namespace echogrid::platform
