/*
 * Gives the menus and popups their shared lookups, spoken commands and skinning. RunCommonCommand
 * looks a matched command up in one table whose entries are offered or not according to the menu;
 * AppendCommonCommands reads the same table with the same test, so the commands listened for and
 * the commands run agree. Back, options, quit and the presets act through UIHandler::Current() and
 * do nothing without it. The instruction flag on that handler is shared state: AskInstruction sets
 * it, ShouldSpeak reads it and ClearInstruction drops it.
 */
#include "ui/screens/MenuServices.h"

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "gameplay/TextTools.h"
#include "localization/Localization.h"
#include "online/GridMenuHandler.h"
#include "online/GridsCatalogHandler.h"
#include "ui/screens/GameServices.h"
#include "ui/screens/UIHandler.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/UIMenu.h"
#include "ui/screens/UISkinSO.h"
#include "ui/screens/UISmallScreens.h"
#include "ui/toolkit/Button.h"
#include "voice/SpeakerHandler.h"
#include "voice/VoiceCommandsHandler.h"

namespace echogrid::screens {

namespace {
// Null until SetSpeechSetUp is called; until then a change of language only logs a warning.
void (*speechSetUp)() = nullptr;
}

// Searches again on each call and keeps no pointer in between; an empty result is logged as an
// error.
GridMenuHandler* GridMenu() {
    const auto found = engine::SceneObject::FindObjectsOfType<GridMenuHandler>(true);
    if (found.empty()) {
        engine::Log::Error("Menus: no grid menu handler in the scene");
        return nullptr;
    }
    return found.front();
}

GridsCatalogHandler* Catalog() { return GridsCatalogHandler::Instance(); }

E_VoiceCommand MatchCommand(const std::string& data) {
    const VoiceCommandsHandler* catalogue = VoiceCommands();
    if (catalogue == nullptr) return E_VoiceCommand::None;
    const auto command = catalogue->FindCommandDataFromVoiceInput(gameplay_text::ToLower(data));
    return command ? command->Command() : E_VoiceCommand::None;
}

// "Grid 12" gives "12". A single word comes back whole, and text ending in a space gives an empty
// string, since the cut starts just after the last space.
std::string LastWord(const std::string& data) {
    const std::string text = gameplay_text::ToLower(data);
    const auto space = text.rfind(' ');
    return space == std::string::npos ? text : text.substr(space + 1);
}

std::string FormatText(const std::string& key, std::initializer_list<std::string> args) {
    std::string text = Localization::GetText(key);
    int index = 0;
    // "{0}/{1}" with "3" and "10" becomes "3/10". Each pass rescans the text already filled in, so
    // an argument that itself contains "{1}" is filled by the next one.
    for (const std::string& arg : args)
        text = gameplay_text::ReplaceAll(std::move(text), "{" + std::to_string(index++) + "}", arg);
    return text;
}

// Total voice mode is enough even without a handler; in the other modes the handler's flag
// decides.
bool ShouldSpeak() {
    const auto* handler = UIHandler::Current();
    return VoiceMode() == ESpeechMode::Total || (handler != nullptr && handler->instruction);
}

void ClearInstruction() {
    if (auto* handler = UIHandler::Current()) handler->instruction = false;
}

void AskInstruction() {
    if (auto* handler = UIHandler::Current()) handler->instruction = true;
}

void PleaseRepeat() {
    if (auto* queue = Speech()) queue->PleaseRepeat();
}

void Quit() {
    auto* handler = UIHandler::Current();
    if (handler && handler->currentUI) handler->currentUI->Quit();
}

namespace {

enum class Offer { Always, WithBack, WithPresets };

struct CommonAction {
    E_VoiceCommand command;
    Offer offer;
    void (*run)(E_VoiceCommand command, UIMenu& menu);
};

UIMode* CurrentMode() {
    auto* handler = UIHandler::Current();
    return handler ? handler->currentUI : nullptr;
}

void Back(E_VoiceCommand, UIMenu&) {
    if (UIMode* mode = CurrentMode()) mode->Return(true);
}
void Options(E_VoiceCommand, UIMenu&) {
    if (UIMode* mode = CurrentMode()) mode->Option();
}
void Instructions(E_VoiceCommand, UIMenu& menu) { ReadInstructions(menu); }
void QuitGame(E_VoiceCommand, UIMenu&) { Quit(); }
void Preset(E_VoiceCommand command, UIMenu&) {
    auto* handler = UIHandler::Current();
    if (handler == nullptr) return;
    // Serves both preset commands: Passer picks Malvoyant and anything else NonVoyant, so a third
    // preset in the table would need its own case here.
    if (command == E_VoiceCommand::Passer)
        handler->Malvoyant();
    else
        handler->NonVoyant();
}

const CommonAction kCommonActions[] = {
    {E_VoiceCommand::Back, Offer::WithBack, Back},
    {E_VoiceCommand::Command_Back, Offer::WithBack, Back},
    {E_VoiceCommand::Option, Offer::Always, Options},
    {E_VoiceCommand::Command_Option, Offer::Always, Options},
    {E_VoiceCommand::Instructions, Offer::Always, Instructions},
    {E_VoiceCommand::Command_Instructions, Offer::Always, Instructions},
    {E_VoiceCommand::Command_Quit, Offer::Always, QuitGame},
    {E_VoiceCommand::Passer, Offer::WithPresets, Preset},
    {E_VoiceCommand::Passer2, Offer::WithPresets, Preset},
};

bool Offered(const CommonAction& action, CommonCommands which) {
    switch (action.offer) {
        case Offer::WithBack: return which.back;
        case Offer::WithPresets: return which.presets;
        default: return true;
    }
}

}  // namespace

// A command that is in the table but not offered returns false, which lets RunMenuCommand go on to
// the menu's own actions. True means the action was called, even if it found no current screen to
// act on.
bool RunCommonCommand(E_VoiceCommand command, UIMenu& menu, CommonCommands which) {
    for (const CommonAction& action : kCommonActions)
        if (action.command == command && Offered(action, which)) {
            action.run(command, menu);
            return true;
        }
    return false;
}

void AppendCommonCommands(CommonCommands which, VoiceCommandSet& set) {
    for (const CommonAction& action : kCommonActions)
        if (Offered(action, which)) set.Add(action.command);
}

void SkinButton(toolkit::Button* button, engine::ui::Color color, const std::string& sprite) {
    if (button == nullptr) return;
    toolkit::Button::ChangeButtonColors(button, color);
    if (button->image) {
        button->image->SetSprite(sprite);
        button->image->SetColor(color);
    }
    for (engine::ui::Label* label : button->sceneObject().GetComponentsInChildren<engine::ui::Label>(true))
        label->SetColor(UISkinSO::Current().buttonTextColor);
}

void SkinPanel(engine::SceneObject* root) {
    if (root == nullptr) return;
    const auto& skin = UISkinSO::Current();
    if (auto* panel = root->GetComponent<engine::ui::Image>()) panel->SetColor(skin.backgroundColor.WithAlpha(0.97f));
    // Labels inside buttons get the plain text colour here too, and SkinButton then gives them the
    // button text colour, so the two loops must keep this order.
    for (engine::ui::Label* label : root->GetComponentsInChildren<engine::ui::Label>(true)) label->SetColor(skin.textColor);
    for (toolkit::Button* button : root->GetComponentsInChildren<toolkit::Button>(true)) {
        if (SpeakBehaviourOf(button) != nullptr)
            SkinButton(button, skin.voiceInputBtnColor, skin.voiceInputBtnSpr);
        else
            SkinButton(button, skin.motCroiseButtonColor, skin.motCroiseButton);
    }
}

void SetSpeechSetUp(void (*setUp)()) { speechSetUp = setUp; }

void SetUpSpeechForLanguage() {
    if (speechSetUp != nullptr)
        speechSetUp();
    else
        engine::Log::Warning("Menus: no speech set-up installed for the new language");
}

}  // namespace echogrid::screens
