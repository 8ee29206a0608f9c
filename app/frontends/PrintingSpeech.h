#pragma once
// A speech synthesiser for the headless and terminal front ends: every sentence is
// printed as "speak: <text>"; it ends by itself after a time proportional to its length
// (frame time, so the virtual clock drives it), or is handed to a real voice as well.
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "platform/Speech.h"

namespace echogrid::frontends {

class PrintingSpeechSynthesis : public platform::ISpeechSynthesis {
public:
    static constexpr double kSecondsPerCharacter = 0.05;
    static constexpr double kMinimumSeconds = 0.3;

    // With `voice`, sentences are also spoken and their end comes from it.
    explicit PrintingSpeechSynthesis(std::ostream& out, platform::ISpeechSynthesis* voice = nullptr);

    void SetVoice(const std::string& languageCode, float pitch, float rate) override;
    void Speak(const std::string& text) override;
    void CancelSpeech() override;
    void Poll() override;

    static double DurationOf(const std::string& text);

private:
    std::ostream& out_;
    platform::ISpeechSynthesis* voice_;
    std::optional<double> remaining_;
};

}  // namespace echogrid::frontends
