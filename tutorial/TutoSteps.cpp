/*
 * Turns the bytes of a steps file into STuto values, keeping what is usable and saying why the
 * rest was dropped. LoadTutoSteps reads the asset and logs; ParseTutoSteps checks the envelope and
 * hands each array entry to ReadStep, which hands each extra to ReadTemplate. Reasons travel back
 * up as text: the helpers fill `why`, ReadStep adds the step and extra numbers, and the loader
 * adds the file path. A fault in the envelope rejects the whole file, while a fault further down
 * costs one name, one extra or one step.
 */
#include "tutorial/TutoSteps.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "platform/Services.h"
#include "save/SettingsAssets.h"

namespace echogrid {

namespace {

using Json = nlohmann::json;
// Counted in bytes of the UTF-8 text, not in characters, so a name with accents reaches the limit
// sooner.
constexpr std::size_t kMaxNameLength = 128;

bool IsName(const Json& value) {
    if (!value.is_string()) return false;
    const auto& text = value.get_ref<const std::string&>();
    return !text.empty() && text.size() <= kMaxNameLength;
}

// A missing key succeeds without touching `out`, which keeps the default set in TutoTemplateData.
// On failure `out` may already hold its first number, so the caller has to discard the whole
// extra, as ReadTemplate does.
bool ReadAnchor(const Json& extra, const char* key, float (&out)[2], std::string& why) {
    auto it = extra.find(key);
    if (it == extra.end()) return true;
    if (!it->is_array() || it->size() != 2) return why = std::string("\"") + key + "\" is not two numbers", false;
    for (std::size_t i = 0; i < 2; ++i) {
        const Json& v = (*it)[i];
        if (!v.is_number()) return why = std::string("\"") + key + "\" is not two numbers", false;
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < 0.0 || d > 1.0) return why = std::string("\"") + key + "\" is outside 0..1", false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

// On failure the comma expression stores the reason in `why` and then yields nullopt. The name is
// the one required key; text, sprite and anchors may each be absent, but one present with the
// wrong type rejects the extra.
std::optional<TutoTemplateData> ReadTemplate(const Json& extra, std::string& why) {
    if (!extra.is_object()) return why = "not an object", std::nullopt;
    TutoTemplateData out;
    auto name = extra.find("name");
    if (name == extra.end() || !IsName(*name)) return why = "no \"name\"", std::nullopt;
    out.name = name->get<std::string>();
    if (auto text = extra.find("text"); text != extra.end()) {
        if (!text->is_object()) return why = "\"text\" is not an object of texts", std::nullopt;
        // Each pair ties a JSON key to the field it fills. A missing language stays empty, which
        // TutoText::In covers with the other one, and keys for other languages are ignored.
        for (auto [lang, field] : {std::pair{"fr", &out.text.fr}, std::pair{"en", &out.text.en}}) {
            auto t = text->find(lang);
            if (t == text->end()) continue;
            if (!t->is_string()) return why = std::string("\"text\".") + lang + " is not a text", std::nullopt;
            *field = t->get<std::string>();
        }
    }
    if (auto sprite = extra.find("sprite"); sprite != extra.end()) {
        if (!sprite->is_string()) return why = "\"sprite\" is not a text", std::nullopt;
        out.sprite = sprite->get<std::string>();
    }
    if (!ReadAnchor(extra, "anchorMin", out.anchorMin, why) || !ReadAnchor(extra, "anchorMax", out.anchorMax, why))
        return std::nullopt;
    // Runs after both reads because it compares the final values, defaults included. An extra that
    // gives only "anchorMin": [0.1, 0.5] is refused here, since the default maximum height is 0.2.
    // Equal values pass.
    if (out.anchorMin[0] > out.anchorMax[0] || out.anchorMin[1] > out.anchorMax[1])
        return why = "\"anchorMin\" is above \"anchorMax\"", std::nullopt;
    return out;
}

std::optional<STuto> ReadStep(const Json& step, const std::string& where, std::vector<std::string>* warnings) {
    auto warn = [&](const std::string& text) {
        if (warnings) warnings->push_back(where + text);
    };
    if (!step.is_object()) return warn(" left out: not an object"), std::nullopt;
    STuto out;
    if (auto names = step.find("sceneObject"); names != step.end()) {
        // A wrong container type drops the whole step, unlike a wrong entry inside the list, which
        // drops that entry alone. Repeated names are kept as they come.
        if (!names->is_array()) return warn(" left out: \"sceneObject\" is not a list of names"), std::nullopt;
        for (const Json& name : *names) {
            if (IsName(name)) {
                out.sceneObject.push_back(name.get<std::string>());
            } else {
                warn(": an element name that is not a name was left out");
            }
        }
    }
    if (auto extras = step.find("templates"); extras != step.end()) {
        if (!extras->is_array()) return warn(" left out: \"templates\" is not a list"), std::nullopt;
        for (std::size_t i = 0; i < extras->size(); ++i) {
            std::string why;
            if (auto extra = ReadTemplate((*extras)[i], why)) {
                out.templates.push_back(std::move(*extra));
            } else {
                warn(": extra " + std::to_string(i) + " left out: " + why);
            }
        }
    }
    if (auto seconds = step.find("seconds"); seconds != step.end()) {
        // Anything that is not a number becomes -1, so the range test below refuses it with the
        // same message. 0 and 600 are both accepted; an absent key leaves 0.
        const double value = seconds->is_number() ? seconds->get<double>() : -1.0;
        if (!std::isfinite(value) || value < 0.0 || value > STuto::kMaxSeconds)
            return warn(" left out: \"seconds\" must be a number from 0 to 600"), std::nullopt;
        out.seconds = value;
    }
    return out;
}

}  // namespace

const std::string& TutoText::In(ELang language) const {
    // A language other than English is treated as French. The result refers to a member, so it
    // lives no longer than this TutoText, and it is empty when both texts are.
    const std::string& wanted = language == ELang::English ? en : fr;
    const std::string& other = language == ELang::English ? fr : en;
    return wanted.empty() ? other : wanted;
}

std::optional<std::vector<STuto>> ParseTutoSteps(std::string_view bytes, std::string* error,
                                                 std::vector<std::string>* warnings) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return std::nullopt;
    };
    // With exceptions turned off, the parser reports malformed text as a discarded value, which
    // has to be tested before the root is used.
    const Json root = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (root.is_discarded()) return fail("not valid JSON");
    if (!root.is_object()) return fail("not a JSON object");
    auto type = root.find("type");
    if (type == root.end() || !type->is_string() || *type != "TutorialSteps") return fail("not a TutorialSteps file");
    auto steps = root.find("steps");
    if (steps == root.end() || !steps->is_array()) return fail("no \"steps\" array");
    std::vector<STuto> out;
    // The number in a warning is the position in the file. A dropped step leaves no gap in the
    // result: if step 1 of 0..2 is bad, step 2 of the file ends up at index 1.
    for (std::size_t i = 0; i < steps->size(); ++i)
        if (auto step = ReadStep((*steps)[i], "step " + std::to_string(i), warnings)) out.push_back(std::move(*step));
    return out;
}

// Every failure returns an empty list, the same result as a valid file without steps, so only the
// log tells them apart.
std::vector<STuto> LoadTutoSteps(const std::string& assetName) {
    const std::string path = SettingsAssets::ContentFolder() + "/" + assetName + ".json";
    platform::IFileSystem* files = platform::Services::Current().files;
    if (!files) {
        engine::Log::Error("TutoHandler: no file system installed; no tutorial steps");
        return {};
    }
    const platform::FileResult read = files->ReadFile(path);
    if (!read) {
        engine::Log::Error("TutoHandler: cannot read " + path + ": " + read.error + "; no tutorial steps");
        return {};
    }
    std::string error;
    std::vector<std::string> warnings;
    auto steps = ParseTutoSteps(read.contents, &error, &warnings);
    for (const std::string& warning : warnings) engine::Log::Warning("TutoHandler: " + path + ": " + warning);
    if (!steps) {
        engine::Log::Error("TutoHandler: " + path + ": " + error + "; no tutorial steps");
        return {};
    }
    return std::move(*steps);
}

}  // namespace echogrid
