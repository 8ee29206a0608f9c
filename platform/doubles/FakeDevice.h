/*
 * Holds the device state in plain fields that setters overwrite and the IDevice getters read
 * straight back. Size is the exception: it changes through Resize, which also notifies listeners,
 * and SetOrientation goes through it too. Calls with an outside effect are only logged or counted,
 * for the test to inspect.
 */
#pragma once
// Device double: every reading is settable; URLs opened and quit requests are recorded.
#include <string>
#include <utility>
#include <vector>

#include "platform/Device.h"

namespace echogrid::testing {

class FakeDevice : public platform::IDevice {
public:
    int32_t ScreenWidth() const override { return width_; }
    int32_t ScreenHeight() const override { return height_; }
    float ScreenDpi() const override { return dpi_; }
    platform::ScreenOrientation Orientation() const override;
    // Swaps width and height when the aspect does not match, as a desktop window does.
    void SetOrientation(platform::ScreenOrientation orientation) override;
    platform::PlatformKind Platform() const override { return platform_; }
    // Follows platform_, so SetPlatform changes the kind and its name together.
    std::string PlatformName() const override { return platform::ToString(platform_); }
    std::string PreferredLocale() const override { return locale_; }
    platform::NetworkReachability Reachability() const override { return reachability_; }
    std::string ApplicationVersion() const override { return version_; }
    bool OpenUrl(const std::string& url) override;
    void Quit() override { ++quitCount_; }
    // Stays true after the first Quit, as nothing here resets the count.
    bool QuitRequested() const override { return quitCount_ > 0; }

    // Changes the size and raises screenResized when it differs.
    void Resize(int32_t width, int32_t height);
    // Raises no event, unlike Resize; code that caches the value has to read it again.
    void SetDpi(float dpi) { dpi_ = dpi; }
    void SetPlatform(platform::PlatformKind kind) { platform_ = kind; }
    void SetPreferredLocale(std::string locale) { locale_ = std::move(locale); }
    void SetReachability(platform::NetworkReachability r) { reachability_ = r; }
    void SetApplicationVersion(std::string version) { version_ = std::move(version); }
    // Decides only what OpenUrl returns; the URL is recorded either way.
    void SetOpenUrlSucceeds(bool succeeds) { openUrlSucceeds_ = succeeds; }

    const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }
    // Includes requests that left the size unchanged.
    const std::vector<platform::ScreenOrientation>& OrientationRequests() const { return orientationRequests_; }
    int QuitCount() const { return quitCount_; }

private:
    // Starts in portrait, since 1920 is at least 1080.
    int32_t width_ = 1080;
    int32_t height_ = 1920;
    float dpi_ = 160.0f;
    platform::PlatformKind platform_ = platform::PlatformKind::Linux;
    std::string locale_ = "fr-FR";
    platform::NetworkReachability reachability_ = platform::NetworkReachability::ViaLocalArea;
    std::string version_ = "0.1.0";
    bool openUrlSucceeds_ = true;
    std::vector<std::string> openedUrls_;
    std::vector<platform::ScreenOrientation> orientationRequests_;
    int quitCount_ = 0;
};

}  // namespace echogrid::testing
