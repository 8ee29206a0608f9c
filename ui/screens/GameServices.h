#pragma once
// The game's services as the screens reach them: through the screen manager, which the
// composition root wires, and the audio manager's single instance.
#include <string>

#include "model/Enums.h"

namespace echogrid {
class GridHandler;
class WordWritingHandler;
class VoiceCommandsHandler;
class SpeakerHandler;
class SoundsFxHandler;
class UserSave;
}  // namespace echogrid

namespace echogrid::screens {

GridHandler* Grid();
WordWritingHandler* WordWriting();
VoiceCommandsHandler* VoiceCommands();
// Null when there is no audio manager or queue.
SpeakerHandler* Speech();
SoundsFxHandler* Sounds();
UserSave& Save();
ESpeechMode NavigationMode();
ESpeechMode VoiceMode();

// Queue helpers that do nothing without a queue.
void ResetSentence();
void NewSentence(const std::string& text);
void AddSentence(const std::string& text);

}  // namespace echogrid::screens
