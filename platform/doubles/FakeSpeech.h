#pragma once
// Speech doubles: they record every call and let the test decide when an utterance
// ends or what the recogniser heard. Nothing happens by itself unless asked for.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/Speech.h"

namespace echogrid::testing {

class FakeSpeechSynthesis : public platform::ISpeechSynthesis {
public:
    struct Voice {
        std::string languageCode;
        float pitch = 1.0f;
        float rate = 1.0f;
        bool operator==(const Voice&) const = default;
    };

    void SetVoice(const std::string& languageCode, float pitch, float rate) override;
    void Speak(const std::string& text) override;
    void CancelSpeech() override;
    // With auto-finish on, the current utterance ends at the next Poll.
    void Poll() override;

    // Ends the current utterance as if it had been spoken to the end and raises
    // utteranceDone once. False when nothing is being spoken.
    bool FinishUtterance();
    void SetAutoFinishOnPoll(bool on) { autoFinish_ = on; }

    bool IsSpeaking() const { return current_.has_value(); }
    const std::optional<std::string>& CurrentUtterance() const { return current_; }
    // Every text passed to Speak, in order.
    const std::vector<std::string>& Spoken() const { return spoken_; }
    // Texts whose utterance ended by itself (not cancelled), in order.
    const std::vector<std::string>& Finished() const { return finished_; }
    const std::vector<Voice>& VoiceCalls() const { return voices_; }
    const Voice& CurrentVoice() const { return voice_; }
    std::size_t CancelCount() const { return cancelCount_; }
    // Speak calls made while an utterance was still going (callers should not do this).
    std::size_t SpeakWhileBusyCount() const { return speakWhileBusy_; }
    void ClearRecords();

private:
    std::optional<std::string> current_;
    std::vector<std::string> spoken_;
    std::vector<std::string> finished_;
    std::vector<Voice> voices_;
    Voice voice_;
    std::size_t cancelCount_ = 0;
    std::size_t speakWhileBusy_ = 0;
    bool autoFinish_ = false;
};

class FakeSpeechRecognition : public platform::ISpeechRecognition {
public:
    void SetRecognitionLanguage(const std::string& languageCode) override;
    void StartListening(const std::string& prompt) override;
    void StopListening() override;
    void SetVocabulary(std::vector<std::string> phrases, std::vector<std::string> likely = {},
                       std::vector<std::string> costly = {}) override {
        vocabularies_.push_back(std::move(phrases));
        likely_ = std::move(likely);
        costly_ = std::move(costly);
    }
    void PrepareWords(std::vector<std::string> words) override { prepared_.push_back(std::move(words)); }
    // Delivers what was scripted for the last StopListening.
    void Poll() override;

    // Raise the notifications at once, as the backend would from its Poll.
    void DeliverResult(const std::string& text) { resultReceived.Invoke(text); }
    void DeliverError(const std::string& text) { errorReceived.Invoke(text); }
    void DeliverPartialResult(const std::string& text) { partialResultReceived.Invoke(text); }

    // What the next StopListening hears: delivered at the Poll after it, then forgotten.
    void SetNextResult(const std::string& text);
    void SetNextError(const std::string& text);

    bool IsListening() const { return listening_; }
    const std::string& Language() const { return language_; }
    const std::vector<std::string>& Prompts() const { return prompts_; }
    std::size_t StartCount() const { return prompts_.size(); }
    std::size_t StopCount() const { return stopCount_; }
    // Every list handed to SetVocabulary, in order; the last one is what is heard now.
    const std::vector<std::vector<std::string>>& Vocabularies() const { return vocabularies_; }
    // The last list handed over, empty before any.
    std::vector<std::string> Vocabulary() const {
        return vocabularies_.empty() ? std::vector<std::string>{} : vocabularies_.back();
    }
    // The likely phrases handed with the last list.
    const std::vector<std::string>& Likely() const { return likely_; }
    // The phrases handed with the last list as ones whose command cannot be undone.
    const std::vector<std::string>& Costly() const { return costly_; }
    // Every list handed to PrepareWords, in order.
    const std::vector<std::vector<std::string>>& Prepared() const { return prepared_; }

private:
    struct Scripted {
        bool isError = false;
        std::string text;
    };
    std::string language_;
    std::vector<std::string> prompts_;
    std::size_t stopCount_ = 0;
    std::vector<std::vector<std::string>> vocabularies_;
    std::vector<std::string> likely_;
    std::vector<std::string> costly_;
    std::vector<std::vector<std::string>> prepared_;
    bool listening_ = false;
    std::optional<Scripted> next_;
    std::optional<Scripted> due_;
};

}  // namespace echogrid::testing
