/*
 * Derives orientation from the window size instead of storing it, so a rotation is a Resize with
 * the sides swapped.
 */
#include "platform/doubles/FakeDevice.h"

namespace echogrid::testing {

using platform::ScreenOrientation;

ScreenOrientation FakeDevice::Orientation() const {
    // A square screen counts as portrait.
    return height_ >= width_ ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

void FakeDevice::SetOrientation(ScreenOrientation orientation) {
    orientationRequests_.push_back(orientation);
    // Swapping equal sides would change nothing, so a square screen is left alone.
    if (Orientation() != orientation && width_ != height_) Resize(height_, width_);
}

bool FakeDevice::OpenUrl(const std::string& url) {
    openedUrls_.push_back(url);
    return openUrlSucceeds_;
}

void FakeDevice::Resize(int32_t width, int32_t height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    screenResized.Invoke(width_, height_);
}

}  // namespace echogrid::testing
