/*
 * Simulates speaking and listening as small state machines that the test drives. Speech holds one
 * current utterance until it is finished, cancelled or replaced. Recognition moves a scripted
 * outcome from next_ to due_ on StopListening, and Poll then delivers it once.
 */
#include "platform/doubles/FakeSpeech.h"

#include <utility>

namespace echogrid::testing {

void FakeSpeechSynthesis::SetVoice(const std::string& languageCode, float pitch, float rate) {
    voice_ = {languageCode, pitch, rate};
    voices_.push_back(voice_);
}

void FakeSpeechSynthesis::Speak(const std::string& text) {
    // The new text replaces the old one, which gets no utteranceDone and never reaches finished_.
    if (current_) ++speakWhileBusy_;
    current_ = text;
    spoken_.push_back(text);
}

void FakeSpeechSynthesis::CancelSpeech() {
    ++cancelCount_;
    current_.reset();
}

void FakeSpeechSynthesis::Poll() {
    if (autoFinish_) FinishUtterance();
}

bool FakeSpeechSynthesis::FinishUtterance() {
    if (!current_) return false;
    // Cleared before the call: the receiver usually starts the next sentence.
    finished_.push_back(std::move(*current_));
    current_.reset();
    if (utteranceDone) utteranceDone();
    return true;
}

// Clears the history only: the current utterance, the current voice and the auto-finish setting
// remain.
void FakeSpeechSynthesis::ClearRecords() {
    spoken_.clear();
    finished_.clear();
    voices_.clear();
    cancelCount_ = 0;
    speakWhileBusy_ = 0;
}

void FakeSpeechRecognition::SetRecognitionLanguage(const std::string& languageCode) { language_ = languageCode; }

void FakeSpeechRecognition::StartListening(const std::string& prompt) {
    prompts_.push_back(prompt);
    listening_ = true;
}

void FakeSpeechRecognition::StopListening() {
    ++stopCount_;
    listening_ = false;
    if (next_) {
        due_ = std::move(next_);
        // A moved-from optional still holds a value, so without the reset the next stop would
        // deliver again.
        next_.reset();
    }
}

void FakeSpeechRecognition::Poll() {
    if (!due_) return;
    const Scripted scripted = std::move(*due_);
    // Emptied before delivery, so a listener that stops another scripted session keeps its outcome
    // for the next Poll.
    due_.reset();
    if (scripted.isError) {
        DeliverError(scripted.text);
    } else {
        DeliverResult(scripted.text);
    }
}

void FakeSpeechRecognition::SetNextResult(const std::string& text) { next_ = Scripted{false, text}; }
void FakeSpeechRecognition::SetNextError(const std::string& text) { next_ = Scripted{true, text}; }

}  // namespace echogrid::testing
