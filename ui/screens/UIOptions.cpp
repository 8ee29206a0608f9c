/*
 * Handles the settings screens: the popups that choose navigation, voice and visual modes, the
 * first-run bar with its two presets, and the options popup. Button clicks and spoken commands end
 * in the same methods, the spoken ones through tables that also supply the list of commands on
 * offer. A mode choice writes to the shared user save, then reports its step to the screen
 * handler, whose current layout shows what follows. The options popup can start that same sequence
 * again, and keeps its own voice input quiet while its flag for it is set. Handler, layout and
 * audio manager are looked up at the time of use and may be absent.
 */
#include "ui/screens/UIOptions.h"

#include <functional>

#include "ads/Pub.h"
#include "audio/AudioManager.h"
#include "engine/ui/Label.h"
#include "gameplay/GridHandler.h"
#include "localization/Localization.h"
#include "model/Enums.h"
#include "save/UserSave.h"
#include "ui/screens/GameServices.h"
#include "ui/screens/MenuServices.h"
#include "ui/screens/ScreenBuild.h"
#include "ui/screens/UINoticeCredits.h"
#include "ui/screens/UISkinSO.h"
#include "ui/screens/UISmallScreens.h"
#include "ui/toolkit/Button.h"

namespace echogrid {

namespace {

// Looked up afresh on each use rather than kept, and callers test the result for null.
UIHandler* Screens() { return UIHandler::Current(); }

// A label the layout did not provide is skipped, so callers can pass their fields unchecked.
void SetKey(engine::ui::Label* label, const std::string& key) {
    if (label) label->SetText(Localization::GetText(key));
}

const char* OnOffKey(bool on) { return on ? "ACTIVE" : "DEACTIVE"; }

// A mode outside the three choices, such as one not chosen yet, shows as NONE.
std::string ModeKey(ESpeechMode mode) {
    switch (mode) {
        case ESpeechMode::Sans: return "SANS";
        case ESpeechMode::Partiel: return "PARTIEL";
        case ESpeechMode::Total: return "TOTAL";
        default: return "NONE";
    }
}

// Only appends to the speech queue. A caller that wants to replace what is being said starts with
// NewSentence, and the keys are then spoken in the order given.
void Speak(std::initializer_list<const char*> keys) {
    for (const char* key : keys) screens::AddSentence(Localization::GetText(key));
}

// Buttons are optional in a layout, so a missing one is passed over. The actions added here
// capture the popup itself, so they must not outlive it.
void OnClick(toolkit::Button* button, std::function<void()> action) {
    if (button) button->OnClick().Add(std::move(action));
}

}  // namespace

// ---------------------------------------------------------------- parameter popups

void UIParamPopup::Report(EPopup step) {
    UIHandler* handler = Screens();
    if (handler == nullptr) return;
    // The step has to be stored before ShowParam is called, since that call takes no argument and
    // the handler's index is what tells which step was just answered.
    handler->popupIndex = step;
    if (handler->currentUI && handler->currentUI->popups) handler->currentUI->popups->ShowParam();
}

// The setting is a reference into the user save, so assigning it changes the save in memory and
// Save then writes it out. Choosing the mode already set costs no write.
bool UIParamPopup::Store(ESpeechMode& setting, ESpeechMode mode) {
    if (setting == mode) return false;
    setting = mode;
    screens::Save().Save();
    return true;
}

void UIParamPopup::Malvoyant() {
    // Reports the graph step, the last of the three, as if every popup had been answered, so the
    // remaining choices are skipped.
    UIHandler::StorePreset(ESpeechMode::Partiel);
    Report(EPopup::graph);
}

void UIParamPopup::NonVoyant() {
    UIHandler::StorePreset(ESpeechMode::Total);
    Report(EPopup::graph);
}

void UIParamPopup::OnLocalize() {
    screens::SkinPanel(&sceneObject());
    // Push-to-talk is hidden during the first run, where the top bar has its own button, and also
    // when navigation is Sans.
    screens::SetShown(speakButton, !screens::Save().firstTime && screens::NavigationMode() != ESpeechMode::Sans);
    for (engine::ui::Label* label : sceneObject().GetComponentsInChildren<engine::ui::Label>(true))
        screens::ApplyCurrentFont(label);
}

namespace {
// Instructions and the presets, on every parameter popup.
const VoiceAction<UIParamPopup> kParamActions[] = {
    {E_VoiceCommand::Instructions, screens::ReadInstructions<UIParamPopup>},
    {E_VoiceCommand::Command_Instructions, screens::ReadInstructions<UIParamPopup>},
    {E_VoiceCommand::Passer, [](UIParamPopup&, const std::string&) {
         // The spoken Passer and Passer2 commands run the same presets as the two buttons of the
         // first-run bar.
         UIParamPopup::Malvoyant();
         return true;
     }},
    {E_VoiceCommand::Passer2, [](UIParamPopup&, const std::string&) {
         UIParamPopup::NonVoyant();
         return true;
     }},
};

// A choice calls `choose` on the popup of type Popup.
template <class Popup, void (Popup::*choose)()>
bool Pick(UIParamPopup& popup, const std::string&) {
    (static_cast<Popup&>(popup).*choose)();
    // The cast is unchecked. It holds because each popup lists only its own class in its Choices
    // table, and that table is run on the popup itself; an entry naming another popup's class
    // would be undefined behaviour.
    return true;
}
}  // namespace

// The shared commands are tried first, so an instruction or preset wins over a popup's own choice
// for the same command. The user is asked to repeat only when neither table handles it.
void UIParamPopup::OnResultSpeech(const std::string& data) {
    Listener::OnResultSpeech(data);
    const E_VoiceCommand command = screens::MatchCommand(data);
    if (RunVoiceAction(kParamActions, command, *this, data)) return;
    // Accepted even where the matching button is not interactive.
    if (!RunVoiceAction(Choices(), command, *this, data)) screens::PleaseRepeat();
}

// Uses the same two tables as the dispatch, in the same order, so a command added to a table is
// both offered and handled.
void UIParamPopup::AppendVoiceCommands(VoiceCommandSet& set) const {
    AppendAvailableCommands(kParamActions, *this, set);
    AppendAvailableCommands(Choices(), *this, set);
}

void UINavigationParam::Awake() {
    OnClick(sansButton, [this] { Sans(); });
    OnClick(partielButton, [this] { Partiel(); });
    OnClick(totalButton, [this] { Total(); });
}

void UINavigationParam::Speaker() {
    const ESpeechMode voice = screens::VoiceMode();
    UIHandler* handler = Screens();
    // Reads aloud when the voice mode is Total or not yet chosen, or when instructions were asked
    // for. With Partiel and no request, it returns and leaves the speech queue untouched.
    if (voice != ESpeechMode::Total && voice != ESpeechMode::None && !(handler && handler->instruction)) return;
    // From the options the three modes are described in full and replace current speech. In the
    // first run only a short introduction is added, so that it does not cut off the opening
    // sentences.
    if (handler && handler->inOption) {
        screens::NewSentence(Localization::GetText("VOC_Setings"));
        Speak({"SANS", "SANS_DESC", "PARTIEL", "PARTIEL_DESC", "TOTAL", "TOTAL_DESC"});
    } else {
        Speak({"VOC_BEGIN", "VOC_PASSER"});  // after what is already queued
    }
    screens::ClearInstruction();
}

// Navigation Sans also turns the voice mode to Sans, but only when navigation really changes:
// going from Total to Sans sets both, while picking Sans again leaves the voice mode as it was.
void UINavigationParam::Choose(ESpeechMode navigation) {
    UserSave& save = screens::Save();
    if (save.navigationMode != navigation) {
        save.navigationMode = navigation;
        if (navigation == ESpeechMode::Sans) save.voiceMode = ESpeechMode::Sans;
        save.Save();
    }
    // Once a navigation mode is picked by hand, the two preset buttons are hidden. Their objects
    // are the ones UITopParam::Awake recorded.
    if (auto* handler = Screens(); handler && handler->currentUI && handler->currentUI->popups)
        if (UITopParam* top = handler->currentUI->popups->topParam) {
            screens::SetShown(top->buttonPasser, false);
            screens::SetShown(top->buttonPasser2, false);
        }
    // Reported even when nothing changed, so confirming the current mode still moves the sequence
    // on.
    Report(EPopup::navigation);
}

void UINavigationParam::Sans() { Choose(ESpeechMode::Sans); }
void UINavigationParam::Partiel() { Choose(ESpeechMode::Partiel); }
void UINavigationParam::Total() { Choose(ESpeechMode::Total); }

std::span<const VoiceAction<UIParamPopup>> UINavigationParam::Choices() const {
    // Static because the returned span only points at the table, which must outlive the call.
    static const VoiceAction<UIParamPopup> choices[] = {
        {E_VoiceCommand::Sans, Pick<UINavigationParam, &UINavigationParam::Sans>},
        {E_VoiceCommand::Partiel, Pick<UINavigationParam, &UINavigationParam::Partiel>},
        {E_VoiceCommand::Total, Pick<UINavigationParam, &UINavigationParam::Total>},
    };
    return choices;
}

void UIVocalParam::Awake() {
    OnClick(sansButton, [this] { Sans(); });
    OnClick(partielButton, [this] { Partiel(); });
    OnClick(totalButton, [this] { Total(); });
}

void UIVocalParam::Init() {
    if (totalButton) totalButton->SetInteractable(true);
    // With Total navigation the voice cannot be turned off by button, since that mode relies on
    // speech. Init has to run again after the navigation mode changes for this to be up to date.
    if (sansButton) sansButton->SetInteractable(screens::NavigationMode() != ESpeechMode::Total);
}

void UIVocalParam::Speaker() {
    const ESpeechMode voice = screens::VoiceMode();
    UIHandler* handler = Screens();
    if (voice != ESpeechMode::Total && voice != ESpeechMode::None && !(handler && handler->instruction)) {
        // Clears what the previous step left in the queue, so its text is not heard over this
        // popup.
        screens::ResetSentence();
        return;
    }
    screens::NewSentence(Localization::GetText("VOC_Setings2"));
    // Leaves out the Sans choice in the same case where Init disables its button, so the speech
    // matches what can be pressed.
    if (screens::NavigationMode() != ESpeechMode::Total) Speak({"SANS", "SANS_DESC2"});
    Speak({"PARTIEL", "PARTIEL_DESC2", "TOTAL", "TOTAL_DESC2"});
    screens::ClearInstruction();
}

void UIVocalParam::Sans() {
    // The result of Store is ignored on purpose of flow: the step is reported whether or not the
    // mode changed.
    Store(screens::Save().voiceMode, ESpeechMode::Sans);
    Report(EPopup::vocal);
}

void UIVocalParam::Partiel() {
    Store(screens::Save().voiceMode, ESpeechMode::Partiel);
    Report(EPopup::vocal);
}

void UIVocalParam::Total() {
    UserSave& save = screens::Save();
    // Switching to full voice also selects the simplified visuals, and both go out in one save. If
    // the voice mode is already Total, the visual mode is left alone.
    if (save.voiceMode != ESpeechMode::Total) {
        save.voiceMode = ESpeechMode::Total;
        save.graphMode = ESpeechMode::Sans;
        save.Save();
    }
    Report(EPopup::vocal);
}

std::span<const VoiceAction<UIParamPopup>> UIVocalParam::Choices() const {
    static const VoiceAction<UIParamPopup> choices[] = {
        {E_VoiceCommand::Sans, Pick<UIVocalParam, &UIVocalParam::Sans>},
        {E_VoiceCommand::Partiel, Pick<UIVocalParam, &UIVocalParam::Partiel>},
        {E_VoiceCommand::Total, Pick<UIVocalParam, &UIVocalParam::Total>},
    };
    return choices;
}

void UIGraphParam::Awake() {
    OnClick(sansButton, [this] { Simplifie(); });
    OnClick(totalButton, [this] { Aesthetic(); });
}

void UIGraphParam::Init() {
    // The aesthetic style cannot be picked by button under Total navigation; the simplified one
    // stays available.
    if (totalButton) totalButton->SetInteractable(screens::NavigationMode() != ESpeechMode::Total);
}

void UIGraphParam::Speaker() {
    if (!screens::ShouldSpeak()) {
        screens::ResetSentence();
        return;
    }
    screens::NewSentence(Localization::GetText("VISUELS"));
    Speak({"SIMPLIFIE", "SIMPLIFIE_DESC", "ESTHETIC", "ESTHETIC_DESC"});
    screens::ClearInstruction();
}

void UIGraphParam::Simplifie() {
    // The visual style shares the speech mode type: Sans stands for simplified and Total for
    // aesthetic.
    Store(screens::Save().graphMode, ESpeechMode::Sans);
    Report(EPopup::graph);
}

void UIGraphParam::Aesthetic() {
    Store(screens::Save().graphMode, ESpeechMode::Total);
    Report(EPopup::graph);
}

std::span<const VoiceAction<UIParamPopup>> UIGraphParam::Choices() const {
    static const VoiceAction<UIParamPopup> choices[] = {
        {E_VoiceCommand::Simplifie, Pick<UIGraphParam, &UIGraphParam::Simplifie>},
        {E_VoiceCommand::Aesthetic, Pick<UIGraphParam, &UIGraphParam::Aesthetic>},
    };
    return choices;
}

// ---------------------------------------------------------------- first-run bar

void UITopParam::Awake() {
    // Records the objects behind the preset buttons so that UINavigationParam::Choose can hide
    // them. The presets are static, so the click actions need no captured object.
    if (malvoyantButton) {
        buttonPasser = &malvoyantButton->sceneObject();
        malvoyantButton->OnClick().Add([] { UIParamPopup::Malvoyant(); });
    }
    if (nonVoyantButton) {
        buttonPasser2 = &nonVoyantButton->sceneObject();
        nonVoyantButton->OnClick().Add([] { UIParamPopup::NonVoyant(); });
    }
}

void UITopParam::Start() {
    for (toolkit::Button* button : sceneObject().GetComponentsInChildren<toolkit::Button>(true)) {
        const auto& skin = UISkinSO::Current();
        if (button == speakButton)
            screens::SkinButton(button, skin.voiceInputBtnColor, skin.voiceInputBtnSpr);
        else
            screens::SkinButton(button, skin.motCroiseButtonColor, skin.motCroiseButton);
    }
    // The lock and its timer concern only push-to-talk, so a bar without that button stops once
    // its skins are applied.
    if (speakButton == nullptr) return;
    speakButton->SetInteractable(false);
    StartSequence(corUnlockSpeakButton());
}

engine::Sequence UITopParam::corUnlockSpeakButton() {
    // Suspends here without blocking the frame; the button stays disabled until the 30 seconds
    // have passed.
    co_await engine::WaitForSeconds{kSpeakUnlockSeconds};
    if (speakButton) speakButton->SetInteractable(true);
}

// ---------------------------------------------------------------- options

void UIOption::Awake() {
    OnClick(returnButton, [this] { ButtonReturn(); });
    OnClick(musicBtn, [this] { ButtonMusic(); });
    OnClick(bruitageBtn, [this] { ButtonBruitage(); });
    OnClick(vocalBtn, [this] { ButtonVocal(); });
    OnClick(langBtn, [this] { ButtonLang(); });
    OnClick(dyslexiaBtn, [this] { ButtonDyslexia(); });
    OnClick(noticeBtn, [this] { ButtonNotice(); });
    OnClick(creditBtn, [this] { ButtonCredit(); });
}

// Run each time the popup is shown, to bring skin, push-to-talk, texts and fonts in line with the
// current settings.
void UIOption::Init(bool speak) {
    screens::SkinPanel(&sceneObject());
    screens::SetShown(speakButton, screens::NavigationMode() != ESpeechMode::Sans);
    if (speak) Speaker();
    OnLocalize();
    RefreshTextsFont();
}

void UIOption::Speaker() {
    if (!screens::ShouldSpeak()) return;
    screens::NewSentence(Localization::GetText("VOC_OPTION_1"));
    // Names the language the user can switch to, not the one in use: in English the sentence
    // offers French. This agrees with the conditions in VoiceActions.
    const char* other = Localization::CurrentLanguage() == ELang::English ? "FRENCH" : "ENGLISH";
    Speak({"VOC_OPTION_2", "VOC_RETURN", "VOC_OPTION_3", "VOCAL", "VOC_OPTION_4", "MUSIC", "VOC_OPTION_5", "SOUND",
           "VOC_OPTION_6", other, "VOC_OPTION_7", "VOC_INSTRUCTIONS"});
    screens::ClearInstruction();
}

void UIOption::OnLocalize() {
    Listener::OnLocalize();
    const UserSave& save = screens::Save();
    SetKey(title, "BTN_OPTIONS");  // the popup's own name, not its "Modes" row's
    SetKey(music, "MUSIC");
    SetKey(bruitage, "SOUND");
    SetKey(vocal, "VOCAL");
    SetKey(lang, "LANG");
    SetKey(dyslexia, "DYSLEXIA");
    SetKey(noticeText, "LEGAL_NOTICE");
    SetKey(creditText, "CREDITS");
    // The audio manager's live state takes precedence, with the saved flag as fallback. Both store
    // "muted" while the label shows "active", hence the negation: muted gives DEACTIVE.
    const auto* audio = AudioManager::Instance();
    SetKey(musicButton, OnOffKey(!(audio ? audio->MuteMusic() : save.muteMusic)));
    SetKey(bruitageButton, OnOffKey(!(audio ? audio->MuteSound() : save.muteSound)));
    SetKey(vocalButton, ModeKey(save.navigationMode));
    // Shows the language in use, unlike the spoken text, which names the other one.
    SetKey(langButton, Localization::CurrentLanguage() == ELang::French ? "FRENCH" : "ENGLISH");
    SetKey(dyslexiaButton, OnOffKey(save.currentFont == EFont::OpenDyslexic));
}

void UIOption::RefreshTextsFont() {
    // Labels are listed by hand, so a new label on this popup must be added here to follow font
    // changes.
    for (engine::ui::Label* label : {title, music, bruitage, vocal, lang, dyslexia, noticeText, creditText, musicButton,
                                     bruitageButton, vocalButton, langButton, dyslexiaButton})
        screens::ApplyCurrentFont(label);
}

void UIOption::ButtonReturn() {
    UIHandler* handler = Screens();
    if (handler == nullptr) return;
    UIMode* mode = handler->currentUI;
    if (mode && mode->pub) mode->pub->Active();
    // The step is cleared before the layout is refreshed and spoken again, so the handler no
    // longer points at a popup.
    handler->popupIndex = EPopup::None;
    screens::SetShown(&sceneObject(), false);
    // The notice or the credits left open would show first next time.
    screens::SetShown(noticeGo, false);
    // The hidden screens are those recorded by ButtonNotice and ButtonCredit.
    screens::SetShown(creditGo, false);
    if (mode == nullptr) return;
    // The grid's clock is resumed only when the popup was closed over the game screen; behind
    // other menus there is no play to resume.
    if (mode->IsGameMenu())
        if (auto* grid = screens::Grid()) grid->ResumeTime();
    // Drops what remains of the options speech first, otherwise ReSpeak would have the screen
    // underneath compete with it.
    screens::ResetSentence();
    mode->RefreshSkin();
    mode->BlockMenu();
    mode->ReSpeak();
}

void UIOption::ButtonMusic() {
    auto* audio = AudioManager::Instance();
    UserSave& save = screens::Save();
    // Everything below derives from the state before the click. If music was muted, wasMuted is
    // true: the manager is unmuted, the label becomes ACTIVE and the save stores false.
    const bool wasMuted = audio ? audio->MuteMusic() : save.muteMusic;
    if (audio) audio->SetMuteMusic(!wasMuted);
    SetKey(musicButton, OnOffKey(wasMuted));
    save.muteMusic = !wasMuted;
    save.Save();
}

void UIOption::ButtonBruitage() {
    auto* audio = AudioManager::Instance();
    UserSave& save = screens::Save();
    // Same toggle as ButtonMusic, on the sound effects flag: the old muted state is also the new
    // "active" state.
    const bool wasMuted = audio ? audio->MuteSound() : save.muteSound;
    if (audio) audio->SetMuteSound(!wasMuted);
    SetKey(bruitageButton, OnOffKey(wasMuted));
    save.muteSound = !wasMuted;
    save.Save();
}

void UIOption::ButtonDyslexia() {
    UserSave& save = screens::Save();
    const bool wasDyslexic = save.currentFont == EFont::OpenDyslexic;
    // Any font other than OpenDyslexic counts as off, and switching off goes to RobotoRegular. The
    // save is updated before RefreshTextsFont so the labels pick up the new font.
    save.currentFont = wasDyslexic ? EFont::RobotoRegular : EFont::OpenDyslexic;
    SetKey(dyslexiaButton, OnOffKey(!wasDyslexic));
    RefreshTextsFont();
    save.Save();
}

void UIOption::ButtonLang() {
    const bool french = Localization::CurrentLanguage() == ELang::French;
    // The language changes first, since the speech setup and the menu restart that follow depend
    // on it.
    Localization::SetCurrentLanguage(french ? ELang::English : ELang::French);
    SetKey(langButton, french ? "ENGLISH" : "FRENCH");
    screens::SetUpSpeechForLanguage();
    if (auto* handler = Screens(); handler && handler->currentUI) handler->currentUI->FirstMenu(false);
}

void UIOption::ButtonVocal() {
    UIHandler* handler = Screens();
    if (handler == nullptr) return;
    // Set before ShowParam so that this popup stops answering voice commands, and so that the
    // navigation popup, which tests inOption, reads its full descriptions.
    inVocal = true;
    handler->inOption = true;
    screens::SetShown(background, true);
    if (handler->currentUI && handler->currentUI->popups) handler->currentUI->popups->ShowParam();
    SetKey(vocalButton, ModeKey(screens::Save().navigationMode));
}

// The layout's own notice and credits screens, above the options.
void UIOption::ButtonNotice() {
    UIMode* mode = Screens() ? Screens()->currentUI : nullptr;
    if (mode == nullptr || mode->notice == nullptr) return;
    // Remembered so that ButtonReturn can hide the notice if it is still open.
    noticeGo = &mode->notice->sceneObject();
    mode->ShowNotice();
}

void UIOption::ButtonCredit() {
    UIMode* mode = Screens() ? Screens()->currentUI : nullptr;
    if (mode == nullptr || mode->credit == nullptr) return;
    creditGo = &mode->credit->sceneObject();
    mode->ShowCredits();
}

std::span<const VoiceAction<UIOption>> UIOption::VoiceActions() {
    using Action = VoiceAction<UIOption>;
    // Conditions on the two language commands. Both run the same toggle, so without them saying
    // "French" while already in French would switch to English.
    const auto english = [](const UIOption&) { return Localization::CurrentLanguage() == ELang::English; };
    const auto french = [](const UIOption&) { return Localization::CurrentLanguage() != ELang::English; };
    const auto back = [](UIOption& option, const std::string&) {
        option.ButtonReturn();
        return true;
    };
    const auto language = [](UIOption& option, const std::string&) {
        option.ButtonLang();
        return true;
    };
    static const Action actions[] = {
        {E_VoiceCommand::Back, back},
        {E_VoiceCommand::Command_Back, back},
        {E_VoiceCommand::Instructions, screens::ReadInstructions<UIOption>},
        {E_VoiceCommand::Command_Instructions, screens::ReadInstructions<UIOption>},
        {E_VoiceCommand::Music, [](UIOption& option, const std::string&) {
             option.ButtonMusic();
             return true;
         }},
        {E_VoiceCommand::Bruitage, [](UIOption& option, const std::string&) {
             option.ButtonBruitage();
             return true;
         }},
        // Only the other language is offered.
        {E_VoiceCommand::French, language, english},
        {E_VoiceCommand::English, language, french},
        {E_VoiceCommand::Vocal, [](UIOption& option, const std::string&) {
             option.ButtonVocal();
             return true;
         }},
    };
    return actions;
}

void UIOption::OnResultSpeech(const std::string& data) {
    // Returns before matching, so a phrase meant for a parameter popup is neither acted on here
    // nor answered with a request to repeat.
    if (inVocal) return;
    Listener::OnResultSpeech(data);
    if (!RunVoiceAction(VoiceActions(), screens::MatchCommand(data), *this, data)) screens::PleaseRepeat();
}

void UIOption::AppendVoiceCommands(VoiceCommandSet& set) const {
    // The parameter sequence run from here has the voice meanwhile.
    if (!inVocal) AppendAvailableCommands(VoiceActions(), *this, set);
}

}  // namespace echogrid
