/*
 * Gives the simple menus and popups enough behaviour to pass control on. Titles are translated and
 * styled through ShowTitle, while the buttons write the shared UIHandler's menuIndex or popupIndex
 * and then ask its current layout to act. The handler is looked up at each click, not when the
 * buttons are wired, so the layout current at that moment is the one used.
 */
#include "ui/screens/UIPlaceholders.h"

#include "engine/ui/Label.h"
#include "gameplay/GridHandler.h"
#include "localization/Localization.h"
#include "save/Tweakables.h"
#include "ui/screens/GameServices.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/UIHandler.h"
#include "ui/screens/UISkinSO.h"
#include "ui/toolkit/Button.h"

namespace echogrid {

namespace {
void ShowTitle(engine::ui::Label* title, const std::string& key) {
    // An empty key leaves both the text and the font as they were.
    if (title == nullptr || key.empty()) return;
    title->SetText(Localization::GetText(key));
    screens::ApplyCurrentFont(title);
}
}  // namespace

void UIPlaceholderMenu::StartMenu() { OnLocalize(); }
void UIPlaceholderMenu::OnLocalize() { ShowTitle(title, titleKey); }
void UIPlaceholderMenu::RefreshTextsFont() { screens::ApplyCurrentFont(title); }
void UIPlaceholderMenu::RefreshSkin() {
    if (title) title->SetColor(UISkinSO::Current().menuTitleColor);
}

void UIMotCroise::Awake() {
    if (playButton == nullptr) return;
    playButton->OnClick().Add([] {
        auto* handler = UIHandler::Current();
        auto* grid = screens::Grid();
        // All three are checked before the grid is initialized, so a click does either everything
        // or nothing.
        if (handler == nullptr || handler->currentUI == nullptr || grid == nullptr) return;
        // The bundled grid when none was chosen yet.
        grid->Init(Tweakables::Instance().data.SelectedGridDataSO.GridData());
        UIMode* mode = handler->currentUI;
        // The menu being left is fetched and hidden before menuIndex moves on.
        if (auto* menu = mode->CurrentMenu()) screens::SetShown(&menu->sceneObject(), false);
        handler->menuIndex = 4;
        mode->StartMenu();
    });
}

void UIParamPlaceholder::OnLocalize() { ShowTitle(title, titleKey); }

namespace {
// A preset ends the sequence at once.
void ChoosePreset(ESpeechMode navigation) {
    auto* handler = UIHandler::Current();
    // Checked before StorePreset, so a preset is not saved when no popup sequence can follow it.
    if (handler == nullptr || handler->currentUI == nullptr || handler->currentUI->popups == nullptr) return;
    UIHandler::StorePreset(navigation);
    handler->popupIndex = EPopup::graph;
    handler->currentUI->popups->ShowParam();
}
}  // namespace

void UITopParam::Awake() {
    if (malvoyantButton) malvoyantButton->OnClick().Add([] { ChoosePreset(ESpeechMode::Partiel); });
    if (nonVoyantButton) nonVoyantButton->OnClick().Add([] { ChoosePreset(ESpeechMode::Total); });
}

void UIOption::Awake() {
    if (returnButton == nullptr) return;
    returnButton->OnClick().Add([this] {
        auto* handler = UIHandler::Current();
        if (handler == nullptr) return;
        handler->popupIndex = EPopup::None;
        screens::SetShown(&sceneObject(), false);
        // The popup is already closed at this point; only the remaining steps need a layout.
        if (handler->currentUI == nullptr) return;
        if (handler->currentUI->IsGameMenu())
            if (auto* grid = screens::Grid()) grid->ResumeTime();
        handler->currentUI->RefreshSkin();
        handler->currentUI->BlockMenu();
    });
}

}  // namespace echogrid
