/*
 * Drives which screen is on display and which one has the voice. Moves inside a layout change the
 * shared menu index and end in UIMode::StartMenu, which first sorts out what is visible and then
 * starts the menu. Moves that may change the layout go through ChangeMode, which compares the
 * saved settings with the last ones applied and either restarts the current menu or swaps layouts.
 * The menu index, the popup step and the option flag live in the handler, so a newly shown layout
 * resumes where the previous one stood. Settings must therefore be saved before ChangeMode runs.
 */
#include "ui/screens/UIHandler.h"

#include <cmath>

#include "ads/Pub.h"
#include "audio/AudioManager.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "gameplay/GridHandler.h"
#include "localization/Localization.h"
#include "platform/Services.h"
#include "save/Tweakables.h"
#include "ui/screens/GameServices.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/UIMenu.h"
#include "ui/screens/UINoticeCredits.h"
#include "ui/screens/UIOptions.h"
#include "ui/screens/UISkinSO.h"
#include "ui/screens/UISmallScreens.h"
#include "voice/Listener.h"
#include "voice/SpeakerHandler.h"

namespace echogrid {

using engine::Log;
using engine::SceneObject;

namespace {
UIHandler* current = nullptr;

platform::IDevice* Device() { return platform::Services::Current().device; }

// Any value other than Landscape, None included, gives portrait.
void SetDeviceOrientation(EOrientation orientation) {
    if (auto* device = Device())
        device->SetOrientation(orientation == EOrientation::Landscape ? platform::ScreenOrientation::LandscapeLeft
                                                                      : platform::ScreenOrientation::Portrait);
}
}  // namespace

// ---------------------------------------------------------------- Popups

void Popups::DeActiveMenu() {
    // The options popup is left out on purpose of this set: hiding it is up to the callers, since
    // the parameter steps can run on top of it.
    screens::SetShown(topParam, false);
    screens::SetShown(navigationParam, false);
    screens::SetShown(vocalParam, false);
    screens::SetShown(graphParam, false);
}

// popupIndex names the step already answered, not the one to show: None or Option shows the
// navigation choice, navigation shows the vocal one, vocal shows the graph one, and graph ends the
// sequence. The loop lets a step that does not apply move the index on and try again.
void Popups::ShowParam() {
    UIHandler* handler = UIHandler::Current();
    if (handler == nullptr) return;
    UserSave& save = screens::Save();
    for (;;) {
        DeActiveMenu();
        if (save.firstTime) screens::SetShown(topParam, true);
        switch (handler->popupIndex) {
            case EPopup::None:
            case EPopup::Option:
                if (navigationParam) {
                    screens::SetShown(navigationParam, true);
                    const bool choices = handler->inOption;
                    screens::SetShown(navigationParam->title, choices);
                    screens::SetShown(navigationParam->totalButton, choices);
                    screens::SetShown(navigationParam->partielButton, choices);
                    screens::SetShown(navigationParam->sansButton, choices);
                    navigationParam->Speaker();
                }
                return;
            case EPopup::navigation:
                // Without voice navigation the vocal step has no question to ask. With Sans
                // chosen, the index goes from navigation to vocal and the next pass shows the
                // graph choice directly.
                if (save.navigationMode == ESpeechMode::Sans) {
                    handler->popupIndex = EPopup::vocal;
                    continue;
                }
                if (vocalParam) {
                    screens::SetShown(vocalParam, true);
                    vocalParam->Init();
                    vocalParam->Speaker();
                }
                if (handler->currentUI) handler->currentUI->BlockMenu();
                return;
            case EPopup::vocal:
                // Total navigation fixes the graph mode to Sans instead of asking, then falls
                // through to the end of the sequence on the next pass. The save is written only
                // when the value really changes.
                if (save.navigationMode == ESpeechMode::Total) {
                    if (save.graphMode != ESpeechMode::Sans) {
                        save.graphMode = ESpeechMode::Sans;
                        save.Save();
                    }
                    handler->popupIndex = EPopup::graph;
                    continue;
                }
                if (graphParam) {
                    screens::SetShown(graphParam, true);
                    graphParam->Init();
                    graphParam->Speaker();
                }
                if (handler->currentUI) handler->currentUI->BlockMenu();
                return;
            // End of the sequence. inOption or firstTime must be cleared before FirstMenu:
            // DisplayMenu reads both, and with either still set it would open the steps again from
            // the navigation choice, as FirstMenu resets popupIndex to None.
            case EPopup::graph:
                if (handler->inOption) {
                    if (option) {
                        option->inVocal = false;
                        screens::SetShown(option->background, false);
                    }
                    handler->inOption = false;
                } else {
                    save.firstTime = false;
                    save.Save();
                }
                DeActiveMenu();
                if (handler->currentUI) handler->currentUI->FirstMenu(true);
                screens::SetShown(option, false);
                // currentUI is read again because FirstMenu(true) runs ChangeMode, which may have
                // put another layout there, or null.
                if (handler->currentUI) handler->currentUI->BlockMenu();
                return;
        }
        return;
    }
}

// ---------------------------------------------------------------- UIMode

UIMenu* UIMode::CurrentMenu() const {
    // The index is shared by the six layouts while each has its own list, so the same index gives
    // this layout's copy of the menu. The result can be null, for an index out of range or an
    // empty slot, and callers have to test it.
    auto* handler = UIHandler::Current();
    if (handler == nullptr || handler->menuIndex < 0 ||
        static_cast<std::size_t>(handler->menuIndex) >= menuList.size())
        return nullptr;
    return menuList[static_cast<std::size_t>(handler->menuIndex)];
}

bool UIMode::IsGameMenu() const {
    const UIMenu* menu = CurrentMenu();
    // The game is recognised by its scene object's name, not by its index, so renaming that object
    // breaks the pause and the return from a game.
    return menu != nullptr && menu->sceneObject().name() == kGameMenuName;
}

void UIMode::StartMenu() {
    // Visibility comes first, so that the menu starts on an object already shown. It may also move
    // popupIndex through ShowParam, which is why the hold is worked out after it.
    DisplayMenu();
    UIMenu* menu = CurrentMenu();
    if (menu == nullptr) return;
    auto* handler = UIHandler::Current();
    // Both conditions are needed. Options open and the device turned: ChangeMode has set
    // restartingMenu, so the menu stays silent under the popup. A plain NextMenu leaves
    // restartingMenu unset, and the new menu speaks.
    const bool hold = handler != nullptr && handler->restartingMenu && handler->popupIndex != EPopup::None;
    // Let go however the menu's start ends: held, every later sentence would be lost.
    struct Hold {
        UIHandler* handler;
        ~Hold() {
            if (handler != nullptr) handler->menuSpeechHeld = false;
        }
    } release{hold ? handler : nullptr};
    if (hold) handler->menuSpeechHeld = true;
    menu->StartMenu();
}

void UIMode::DisplayMenu() {
    auto* handler = UIHandler::Current();
    if (handler == nullptr) return;
    // A layout shown again still holds the menu it showed when it was left, which the
    // menu index has since moved past (a turn of the device on one screen, back on
    // another): it would lie over the current one and take its touches.
    for (std::size_t i = 0; i < menuList.size(); ++i)
        if (menuList[i] != nullptr && static_cast<int32_t>(i) != handler->menuIndex)
            screens::SetShown(&menuList[i]->sceneObject(), false);
    // On the first run the parameter steps stand alone: the current menu is not shown here and the
    // three corner buttons are hidden, so the steps cannot be left through them.
    if (screens::Save().firstTime) {
        if (pub) pub->Deactive();
        screens::SetShown(returnButton, false);
        screens::SetShown(infoButton, false);
        screens::SetShown(optionButton, false);
        if (popups) popups->ShowParam();
    } else {
        if (pub) pub->Active();
        if (UIMenu* menu = CurrentMenu()) screens::SetShown(&menu->sceneObject(), true);
        // Return and info exclude each other: info at index 0, return on every later menu.
        screens::SetShown(returnButton, handler->menuIndex > 0);
        screens::SetShown(infoButton, handler->menuIndex <= 0);
        screens::SetShown(optionButton, true);
        RefreshSkin();
    }
    if (popups) {
        // The parameter sequence run from the options has the voice in every layout it is
        // shown in, and in none once it ended in another.
        if (popups->option) popups->option->inVocal = handler->inOption;
        if (handler->inOption) {
            screens::SetShown(popups->option, true);
            if (popups->option) screens::SetShown(popups->option->background, true);
            popups->ShowParam();
        } else {
            // The popups follow what is open now, not what this layout showed when it was
            // left: the parameter steps ended in another layout, the options open in the
            // layout turned from (their speech already said), or closed there since.
            const bool firstRun = screens::Save().firstTime;
            // During the first run the step just shown by ShowParam has to stay. firstTime was
            // read again for this test because ShowParam can end the sequence and clear it.
            if (!firstRun) popups->DeActiveMenu();
            // The steps dim the options in every layout they were shown in, and ending
            // them lifts only the current layout's dimming: this one may still hold it
            // over its options, where it catches every touch.
            if (popups->option) screens::SetShown(popups->option->background, false);
            const bool open = handler->popupIndex == EPopup::Option && !firstRun;
            // Options already showing are left as they are; Init runs only when this layout has
            // them hidden while the handler says they are open.
            if (popups->option && open && !popups->option->sceneObject().activeSelf()) {
                if (pub) pub->Deactive();
                screens::SetShown(popups->option, true);
                popups->option->Init(false);
            } else if (!open) {
                screens::SetShown(popups->option, false);
            }
        }
    }
    BlockMenu();
}

void UIMode::NextMenu() {
    auto* handler = UIHandler::Current();
    if (handler == nullptr) return;
    // CurrentMenu follows menuIndex, so the menu being left must be hidden before the index moves.
    // From 1, menu 1 is hidden, the index becomes 2 and StartMenu shows menu 2.
    if (UIMenu* menu = CurrentMenu()) screens::SetShown(&menu->sceneObject(), false);
    ++handler->menuIndex;
    StartMenu();
}

void UIMode::PreviousMenu() {
    auto* handler = UIHandler::Current();
    if (handler == nullptr) return;
    if (UIMenu* menu = CurrentMenu()) screens::SetShown(&menu->sceneObject(), false);
    if (handler->menuIndex > 0) --handler->menuIndex;  // the back button is hidden on menu 0
    StartMenu();
}

// Pass true after a change of settings, so that ChangeMode can pick another layout; false stays in
// this one. The index and popup step are reset before either call because both read them. With
// true, this layout may be hidden on return.
void UIMode::FirstMenu(bool change) {
    auto* handler = UIHandler::Current();
    if (handler == nullptr) return;
    if (auto* queue = screens::Speech()) queue->ReInit();
    if (UIMenu* menu = CurrentMenu()) screens::SetShown(&menu->sceneObject(), false);
    handler->menuIndex = 0;
    handler->popupIndex = EPopup::None;
    if (popups) screens::SetShown(popups->option, false);
    if (change)
        handler->ChangeMode();
    else
        StartMenu();
}

namespace {
// The game left or covered by the options: its timer stops, and the time played is saved.
void PauseAndKeepTime() {
    if (auto* grid = screens::Grid()) {
        grid->PauseTime();
        grid->SaveTimePlayed();
    }
}
}  // namespace

// A game goes straight back to the main menu, past the size and grid choices; other menus go back
// one step. The video is tied to a return by touch: with voice set it is skipped.
void UIMode::Return(bool voice) {
    screens::ResetSentence();
    if (IsGameMenu()) {
        PauseAndKeepTime();
        if (!voice && pub) pub->ShowVideo();
        FirstMenu(false);
        return;
    }
    PreviousMenu();
}

void UIMode::Option() {
    auto* handler = UIHandler::Current();
    if (handler == nullptr) return;
    if (pub) pub->Deactive();
    if (popups && popups->option) {
        screens::SetShown(popups->option, true);
        popups->option->Init();
    }
    // Records that the options are open, so that DisplayMenu opens them again in another layout
    // after a turn of the device.
    handler->popupIndex = EPopup::Option;
    if (IsGameMenu()) PauseAndKeepTime();
    BlockMenu();
}

void UIMode::Info() {
    auto* device = Device();
    auto* handler = UIHandler::Current();
    if (device == nullptr || handler == nullptr) return;
    // French has its own page; every other language gets the English one.
    device->OpenUrl(Localization::CurrentLanguage() == ELang::French ? handler->productPageUrlFR
                                                                     : handler->productPageUrlEN);
}

void UIMode::Quit() {
    if (auto* device = Device()) device->Quit();
}

void UIMode::RefreshSkin() {
    const UserSave& save = screens::Save();
    // The picture belongs to the Total graph mode; in the other modes it is both hidden and
    // disabled. Any orientation but Portrait takes the landscape sprite.
    if (background) {
        const bool aesthetic = save.graphMode == ESpeechMode::Total;
        screens::SetShown(background, aesthetic);
        background->SetEnabled(aesthetic);
        if (aesthetic) {
            const auto& ui = Tweakables::Instance().UI;
            background->SetColor(UISkinSO::Current().backgroundColor);
            background->SetSprite(save.orientation == EOrientation::Portrait ? ui.AestheticPortraitBgSpr
                                                                             : ui.AestheticLandscapeBgSpr);
        }
    }
    if (UIMenu* menu = CurrentMenu()) {
        menu->RefreshSkin();
        menu->RefreshTextsFont();
    }
    // Every label takes the chosen font: the builders' button captions are in no
    // screen's own list, and stayed in the default font with the dyslexia font chosen.
    for (engine::ui::Label* label : sceneObject().GetComponentsInChildren<engine::ui::Label>(true))
        screens::ApplyCurrentFont(label);
    if (optionButton) optionButton->RefreshSkin();
    if (returnButton) returnButton->RefreshSkin();
    if (infoButton) infoButton->RefreshSkin();
}

void UIMode::ReSpeak() {
    if (UIMenu* menu = CurrentMenu()) menu->Speaker();
}

void UIMode::ShowNotice() {
    screens::SetShown(notice, true);
    BlockMenu();
}

void UIMode::ShowCredits() {
    screens::SetShown(credit, true);
    BlockMenu();
}

// Raises the block until the next frame. The sequence that lowers it runs on this component, so a
// layout that is not active is skipped rather than left with its block up. Calling it again while
// the block is up is harmless, since lowering it twice changes nothing.
void UIMode::BlockMenu() {
    if (block == nullptr || !sceneObject().activeInHierarchy()) return;
    block->SetActive(true);
    StartSequence(corUnblock());
}

engine::Sequence UIMode::corUnblock() {
    co_await engine::NextFrame();
    if (block) block->SetActive(false);
}

// ---------------------------------------------------------------- UIHandler

UIHandler::UIHandler() = default;

UIHandler::~UIHandler() {
    // A handler created later may already have taken the place, and it must keep it.
    if (current == this) current = nullptr;
}

UIHandler* UIHandler::Current() { return current; }

void UIHandler::Awake() {
    current = this;
    // The lambda captures nothing and looks up the current handler at each call, so it gives null
    // once that handler is gone instead of a dangling event.
    Listener::SetModeChangeSource([]() -> Listener::ModeChangeEvent* {
        return current ? &current->OnChangeMode : nullptr;
    });
    for (SceneObject* layout : Layouts())
        if (layout) Localization::RegisterScreenRoot(*layout);
    gridAlive_ = gridHandler;
    if (gridHandler) {
        // The ports are copied, changed and set back, so the ones already wired keep their values
        // and only shownMenu is replaced.
        GameplayPorts ports = gridHandler->Ports();
        ports.shownMenu = this;
        gridHandler->SetPorts(ports);
    }
    // A canvas above this object is preferred; failing that, the search covers the whole tree from
    // the root. With no canvas at all, size changes are not followed.
    canvas_ = sceneObject().GetComponentInParent<engine::ui::Canvas>();
    if (canvas_ == nullptr)
        if (auto* rootCanvas = sceneObject().root()->GetComponentInChildren<engine::ui::Canvas>(true))
            canvas_ = rootCanvas;
    // The callback holds this, so OnDestroy has to remove it with the token kept here.
    if (canvas_)
        canvasToken_ = canvas_->sizeChanged.Add([this](float, float) { OnDimensionsChanged(); });
}

void UIHandler::Update() {
    vocabulary_.Refresh(platform::Services::Current().speechRecognition, voiceCommandHandler);
}

void UIHandler::OnDestroy() {
    if (canvas_) canvas_->sizeChanged.Remove(canvasToken_);
    for (SceneObject* layout : Layouts())
        if (layout) Localization::UnregisterScreenRoot(*layout);
    // Clearing the source without this test would cut off a newer handler that has registered its
    // own.
    if (current == this) {
        current = nullptr;
        Listener::SetModeChangeSource(nullptr);
    }
}

// Entries are null for layouts that were not wired, so callers test each one.
std::vector<SceneObject*> UIHandler::Layouts() const {
    return {sansPortrait, partielPortrait, totalPortrait, sansPaysage, partielPaysage, totalPaysage};
}

// Total is the fallback for any navigation mode that is neither Sans nor Partiel, and landscape
// for any orientation but Portrait. LayoutFor makes the same tests in the same order; keep the two
// in step, or the name will not match the layout shown.
const char* UIHandler::LayoutName(EOrientation orientation, ESpeechMode navigation) {
    if (orientation == EOrientation::Portrait) {
        if (navigation == ESpeechMode::Sans) return "SansPortrait";
        if (navigation == ESpeechMode::Partiel) return "PartielPortrait";
        return "TotalPortrait";
    }
    if (navigation == ESpeechMode::Sans) return "SansLandscape";
    if (navigation == ESpeechMode::Partiel) return "PartielLandscape";
    return "TotalLandscape";
}

SceneObject* UIHandler::LayoutFor(EOrientation orientation, ESpeechMode navigation) const {
    if (orientation == EOrientation::Portrait) {
        if (navigation == ESpeechMode::Sans) return sansPortrait;
        if (navigation == ESpeechMode::Partiel) return partielPortrait;
        return totalPortrait;
    }
    if (navigation == ESpeechMode::Sans) return sansPaysage;
    if (navigation == ESpeechMode::Partiel) return partielPaysage;
    return totalPaysage;
}

std::string UIHandler::CurrentLayoutName() const {
    if (currentUI == nullptr) return {};
    // Uses the modes last applied, not the saved ones, which may already have changed while the
    // old layout is still on display.
    return LayoutName(lastOrientation, lastNavigationMode);
}

bool UIHandler::IsTablet() {
    const auto* device = Device();
    if (device == nullptr) return false;
    const float width = static_cast<float>(device->ScreenWidth());
    const float height = static_cast<float>(device->ScreenHeight());
    const float dpi = device->ScreenDpi();
    const auto kind = device->Platform();
    if (std::max(width, height) < 800.0f) return false;
    if (kind != platform::PlatformKind::Android && kind != platform::PlatformKind::IOS) return false;
    // An unknown density would make the division below meaningless, so such a device counts as a
    // phone.
    if (dpi <= 0.0f) return false;
    // Diagonal in inches, from pixels over dots per inch. 2048 x 1536 at 264 gives about 7.76 by
    // 5.82, a diagonal of 9.7: a tablet. 2400 x 1080 at 420 gives about 5.71 by 2.57, a diagonal
    // of 6.3: not one.
    const float diagonal = std::sqrt((width / dpi) * (width / dpi) + (height / dpi) * (height / dpi));
    return diagonal >= 6.5f;
}

void UIHandler::Init() {
    UserSave& save = screens::Save();
    // None means no orientation was chosen yet: tablets start in landscape, everything else in
    // portrait. A saved choice is applied again as it is.
    if (save.orientation == EOrientation::None) {
        save.orientation = IsTablet() ? EOrientation::Landscape : EOrientation::Portrait;
        SetDeviceOrientation(save.orientation);
        save.Save();
    } else {
        SetDeviceOrientation(save.orientation);
    }
    if (auto* audio = AudioManager::Instance()) audio->SetMuteMusic(true);
    save.muteMusic = true;
    save.Save();
    // Stays up until the first ChangeMode hides it.
    screens::SetShown(loading, true);
}

void UIHandler::ChangeMode() {
    screens::SetShown(loading, false);
    const UserSave& save = screens::Save();
    // Nothing to swap, so the menu is only started again and OnChangeMode is not raised. The
    // currentUI test matters: after a failed switch the last modes are already recorded, and
    // without it the next call would not try the layout again.
    if (save.orientation == lastOrientation && save.navigationMode == lastNavigationMode && currentUI != nullptr) {
        restartingMenu = true;
        currentUI->StartMenu();
        restartingMenu = false;
        return;
    }
    lastOrientation = save.orientation;
    lastNavigationMode = save.navigationMode;
    SceneObject* next = LayoutFor(lastOrientation, lastNavigationMode);
    Log::Info(LayoutName(lastOrientation, lastNavigationMode));
    // Must be read before currentUI is replaced below. It keeps the first start from counting as a
    // restart, so that start is never silenced.
    const bool menuShown = currentUI != nullptr;  // not the first screen after loading
    // Before the first layout, uiMode is the object to hide.
    SceneObject* previous = currentUI ? &currentUI->sceneObject() : uiMode;
    if (previous && previous != next) screens::SetShown(previous, false);
    screens::SetShown(next, true);
    currentUI = next ? next->GetComponent<UIMode>() : nullptr;
    if (currentUI == nullptr) {
        Log::Error("UIHandler: the layout has no UIMode");
        return;
    }
    restartingMenu = menuShown;
    currentUI->StartMenu();
    restartingMenu = false;
    // Raised once the new layout is current and its menu started, so listeners find the final
    // state.
    OnChangeMode();
    // Size changes are ignored until a first layout has been shown.
    canChangeOrientation = true;
}

bool UIHandler::IsMessagePopupDisplayed() const { return messagePopup != nullptr && messagePopup->IsDisplayed(); }

void UIHandler::OpenMessagePopup(const std::string& message) {
    if (messagePopup == nullptr) {
        Log::Error("UIHandler: no message popup to show: " + message);
        return;
    }
    messagePopup->OpenPopup(message);
}

std::string UIHandler::ShownMenuName() const {
    if (currentUI == nullptr) return {};
    const UIMenu* menu = currentUI->CurrentMenu();
    return menu ? menu->sceneObject().name() : std::string();
}

void UIHandler::SetInPub() { inPub = true; }

void UIHandler::StartCurrentMenu() {
    // restartingMenu is not set here, so the menu is not held silent by this call.
    if (currentUI) currentUI->StartMenu();
}

// Changes the device and the save, not the layout. The layout follows at the next ChangeMode,
// normally through the canvas size change that the turn brings. None becomes Landscape.
void UIHandler::SwitchOrientation() {
    UserSave& save = screens::Save();
    if (save.orientation == EOrientation::Landscape) {
        save.orientation = EOrientation::Portrait;
    } else {
        save.orientation = EOrientation::Landscape;
    }
    SetDeviceOrientation(save.orientation);
    save.Save();
}

void UIHandler::OnDimensionsChanged() {
    if (!sceneObject().activeInHierarchy() || !canChangeOrientation) return;
    // On a desktop the window's aspect is the orientation: a resize by the player is a rotation.
    if (const auto* device = Device()) {
        // A 1280 x 720 window narrowed to 700 x 720 becomes Portrait. A square one counts as
        // Portrait too.
        const EOrientation aspect =
            device->ScreenWidth() > device->ScreenHeight() ? EOrientation::Landscape : EOrientation::Portrait;
        UserSave& save = screens::Save();
        if (save.orientation != aspect) {
            save.orientation = aspect;
            save.Save();
        }
    }
    // The switch waits for the end of the frame, outside the canvas's own notification. If several
    // reports come in one frame, the first sequence swaps the layout and the later ones find the
    // modes equal and only restart the menu.
    StartSequence(corChangeModeAtEndOfFrame());
}

engine::Sequence UIHandler::corChangeModeAtEndOfFrame() {
    co_await engine::EndOfFrame();
    ChangeMode();
}

// Navigation is the one mode that differs between presets; voice is set to Total and graph to Sans
// for both. No layout changes until ChangeMode runs.
void UIHandler::StorePreset(ESpeechMode navigation) {
    UserSave& save = screens::Save();
    save.navigationMode = navigation;
    save.voiceMode = ESpeechMode::Total;
    save.graphMode = ESpeechMode::Sans;
    save.Save();
}

void UIHandler::Malvoyant() {
    StorePreset(ESpeechMode::Partiel);
    // The preset is saved even with no layout yet, and the first ChangeMode will then use it.
    if (currentUI) currentUI->FirstMenu(true);
}

void UIHandler::NonVoyant() {
    StorePreset(ESpeechMode::Total);
    if (currentUI) currentUI->FirstMenu(true);
}

}  // namespace echogrid
