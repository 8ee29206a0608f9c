#pragma once
// Tutorial steps as data. The steps file is a JSON object of type "TutorialSteps" with a
// "steps" array; each step names the screen elements it brings forward ("sceneObject"),
// the extras it adds ("templates": a name, a text in French and English, a picture, a
// place given by anchors) and, optionally, the seconds after which it moves on by itself.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Enums.h"

namespace echogrid {

struct TutoText {
    std::string fr;
    std::string en;
    // The other language when that one is empty.
    const std::string& In(ELang language) const;
};

// An extra element made for one step: copied under the tutorial overlay while it lasts.
struct TutoTemplateData {
    std::string name;
    TutoText text;
    // A PNG under the content folder or a drawn shape name; empty for none.
    std::string sprite;
    float anchorMin[2] = {0.1f, 0.1f};
    float anchorMax[2] = {0.9f, 0.2f};
};

struct STuto {
    static constexpr double kMaxSeconds = 600.0;

    // Names of existing screen elements, looked up when the step is shown.
    std::vector<std::string> sceneObject;
    std::vector<TutoTemplateData> templates;
    // 0: the step waits for Next.
    double seconds = 0.0;
};

// Never throws, whatever the bytes. nullopt (with the reason in `error`) when the text is
// not a steps file; a step or extra that is not valid is left out, with the reason in
// `warnings`.
std::optional<std::vector<STuto>> ParseTutoSteps(std::string_view bytes, std::string* error,
                                                 std::vector<std::string>* warnings);

// The steps of the settings asset `assetName` (under the content folder). A missing or
// bad file is logged and gives no steps.
std::vector<STuto> LoadTutoSteps(const std::string& assetName);

}  // namespace echogrid
