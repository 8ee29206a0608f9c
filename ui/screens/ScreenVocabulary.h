#pragma once
// Keeps the recogniser's vocabulary on what the listening screens accept: checked once
// a frame against a cheap summary of the moment (commands, language, selected answer,
// catalogue), rebuilt and handed over only when that summary changed, and then only
// when the phrases differ from those last handed. The recogniser builds its grammar
// from them on its own worker. The answers of the grid in play are handed over once
// as words to prepare.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/Enums.h"
#include "ui/screens/ScreenVoice.h"

namespace echogrid {

namespace platform {
class ISpeechRecognition;
}
class VoiceCommandsHandler;

class ScreenVocabulary {
public:
    // True when a new list was handed to `recognition`.
    bool Refresh(platform::ISpeechRecognition* recognition, const VoiceCommandsHandler* catalogue);
    // What was last handed over.
    const std::vector<std::string>& Phrases() const { return phrases_; }

private:
    struct Moment {
        VoiceCommandSet commands;
        ELang language = ELang::None;
        std::string answer;
        std::vector<std::string> homophones;
        const void* catalogue = nullptr;
        std::size_t catalogueSize = 0;
        int32_t catalogueVersion = 0;
        platform::ISpeechRecognition* recognition = nullptr;
        bool operator==(const Moment&) const = default;
    };

    // Fills `now_` without allocating once its buffers have grown.
    void Observe(platform::ISpeechRecognition* recognition, const VoiceCommandsHandler* catalogue);
    bool HandOver(platform::ISpeechRecognition* recognition, const VoiceCommandsHandler* catalogue);
    // Once for each grid, language and recogniser.
    void PrepareAnswers(platform::ISpeechRecognition* recognition);

    Moment now_;
    Moment last_;
    bool observed_ = false;
    bool handed_ = false;
    std::vector<std::string> phrases_;
    std::vector<std::string> likely_;
    std::vector<std::string> costly_;
    std::shared_ptr<const GridData> toCome_;
    std::weak_ptr<const GridData> prepared_;  // a new grid may be made where a freed one was
    ELang preparedLanguage_ = ELang::None;
    platform::ISpeechRecognition* preparedFor_ = nullptr;
};

}  // namespace echogrid
