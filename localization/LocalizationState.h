#pragma once
// Static state of Localization, shared by its source files only.
#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "localization/LocalizationTable.h"

namespace echogrid {

namespace localization_detail {

struct LocalizationState {
    TextTable dicoLanguages;
    std::vector<ELang> availableLanguages;
    ELang currentLanguage = ELang::None;
    bool hasBeenInitialized = false;
    std::string resourcePath = "content/localization.txt";
    std::vector<engine::WeakRef<engine::SceneObject>> screenRoots;
};

LocalizationState& State();

}  // namespace localization_detail
}  // namespace echogrid
