/*
 * Builds the one settings object on first access, fills it from its JSON asset and answers lookups
 * of sounds, skins and fonts. The skin and font lookups read the player's choice from the save
 * through UI.owner, so a changed mode or font shows at the next call with nothing to refresh.
 */
#include "save/Tweakables.h"

#include "engine/Log.h"
#include "save/AssetFields.h"
#include "save/SettingsAssets.h"

namespace echogrid {

// The pointer leads into Sounds itself, so adding entries, as ApplyJSON does, can leave it
// dangling.
const std::string* TweakablesSound::GetSoundByName(const std::string& name) const {
    for (const auto& pair : Sounds) {
        if (pair.name == name) return &pair.clip;
    }
    return nullptr;
}

// Without an owner, the simple skin is the answer, as for graph modes other than Total.
const std::string& TweakablesUI::CurrentSkin() const {
    return owner && owner->graphMode == ESpeechMode::Total ? AestheticSkinSO : SimpleSkinSO;
}

const std::string& TweakablesUI::CurrentFontPro() const {
    return owner && owner->currentFont == EFont::OpenDyslexic ? openDyslexicPro : robotoRegularPro;
}

const std::string& TweakablesUI::CurrentFont() const {
    return owner && owner->currentFont == EFont::OpenDyslexic ? openDyslexic : robotoRegular;
}

Tweakables::Tweakables() {
    // The pointer refers to a member of this same object, which is why copying is deleted: a
    // copy's UI would read the other object's save.
    UI.owner = &save;
    save.saveFilename = "UserSave.dat";  // until the asset says otherwise
}

namespace {

std::unique_ptr<Tweakables>& Slot() {
    static std::unique_ptr<Tweakables> instance;
    return instance;
}

}  // namespace

Tweakables& Tweakables::Instance() {
    auto& slot = Slot();
    if (!slot) {
        // The slot is filled before the asset is read, so a failed read still leaves a usable
        // object and is not tried again until DropInstance.
        slot = std::make_unique<Tweakables>();
        std::string error;
        if (auto asset = SettingsAssets::Read(fileNameFromResources, "Tweakables", &error)) slot->ApplyJSON(*asset);
        else engine::Log::Error("Settings asset " + std::string(fileNameFromResources) + " not loaded: " + error);
    }
    return *slot;
}

// Destroys the object, save included: references from an earlier Instance() dangle, and save
// changes not yet written are gone.
void Tweakables::DropInstance() { Slot().reset(); }

void Tweakables::ApplyJSON(const nlohmann::ordered_json& asset) {
    const AssetFields in(asset, fileNameFromResources);
    if (auto soundNode = in.Object("sound")) {
        soundNode->String("music", sound.music);
        soundNode->List("Sounds", [&](const AssetFields& pair) {
            AudioClipAndName entry;
            pair.String("name", entry.name);
            pair.String("clip", entry.clip);
            sound.Sounds.push_back(std::move(entry));
        });
    }
    if (auto ui = in.Object("UI")) {
        // Only the first entry spells out std::pair; the list's element type is deduced from it,
        // and the bare braces after it convert to that type.
        for (auto [key, field] : {std::pair{"sound", &UI.sound},
                                  {"soundMute", &UI.soundMute},
                                  {"robotoRegularPro", &UI.robotoRegularPro},
                                  {"robotoRegular", &UI.robotoRegular},
                                  {"openDyslexicPro", &UI.openDyslexicPro},
                                  {"openDyslexic", &UI.openDyslexic},
                                  {"portraitTotal", &UI.portraitTotal},
                                  {"gridCell", &UI.gridCell},
                                  {"SimpleSkinSO", &UI.SimpleSkinSO},
                                  {"AestheticSkinSO", &UI.AestheticSkinSO},
                                  {"AestheticPortraitBgSpr", &UI.AestheticPortraitBgSpr},
                                  {"AestheticLandscapeBgSpr", &UI.AestheticLandscapeBgSpr},
                                  {"SansPortrait", &UI.SansPortrait},
                                  {"SansLandscape", &UI.SansLandscape},
                                  {"PartielPortrait", &UI.PartielPortrait},
                                  {"PartielLandscape", &UI.PartielLandscape},
                                  {"TotalPortrait", &UI.TotalPortrait},
                                  {"TotalLandscape", &UI.TotalLandscape}})
            ui->String(key, *field);
    }
    if (auto saveNode = in.Node("save")) {
        std::string error;
        // A refused save block is logged, while the sound and UI values taken above stay.
        if (!save.FromStoredJSON(*saveNode, &error))
            engine::Log::Error(std::string(fileNameFromResources) + ": \"save\": " + error);
    }
}

}  // namespace echogrid
