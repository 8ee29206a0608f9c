#pragma once
// The phrases the recogniser may return at one moment: the phrasings of the commands a
// screen handles, parameter commands followed by a number, and the answers of the
// selected word. Each phrase is written exactly as the catalogue or the grid writes it
// (case, accents, spaces), so that what comes back matches the catalogue as it stands.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/Enums.h"
#include "model/VoiceCommandData.h"
#include "voice/VoiceCommandsHandler.h"

namespace echogrid {

struct VocabularyRequest {
    // None: the current language.
    ELang language = ELang::None;
    // In any order; repeats change nothing.
    std::span<const E_VoiceCommand> commands;
    // Parameter commands are said followed by a number from 1 to 15; without numbers
    // they give nothing, since a parameter command never matches alone.
    bool numbers = false;
    // The selected word as the grid writes it, and its homophones; empty: none.
    std::string_view answer;
    std::span<const std::string> homophones;
};

// Lowest and highest number said after a parameter command (lines, columns, sizes).
inline constexpr int32_t kVocabularyFirstNumber = 1;
inline constexpr int32_t kVocabularyLastNumber = 15;

// The phrases of `request`, in catalogue order (record by record, phrasing by phrasing,
// a numbered phrasing with each number as a word then as digits), then the answer and
// the homophones. Each phrase once, at its first place. Blank phrasings and records of
// a type the catalogue never returns are left out.
std::vector<std::string> BuildRecognitionVocabulary(const VoiceCommandList& catalogue,
                                                    const VocabularyRequest& request);

// The words of `number` in `language` that the spoken-number table reads back.
std::vector<std::string> SpokenNumberWords(int32_t number, ELang language);

}  // namespace echogrid
