#pragma once
// The grid size choice: one button per size offered in the chosen grid state; a size is
// chosen by touch or by saying the size command with a number.
#include <cstdint>
#include <vector>

#include "engine/SceneObject.h"
#include "ui/screens/UIMenu.h"

namespace echogrid::engine::ui {
class Label;
}
namespace echogrid::toolkit {
class Button;
}

namespace echogrid {

class UISizeButton : public engine::Component {
public:
    toolkit::Button* button = nullptr;
    engine::ui::Label* text = nullptr;
};

// The state title of both grid menus, from the grid menu handler's state.
void LocalizeStateTitle(engine::ui::Label* title, engine::ui::Label* title2, const char* title2Key);

class UISizeChoice : public UIMenu {
public:
    engine::ui::Label* title = nullptr;
    engine::ui::Label* title2 = nullptr;
    // Holds the size buttons; its grid layout's cell size is set here in landscape.
    engine::SceneObject* grid = nullptr;
    // One size button; its root carries a UISizeButton.
    engine::SceneObject::Template buttonTemplate;
    std::vector<int32_t> listSize;
    std::vector<engine::ui::Label*> gridsButtonsTexts;

    void StartMenu() override;
    void Speaker() override;
    void RefreshSkin() override;
    void RefreshTextsFont() override;

    void ClickButton(int32_t size);
    void CreateButton();
    void ResizeButton();
    void LocalizeTitle();

    // The button colours of the size and grid choices.
    static void ApplyButtonSkin(toolkit::Button* button);

protected:
    void OnResultSpeech(const std::string& data) override;
    void AppendMenuCommands(VoiceCommandSet& set) const override;
    void OnChangeMode() override;
    void OnLocalize() override;
};

// Children destroyed from the last to the first; hidden at once so that layouts and
// touches no longer see them before the end of the frame.
void DestroyChildren(engine::SceneObject* parent);

}  // namespace echogrid
