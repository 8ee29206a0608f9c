#pragma once
// The device's speech services, one instance of each for the whole run. Backends
// may work on other threads, but every notification below is delivered on the main
// thread, between frames (from Poll()).
#include <functional>
#include <string>
#include <vector>

#include "engine/Event.h"

namespace echogrid::platform {

class ISpeechSynthesis {
public:
    virtual ~ISpeechSynthesis() = default;

    // languageCode is "fr-FR" or "en-EN"; pitch and rate 1.0 are the voice's normal.
    virtual void SetVoice(const std::string& languageCode, float pitch, float rate) = 0;
    // Starts one sentence; the caller waits for utteranceDone before the next one.
    virtual void Speak(const std::string& text) = 0;
    // Silences the current utterance at once; it reports nothing.
    virtual void CancelSpeech() = 0;
    // Delivers queued notifications; called once per frame on the main thread.
    virtual void Poll() {}

    // Single receiver, assigned by the speech output queue. Raised once for each
    // utterance that ends by itself.
    std::function<void()> utteranceDone;
};

class ISpeechRecognition {
public:
    virtual ~ISpeechRecognition() = default;

    virtual void SetRecognitionLanguage(const std::string& languageCode) = 0;
    virtual void StartListening(const std::string& prompt) = 0;
    // The result of what was heard follows through resultReceived or errorReceived.
    virtual void StopListening() = 0;
    virtual void Poll() {}
    // What can be said from the next utterance on, each phrase written as a result must
    // come back; `likely`, those of them the player most likely says now (the selected
    // word's answer), which a backend may favour; `costly`, those whose command cannot be
    // undone, which a backend may want more evidence for. Backends that hear anything
    // ignore them.
    virtual void SetVocabulary(std::vector<std::string> phrases, std::vector<std::string> likely = {},
                               std::vector<std::string> costly = {}) {
        (void)phrases, (void)likely, (void)costly;
    }
    // Words that later vocabularies will likely hold (the answers of the grid in play), in
    // the current language: a backend may work out now how they sound, so that selecting
    // one costs it less then.
    virtual void PrepareWords(std::vector<std::string> words) { (void)words; }

    bool showSystemPopup = true;

    engine::Event<const std::string&> resultReceived;
    engine::Event<const std::string&> errorReceived;
    engine::Event<const std::string&> partialResultReceived;
};

}  // namespace echogrid::platform
