#pragma once
// What the window adds to the shared game: the recogniser it listens with (pocketsphinx
// on the microphone, or lines typed in the terminal), and a one-line dump of where its
// touchable things are, for driving it from outside with real input.
#include <memory>
#include <optional>
#include <string>

#include "platform/Speech.h"

namespace echogrid::platform {
class IPermissions;
}

namespace echogrid::frontends {

struct RecognitionChoice {
    std::unique_ptr<platform::ISpeechRecognition> recognition;
    bool microphone = false;
    std::string why;  // one line for the log
};

// The microphone when a capture device exists and the acoustic model is installed,
// unless typed speech is asked for; typed lines from standard input otherwise. French is
// heard with the French model in `frenchModelDir` when given (empty: through the English
// model), in the recogniser's own folder otherwise. The microphone's recogniser keeps what
// it learns of the player's voice in `voiceProfilePath` (empty: nowhere).
RecognitionChoice ChooseRecognition(bool typedAsked, const platform::IPermissions& permissions,
                                    const std::optional<std::string>& frenchModelDir = std::nullopt,
                                    const std::string& voiceProfilePath = {});

// The screen as one JSON object: the game state (as the headless dump, without the
// timer) and the centre of every touchable object that a click there would reach, in
// drawing pixels ("targets": name, text, x, y, faded; "cellTargets": line, column, x, y).
std::string LayoutLine();

}  // namespace echogrid::frontends
