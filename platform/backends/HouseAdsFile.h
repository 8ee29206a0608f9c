#pragma once
// The house-ads list: EchoGrid's own messages, served by the house-ads backend. A JSON
// object of type "HouseAds" with an "ads" array; each ad has a "kind" ("interstitial"
// or "native"), texts in French and English ({"fr": ..., "en": ...}) for "title",
// "body" and "callToAction", an optional "image" (a PNG under the content folder or a
// drawn shape name) and, for an interstitial, the "seconds" it stays on screen.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Ads.h"

namespace echogrid::platform {

struct HouseAdText {
    std::string fr;
    std::string en;
    // The text in "fr" or "en"; the other language when that one is empty.
    const std::string& In(std::string_view language) const;
};

struct HouseAd {
    static constexpr double kDefaultSeconds = 6.0;
    static constexpr double kMaxSeconds = 30.0;

    AdKind kind = AdKind::Native;
    std::string id;
    HouseAdText title;
    HouseAdText body;
    HouseAdText callToAction;
    std::string image;
    double seconds = kDefaultSeconds;
};

struct HouseAdsList {
    std::vector<HouseAd> interstitials;
    std::vector<HouseAd> natives;
};

// Never throws, whatever the bytes. nullopt (with the reason in `error`) when the file
// is not a house-ads list at all; an ad that is not valid is left out, with the reason
// in `warnings`.
std::optional<HouseAdsList> ParseHouseAds(std::string_view bytes, std::string* error,
                                          std::vector<std::string>* warnings);

// A picture name that stays inside the content folder: relative, no "..", plain characters.
bool IsSafeContentName(std::string_view name);

}  // namespace echogrid::platform
