/*
 * Turns an ad kind into its name, with a fallback for values outside the enum.
 */
#include "platform/Ads.h"

namespace echogrid::platform {

const char* ToString(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial: return "Interstitial";
        case AdKind::Native: return "Native";
    }
    return "Unknown";
}

}  // namespace echogrid::platform
