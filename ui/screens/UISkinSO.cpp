/*
 * Turns a skin's JSON file into a UISkinSO and keeps the result for later calls. Current takes the
 * skin name from Tweakables and passes it to Load, which answers from the cache or reads the asset
 * and hands it to ApplyJSON. ApplyJSON matches each key against two tables of member pointers and
 * writes the value into the field found. A field that the file omits or gives badly keeps its
 * built-in value, so callers get a complete skin even when the file cannot be read.
 */
#include "ui/screens/UISkinSO.h"

#include <map>
#include <memory>
#include <utility>

#include "engine/Log.h"
#include "save/SettingsAssets.h"
#include "save/Tweakables.h"

namespace echogrid {
namespace {

using ColorField = Color UISkinSO::*;
using SpriteField = std::string UISkinSO::*;

// Builds a pair of the field's name as text and its member pointer, so the JSON key is always the
// exact spelling of the member. It serves the sprite table too, as the pointer type follows from
// the member.
#define ECHOGRID_SKIN_COLOR(name) {#name, &UISkinSO::name}
// A field is read from skin files only if it is listed here or in kSprites. One added to the
// struct alone would keep its default, and its key would be reported as unknown.
const std::pair<const char*, ColorField> kColors[] = {
    ECHOGRID_SKIN_COLOR(debugTextColor), ECHOGRID_SKIN_COLOR(backgroundColor), ECHOGRID_SKIN_COLOR(optionsBtnColor),
    ECHOGRID_SKIN_COLOR(backBtnColor), ECHOGRID_SKIN_COLOR(voiceInputBtnColor), ECHOGRID_SKIN_COLOR(menuTitleColor),
    ECHOGRID_SKIN_COLOR(motCroiseButtonColor), ECHOGRID_SKIN_COLOR(sizeChoiceTitleImageColor),
    ECHOGRID_SKIN_COLOR(sizeChoiceButtonColor), ECHOGRID_SKIN_COLOR(resumeGameBottomBtnContainerColor),
    ECHOGRID_SKIN_COLOR(resumeGameRestartBtnColor), ECHOGRID_SKIN_COLOR(resumeGameContinueBtnColor),
    ECHOGRID_SKIN_COLOR(gameTopPartFontColor), ECHOGRID_SKIN_COLOR(gameBigCrossColor),
    ECHOGRID_SKIN_COLOR(gameBigCheckColor), ECHOGRID_SKIN_COLOR(gridCellDefaultColor),
    ECHOGRID_SKIN_COLOR(gridCellBlackSquareColor), ECHOGRID_SKIN_COLOR(gridCellSelectedColor),
    ECHOGRID_SKIN_COLOR(wordWritingPopupBgColor), ECHOGRID_SKIN_COLOR(wordWritingPopupKeyboardBgColor),
    ECHOGRID_SKIN_COLOR(wordWritingPopupRepeatDefinitionBtnColor), ECHOGRID_SKIN_COLOR(wordWritingPopupCharacterBgColor),
    ECHOGRID_SKIN_COLOR(wordWritingPopupCharacterWithBgColor),
    ECHOGRID_SKIN_COLOR(wordWritingPopupCharacterWithoutBgColor), ECHOGRID_SKIN_COLOR(wordWritingPopupCloseBtnsColor),
    ECHOGRID_SKIN_COLOR(wordWritingPopup4BtnsColor), ECHOGRID_SKIN_COLOR(goodWordColor),
    ECHOGRID_SKIN_COLOR(badWordColor), ECHOGRID_SKIN_COLOR(_scoreSuccessColor), ECHOGRID_SKIN_COLOR(_scoreFailureColor),
    ECHOGRID_SKIN_COLOR(textColor), ECHOGRID_SKIN_COLOR(gameTopPartBgColor), ECHOGRID_SKIN_COLOR(gridCellLetterColor), ECHOGRID_SKIN_COLOR(buttonTextColor),
    ECHOGRID_SKIN_COLOR(gridButtonStarColor),
};
const std::pair<const char*, SpriteField> kSprites[] = {
    ECHOGRID_SKIN_COLOR(optionsBtnSpr), ECHOGRID_SKIN_COLOR(backBtnSpr), ECHOGRID_SKIN_COLOR(voiceInputBtnSpr),
    ECHOGRID_SKIN_COLOR(motCroiseButton), ECHOGRID_SKIN_COLOR(sizeChoiceTitleImage),
    ECHOGRID_SKIN_COLOR(sizeChoiceBgImage), ECHOGRID_SKIN_COLOR(sizeChoiceButton), ECHOGRID_SKIN_COLOR(sizeChoiceScroll),
    ECHOGRID_SKIN_COLOR(resumeGameRestartBtnSpr), ECHOGRID_SKIN_COLOR(resumeGameContinueBtnSpr),
    ECHOGRID_SKIN_COLOR(gameTopPartBgSpr), ECHOGRID_SKIN_COLOR(gameBigCrossSpr), ECHOGRID_SKIN_COLOR(gameBigCheckSpr),
    ECHOGRID_SKIN_COLOR(gridCellSpr), ECHOGRID_SKIN_COLOR(gridCellOutlineSpr), ECHOGRID_SKIN_COLOR(wordWritingPopupBgSpr),
    ECHOGRID_SKIN_COLOR(wordWritingPopupKeyboardBgSpr), ECHOGRID_SKIN_COLOR(wordWritingPopupRepeatDefinitionBtnSpr),
    ECHOGRID_SKIN_COLOR(wordWritingPopupCharacterBgSpr), ECHOGRID_SKIN_COLOR(wordWritingPopupCloseBtnSpr),
    ECHOGRID_SKIN_COLOR(wordWritingPopup4BtnsSpr), ECHOGRID_SKIN_COLOR(_starSpr),
};
#undef ECHOGRID_SKIN_COLOR

// Gives 0 to 15 for a hexadecimal digit of either case and -1 for any other character, which
// ReadColor takes as a malformed colour.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The map is a local static, so it is created at first use. Each skin sits behind its own pointer
// and keeps its address while other skins are added.
std::map<std::string, std::unique_ptr<UISkinSO>>& Cache() {
    static std::map<std::string, std::unique_ptr<UISkinSO>> cache;
    return cache;
}

}  // namespace

// Works in a local array and assigns out only once the whole value has proved valid, so a failure
// leaves the caller's colour, here the default, unchanged.
bool ReadColor(const nlohmann::ordered_json& value, Color& out) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        // The length check comes first and makes the reads of text[0] and of both digits of each
        // pair stay inside the string.
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
        float parts[4] = {1, 1, 1, 1};
        // Reads two digits per channel: "#FF8000" gives 255, 128 and 0, thus 1, about 0.502 and 0.
        // With seven characters the loop stops after three channels and alpha keeps its initial 1.
        for (std::size_t i = 1, p = 0; i < text.size(); i += 2, ++p) {
            const int hi = HexDigit(text[i]);
            const int lo = HexDigit(text[i + 1]);
            if (hi < 0 || lo < 0) return false;
            parts[p] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {parts[0], parts[1], parts[2], parts[3]};
        return true;
    }
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        float parts[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) return false;
            const float v = value[i].get<float>();
            // Written as a negated range test so that a value which is not a number would fail as
            // well. Out-of-range values are refused, not clamped: [255, 0, 0] is no valid colour.
            if (!(v >= 0.0f && v <= 1.0f)) return false;
            parts[i] = v;
        }
        out = {parts[0], parts[1], parts[2], parts[3]};
        return true;
    }
    return false;
}

