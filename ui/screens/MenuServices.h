#pragma once
// What the menus and the option popups share: the grid menu filters, the catalogue,
// voice matching in the current language, and the few spoken replies they all give.
#include <initializer_list>
#include <string>

#include "engine/ui/Geometry.h"
#include "model/VoiceCommandData.h"
#include "ui/screens/ScreenVoice.h"

namespace echogrid::engine {
class SceneObject;
}
namespace echogrid::toolkit {
class Button;
}

namespace echogrid {
class UIMenu;
class GridMenuHandler;
class GridsCatalogHandler;
}  // namespace echogrid

namespace echogrid::screens {

// The scene's grid menu handler (the first one found, active or not), or null.
GridMenuHandler* GridMenu();
GridsCatalogHandler* Catalog();

// The command said (lower-cased, current language), or None.
E_VoiceCommand MatchCommand(const std::string& data);
// The player's words, lower-cased, split on spaces.
std::string LastWord(const std::string& data);

// The text of `key` with "{0}", "{1}"... replaced by the arguments in order.
std::string FormatText(const std::string& key, std::initializer_list<std::string> args);

// A screen reads itself when the voice mode asks for it or the player asked for the
// instructions.
bool ShouldSpeak();
void ClearInstruction();
// The player asked for the instructions: the screen reads itself, flagged as asked.
void AskInstruction();
template <class Screen>
bool ReadInstructions(Screen& screen, const std::string& = {}) {
    AskInstruction();
    screen.Speaker();
    return true;
}
void PleaseRepeat();
void Quit();

// The commands every menu answers alike: back (when the menu has a previous one),
// options, instructions, quit, and the two presets (when offered). False for others.
struct CommonCommands {
    bool back = true;
    bool presets = true;
};
bool RunCommonCommand(E_VoiceCommand command, UIMenu& menu, CommonCommands which);
// The commands RunCommonCommand handles for `which`.
void AppendCommonCommands(CommonCommands which, VoiceCommandSet& set);

// A menu's own dispatch: the common commands, then the menu's table. False when
// neither took the utterance.
template <class Menu, class Actions>
bool RunMenuCommand(const std::string& data, Menu& menu, CommonCommands which, const Actions& actions) {
    const E_VoiceCommand command = MatchCommand(data);
    return RunCommonCommand(command, menu, which) || RunVoiceAction(actions, command, menu, data);
}
// What RunMenuCommand would take now.
template <class Menu, class Actions>
void AppendMenuVocabulary(const Menu& menu, CommonCommands which, const Actions& actions, VoiceCommandSet& set) {
    AppendCommonCommands(which, set);
    AppendAvailableCommands(actions, menu, set);
}

// A button in `color` (state colours derived from it) with its label in the skin's
// button text colour.
void SkinButton(toolkit::Button* button, engine::ui::Color color, const std::string& sprite);
// A popup panel in the current skin: its background, its texts, its buttons (the
// push-to-talk ones in their own colour).
void SkinPanel(engine::SceneObject* root);

// The speech language set up again once the player changed the language; installed by
// the composition root.
void SetSpeechSetUp(void (*setUp)());
void SetUpSpeechForLanguage();

}  // namespace echogrid::screens
