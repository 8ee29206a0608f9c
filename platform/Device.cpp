/*
 * Maps the device enums to fixed names for display or logging. The results are string literals, so
 * callers may keep the pointers and must not free them.
 */
#include "platform/Device.h"

namespace echogrid::platform {

const char* ToString(ScreenOrientation orientation) {
    switch (orientation) {
        case ScreenOrientation::Portrait: return "Portrait";
        case ScreenOrientation::LandscapeLeft: return "LandscapeLeft";
    }
    // Reached only by a value cast from outside the enum, such as 2. A new enumerator needs its
    // own case, or it ends here too.
    return "Unknown";
}

const char* ToString(PlatformKind kind) {
    switch (kind) {
        case PlatformKind::Linux: return "Linux";
        case PlatformKind::Windows: return "Windows";
        case PlatformKind::MacOS: return "MacOS";
        case PlatformKind::Android: return "Android";
        case PlatformKind::IOS: return "IOS";
        case PlatformKind::Other: return "Other";
    }
    return "Unknown";
}

const char* ToString(NetworkReachability reachability) {
    switch (reachability) {
        case NetworkReachability::NotReachable: return "NotReachable";
        case NetworkReachability::ViaCarrierData: return "ViaCarrierData";
        case NetworkReachability::ViaLocalArea: return "ViaLocalArea";
    }
    return "Unknown";
}

}  // namespace echogrid::platform
