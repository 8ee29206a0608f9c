/*
 * Supplies the behaviour shared by menus and popups: the Instructions command, access to the
 * current handler and layout, and opening and closing.
 */
#include "ui/screens/UIMenu.h"

#include "engine/SceneObject.h"
#include "ui/screens/MenuServices.h"
#include "ui/screens/UIHandler.h"

namespace echogrid {

namespace {
const VoiceAction<UIMenu> kBaseActions[] = {
    {E_VoiceCommand::Instructions, screens::ReadInstructions<UIMenu>},
};
}  // namespace

void UIMenu::OnResultSpeech(const std::string& data) {
    RunVoiceAction(kBaseActions, screens::MatchCommand(data), *this, data);
}

void UIMenu::AppendVoiceCommands(VoiceCommandSet& set) const {
    // Instructions is added even while a popup is open; the screen's own commands follow and may
    // depend on ListensNow.
    AppendAvailableCommands(kBaseActions, *this, set);
    AppendMenuCommands(set);
}

bool UIMenu::ListensNow() const {
    const UIHandler* handler = Handler();
    // Without a handler the menu does not listen.
    return handler != nullptr && handler->popupIndex == EPopup::None;
}

UIHandler* UIMenu::Handler() const { return UIHandler::Current(); }

UIMode* UIMenu::Mode() const {
    auto* handler = UIHandler::Current();
    return handler ? handler->currentUI : nullptr;
}

void UIPopup::OpenPopup() {
    // Activated before Init, so Init runs on an active object.
    sceneObject().SetActive(true);
    Init();
}

void UIPopup::ClosePopup() { sceneObject().SetActive(false); }

}  // namespace echogrid
