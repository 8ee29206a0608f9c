/*
 * Turns the JSON text of a house-ads list into two vectors, one for each kind of ad. Faults in the
 * outer structure reject the whole list through Fail, while a fault inside one ad makes ReadAd
 * give a reason and costs only that ad. ReadText handles the bilingual fields, and HouseAdText::In
 * later picks the language to display. Nothing is read from disk here, and image names are checked
 * only for their form.
 */
#include "platform/backends/HouseAdsFile.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace echogrid::platform {

namespace {

using Json = nlohmann::json;

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// Absent is fine (empty text); present must be {"fr": text, "en": text} with at least one.
bool ReadText(const Json& ad, const char* key, bool required, HouseAdText& out, std::string& why) {
    auto it = ad.find(key);
    if (it == ad.end()) {
        if (required) why = std::string("no \"") + key + "\"";
        return !required;
    }
    // The comma expression sets the reason and yields the failure value in one statement; later
    // checks use the same form.
    if (!it->is_object()) return why = std::string("\"") + key + "\" is not an object of texts", false;
    for (auto [lang, field] : {std::pair{"fr", &out.fr}, std::pair{"en", &out.en}}) {
        auto text = it->find(lang);
        if (text == it->end()) continue;
        if (!text->is_string()) return why = std::string("\"") + key + "\"." + lang + " is not a text", false;
        *field = text->get<std::string>();
    }
    // Only a required text must have content: an optional one may be present with both languages
    // empty.
    if (required && out.fr.empty() && out.en.empty())
        return why = std::string("\"") + key + "\" has no French or English text", false;
    return true;
}

// One bad field rejects the whole ad, with the reason in `why`. Absent optional fields keep the
// defaults of HouseAd, and unknown keys are ignored.
std::optional<HouseAd> ReadAd(const Json& ad, std::string& why) {
    if (!ad.is_object()) return why = "not an object", std::nullopt;
    HouseAd out;
    auto kind = ad.find("kind");
    if (kind == ad.end() || !kind->is_string()) return why = "no \"kind\"", std::nullopt;
    if (*kind == "interstitial") {
        out.kind = AdKind::Interstitial;
    } else if (*kind == "native") {
        out.kind = AdKind::Native;
    } else {
        return why = "unknown kind", std::nullopt;
    }
    if (auto id = ad.find("id"); id != ad.end()) {
        if (!id->is_string()) return why = "\"id\" is not a text", std::nullopt;
        out.id = id->get<std::string>();
    }
    const bool native = out.kind == AdKind::Native;
    // A title is needed for both kinds, a call to action only for a native ad.
    if (!ReadText(ad, "title", true, out.title, why) || !ReadText(ad, "body", false, out.body, why) ||
        !ReadText(ad, "callToAction", native, out.callToAction, why))
        return std::nullopt;
    if (auto image = ad.find("image"); image != ad.end()) {
        if (!image->is_string() || !IsSafeContentName(image->get<std::string>()))
            return why = "\"image\" must be a file or shape name inside the content folder", std::nullopt;
        out.image = image->get<std::string>();
    }
    if (auto seconds = ad.find("seconds"); seconds != ad.end()) {
        if (!seconds->is_number()) return why = "\"seconds\" is not a number", std::nullopt;
        const double value = seconds->get<double>();
        // Both ends are accepted, so 1 and 30 pass, while 0.5 or 31 leaves the ad out instead of
        // being clamped. A native ad with this field is held to the same range.
        if (!std::isfinite(value) || value < 1.0 || value > HouseAd::kMaxSeconds)
            return why = "\"seconds\" must be between 1 and 30", std::nullopt;
        out.seconds = value;
    }
    return out;
}

}  // namespace

// A language other than "en" counts as French. The reference points into this object and must not
// outlive it; it is to an empty string when both texts are empty.
const std::string& HouseAdText::In(std::string_view language) const {
    const std::string& wanted = language == "en" ? en : fr;
    const std::string& other = language == "en" ? fr : en;
    return wanted.empty() ? other : wanted;
}

// "img/star.png" passes; "/star.png", "img//star.png" and "a..png" do not. Backslashes, colons and
// spaces fail the character test.
bool IsSafeContentName(std::string_view name) {
    if (name.empty() || name.size() > 200 || name.front() == '/' || name.front() == '.') return false;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '.' || c == '/';
        if (!plain) return false;
    }
    return name.find("..") == std::string_view::npos && name.find("//") == std::string_view::npos;
}

std::optional<HouseAdsList> ParseHouseAds(std::string_view bytes, std::string* error,
                                          std::vector<std::string>* warnings) {
    // The last argument turns parse exceptions off, so malformed input comes back as a discarded
    // value.
    const Json root = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (root.is_discarded()) return Fail(error, "not valid JSON"), std::nullopt;
    if (!root.is_object()) return Fail(error, "not a JSON object"), std::nullopt;
    auto type = root.find("type");
    if (type == root.end() || !type->is_string() || *type != "HouseAds")
        return Fail(error, "not a HouseAds list"), std::nullopt;
    auto ads = root.find("ads");
    if (ads == root.end() || !ads->is_array()) return Fail(error, "no \"ads\" array"), std::nullopt;
    HouseAdsList list;
    // Ads keep their file order within each kind, which sets the order of rotation. The index in a
    // warning counts from 0 over the whole array, so a bad second ad is reported as ad 1.
    for (std::size_t i = 0; i < ads->size(); ++i) {
        std::string why;
        auto ad = ReadAd((*ads)[i], why);
        if (!ad) {
            if (warnings) warnings->push_back("ad " + std::to_string(i) + " left out: " + why);
            continue;
        }
        (ad->kind == AdKind::Interstitial ? list.interstitials : list.natives).push_back(std::move(*ad));
    }
    return list;
}

}  // namespace echogrid::platform
