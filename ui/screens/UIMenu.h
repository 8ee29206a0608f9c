#pragma once
// Bases of the screens: UIMenu, a speech listener with the menu steps the layout calls,
// and UIPopup, the in-game popups opened and closed over the game screen.
#include <string>

#include "engine/Component.h"
#include "ui/screens/ScreenVoice.h"

namespace echogrid {

class UIHandler;
class UIMode;

class UIMenu : public ScreenListener {
public:
    virtual void StartMenu() {}
    virtual void RefreshSkin() {}
    virtual void RefreshTextsFont() {}
    virtual void Speaker() {}

    // The spoken and handled name of the screen, for logs and dumps.
    const std::string& MenuName() const { return sceneObject().name(); }

    // The base handling, then the screen's own commands.
    void AppendVoiceCommands(VoiceCommandSet& set) const final;

protected:
    // Lower-cases and matches the text; the plain Instructions command sets the
    // instruction flag and reads the screen.
    void OnResultSpeech(const std::string& data) override;
    // The commands the screen's own dispatch handles now.
    virtual void AppendMenuCommands(VoiceCommandSet& set) const { (void)set; }
    // The screen acts on its commands: no option or parameter popup is open.
    bool ListensNow() const;

    UIHandler* Handler() const;
    UIMode* Mode() const;
};

class UIPopup : public engine::Component {
public:
    virtual void OpenPopup();
    virtual void ClosePopup();
    virtual void OnLocalize() {}
    virtual void Init() {}
    bool IsOpen() const { return sceneObject().activeSelf(); }
};

}  // namespace echogrid
