#pragma once
// A visual style: the colours and pictures of every themed element, read from a
// content file ("skins/SimpleSkin" is content/skins/SimpleSkin.json). Pictures are PNG
// paths under content/ or shape names the renderer draws ("rounded", "circle", "star",
// "check", "cross", "underline", "rect", "rounded_outline").
#include <string>

#include "engine/ui/Geometry.h"
#include "nlohmann/json.hpp"

namespace echogrid {

using engine::ui::Color;

struct UISkinSO {
    static constexpr const char* kAssetType = "UISkinSO";

    Color debugTextColor{0.5f, 0.5f, 0.5f, 1};
    Color backgroundColor{1, 1, 1, 1};
    Color optionsBtnColor{1, 1, 1, 1};
    std::string optionsBtnSpr = "rounded";
    Color backBtnColor{1, 1, 1, 1};
    std::string backBtnSpr = "rounded";
    Color voiceInputBtnColor{1, 1, 1, 1};
    std::string voiceInputBtnSpr = "circle";
    Color menuTitleColor{1, 1, 1, 1};
    std::string motCroiseButton = "rounded";
    Color motCroiseButtonColor{1, 1, 1, 1};
    std::string sizeChoiceTitleImage = "rounded";
    Color sizeChoiceTitleImageColor{1, 1, 1, 1};
    std::string sizeChoiceBgImage = "rounded";
    std::string sizeChoiceButton = "rounded";
    Color sizeChoiceButtonColor{1, 1, 1, 1};
    std::string sizeChoiceScroll = "rounded";
    Color resumeGameBottomBtnContainerColor{1, 1, 1, 1};
    Color resumeGameRestartBtnColor{1, 1, 1, 1};
    std::string resumeGameRestartBtnSpr = "rounded";
    Color resumeGameContinueBtnColor{1, 1, 1, 1};
    std::string resumeGameContinueBtnSpr = "rounded";
    std::string gameTopPartBgSpr = "rounded";
    Color gameTopPartFontColor{0, 0, 0, 1};
    std::string gameBigCrossSpr = "cross";
    Color gameBigCrossColor{1, 0, 0, 1};
    std::string gameBigCheckSpr = "check";
    Color gameBigCheckColor{0, 1, 0, 1};
    std::string gridCellSpr = "rect";
    std::string gridCellOutlineSpr = "rounded_outline";
    Color gridCellDefaultColor{1, 1, 1, 1};
    Color gridCellBlackSquareColor{0, 0, 0, 1};
    Color gridCellSelectedColor{1, 1, 0, 1};
    std::string wordWritingPopupBgSpr = "rounded";
    Color wordWritingPopupBgColor{1, 1, 1, 1};
    std::string wordWritingPopupKeyboardBgSpr = "rounded";
    Color wordWritingPopupKeyboardBgColor{1, 1, 1, 1};
    std::string wordWritingPopupRepeatDefinitionBtnSpr = "rounded";
    Color wordWritingPopupRepeatDefinitionBtnColor{1, 1, 1, 1};
    std::string wordWritingPopupCharacterBgSpr = "rounded";
    Color wordWritingPopupCharacterBgColor{1, 1, 1, 1};
    Color wordWritingPopupCharacterWithBgColor{0, 0, 0, 1};
    Color wordWritingPopupCharacterWithoutBgColor{0, 0, 0, 1};
    std::string wordWritingPopupCloseBtnSpr = "rounded";
    Color wordWritingPopupCloseBtnsColor{1, 1, 1, 1};
    std::string wordWritingPopup4BtnsSpr = "rounded";
    Color wordWritingPopup4BtnsColor{1, 1, 1, 1};
    Color goodWordColor{0, 1, 0, 1};
    Color badWordColor{1, 0, 0, 1};
    std::string _starSpr = "star";
    Color _scoreSuccessColor{0, 1, 0, 1};
    Color _scoreFailureColor{0.5f, 0.5f, 0.5f, 1};

    // Texts drawn on the skin's surfaces: not an entry of the design's list, but the
    // simplified style needs light text on dark buttons.
    Color textColor{0, 0, 0, 1};
    Color gameTopPartBgColor{1, 1, 1, 1};
    Color gridCellLetterColor{0, 0, 0, 1};
    Color buttonTextColor{0, 0, 0, 1};
    // The best-score stars on the grid buttons, which must stand out from sizeChoiceButtonColor.
    Color gridButtonStarColor{1, 0.8f, 0.1f, 1};

    // Takes the values of a skin file; a bad or unknown entry is logged and skipped.
    void ApplyJSON(const nlohmann::ordered_json& asset, const std::string& name);

    // The skin chosen by the saved graphMode, loaded once per asset name; a missing
    // file logs an error and gives the built-in values.
    static const UISkinSO& Current();
    static const UISkinSO& Load(const std::string& assetName);
    static void DropCache();
};

// "#RRGGBB" or "#RRGGBBAA", or [r, g, b(, a)] in 0..1. False when it is neither.
bool ReadColor(const nlohmann::ordered_json& value, Color& out);

}  // namespace echogrid
