#pragma once
// The speech output queue: every text read aloud goes through here, one sentence at
// a time, with a fixed pause between sentences. It speaks whatever it is given; the
// callers decide from the modes whether to speak at all.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "model/Enums.h"

namespace echogrid {

namespace platform {
class ISpeechSynthesis;
}

class SpeakerHandler : public engine::Component {
public:
    static constexpr float kResetPause = 0.2f;
    static constexpr float kSentencePause = 0.5f;
    static constexpr const char* kPleaseRepeatKey = "VOC_PLEASE_REPEAT";

    struct VoiceSettings {
        std::string languageCode;
        float pitch = 1.0f;
        float rate = 1.0f;
        bool operator==(const VoiceSettings&) const = default;
    };

    SpeakerHandler() = default;
    // Null: the installed synthesis service (platform::Services) when the object starts.
    explicit SpeakerHandler(platform::ISpeechSynthesis* synthesis) : synthesis_(synthesis) {}

    // Appends after everything queued; what is being said goes on.
    void AddSentence(const std::string& text);
    // Cuts what is being said, drops the queue, then queues `text` (spoken after the reset pause).
    void NewSentence(const std::string& text);
    // Stops speaking and empties the queue.
    void ResetSentence();
    // NewSentence with the localized "please repeat" text.
    void PleaseRepeat();
    // ResetSentence, then forgets any utterance still thought to be under way.
    void ReInit();
    // Cancels the current utterance and restarts the reset pause.
    void StopCR();
    // End of the current utterance, as the synthesis service reports it.
    void OnDone();

    // "fr-FR" with the French pitch and rate for French, "en-EN" with the English ones otherwise.
    VoiceSettings VoiceSettingsFor(ELang language) const;

    // Voice settings of the scene.
    float pitchFR = 0.65f;
    float rateFR_Android = 0.87f;
    float rateFR_IOS = 0.9f;
    float pitchEN = 0.7f;
    float rateEN_Android = 0.9f;
    float rateEN_IOS = 0.93f;

    // Queue state. The head sentence stays in the list while it is spoken.
    std::vector<std::string> sentenceList;
    bool speaking = false;
    float timer = kResetPause;
    bool hasChange = false;

protected:
    void Start() override;
    // The scheduling step.
    void Update() override;

private:
    platform::ISpeechSynthesis* Synthesis();
    void RegisterOnDone();

    platform::ISpeechSynthesis* synthesis_ = nullptr;  // explicit service, else the installed one
    bool missingServiceLogged_ = false;
};

}  // namespace echogrid
