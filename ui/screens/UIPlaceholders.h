#pragma once
// Menus and popups another part of the work builds: each stands in its place in every
// layout with its name, a title, and the calls the screen manager makes on it, so the
// menu flow and the parameter sequence run end to end.
#include <string>

#include "engine/Component.h"
#include "ui/screens/UIMenu.h"

namespace echogrid::engine::ui {
class Label;
}
namespace echogrid::toolkit {
class Button;
}

namespace echogrid {

class UIPlaceholderMenu : public UIMenu {
public:
    engine::ui::Label* title = nullptr;
    std::string titleKey;

    void StartMenu() override;
    void RefreshTextsFont() override;
    void RefreshSkin() override;

protected:
    void OnLocalize() override;
};

// Main menu (index 0). Its play button starts the selected grid, or the bundled one.
class UIMotCroise : public UIPlaceholderMenu {
public:
    toolkit::Button* playButton = nullptr;

protected:
    void Awake() override;
};
class UISizeChoice : public UIPlaceholderMenu {};
class UIGridChoice : public UIPlaceholderMenu {};
class UIResumeGame : public UIPlaceholderMenu {};

// Parameter and options popups.
class UIParamPlaceholder : public Listener {
public:
    engine::ui::Label* title = nullptr;
    std::string titleKey;
    virtual void Init() {}
    virtual void Speaker() {}

protected:
    void OnLocalize() override;
};

// The bar with the two preset profiles.
class UITopParam : public UIParamPlaceholder {
public:
    toolkit::Button* malvoyantButton = nullptr;
    toolkit::Button* nonVoyantButton = nullptr;

protected:
    void Awake() override;
};
class UINavigationParam : public UIParamPlaceholder {
public:
    // Shown only when the sequence was opened from the options.
    engine::SceneObject* totalButton = nullptr;
    engine::SceneObject* partielButton = nullptr;
    engine::SceneObject* sansButton = nullptr;
};
class UIVocalParam : public UIParamPlaceholder {};
class UIGraphParam : public UIParamPlaceholder {};
class UIOption : public UIParamPlaceholder {
public:
    bool inVocal = false;
    bool inOption = false;
    engine::SceneObject* background = nullptr;
    toolkit::Button* returnButton = nullptr;

protected:
    void Awake() override;
};

}  // namespace echogrid