// Entries are applied one at a time over the present values, so one bad entry does not stop the
// others from taking effect.
void UISkinSO::ApplyJSON(const nlohmann::ordered_json& asset, const std::string& name) {
    for (const auto& [key, value] : asset.items()) {
        // Describes the asset and not a field, so it must not be reported as unknown.
        if (key == "type") continue;
        bool known = false;
        for (const auto& [colorName, field] : kColors) {
            if (key != colorName) continue;
            // Set before the value is checked, so that a known key with a bad value gives one
            // warning and not a second one about an unknown entry.
            known = true;
            if (!ReadColor(value, this->*field))
                engine::Log::Warning("Skin " + name + ": \"" + key + "\" is not a colour; the default stays");
        }
        for (const auto& [spriteName, field] : kSprites) {
            if (key != spriteName) continue;
            known = true;
            if (value.is_string())
                this->*field = value.get<std::string>();
            else
                engine::Log::Warning("Skin " + name + ": \"" + key + "\" is not a picture name; the default stays");
        }
        if (!known) engine::Log::Warning("Skin " + name + ": unknown entry \"" + key + "\"");
    }
}

// The returned reference stays valid until DropCache, so it should not be held across that call.
const UISkinSO& UISkinSO::Load(const std::string& assetName) {
    auto& cache = Cache();
    auto found = cache.find(assetName);
    if (found != cache.end()) return *found->second;
    auto skin = std::make_unique<UISkinSO>();
    std::string error;
    if (auto asset = SettingsAssets::Read(assetName, kAssetType, &error))
        skin->ApplyJSON(*asset, assetName);
    else
        engine::Log::Error("Skin " + assetName + " not loaded: " + error);
    // A skin whose file could not be read is stored too, with its default values. The error is
    // thus logged once per name, and the file is not tried again until the cache is dropped.
    return *cache.emplace(assetName, std::move(skin)).first->second;
}

// Looks the name up on each call, so a change of the chosen skin takes effect at the next call
// without any notification.
const UISkinSO& UISkinSO::Current() { return Load(Tweakables::Instance().UI.CurrentSkin()); }

// Destroys the cached skins; the next Load of a name reads its file again.
void UISkinSO::DropCache() { Cache().clear(); }

}  // namespace echogrid
