/*
 * Prints each sentence, then takes one of two paths: with a voice, calls are forwarded and the
 * voice reports the end; without one, Speak starts a countdown that Poll runs down by frame time.
 */
#include "app/frontends/PrintingSpeech.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Time.h"

namespace echogrid::frontends {

PrintingSpeechSynthesis::PrintingSpeechSynthesis(std::ostream& out, platform::ISpeechSynthesis* voice)
    : out_(out), voice_(voice) {
    if (voice_) voice_->utteranceDone = [this] {
        if (utteranceDone) utteranceDone();
    };
}

double PrintingSpeechSynthesis::DurationOf(const std::string& text) {
    // The size is in bytes: 4 of them give 0.2 and are raised to 0.3 seconds, 20 give 1.0.
    return std::max(kMinimumSeconds, kSecondsPerCharacter * static_cast<double>(text.size()));
}

void PrintingSpeechSynthesis::SetVoice(const std::string& languageCode, float pitch, float rate) {
    if (voice_) voice_->SetVoice(languageCode, pitch, rate);
}

void PrintingSpeechSynthesis::Speak(const std::string& text) {
    // One line per sentence, whatever a grid's clue holds: a newline would forge a line.
    out_ << "speak: " << engine::Log::Printable(text) << std::endl;
    if (voice_) {
        voice_->Speak(text);
        return;
    }
    remaining_ = DurationOf(text);
}

void PrintingSpeechSynthesis::CancelSpeech() {
    if (voice_) voice_->CancelSpeech();
    remaining_.reset();
}

void PrintingSpeechSynthesis::Poll() {
    if (voice_) {
        voice_->Poll();
        return;
    }
    if (!remaining_) return;
    *remaining_ -= engine::Time::unscaledDeltaTime();
    if (*remaining_ > 1e-9) return;
    // Cleared before the callback, so a handler that calls Speak at once keeps its new countdown.
    remaining_.reset();
    if (utteranceDone) utteranceDone();
}

}  // namespace echogrid::frontends
