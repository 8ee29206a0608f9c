#pragma once
// The screen manager: picks one of six layouts (navigation Sans, Partiel or Total, in
// portrait or landscape) from the saved settings, walks the menus of a layout, opens
// the options and the first-run parameter sequence. Each layout carries a UIMode with
// its own copy of every menu and popup.
#include <cstdint>
#include <string>
#include <vector>

#include "ads/AdViews.h"
#include "engine/Component.h"
#include "gameplay/GridHandler.h"
#include "engine/Event.h"
#include "gameplay/GameplayPorts.h"
#include "model/Enums.h"
#include "online/OnlineContentManager.h"
#include "ui/screens/ScreenVocabulary.h"

namespace echogrid::engine::ui {
class Canvas;
class Image;
}
namespace echogrid::toolkit {
class Button;
}

namespace echogrid {

class GridHandler;
class VoiceCommandsHandler;
class UIMenu;
class UIMode;
class UIMessage;
class UIReturn;
class UIInfo;
class UIButtonOption;
class UINotice;
class UICredit;
class Pub;
class UITopParam;
class UINavigationParam;
class UIVocalParam;
class UIGraphParam;
class UIOption;

enum class EPopup : int32_t { None = 0, navigation = 1, vocal = 2, graph = 3, Option = 4 };

// The parameter popups and the options popup of one layout.
class Popups : public engine::Component {
public:
    UITopParam* topParam = nullptr;
    UINavigationParam* navigationParam = nullptr;
    UIVocalParam* vocalParam = nullptr;
    UIGraphParam* graphParam = nullptr;
    UIOption* option = nullptr;

    // Shows the current step of the parameter sequence.
    void ShowParam();
    void DeActiveMenu();
};

class UIMode : public engine::Component {
public:
    static constexpr const char* kGameMenuName = "Game";

    UIButtonOption* optionButton = nullptr;
    UIReturn* returnButton = nullptr;
    UIInfo* infoButton = nullptr;
    // 0 main menu, 1 size choice, 2 grid choice, 3 resume game, 4 game.
    std::vector<UIMenu*> menuList;
    engine::SceneObject* uispeakButton = nullptr;
    Popups* popups = nullptr;
    engine::ui::Image* background = nullptr;
    Pub* pub = nullptr;
    engine::SceneObject* block = nullptr;
    // The legal notice and the credits, opened from the options.
    UINotice* notice = nullptr;
    UICredit* credit = nullptr;

    void StartMenu();
    void DisplayMenu();
    void NextMenu();
    void PreviousMenu();
    void FirstMenu(bool change);
    void Return(bool voice);
    void Option();
    void Info();
    void Quit();
    void RefreshSkin();
    void ReSpeak();
    void BlockMenu();
    void ShowNotice();
    void ShowCredits();

    // The menu at menuIndex, or null when the index is outside the list.
    UIMenu* CurrentMenu() const;
    bool IsGameMenu() const;

private:
    engine::Sequence corUnblock();
};

// The composition root adapts it to the game manager's screen-manager port (Init,
// LoadingScreens); the content synchronisation and gameplay see it through their ports.
class UIHandler : public engine::Component,
                  public IContentLoadingScreens,
                  public IShownMenu,
                  public IPubScreenManager {
public:
    UIHandler();
    ~UIHandler() override;

    // The screen manager of the running game, or null.
    static UIHandler* Current();

    // Wiring of the composition root.
    GridHandler* gridHandler = nullptr;
    VoiceCommandsHandler* voiceCommandHandler = nullptr;
    // Product pages the info button opens (settings).
    std::string productPageUrlFR = "https://echogrid.example/fr";
    std::string productPageUrlEN = "https://echogrid.example/en";

    UIMode* currentUI = nullptr;
    engine::Event<> OnChangeMode;
    int32_t menuIndex = 0;
    EPopup popupIndex = EPopup::None;
    engine::SceneObject* loading = nullptr;
    UIMessage* messagePopup = nullptr;
    EOrientation lastOrientation = EOrientation::None;
    ESpeechMode lastNavigationMode = ESpeechMode::None;
    bool canChangeOrientation = false;
    // Set while ChangeMode starts the current menu again after a change of the screen's
    // size (a turn, or a second size report): the menu is the one already on display.
    bool restartingMenu = false;
    // Set while a menu under an open popup starts again: the popup keeps the voice, so
    // the menu neither speaks nor cuts what the popup says.
    bool menuSpeechHeld = false;
    bool inOption = false;
    bool instruction = false;
    bool inPub = false;
    engine::SceneObject* uiMode = nullptr;
    engine::SceneObject* partielPortrait = nullptr;
    engine::SceneObject* partielPaysage = nullptr;
    engine::SceneObject* sansPortrait = nullptr;
    engine::SceneObject* sansPaysage = nullptr;
    engine::SceneObject* totalPortrait = nullptr;
    engine::SceneObject* totalPaysage = nullptr;

    // The grid handler while it exists (null once the scene is torn down).
    GridHandler* LiveGridHandler() const { return gridAlive_.Get(); }

    // Start-up: orientation, music muted, loading screen shown.
    void Init();
    // IContentLoadingScreens
    void ChangeMode() override;
    bool IsMessagePopupDisplayed() const override;
    void OpenMessagePopup(const std::string& message) override;
    // IShownMenu
    std::string ShownMenuName() const override;
    // IPubScreenManager
    void SetInPub() override;
    void StartCurrentMenu() override;

    void SwitchOrientation();
    static bool IsTablet();
    void Malvoyant();
    void NonVoyant();
    // The modes of a preset profile, saved, without leaving the current screen.
    static void StorePreset(ESpeechMode navigation);
    // The root canvas changed size.
    void OnDimensionsChanged();

    // The six layouts, in the order of the layout table.
    std::vector<engine::SceneObject*> Layouts() const;
    // "SansPortrait" … "TotalLandscape" for the current layout, "" before the first.
    std::string CurrentLayoutName() const;
    static const char* LayoutName(EOrientation orientation, ESpeechMode navigation);

    // What the recogniser was last handed: what the listening screens accept.
    const std::vector<std::string>& Vocabulary() const { return vocabulary_.Phrases(); }

protected:
    void Awake() override;
    // Keeps the recogniser's vocabulary on the screen, language and selected word.
    void Update() override;
    void OnDestroy() override;

private:
    engine::SceneObject* LayoutFor(EOrientation orientation, ESpeechMode navigation) const;
    engine::Sequence corChangeModeAtEndOfFrame();

    engine::WeakRef<GridHandler> gridAlive_;
    engine::SubscriptionToken canvasToken_ = engine::kNoSubscription;
    engine::ui::Canvas* canvas_ = nullptr;
    ScreenVocabulary vocabulary_;
};

}  // namespace echogrid
