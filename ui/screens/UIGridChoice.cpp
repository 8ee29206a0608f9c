/*
 * Shows the list GridMenuHandler gives as numbered buttons spread over panels, and lets a grid be
 * picked by touch or by voice. StartMenu builds the buttons and then speaks; CreateButton fills
 * listGrid, which the buttons, the spoken sentences and the voice commands all read. Voice moves a
 * cursor, numGrille, through that list, while a touch passes its grid directly; both ways of
 * playing end in ClickButton, which loads the grid and goes to the next menu. The panels and
 * labels are kept as raw pointers so that skin and font changes can reach them, and those lists
 * must be emptied whenever the objects are rebuilt.
 */
#include "ui/screens/UIGridChoice.h"

#include <algorithm>

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "gameplay/GridHandler.h"
#include "gameplay/TextTools.h"
#include "localization/Localization.h"
#include "model/GridData.h"
#include "online/GridMenuHandler.h"
#include "online/GridsCatalogHandler.h"
#include "save/Tweakables.h"
#include "save/UserSave.h"
#include "ui/screens/GameServices.h"
#include "ui/screens/MenuServices.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/UIGridSize.h"
#include "ui/screens/UIHandler.h"
#include "ui/screens/UISkinSO.h"
#include "ui/toolkit/Button.h"

