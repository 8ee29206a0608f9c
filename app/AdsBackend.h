#pragma once
// The advertising backend of a run, picked by name: "NoFill" (no network, nothing ever
// shown) or "HouseAds" (EchoGrid's own messages from the content folder).
#include <memory>
#include <string>

#include "platform/Ads.h"
#include "platform/Files.h"

namespace echogrid {

// `choice` names the backend; empty takes the one of the ads settings. The settings are
// read through the installed files service; the house-ads list is read through `files`
// under the content folder. An unknown name is logged and serves no fill. House ads speak
// the player's language at each showing (the one the options last chose).
std::unique_ptr<platform::IAds> MakeAdsBackend(const std::string& choice, platform::IFileSystem& files);

// Puts `ads` into the installed service set, the other services unchanged.
void InstallAds(platform::IAds* ads);

}  // namespace echogrid
