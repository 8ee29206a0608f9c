#pragma once
// The bundled content the screens read, set up as the game sets it up: settings and skins
// from content/ served by the memory file system under "/content", the texts in English,
// the voice commands in the save and in a catalogue. Shared by the screens tests and the
// screens benchmark, so it uses no test framework.
#include <string>

namespace echogrid {
class VoiceCommandsHandler;
}

namespace echogrid::testing {

class MemoryFileSystem;

// A file of the source tree by its path from the root; "" when it cannot be read.
std::string ReadSourceFile(const std::string& relative);

void LoadScreensContent(MemoryFileSystem& files, VoiceCommandsHandler& catalogue);
// Forgets the settings, skins and texts, so that the next set-up reads them afresh.
void DropScreensContent();

}  // namespace echogrid::testing