namespace echogrid {

using gameplay_text::ReplaceAll;

// Star k lights when k + 1 <= score: a score of 2 lights indices 0 and 1 and leaves index 2 dark,
// and 0 leaves them all dark. Each star is switched off first, so a lower score than before leaves
// none lit from the earlier call.
void UIGridButton::RefreshScore(int32_t score) {
    for (std::size_t k = 0; k < stars.size(); ++k) {
        if (stars[k] == nullptr) continue;
        stars[k]->SetActive(false);
        if (static_cast<int32_t>(k) + 1 <= score) stars[k]->SetActive(true);
    }
}

void UIGridChoice::StartMenu() {
    // Must come before CreateButton, which destroys the buttons owning these labels and only
    // appends to the list; otherwise RefreshTextsFont would walk over dead labels.
    gridsButtonsTexts.clear();
    LocalizeTitle();
    CreateButton();
    // Comes last because the sentences use the new list size and the cursor that CreateButton has
    // brought back into range.
    Speaker();
}

void UIGridChoice::CreateButton() {
    DestroyChildren(gridContent);
    listPanel.clear();
    if (auto* catalog = screens::Catalog()) catalog->GiveLocalId();
    GridMenuHandler* menu = screens::GridMenu();
    listGrid = menu ? menu->GetListSize() : std::vector<std::shared_ptr<GridData>>{};
    // A shorter list than last time: the cursor comes back onto its last grid.
    if (numGrille >= static_cast<int32_t>(listGrid.size())) numGrille = std::max<int32_t>(0, static_cast<int32_t>(listGrid.size()) - 1);
    // listGrid and the cursor are already set here, so without templates no button appears but the
    // voice commands still have their list.
    if (gridContent == nullptr || !panelTemplate.build || !buttonTemplate.build) return;

    const int32_t size = menu ? menu->GridChoiceSize() : 0;
    // Rounds up: an exact multiple of kGridsPerPanel adds no empty panel, and one grid more opens
    // another. The empty list is tested apart because size() - 1 is unsigned and would wrap; it
    // still gets one panel, which shows the size.
    const std::size_t panels = (listGrid.empty() ? 0 : (listGrid.size() - 1) / kGridsPerPanel) + 1;
    for (std::size_t p = 0; p < panels; ++p) {
        engine::SceneObject* copy = engine::SceneObject::Instantiate(panelTemplate, gridContent);
        auto* panel = copy ? copy->GetComponent<UIGridGrid>() : nullptr;
        if (panel == nullptr) continue;
        listPanel.push_back(panel);
        if (panel->panelName) {
            panel->panelName->SetText(std::to_string(size) + "x" + std::to_string(size));
            screens::ApplyCurrentFont(panel->panelName);
        }
    }
    const UserSave& save = screens::Save();
    for (std::size_t i = 0; i < listGrid.size(); ++i) {
        const std::size_t p = i / kGridsPerPanel;
        if (p >= listPanel.size() || listPanel[p]->grid == nullptr) continue;
        const std::shared_ptr<GridData> gridData = listGrid[i];
        engine::SceneObject* copy = engine::SceneObject::Instantiate(buttonTemplate, listPanel[p]->grid);
        auto* button = copy ? copy->GetComponent<UIGridButton>() : nullptr;
        if (button == nullptr) continue;
        copy->SetName("Grid" + std::to_string(gridData->_localId));
        if (button->num) {
            button->num->SetText(std::to_string(gridData->_localId));
            screens::ApplyCurrentFont(button->num);
            gridsButtonsTexts.push_back(button->num);
        }
        // The lambda holds its own shared_ptr, so the button keeps its grid alive even after
        // listGrid is replaced. It also holds this, so the screen must outlive the button's
        // listener.
        if (button->button) button->button->OnClick().Add([this, gridData] { ClickButton(gridData); });
        const auto saved = save.GetGridSavedData(gridData->_id);
        button->RefreshScore(saved ? saved->_bestScore : 0);
    }
    RefreshSkin();  // the panels are made after the layout skinned the menu
}

void UIGridChoice::Speaker() {
    if (!screens::ShouldSpeak()) return;
    const GridMenuHandler* menu = screens::GridMenu();
    const std::string size = std::to_string(menu ? menu->GridChoiceSize() : 0);
    screens::NewSentence(ReplaceAll(Localization::GetText("VOC_CHOICE_TITLE"), "[size]", size));
    screens::AddSentence(ReplaceAll(Localization::GetText("VOC_CHOICE"), "[nombre]", std::to_string(listGrid.size())));
    // False for an empty list, where the cursor rests at 0, so the sentence naming the current
    // grid is left out.
    if (numGrille >= 0 && numGrille < static_cast<int32_t>(listGrid.size()))
        screens::AddSentence(ReplaceAll(Localization::GetText("VOC_CHOICE2"), "[grid_nb]",
                                        std::to_string(listGrid[static_cast<std::size_t>(numGrille)]->_localId)));
    screens::AddSentence(Localization::GetText("VOC_CHOICE3"));
    screens::ClearInstruction();
}

// Reached from a button and from the Jouer command. The order matters: the grid in progress is
// saved before Init replaces it, and the menu advances only once the handler holds this very
// object, compared by address. With no grid handler, the menu simply advances.
void UIGridChoice::ClickButton(const std::shared_ptr<GridData>& grid) {
    if (!grid) return;
    Tweakables::Instance().data.SelectedGridDataSO.SetCurrentGridData(grid);
    if (auto* gridHandler = screens::Grid()) {
        // The time played since the last word found would be lost when the grid is loaded again.
        if (gridHandler->GridData() != nullptr) gridHandler->SaveCurrentGrid();
        gridHandler->Init(grid);
        // A refused grid (its reason is logged) has nothing to resume or play.
        if (gridHandler->GridData() != grid.get()) return;
    }
    if (auto* mode = Mode()) mode->NextMenu();
}

// Indexes the list unchecked, so numGrille must be valid: the next and previous commands test the
// bounds before they move it.
void UIGridChoice::AnnounceGrid() {
    screens::NewSentence(Localization::GetText("VOC_GRID") +
                         std::to_string(listGrid[static_cast<std::size_t>(numGrille)]->_localId));
}

namespace {
constexpr screens::CommonCommands kGridChoiceCommon{};
}

// The lambdas capture nothing and receive the menu as an argument, so one static table serves
// every instance and the returned span stays valid.
std::span<const VoiceAction<UIGridChoice>> UIGridChoice::VoiceActions() {
    static const VoiceAction<UIGridChoice> actions[] = {
        {E_VoiceCommand::NextGrid, [](UIGridChoice& menu, const std::string&) {
             // The size is made signed before 1 is taken off, so an empty list gives -1 and the
             // move is refused. With 5 grids the cursor goes from 3 to 4, then stays at 4 and the
             // error sentence is spoken.
             if (menu.numGrille < static_cast<int32_t>(menu.listGrid.size()) - 1) {
                 ++menu.numGrille;
                 menu.AnnounceGrid();
             } else {
                 screens::NewSentence(Localization::GetText("VOC_CHOICE_ERROR_NEXT"));
             }
             return true;
         }},
        {E_VoiceCommand::PreviousGrid, [](UIGridChoice& menu, const std::string&) {
             if (menu.numGrille > 0 && !menu.listGrid.empty()) {
                 --menu.numGrille;
                 menu.AnnounceGrid();
             } else {
                 screens::NewSentence(Localization::GetText("VOC_CHOICE_ERROR_PREVIOUS"));
             }
             return true;
         }},
        {E_VoiceCommand::Jouer, [](UIGridChoice& menu, const std::string&) {
             if (menu.numGrille >= 0 && menu.numGrille < static_cast<int32_t>(menu.listGrid.size()))
                 menu.ClickButton(menu.listGrid[static_cast<std::size_t>(menu.numGrille)]);
             else
                 screens::PleaseRepeat();  // no grid of that size left to play
             return true;
         }},
    };
    return actions;
}

void UIGridChoice::OnResultSpeech(const std::string& data) {
    if (!ListensNow()) return;
    UIMenu::OnResultSpeech(data);
    // Uses the same common commands and action table as AppendMenuCommands, so the vocabulary
    // offered matches what can be carried out; change them together.
    if (!screens::RunMenuCommand(data, *this, kGridChoiceCommon, VoiceActions())) screens::PleaseRepeat();
}

void UIGridChoice::AppendMenuCommands(VoiceCommandSet& set) const {
    if (ListensNow()) screens::AppendMenuVocabulary(*this, kGridChoiceCommon, VoiceActions(), set);
}

void UIGridChoice::LocalizeTitle() { LocalizeStateTitle(title, title2, "GRID_NUMBER_CHOICE"); }

// Only the title needs translating again: panel names and button labels are made of digits.
void UIGridChoice::OnLocalize() {
    UIMenu::OnLocalize();
    LocalizeTitle();
}

// Also called at the end of CreateButton, since new panels have not been skinned yet. Before any
// panel exists, the loop does nothing and only the titles and scroll bar handle are updated.
void UIGridChoice::RefreshSkin() {
    const auto& skin = UISkinSO::Current();
    if (title) title->SetColor(skin.menuTitleColor);
    if (title2) title2->SetColor(skin.menuTitleColor);
    for (UIGridGrid* panel : listPanel) {
        if (panel->panelImage) panel->panelImage->SetSprite(skin.sizeChoiceBgImage);
        if (panel->panelTitleImage) {
            panel->panelTitleImage->SetSprite(skin.sizeChoiceTitleImage);
            panel->panelTitleImage->SetColor(skin.sizeChoiceTitleImageColor);
        }
        if (panel->panelName) panel->panelName->SetColor(skin.buttonTextColor);
    }
    if (scrollBarHandle) scrollBarHandle->SetSprite(skin.sizeChoiceScroll);
}

void UIGridChoice::RefreshTextsFont() {
    screens::ApplyCurrentFont(title);
    screens::ApplyCurrentFont(title2);
    for (engine::ui::Label* label : gridsButtonsTexts) screens::ApplyCurrentFont(label);
    for (UIGridGrid* panel : listPanel) screens::ApplyCurrentFont(panel->panelName);
}

}  // namespace echogrid
