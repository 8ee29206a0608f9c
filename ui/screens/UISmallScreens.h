#pragma once
// The small pieces of every layout: the message popup, the three top buttons (back,
// info, options) and the push-to-talk button.
#include <string>

#include "engine/Component.h"
#include "ui/toolkit/Button.h"
#include "voice/Listener.h"

namespace echogrid::engine::ui {
class Image;
class Label;
}  // namespace echogrid::engine::ui

namespace echogrid {

class UIMode;

class UIMessage : public Listener {
public:
    engine::ui::Label* _messageLbl = nullptr;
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

// Hold to talk: the speech queue is cut and listening starts; release stops it.
class UISpeakButton : public toolkit::Button {
public:
    static constexpr const char* kPrompt = "Speak any";

    bool stopSpeaking = true;

    void OnPointerDown(const engine::ui::PointerEventData& data) override;
    void OnPointerUp(const engine::ui::PointerEventData& data) override;
    // A button hidden, destroyed or locked while held gets no release: stop listening
    // then, or the microphone stays open and the next press only clicks.
    void SetInteractable(bool value) override;

protected:
    void OnDisable() override;

private:
    void StopIfListening();
};

}  // namespace echogrid
