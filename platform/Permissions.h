#pragma once
// Runtime permissions. A request is never awaited: the answer, when the device gives
// one, comes through permissionResult on the main thread.
#include <string>

#include "engine/Event.h"

namespace echogrid::platform {

inline constexpr const char* kRecordAudioPermission = "android.permission.RECORD_AUDIO";

class IPermissions {
public:
    virtual ~IPermissions() = default;

    virtual bool HasPermission(const std::string& permission) const = 0;
    virtual void RequestPermission(const std::string& permission) = 0;
    virtual void Poll() {}

    // Permission name, granted.
    engine::Event<const std::string&, bool> permissionResult;
};

}  // namespace echogrid::platform
