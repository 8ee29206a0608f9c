#include "ui/screens/UIMenu.h"

#include "engine/SceneObject.h"
#include "gameplay/TextTools.h"
#include "ui/screens/GameServices.h"
#include "ui/screens/UIHandler.h"
#include "voice/VoiceCommandsHandler.h"

namespace echogrid {

void UIMenu::OnResultSpeech(const std::string& data) {
    const VoiceCommandsHandler* catalogue = screens::VoiceCommands();
    if (catalogue == nullptr) return;
    const auto command = catalogue->FindCommandDataFromVoiceInput(gameplay_text::ToLower(data));
    if (command && command->Command() == E_VoiceCommand::Instructions) {
        if (auto* handler = Handler()) handler->instruction = true;
        Speaker();
    }
}

UIHandler* UIMenu::Handler() const { return UIHandler::Current(); }

UIMode* UIMenu::Mode() const {
    auto* handler = UIHandler::Current();
    return handler ? handler->currentUI : nullptr;
}

void UIPopup::OpenPopup() {
    sceneObject().SetActive(true);
    Init();
}

void UIPopup::ClosePopup() { sceneObject().SetActive(false); }

}  // namespace echogrid
