/*
 * Offers the different grid widths found in the menu handler's current list and passes the chosen
 * one on. A tap and a spoken number both end in ClickButton, which stores the size and opens the
 * next menu. CreateButton fills listSize, which Speaker reads out and ChooseSize checks against,
 * so it must run before either. The two free functions at the top are shared with the grid choice
 * menu.
 */
#include "ui/screens/UIGridSize.h"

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
#include "voice/CharacterToNumberHandler.h"

namespace echogrid {

// A null parent is accepted and does nothing, so callers need not check their container first.
void DestroyChildren(engine::SceneObject* parent) {
    if (parent == nullptr) return;
    auto children = parent->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        (*it)->SetActive(false);
        engine::Destroy(*it);
    }
}

// Without a menu handler the state counts as None and no key is chosen: the first title then keeps
// its present text, while the second is still set.
void LocalizeStateTitle(engine::ui::Label* title, engine::ui::Label* title2, const char* title2Key) {
    const GridMenuHandler* menu = screens::GridMenu();
    const E_GridSavedState state = menu ? menu->GridChoiceState() : E_GridSavedState::None;
    const char* key = nullptr;
    switch (state) {
        case E_GridSavedState::NeverPlayed: key = "NEW_GRID"; break;
        case E_GridSavedState::OnGoing: key = "CURRENT_GRID"; break;
        case E_GridSavedState::Finished: key = "FINISH_GRID"; break;
        default: break;
    }
    if (title && key) title->SetText(Localization::GetText(key));
    if (title2) title2->SetText(Localization::GetText(title2Key));
}

void UISizeChoice::StartMenu() {
    // Emptied before CreateButton destroys the old buttons, as that method only appends labels
    // here.
    gridsButtonsTexts.clear();
    LocalizeTitle();
    CreateButton();
    Speaker();
    ResizeButton();
}

void UISizeChoice::CreateButton() {
    listSize.clear();
    DestroyChildren(grid);
    GridMenuHandler* menu = screens::GridMenu();
    if (menu == nullptr || grid == nullptr || !buttonTemplate.build) return;
    for (const auto& gridData : menu->GetListState()) {
        const int32_t size = gridData->_width;
        // The width alone decides the size. Widths 5, 7, 5 give two buttons, 5 then 7, in the
        // order they first appear in the list.
        if (std::find(listSize.begin(), listSize.end(), size) != listSize.end()) continue;
        // Recorded before the button is made, so the size can still be chosen by voice if the copy
        // turns out to have no UISizeButton.
        listSize.push_back(size);
        engine::SceneObject* copy = engine::SceneObject::Instantiate(buttonTemplate, grid);
        auto* sizeButton = copy ? copy->GetComponent<UISizeButton>() : nullptr;
        if (sizeButton == nullptr) continue;
        copy->SetName("Size" + std::to_string(size));
        if (sizeButton->text) {
            sizeButton->text->SetText(std::to_string(size));
            screens::ApplyCurrentFont(sizeButton->text);
            gridsButtonsTexts.push_back(sizeButton->text);
        }
        if (sizeButton->button) sizeButton->button->OnClick().Add([this, size] { ClickButton(size); });
    }
}

void UISizeChoice::Speaker() {
    if (!screens::ShouldSpeak()) return;
    screens::NewSentence(Localization::GetText("VOC_SIZE"));
    const std::string word = Localization::GetText("SIZE");
    for (int32_t size : listSize) screens::AddSentence(word + " " + std::to_string(size));
    screens::ClearInstruction();
}

// Applies to landscape; in other orientations the layout keeps the cell size it has.
void UISizeChoice::ResizeButton() {
    if (screens::Save().orientation != EOrientation::Landscape || grid == nullptr) return;
    auto* box = screens::BoxOf(grid);
    auto* layout = grid->GetComponent<engine::ui::GridLayoutGroup>();
    if (box == nullptr || layout == nullptr) return;
    const engine::ui::Rect area = box->rect();
    // The smaller of the two limits gives a square cell that respects both width and height. An
    // area of 1160 by 340 gives min(1000 / 5, 300 * 0.5) = min(200, 150) = 150.
    const float c = std::min((area.width - 160.0f) / 5.0f, (area.height - 40.0f) * 0.5f);
    layout->SetCellSize({c, c});
    layout->RebuildImmediate();
}

void UISizeChoice::OnChangeMode() {
    UIMenu::OnChangeMode();
    // Runs after the base has handled the change, so the cells are measured again from the
    // container's box.
    ResizeButton();
}

void UISizeChoice::ClickButton(int32_t size) {
    // Stored before the menu changes, because the grid choice reads this size when it builds its
    // panels.
    if (auto* menu = screens::GridMenu()) menu->SetGridChoiceSize(size);
    if (auto* mode = Mode()) mode->NextMenu();
}

namespace {
constexpr screens::CommonCommands kSizeChoiceCommon{};

// Takes the number from the last word heard. With sizes 5 and 7 on offer, 7 is chosen, 9 gets the
// size error, and a word that converts to -1 asks the player to repeat. The check against listSize
// keeps a size without grids from reaching ClickButton.
bool ChooseSize(UISizeChoice& menu, const std::string& data) {
    const int32_t size = CharacterToNumberHandler::ConvertCharacterToNumber(screens::LastWord(data), ELang::None);
    if (size == -1) {
        screens::PleaseRepeat();
    } else if (std::find(menu.listSize.begin(), menu.listSize.end(), size) != menu.listSize.end()) {
        menu.ClickButton(size);
    } else {
        screens::NewSentence(Localization::GetText("VOC_SIZE_ERROR"));
    }
    return true;
}

// Read by both OnResultSpeech and AppendMenuCommands, so an entry added here is both offered and
// acted on.
const VoiceAction<UISizeChoice> kSizeChoiceActions[] = {
    {E_VoiceCommand::Taille, ChooseSize, nullptr, true},
};
}  // namespace

void UISizeChoice::OnResultSpeech(const std::string& data) {
    // Speech is dropped while the menu is not listening, before the base class sees it.
    if (!ListensNow()) return;
    UIMenu::OnResultSpeech(data);
    if (!screens::RunMenuCommand(data, *this, kSizeChoiceCommon, kSizeChoiceActions)) screens::PleaseRepeat();
}

void UISizeChoice::AppendMenuCommands(VoiceCommandSet& set) const {
    if (ListensNow()) screens::AppendMenuVocabulary(*this, kSizeChoiceCommon, kSizeChoiceActions, set);
}

void UISizeChoice::LocalizeTitle() { LocalizeStateTitle(title, title2, "GRID_SIZE_TITLE"); }

void UISizeChoice::OnLocalize() {
    UIMenu::OnLocalize();
    LocalizeTitle();
}

// Static and dependent on the current skin alone, so it can be used without a size menu at hand.
void UISizeChoice::ApplyButtonSkin(toolkit::Button* button) {
    const auto& skin = UISkinSO::Current();
    screens::SkinButton(button, skin.sizeChoiceButtonColor, skin.sizeChoiceButton);
}

void UISizeChoice::RefreshSkin() {
    const auto& skin = UISkinSO::Current();
    if (title) title->SetColor(skin.menuTitleColor);
    if (title2) title2->SetColor(skin.menuTitleColor);
}

// The button labels are reached through gridsButtonsTexts, so a label missing from that list would
// keep its old font.
void UISizeChoice::RefreshTextsFont() {
    screens::ApplyCurrentFont(title);
    screens::ApplyCurrentFont(title2);
    for (engine::ui::Label* label : gridsButtonsTexts) screens::ApplyCurrentFont(label);
}

}  // namespace echogrid
