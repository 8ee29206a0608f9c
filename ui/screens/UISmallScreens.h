#pragma once
// The small pieces of every layout: the message popup, the three top buttons (back,
// info, options) and the push-to-talk button.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/toolkit/Button.h"
#include "voice/Listener.h"
#include "voice/ui/UISpeakButton.h"

namespace echogrid::engine::ui {
class Image;
class Label;
}  // namespace echogrid::engine::ui

namespace echogrid {

class UIMode;
struct UISkinSO;

class UIMessage : public Listener {
public:
    engine::ui::Label* _messageLbl = nullptr;
    toolkit::Button* _closeBtn = nullptr;
    std::string _messageContent;

    bool IsDisplayed() const { return sceneObject().activeSelf(); }
    virtual void OpenPopup(const std::string& message);
    virtual void ClosePopup();

protected:
    void OnLocalize() override;

private:
    void Init();
};

// The top buttons: their skin and the layout call behind each.
class UITopButton : public Listener {
public:
    engine::ui::Image* _backgroundImg = nullptr;
    toolkit::Button* _button = nullptr;

    virtual void RefreshSkin() = 0;

protected:
    void Awake() override;
    virtual void OnClick() = 0;
    UIMode* Mode() const;
};

class UIReturn : public UITopButton {
public:
    void RefreshSkin() override;

protected:
    void OnChangeMode() override {}
    void OnClick() override;
};

class UIInfo : public UITopButton {
public:
    void RefreshSkin() override;

protected:
    void OnClick() override;
};

class UIButtonOption : public UITopButton {
public:
    void RefreshSkin() override;
    // Hides the options button; back on the game, the grid timer runs again.
    void Return();

protected:
    void OnChangeMode() override {}
    void OnClick() override;
};

// The looks of a push-to-talk button: the skin's speak colour and picture, a microphone
// and the caption in the skin's button text colour. It follows the current skin and font
// by itself, wherever the button is placed, since the screens that own speak buttons do
// not all refresh them.
class UISpeakButtonFace : public engine::Component {
public:
    toolkit::Button* button = nullptr;
    engine::ui::Label* caption = nullptr;
    std::vector<engine::ui::Image*> icon;

    void Refresh();

protected:
    void OnEnable() override;
    void Update() override;

private:
    const UISkinSO* skin_ = nullptr;
    std::string font_;
};

namespace screens {

// A speak button: the toolkit button gives the looks (state colours, no click sound of
// its own) and the voice component the hold-to-talk; locking the button locks both.
toolkit::Button* MakeSpeakButton(engine::SceneObject* parent, const std::string& name, const Place& place);
// The hold-to-talk behaviour of a button made by MakeSpeakButton (null for others).
UISpeakButton* SpeakBehaviourOf(const toolkit::Button* button);

}  // namespace screens

}  // namespace echogrid
