#pragma once
// The legal notice and credits screens opened from the options: a title and a plain
// text block, re-read at every change of language or layout.
#include <string>

#include "voice/Listener.h"

namespace echogrid::engine::ui {
class Label;
}
namespace echogrid::toolkit {
class Button;
}

namespace echogrid {

class UITextScreen : public Listener {
public:
    engine::ui::Label* title = nullptr;
    std::string titleKey;
    engine::ui::Label* text = nullptr;
    toolkit::Button* backButton = nullptr;

    // Hides the screen.
    void Return();

protected:
    // The base listener step, then the fonts: the plain font for the text, the text
    // font for the title; the back button takes the skin of the top bar's.
    void OnEnable() override;
    void OnLocalize() override;
    virtual const char* TextKey() const = 0;

private:
    void Speak() const;
};

class UINotice : public UITextScreen {
protected:
    const char* TextKey() const override { return "NOTICE"; }
};

class UICredit : public UITextScreen {
protected:
    const char* TextKey() const override { return "CREDITS_CONTENT"; }
};

}  // namespace echogrid
