#pragma once
// The options popup (music, sound effects, language, dyslexia font, modes, notice,
// credits) and the three parameter popups that choose the navigation, voice and visual
// modes, with the first-run bar of the two preset profiles.
#include <string>

#include "engine/Sequence.h"
#include "model/VoiceCommandData.h"
#include "ui/screens/ScreenVoice.h"
#include "ui/screens/UIHandler.h"

namespace echogrid::engine::ui {
class Label;
}
namespace echogrid::toolkit {
class Button;
}

namespace echogrid {

// The base of the three parameter popups: the step each choice reports and the presets.
class UIParamPopup : public ScreenListener {
public:
    engine::SceneObject* title = nullptr;
    // Push-to-talk over the popup when opened from the options (the first-run bar has its own).
    toolkit::Button* speakButton = nullptr;
    virtual void Init() {}
    virtual void Speaker() {}
    void AppendVoiceCommands(VoiceCommandSet& set) const final;

    // The presets: modes written whatever they were, then the sequence ends.
    static void Malvoyant();
    static void NonVoyant();

protected:
    // Every label of the popup takes the current font.
    void OnLocalize() override;
    void OnResultSpeech(const std::string& data) override;
    // The choices of this popup by voice (after the instructions and the presets).
    virtual std::span<const VoiceAction<UIParamPopup>> Choices() const = 0;
    // Moves the sequence on from `step`.
    static void Report(EPopup step);
    // Writes the save when `mode` changes; true when it did.
    static bool Store(ESpeechMode& setting, ESpeechMode mode);
};

class UINavigationParam : public UIParamPopup {
public:
    toolkit::Button* sansButton = nullptr;
    toolkit::Button* partielButton = nullptr;
    toolkit::Button* totalButton = nullptr;

    void Speaker() override;
    void Sans();
    void Partiel();
    void Total();
    void Passer() { Malvoyant(); }
    void Passer2() { NonVoyant(); }

protected:
    void Awake() override;
    std::span<const VoiceAction<UIParamPopup>> Choices() const override;

private:
    void Choose(ESpeechMode navigation);
};

class UIVocalParam : public UIParamPopup {
public:
    toolkit::Button* sansButton = nullptr;
    toolkit::Button* partielButton = nullptr;
    toolkit::Button* totalButton = nullptr;

    void Init() override;
    void Speaker() override;
    void Sans();
    void Partiel();
    void Total();

protected:
    void Awake() override;
    std::span<const VoiceAction<UIParamPopup>> Choices() const override;
};

class UIGraphParam : public UIParamPopup {
public:
    toolkit::Button* sansButton = nullptr;   // the simplified style
    toolkit::Button* totalButton = nullptr;  // the aesthetic style

    void Init() override;
    void Speaker() override;
    void Simplifie();
    void Aesthetic();

protected:
    void Awake() override;
    std::span<const VoiceAction<UIParamPopup>> Choices() const override;
};

// The first-run bar with the two preset profiles and a push-to-talk button that wakes
// up 30 seconds after the bar appears.
class UITopParam : public engine::Component {
public:
    static constexpr double kSpeakUnlockSeconds = 30.0;

    toolkit::Button* malvoyantButton = nullptr;
    toolkit::Button* nonVoyantButton = nullptr;
    engine::SceneObject* buttonPasser = nullptr;
    engine::SceneObject* buttonPasser2 = nullptr;
    toolkit::Button* speakButton = nullptr;

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Sequence corUnlockSpeakButton();
};

class UIOption : public ScreenListener {
public:
    engine::SceneObject* background = nullptr;
    engine::ui::Label* title = nullptr;
    engine::ui::Label* music = nullptr;
    engine::ui::Label* bruitage = nullptr;
    engine::ui::Label* vocal = nullptr;
    engine::ui::Label* lang = nullptr;
    engine::ui::Label* dyslexia = nullptr;
    engine::ui::Label* musicButton = nullptr;
    engine::ui::Label* bruitageButton = nullptr;
    engine::ui::Label* vocalButton = nullptr;
    engine::ui::Label* langButton = nullptr;
    engine::ui::Label* dyslexiaButton = nullptr;
    engine::ui::Label* noticeText = nullptr;
    engine::ui::Label* creditText = nullptr;
    engine::SceneObject* noticeGo = nullptr;
    engine::SceneObject* creditGo = nullptr;
    // The parameter sequence runs from this popup: its voice input waits.
    bool inVocal = false;
    // Push-to-talk over the popup, which covers the layout's own.
    toolkit::Button* speakButton = nullptr;

    // The buttons that call the operations below.
    toolkit::Button* returnButton = nullptr;
    toolkit::Button* musicBtn = nullptr;
    toolkit::Button* bruitageBtn = nullptr;
    toolkit::Button* vocalBtn = nullptr;
    toolkit::Button* langBtn = nullptr;
    toolkit::Button* dyslexiaBtn = nullptr;
    toolkit::Button* noticeBtn = nullptr;
    toolkit::Button* creditBtn = nullptr;

    // `speak` false: shown again after a layout switch, its speech already said.
    void Init(bool speak = true);
    void ButtonReturn();
    void ButtonMusic();
    void ButtonBruitage();
    void ButtonVocal();
    void ButtonLang();
    void ButtonDyslexia();
    void ButtonNotice();
    void ButtonCredit();
    void OnLocalize() override;
    void RefreshTextsFont();
    void Speaker();
    void AppendVoiceCommands(VoiceCommandSet& set) const override;

protected:
    void Awake() override;
    void OnResultSpeech(const std::string& data) override;

private:
    static std::span<const VoiceAction<UIOption>> VoiceActions();
};

}  // namespace echogrid
