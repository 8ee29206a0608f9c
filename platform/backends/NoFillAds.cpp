#include "platform/backends/NoFillAds.h"

namespace echogrid::platform {

void NoFillAds::LoadInterstitial(const std::string& /*unitId*/) { pending_.push_back(AdKind::Interstitial); }

void NoFillAds::LoadNative(const std::string& /*unitId*/) { pending_.push_back(AdKind::Native); }

void NoFillAds::Poll() {
    // A receiver may load again while told: that load fails at the next Poll.
    std::vector<AdKind> failing;
    failing.swap(pending_);
    for (AdKind kind : failing) adFailed.Invoke(kind, kNoFill);
}

}  // namespace echogrid::platform
