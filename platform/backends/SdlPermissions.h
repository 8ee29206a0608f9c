#pragma once
// Permissions on a desktop: the microphone is granted when SDL sees a capture device;
// a desktop asks nothing else, so other permissions are granted. A request is answered
// through permissionResult at the next Poll, on the main thread.
#include <functional>
#include <string>
#include <vector>

#include "platform/Permissions.h"

namespace echogrid::platform {

class SdlPermissions : public IPermissions {
public:
    // countCaptureDevices replaces SDL's count (tests); SDL's audio is started only without it.
    explicit SdlPermissions(std::function<int()> countCaptureDevices = {});
    ~SdlPermissions() override;
    SdlPermissions(const SdlPermissions&) = delete;
    SdlPermissions& operator=(const SdlPermissions&) = delete;

    bool HasPermission(const std::string& permission) const override;
    void RequestPermission(const std::string& permission) override;
    void Poll() override;

private:
    bool audioStarted_ = false;
    std::function<int()> count_;
    std::vector<std::string> pending_;
};

}  // namespace echogrid::platform
