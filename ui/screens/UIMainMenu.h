#pragma once
// The main menu: grids in progress, new grids, finished grids. The choice sets the grid
// state filter and opens the size choice.
#include "model/GridEnums.h"
#include "ui/screens/UIMenu.h"

namespace echogrid::engine::ui {
class Label;
class RectTransform;
class GridLayoutGroup;
}  // namespace echogrid::engine::ui
namespace echogrid::toolkit {
class Button;
}

namespace echogrid {

class UIMotCroise : public UIMenu {
public:
    engine::ui::Label* title = nullptr;
    toolkit::Button* current = nullptr;
    engine::ui::Label* currentText = nullptr;
    toolkit::Button* news = nullptr;
    engine::ui::Label* newsText = nullptr;
    toolkit::Button* finished = nullptr;
    engine::ui::Label* finishedText = nullptr;
    engine::ui::RectTransform* rectTotal = nullptr;
    engine::ui::RectTransform* rectButtons = nullptr;
    // The opening sentence was spoken by this layout's menu.
    bool notFirstTime = false;

    void StartMenu() override;
    void RefreshSkin() override;
    void RefreshTextsFont() override;
    void Speaker() override;

    void ClickButton(E_GridSavedState state);
    void ResizeButton();
    static void ApplySkin(toolkit::Button* button);

protected:
    void OnResultSpeech(const std::string& data) override;
    void AppendMenuCommands(VoiceCommandSet& set) const override;
    void OnChangeMode() override;
    void OnLocalize() override;
};

}  // namespace echogrid
