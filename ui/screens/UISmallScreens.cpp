#include "ui/screens/UISmallScreens.h"

#include "audio/SoundsFxHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "gameplay/GridHandler.h"
#include "localization/Localization.h"
#include "platform/Services.h"
#include "ui/screens/GameServices.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/UIHandler.h"
#include "ui/screens/UISkinSO.h"

namespace echogrid {

void UIMessage::OpenPopup(const std::string& message) {
    sceneObject().SetActive(true);
    _messageContent = message;
    Init();
}

void UIMessage::ClosePopup() { sceneObject().SetActive(false); }

void UIMessage::Init() {
    screens::ApplyCurrentFont(_messageLbl);
    if (_messageLbl) _messageLbl->SetText(_messageContent);
    if (screens::VoiceMode() == ESpeechMode::Total && !_messageContent.empty()) screens::NewSentence(_messageContent);
}

void UIMessage::OnLocalize() {
    if (!_messageContent.empty()) Init();
}

void UITopButton::Awake() {
    if (_button) _button->OnClick().Add([this] { OnClick(); });
}

namespace {
void SkinTopButton(toolkit::Button* button, engine::ui::Image* image, Color color, const std::string& sprite) {
    toolkit::Button::ChangeButtonColors(button, color);
    if (image) {
        image->SetSprite(sprite);
        image->SetColor(color);
    }
    if (auto* label = screens::ButtonLabel(button)) label->SetColor(UISkinSO::Current().buttonTextColor);
}
}  // namespace

void UIReturn::RefreshSkin() {
    const auto& skin = UISkinSO::Current();
    SkinTopButton(_button, _backgroundImg, skin.backBtnColor, skin.backBtnSpr);
}
void UIReturn::OnClick() {
    if (auto* mode = Mode()) mode->Return(false);
}

void UIInfo::RefreshSkin() {
    const auto& skin = UISkinSO::Current();
    SkinTopButton(_button, _backgroundImg, skin.backBtnColor, skin.backBtnSpr);
}
void UIInfo::OnClick() {
    if (auto* mode = Mode()) mode->Info();
}

void UIButtonOption::RefreshSkin() {
    const auto& skin = UISkinSO::Current();
    SkinTopButton(_button, _backgroundImg, skin.optionsBtnColor, skin.optionsBtnSpr);
}
void UIButtonOption::OnClick() {
    if (auto* mode = Mode()) mode->Option();
}
void UIButtonOption::Return() {
    screens::SetShown(&sceneObject(), false);
    auto* mode = Mode();
    if (mode && mode->IsGameMenu())
        if (auto* grid = screens::Grid()) grid->ResumeTime();
}

UIMode* UITopButton::Mode() const {
    auto* handler = UIHandler::Current();
    return handler ? handler->currentUI : nullptr;
}

void UISpeakButton::OnPointerDown(const engine::ui::PointerEventData& data) {
    Button::OnPointerDown(data);
    if (!Interactable()) return;
    if (auto* sounds = screens::Sounds()) sounds->PlayBtnSound();
    if (!stopSpeaking) return;
    stopSpeaking = false;
    screens::ResetSentence();
    if (auto* recognition = platform::Services::Current().speechRecognition) recognition->StartListening(kPrompt);
}

void UISpeakButton::OnPointerUp(const engine::ui::PointerEventData& data) {
    Button::OnPointerUp(data);
    if (!Interactable()) return;
    if (auto* recognition = platform::Services::Current().speechRecognition) recognition->StopListening();
    stopSpeaking = true;
}

void UISpeakButton::StopIfListening() {
    if (stopSpeaking) return;
    stopSpeaking = true;
    if (auto* recognition = platform::Services::Current().speechRecognition) recognition->StopListening();
}

void UISpeakButton::SetInteractable(bool value) {
    if (!value) StopIfListening();
    Button::SetInteractable(value);
}

void UISpeakButton::OnDisable() {
    StopIfListening();
    Button::OnDisable();
}

}  // namespace echogrid
