/*
 * Looks up the running game's services on each call and stores none of them. The grid, word
 * writing and voice commands are reached through the current UIHandler, the two audio services
 * through AudioManager. A missing link gives a null pointer, so callers test the result. The
 * sentence helpers make that test themselves and drop their text while the handler holds menu
 * speech.
 */
#include "ui/screens/GameServices.h"

#include "audio/AudioManager.h"
#include "audio/SoundsFxHandler.h"
#include "gameplay/GridHandler.h"
#include "save/Tweakables.h"
#include "ui/screens/UIHandler.h"
#include "voice/SpeakerHandler.h"

namespace echogrid::screens {

GridHandler* Grid() {
    auto* handler = UIHandler::Current();
    return handler ? handler->LiveGridHandler() : nullptr;
}

WordWritingHandler* WordWriting() {
    auto* grid = Grid();
    return grid ? grid->WordWritingHandler() : nullptr;
}

VoiceCommandsHandler* VoiceCommands() {
    auto* handler = UIHandler::Current();
    return handler ? handler->voiceCommandHandler : nullptr;
}

SpeakerHandler* Speech() {
    auto* audio = AudioManager::Instance();
    return audio ? audio->speakerHandler.Get() : nullptr;
}

SoundsFxHandler* Sounds() {
    auto* audio = AudioManager::Instance();
    return audio ? audio->soundsFxHandler.get() : nullptr;
}

UserSave& Save() {
    // A live grid's save wins; without one the Tweakables save is used, which lets this return a
    // reference in both cases.
    if (auto* grid = Grid()) return grid->UserSaveRef();
    return Tweakables::Instance().save;
}
ESpeechMode NavigationMode() { return Save().navigationMode; }
ESpeechMode VoiceMode() { return Save().voiceMode; }

namespace {
bool MenuSpeechHeld() {
    const UIHandler* handler = UIHandler::Current();
    return handler != nullptr && handler->menuSpeechHeld;
}
}  // namespace

void ResetSentence() {
    if (MenuSpeechHeld()) return;
    if (auto* queue = Speech()) queue->ResetSentence();
}
void NewSentence(const std::string& text) {
    if (MenuSpeechHeld()) return;
    if (auto* queue = Speech()) queue->NewSentence(text);
}
void AddSentence(const std::string& text) {
    if (MenuSpeechHeld()) return;
    if (auto* queue = Speech()) queue->AddSentence(text);
}

}  // namespace echogrid::screens
