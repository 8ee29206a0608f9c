#pragma once
// The game's settings asset: the sound table, fonts, skins, layouts (by content path
// or template name), the grid selected for play, and the one UserSave.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/GridData.h"
#include "save/UserSave.h"

namespace echogrid {

struct AudioClipAndName {
    std::string name;
    std::string clip;  // path under content/
};

struct TweakablesSound {
    std::string music;
    std::vector<AudioClipAndName> Sounds;

    // The clip of the first pair named exactly `name`, or nullptr.
    const std::string* GetSoundByName(const std::string& name) const;
};

class Tweakables;

struct TweakablesUI {
    std::string sound;
    std::string soundMute;
    std::string robotoRegularPro;
    std::string robotoRegular;
    std::string openDyslexicPro;
    std::string openDyslexic;
    std::string portraitTotal;
    std::string gridCell;
    std::string SimpleSkinSO;
    std::string AestheticSkinSO;
    std::string AestheticPortraitBgSpr;
    std::string AestheticLandscapeBgSpr;
    std::string SansPortrait;
    std::string SansLandscape;
    std::string PartielPortrait;
    std::string PartielLandscape;
    std::string TotalPortrait;
    std::string TotalLandscape;

    // AestheticSkinSO when graphMode is Total, else SimpleSkinSO.
    const std::string& CurrentSkin() const;
    // The OpenDyslexic font when currentFont is OpenDyslexic, else Roboto.
    const std::string& CurrentFontPro() const;
    const std::string& CurrentFont() const;

    const UserSave* owner = nullptr;  // the save of the asset holding this
};

struct TweakablesData {
    GridDataSO SelectedGridDataSO;
};

class Tweakables {
public:
    static constexpr const char* assetPathToResources = "Assets/Resources/";
    static constexpr const char* fileNameFromResources = "Tweakables/Tweakables";
    static constexpr const char* extension = ".asset";
    static std::string assetPath() { return std::string(assetPathToResources) + fileNameFromResources + extension; }

    Tweakables();
    Tweakables(const Tweakables&) = delete;
    Tweakables& operator=(const Tweakables&) = delete;

    TweakablesSound sound;
    TweakablesUI UI;
    TweakablesData data;
    UserSave save;

    // Loaded from the content folder on first access and kept. A missing or invalid
    // asset is logged as an error and leaves construction values.
    static Tweakables& Instance();
    // Forgets the loaded asset; the next Instance() loads it again.
    static void DropInstance();

    // Takes the asset's values; unknown keys are ignored, a bad value is logged and skipped.
    void ApplyJSON(const nlohmann::ordered_json& asset);
};

}  // namespace echogrid
