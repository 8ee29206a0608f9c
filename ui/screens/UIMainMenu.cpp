/*
 * Runs the main menu, where three buttons or their spoken equivalents choose which grids to list.
 * Clicks and voice commands meet in ClickButton, which sets the state filter and moves the layout
 * to its next menu. One action table feeds both the handling of speech and the vocabulary offered
 * to the recogniser. In landscape the buttons are resized whenever the menu starts or the mode
 * changes.
 */
#include "ui/screens/UIMainMenu.h"

#include <algorithm>

#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "localization/Localization.h"
#include "online/GridMenuHandler.h"
#include "save/UserSave.h"
#include "ui/screens/GameServices.h"
#include "ui/screens/MenuServices.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/UIHandler.h"
#include "ui/screens/UISkinSO.h"
#include "ui/toolkit/Button.h"
#include "voice/SpeakerHandler.h"

namespace echogrid {

void UIMotCroise::StartMenu() {
    const std::pair<toolkit::Button*, E_GridSavedState> buttons[] = {
        {current, E_GridSavedState::OnGoing}, {news, E_GridSavedState::NeverPlayed},
        {finished, E_GridSavedState::Finished}};
    for (const auto& [button, state] : buttons) {
        if (button == nullptr) continue;
        // StartMenu runs each time the menu is shown. Without clearing, handlers would pile up,
        // and one press would advance several menus.
        button->OnClick().Clear();
        button->OnClick().Add([this, s = state] { ClickButton(s); });
    }
    auto* handler = Handler();
    if (handler && handler->inPub)
        handler->inPub = false;  // the menu starts again when the advertisement closes
    else
        Speaker();
    ResizeButton();
}

void UIMotCroise::ClickButton(E_GridSavedState state) {
    // The filter must be set first, because NextMenu starts the following menu before it returns.
    if (auto* menu = screens::GridMenu()) menu->SetGridChoiceState(state);
    if (auto* mode = Mode()) mode->NextMenu();
}

void UIMotCroise::Speaker() {
    // At first run what the parameter sequence queued stays.
    if (!screens::Save().firstTime) screens::ResetSentence();
    if (!screens::ShouldSpeak()) return;
    // The greeting is spoken once per menu object. The flag is set only after speaking, so a
    // silent start does not use it up.
    if (!notFirstTime) screens::AddSentence(Localization::GetText("VOC_BEGIN"));
    for (const char* key : {"VOC_CROISE_NEW", "VOC_CROISE_CONTINUE", "VOC_CROISE_FINISH", "VOC_CROISE_OPTION",
                            "VOC_CROISE_INSTRUCTION"})
        screens::AddSentence(Localization::GetText(key));
    screens::ClearInstruction();
    notFirstTime = true;
}

namespace {
// Back is off because this menu comes first and has nothing before it.
constexpr screens::CommonCommands kMainMenuCommon{.back = false, .presets = true};

// A template gives each state its own plain function, matching the signature the action table
// expects.
template <E_GridSavedState state>
bool Choose(UIMotCroise& menu, const std::string&) {
    menu.ClickButton(state);
    return true;
}

const VoiceAction<UIMotCroise> kMainMenuActions[] = {
    {E_VoiceCommand::New, Choose<E_GridSavedState::NeverPlayed>},
    {E_VoiceCommand::Continue, Choose<E_GridSavedState::OnGoing>},
    {E_VoiceCommand::Finish, Choose<E_GridSavedState::Finished>},
};
}  // namespace

void UIMotCroise::OnResultSpeech(const std::string& data) {
    // The base handling comes before the popup test, so Instructions is still matched while a
    // popup is open.
    UIMenu::OnResultSpeech(data);
    if (!ListensNow()) return;
    if (!screens::RunMenuCommand(data, *this, kMainMenuCommon, kMainMenuActions)) screens::PleaseRepeat();
}

void UIMotCroise::AppendMenuCommands(VoiceCommandSet& set) const {
    // Uses the same tables as OnResultSpeech, so the phrases offered stay in line with those
    // handled. While a popup is open, nothing is added here.
    if (ListensNow()) screens::AppendMenuVocabulary(*this, kMainMenuCommon, kMainMenuActions, set);
}

void UIMotCroise::ResizeButton() {
    if (screens::Save().orientation != EOrientation::Landscape || rectTotal == nullptr || rectButtons == nullptr)
        return;
    const engine::ui::Rect total = rectTotal->rect();
    // Picks the largest square that fits both limits. An area of 1200 by 600 gives h = 250 and a
    // width limit of 300, so s = 250 and the row is 850 wide. At 900 by 700, h is 300 but the
    // width limit of 200 wins.
    const float h = total.height * 0.5f - 50.0f;
    const float s = std::min(h, total.width / 3.0f - 100.0f);
    rectButtons->SetSize({3 * s + 100, h});
    for (toolkit::Button* button : {current, news, finished})
        if (auto* box = button ? screens::BoxOf(&button->sceneObject()) : nullptr) box->SetSize({s, s});
    if (auto* row = rectButtons->sceneObject().GetComponent<engine::ui::GridLayoutGroup>()) {
        // The cell size has to match the boxes set above. The row is rebuilt before the grid
        // around it, so the outer pass works with the finished row.
        row->SetCellSize({s, s});
        row->RebuildImmediate();
    }
    if (auto* layout = rectTotal->sceneObject().GetComponent<engine::ui::GridLayoutGroup>()) layout->RebuildImmediate();
}

void UIMotCroise::OnChangeMode() {
    // The orientation may have changed with the mode, so the sizes are worked out again.
    UIMenu::OnChangeMode();
    ResizeButton();
}

void UIMotCroise::OnLocalize() {
    UIMenu::OnLocalize();
    if (title) title->SetText("EchoGrid");  // the game's name, the same in every language
    if (currentText) currentText->SetText(Localization::GetText("CURRENT_GRID"));
    if (newsText) newsText->SetText(Localization::GetText("NEW_GRID"));
    if (finishedText) finishedText->SetText(Localization::GetText("FINISH_GRID"));
}

void UIMotCroise::RefreshSkin() {
    if (title) title->SetColor(UISkinSO::Current().menuTitleColor);
    for (toolkit::Button* button : {current, news, finished}) ApplySkin(button);
}

void UIMotCroise::ApplySkin(toolkit::Button* button) {
    const auto& skin = UISkinSO::Current();
    screens::SkinButton(button, skin.motCroiseButtonColor, skin.motCroiseButton);
}

void UIMotCroise::RefreshTextsFont() {
    for (engine::ui::Label* label : {title, currentText, newsText, finishedText}) screens::ApplyCurrentFont(label);
}

}  // namespace echogrid
